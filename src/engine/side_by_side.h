#pragma once
// Independent tasks run side by side, on threads where the system gives them and in this
// thread otherwise; an error of any task is thrown here once every task is over.
#include <exception>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

namespace vantaro {

inline void SideBySide(const std::vector<std::function<void()>>& tasks, bool threaded) {
  std::vector<std::exception_ptr> errors(tasks.size());
  auto guarded = [&](size_t k) {
    try {
      tasks[k]();
    } catch (...) {
      errors[k] = std::current_exception();
    }
  };
  std::vector<std::thread> pool;
  size_t started = 1;
  if (threaded) {
    pool.reserve(tasks.size());
    for (; started < tasks.size(); ++started) {
      try {
        pool.emplace_back(guarded, started);
      } catch (const std::system_error&) {
        break;
      }
    }
  }
  if (!tasks.empty()) guarded(0);
  for (size_t k = started; k < tasks.size(); ++k) guarded(k);
  for (auto& th : pool) th.join();
  for (auto& e : errors)
    if (e) std::rethrow_exception(e);
}

}  // namespace vantaro
