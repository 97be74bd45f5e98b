/*
 * Detects once the widest vector path this build and processor support, then keeps the current
 * choice in one atomic that later selections may replace with another runnable path.
 */
#include "engine/code_path.h"

#include <atomic>

namespace vantaro {

namespace {

CodePath Widest() {
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
  // Has to precede the feature queries if this runs before constructors, during static
  // initialisation.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) return CodePath::kAvx512;
  if (__builtin_cpu_supports("avx2")) return CodePath::kAvx2;
  return CodePath::kSse;
#else
  return CodePath::kScalar;
#endif
}

// Read by the helper threads of a calculation too.
std::atomic<CodePath>& Active() {
  static std::atomic<CodePath> active{Widest()};
  return active;
}

}  // namespace

const char* CodePathName(CodePath path) {
  switch (path) {
    case CodePath::kAvx512: return "AVX-512";
    case CodePath::kAvx2: return "AVX2";
    case CodePath::kSse: return "SSE";
    case CodePath::kScalar: break;
  }
  return "scalar";
}

bool CodePathRuns(CodePath path) {
  static const CodePath widest = Widest();
  // The enum runs from widest to narrowest, so a larger value needs less: with kAvx2 (1) widest,
  // kSse (2) passes and kAvx512 (0) fails.
  return static_cast<int>(path) >= static_cast<int>(widest);
}

std::vector<CodePath> RunnableCodePaths() {
  std::vector<CodePath> out;
  for (CodePath p : {CodePath::kAvx512, CodePath::kAvx2, CodePath::kSse, CodePath::kScalar})
    if (CodePathRuns(p)) out.push_back(p);
  return out;
}

// Relaxed order suffices because the value publishes no other data.
CodePath ActiveCodePath() { return Active().load(std::memory_order_relaxed); }

bool SelectCodePath(CodePath path) {
  if (!CodePathRuns(path)) return false;
  Active().store(path, std::memory_order_relaxed);
  return true;
}

}  // namespace vantaro
