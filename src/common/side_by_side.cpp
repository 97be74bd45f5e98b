#include "common/side_by_side.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace vantaro {
namespace {

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#endif
}

// One piece of work at a time, in a slot the helpers read: `seq` is odd while it is open.
class Helpers {
 public:
  Helpers() {
    const unsigned cores = std::thread::hardware_concurrency();
    // Up to seven: the column plans of a long history's panes come in up to 16 parts.
    const unsigned count = cores < 2 ? 0 : std::min(7u, cores - 1);
    for (unsigned k = 0; k < count; ++k) {
      try {
        threads_.emplace_back([this] { Serve(); });
      } catch (const std::system_error&) {
        break;  // fewer helpers: the caller takes more chunks
      }
    }
  }
  ~Helpers() {
    stop_.store(true);
    seq_.fetch_add(2);
    seq_.notify_all();
    for (auto& t : threads_) t.join();
  }

  bool Run(int32_t chunks, const std::function<void(int32_t)>& body) {
    bool idle = false;
    if (threads_.empty() || !busy_.compare_exchange_strong(idle, true)) return false;
    body_ = &body;
    chunks_ = chunks;
    next_.store(0);
    done_.store(0);
    error_ = nullptr;
    seq_.fetch_add(1);  // open
    seq_.notify_all();
    Take();
    while (done_.load() < chunks_) Pause();
    seq_.fetch_add(1);  // closed: a helper that has not joined yet leaves it alone
    while (inside_.load() != 0) Pause();
    body_ = nullptr;
    const std::exception_ptr error = error_;
    busy_.store(false);
    if (error) std::rethrow_exception(error);
    return true;
  }

 private:
  void Take() {
    for (;;) {
      const int32_t c = next_.fetch_add(1);
      if (c >= chunks_) return;
      try {
        (*body_)(c);
      } catch (...) {
        std::lock_guard<std::mutex> lock(errorLock_);
        if (!error_) error_ = std::current_exception();
      }
      done_.fetch_add(1);
    }
  }

  void Serve() {
    uint32_t seen = seq_.load();
    for (;;) {
      // Work often comes in bursts: wait awake a little before sleeping.
      const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(300);
      uint32_t now = seq_.load();
      for (int spins = 0; now == seen || (now & 1) == 0; ++spins) {
        if (stop_.load()) return;
        if (now != seen && (now & 1) == 0) seen = now;  // a piece opened and closed meanwhile
        if ((spins & 63) == 63 && std::chrono::steady_clock::now() > until) {
          seq_.wait(seen);
          spins = 0;
        } else {
          Pause();
        }
        now = seq_.load();
      }
      seen = now;
      inside_.fetch_add(1);
      if (seq_.load() == now) Take();
      inside_.fetch_sub(1);
    }
  }

  std::vector<std::thread> threads_;
  std::mutex errorLock_;
  std::atomic<bool> busy_{false};
  std::atomic<uint32_t> seq_{0};  // wraps keeping its parity
  std::atomic<int32_t> next_{0}, done_{0}, inside_{0};
  std::atomic<bool> stop_{false};
  const std::function<void(int32_t)>* body_ = nullptr;
  int32_t chunks_ = 0;
  std::exception_ptr error_;
};

}  // namespace

void ShareOut(int32_t chunks, const std::function<void(int32_t)>& body) {
  if (chunks < 1) return;
  if (chunks > 1) {
    static Helpers helpers;
    if (helpers.Run(chunks, body)) return;
  }
  for (int32_t c = 0; c < chunks; ++c) body(c);
}

}  // namespace vantaro
