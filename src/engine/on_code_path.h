#pragma once
// Runs a loop body built for the active code path. The body is written once, as an inlined
// lambda; each runner below is compiled for its own instruction set, so the body inlined into
// it is vectorised for that set (or, on the scalar path, not at all). Every path does the same
// IEEE operations in the same order: only how many run at once differs.
#include "engine/code_path.h"

namespace vantaro::code_path {

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VANTARO_INLINE_BODY __attribute__((always_inline))
template <class F>
__attribute__((target("avx512f"), noinline)) decltype(auto) RunAvx512(F& body) {
  return body();
}
template <class F>
__attribute__((target("avx2"), noinline)) decltype(auto) RunAvx2(F& body) {
  return body();
}
template <class F>
__attribute__((noinline)) decltype(auto) RunSse(F& body) {
  return body();
}
template <class F>
__attribute__((optimize("no-tree-vectorize", "no-tree-slp-vectorize"), noinline)) decltype(auto) RunScalar(F& body) {
  return body();
}

// Call as OnActivePath([&]() VANTARO_INLINE_BODY { return Loop(...); }), Loop being inline.
template <class F>
decltype(auto) OnActivePath(F&& body) {
  switch (ActiveCodePath()) {
    case CodePath::kAvx512: return RunAvx512(body);
    case CodePath::kAvx2: return RunAvx2(body);
    case CodePath::kSse: return RunSse(body);
    case CodePath::kScalar: break;
  }
  return RunScalar(body);
}
#else
#define VANTARO_INLINE_BODY
template <class F>
decltype(auto) OnActivePath(F&& body) {
  return body();
}
#endif

}  // namespace vantaro::code_path
