// Results in issue order from several threads, and what a throw does: from
// a worker or from the writer it reaches the caller (never std::terminate),
// after the results before it were written, with every thread joined.
#include "cli/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(InIssueOrderTest, ResultsComeInOrderOfTheIssues) {
  for (const std::size_t n : {0u, 1u, 2u, 7u, 1000u}) {
    SCOPED_TRACE(n);
    std::vector<std::size_t> emitted;
    // A result that cannot be copied, only moved, as a buffer of text.
    InIssueOrder<std::unique_ptr<std::size_t>>(
        n, [](std::size_t i) { return std::make_unique<std::size_t>(i * i); },
        [&](std::size_t i, std::unique_ptr<std::size_t> r) {
          EXPECT_EQ(*r, i * i);
          emitted.push_back(i);
        });
    ASSERT_EQ(emitted.size(), n);
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(emitted[i], i);
  }
}

TEST(InIssueOrderTest, AThrowInAWorkerReachesTheCallerAfterTheResultsBeforeIt) {
  const struct {
    std::size_t n, throw_at;
  } cases[] = {{1, 0}, {2, 0}, {2, 1}, {50, 0}, {50, 17}, {50, 49}, {1000, 500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " issues, throw at " + std::to_string(c.throw_at));
    std::vector<std::size_t> emitted;
    std::atomic<std::size_t> worked{0};
    try {
      InIssueOrder<std::string>(
          c.n,
          [&](std::size_t i) {
            ++worked;
            if (i == c.throw_at) throw std::runtime_error("issue " + std::to_string(i));
            return std::to_string(i);
          },
          [&](std::size_t i, const std::string& r) {
            EXPECT_EQ(r, std::to_string(i));
            emitted.push_back(i);
          });
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "issue " + std::to_string(c.throw_at));
    }
    ASSERT_EQ(emitted.size(), c.throw_at);
    for (std::size_t i = 0; i < c.throw_at; ++i) EXPECT_EQ(emitted[i], i);
    // The workers stopped: no more than the window beyond the throw.
    EXPECT_LE(worked.load(), std::min(c.n, c.throw_at + 1 + 4 * 16));
  }
}

TEST(InIssueOrderTest, AThrowInTheWriterReachesTheCallerAndStopsTheWorkers) {
  for (const std::size_t throw_at : {0u, 3u, 999u}) {
    SCOPED_TRACE(throw_at);
    std::atomic<std::size_t> worked{0};
    std::size_t emitted = 0;
    EXPECT_THROW(InIssueOrder<int>(
                     1000,
                     [&](std::size_t i) {
                       ++worked;
                       return static_cast<int>(i);
                     },
                     [&](std::size_t i, int) {
                       if (i == throw_at) throw std::length_error("writer");
                       ++emitted;
                     }),
                 std::length_error);
    EXPECT_EQ(emitted, throw_at);
    // At most a window of results beyond the one being written was made.
    EXPECT_LE(worked.load(), std::min<std::size_t>(1000, throw_at + 1 + 4 * 16 + 16));
  }
}

}  // namespace
