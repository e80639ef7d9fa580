// The processors the process may use are its affinity's, not the machine's, and
// the rasteriser's thread count follows from them.
#include <gtest/gtest.h>

#include <sched.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "backends/sdl/cpu_count.hpp"

namespace {

// Narrows this thread's affinity for a test and puts it back after.
class AffinityTest : public ::testing::Test {
protected:
    void SetUp() override {
        CPU_ZERO(&saved_);
        // Process id 0 means the calling thread. A failure here keeps the test body from running
        // with an empty list of processors.
        ASSERT_EQ(sched_getaffinity(0, sizeof saved_, &saved_), 0);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            // Collected in rising order, so front() is the lowest allowed processor and back() the
            // highest.
            if (CPU_ISSET(cpu, &saved_)) allowed_.push_back(cpu);
        }
    }
    // Runs after a failed assertion or a skip as well, so a narrowed mask does not reach the next
    // test.
    void TearDown() override { sched_setaffinity(0, sizeof saved_, &saved_); }

    bool allowOnly(const std::vector<int>& cpus) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int cpu : cpus) CPU_SET(cpu, &set);
        return sched_setaffinity(0, sizeof set, &set) == 0;
    }

    cpu_set_t saved_;
    std::vector<int> allowed_;
};

TEST_F(AffinityTest, UsableProcessorsAreTheOnesTheAffinityAllows) {
    EXPECT_EQ(backends::usableCpuCount(), allowed_.size());
    ASSERT_TRUE(allowOnly({allowed_.front()}));
    EXPECT_EQ(backends::usableCpuCount(), 1u);
    // With a single processor front() and back() are the same one, and the mask below could not
    // hold two.
    if (allowed_.size() < 2) GTEST_SKIP() << "one processor only";
    ASSERT_TRUE(allowOnly({allowed_.front(), allowed_.back()}));
    EXPECT_EQ(backends::usableCpuCount(), 2u);
}

TEST(RasteriserThreads, OneOnASingleProcessorThenOneAProcessorFromEightToSixteen) {
    struct Case {
        unsigned cpus, threads;
    };
    // Covers the edges of each range: 0 counts as 1, 2 to 8 give 8, 15 stays 15, and 256 is capped
    // at 16.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 8}, Case{5, 8}, Case{8, 8}, Case{15, 15}, Case{16, 16}, Case{256, 16}}) {
        EXPECT_EQ(backends::rasteriserThreadsFor(c.cpus), c.threads) << c.cpus << " processors";
    }
}

TEST_F(AffinityTest, TheRasteriserCountIsSetFromTheAffinityAndAChosenCountIsKept) {
    const char* before = std::getenv("LP_NUM_THREADS");
    // Copied, because the pointer from getenv may not outlast the changes to the variable below.
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    unsetenv("LP_NUM_THREADS");
    ASSERT_TRUE(allowOnly({allowed_.front()}));
    backends::limitRasteriserThreads();
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "1");
    // The affinity still allows one processor, so a recomputed count would be 1; 3 surviving shows
    // that a value already set wins.
    setenv("LP_NUM_THREADS", "3", 1);
    backends::limitRasteriserThreads();
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "3");
    if (saved) {
        setenv("LP_NUM_THREADS", saved->c_str(), 1);
    } else {
        unsetenv("LP_NUM_THREADS");
    }
}

}  // namespace
