// Work shared out among the helper threads: every chunk once, errors after all chunks, and
// calls from inside a chunk or from two threads at once.
#include "common/side_by_side.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vantaro::testing {
namespace {

// Many calls one after another, of sizes that leave helpers joining late or not at all.
TEST(ShareOut, RunsEveryChunkOnceCallAfterCall) {
  for (int call = 0; call < 2000; ++call) {
    const int32_t chunks = call % 7 == 0 ? 300 : 1 + call % 5;
    std::vector<std::atomic<int>> runs(static_cast<size_t>(chunks));
    ShareOut(chunks, [&](int32_t c) { runs[static_cast<size_t>(c)].fetch_add(1); });
    for (int32_t c = 0; c < chunks; ++c) ASSERT_EQ(runs[static_cast<size_t>(c)].load(), 1) << call << " " << c;
  }
  int none = 0;
  ShareOut(0, [&](int32_t) { ++none; });
  EXPECT_EQ(none, 0);
}

TEST(ShareOut, AnErrorComesAfterEveryOtherChunkAndTheNextCallWorks) {
  std::atomic<int> ran{0};
  EXPECT_THROW(ShareOut(64,
                        [&](int32_t c) {
                          if (c == 5) throw std::runtime_error("chunk 5");
                          ran.fetch_add(1);
                        }),
               std::runtime_error);
  EXPECT_EQ(ran.load(), 63);
  ran = 0;
  ShareOut(64, [&](int32_t) { ran.fetch_add(1); });
  EXPECT_EQ(ran.load(), 64);
}

TEST(ShareOut, CallsFromInsideAChunkAndFromTwoThreadsAtOnce) {
  std::atomic<int> inner{0};
  ShareOut(8, [&](int32_t) { ShareOut(10, [&](int32_t) { inner.fetch_add(1); }); });
  EXPECT_EQ(inner.load(), 80);
  std::atomic<long> total{0};
  auto work = [&] {
    for (int call = 0; call < 300; ++call) ShareOut(16, [&](int32_t c) { total.fetch_add(c); });
  };
  std::thread other(work);
  work();
  other.join();
  EXPECT_EQ(total.load(), 2L * 300 * (15 * 16 / 2));
}

}  // namespace
}  // namespace vantaro::testing
