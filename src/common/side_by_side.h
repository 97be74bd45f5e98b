#pragma once
// Work in parts side by side. InParts gives each part after the first a thread of its own (for
// a few long parts, as a first calculation has); ShareOut hands chunks to helper threads kept
// waiting (for the short bursts of a zoom step, where starting threads would cost more than
// the work). Either way an error of a part is thrown in the calling thread.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

namespace vantaro {

// Runs body(p) for every part p in 0..parts-1 (at least part 0).
template <class F>
void InParts(int32_t parts, F&& body, bool threaded = true) {
  if (parts < 1) parts = 1;
  std::vector<std::exception_ptr> errors(static_cast<size_t>(parts));
  auto guarded = [&](int32_t p) {
    try {
      body(p);
    } catch (...) {
      errors[static_cast<size_t>(p)] = std::current_exception();
    }
  };
  std::vector<std::thread> pool;
  int32_t started = 1;
  if (threaded) {
    pool.reserve(errors.size());
    for (; started < parts; ++started) {
      try {
        pool.emplace_back(guarded, started);
      } catch (const std::system_error&) {
        break;
      }
    }
  }
  guarded(0);
  for (int32_t p = started; p < parts; ++p) guarded(p);
  for (auto& th : pool) th.join();
  for (auto& e : errors)
    if (e) std::rethrow_exception(e);
}

// Runs body(c) for every chunk c in 0..chunks-1: this thread takes chunks one after another
// and a few helper threads kept waiting for such work take them too, so a helper slow to wake
// delays nothing. Returns when every chunk is done; an error of any chunk is thrown here.
// Called again from inside a chunk, or from two threads at once, the later call runs its
// chunks in its own thread.
void ShareOut(int32_t chunks, const std::function<void(int32_t)>& body);

// Independent tasks run side by side (on threads only when `threaded`).
inline void SideBySide(const std::vector<std::function<void()>>& tasks, bool threaded) {
  if (tasks.empty()) return;
  InParts(static_cast<int32_t>(tasks.size()), [&tasks](int32_t k) { tasks[static_cast<size_t>(k)](); }, threaded);
}

}  // namespace vantaro
