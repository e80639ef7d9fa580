#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/prefs/settings_store.hpp"
#include "platform/prefs/store_test_support.hpp"

namespace {

using engine::OpenStatus;
using engine::SettingsStore;

constexpr int kKeys = 16;
constexpr int kRounds = 300;

std::string keyFor(std::int32_t seq) { return "k" + std::to_string(seq % kKeys); }
std::string textKeyFor(std::int32_t seq) { return "s" + std::to_string(seq % 5); }
bool writesText(std::int32_t seq) { return seq % 7 == 0; }

// The child: opens the store after the fork (the parent holds no lock), then writes
// numbers counting up from `first`, telling the parent after each write returned.
[[noreturn]] void writeUntilKilled(const std::string& path, std::int32_t first, int report) {
    using namespace std::chrono_literals;
    auto opened = SettingsStore::open({path, 1ms});  // checkpoints all the time, so kills land in them too
    if (opened.status != OpenStatus::Opened) _exit(3);
    for (std::int32_t seq = first;; ++seq) {
        if (writesText(seq)) {
            opened.store.setString(textKeyFor(seq), std::to_string(seq));
        } else {
            opened.store.setInt(keyFor(seq), seq);
        }
        opened.store.poll();
        if (write(report, &seq, sizeof seq) != sizeof seq) _exit(4);
    }
}

TEST(StoreCrash, AWriteThatReturnedSurvivesAKillAtAnyMoment) {
    prefs_test::TempDir dir;
    const std::string path = dir.file("progress.db");
    std::mt19937 random(20261223);
    std::map<std::string, std::int32_t> acked;  // the last write of each key that returned
    std::int32_t next = 0;

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            writeUntilKilled(path, next, pipeEnds[1]);
        }
        close(pipeEnds[1]);
        std::int32_t last = next - 1;
        const auto take = [&](std::int32_t seq) {
            acked[writesText(seq) ? textKeyFor(seq) : keyFor(seq)] = seq;
            last = seq;
        };
        std::int32_t seq = 0;
        // Every fourth kill lands anywhere from the fork on, the opening and its
        // recovery and backup included; the others once the stream of writes runs.
        if (round % 4 != 0 && read(pipeEnds[0], &seq, sizeof seq) == sizeof seq) take(seq);
        usleep(static_cast<useconds_t>(random() % (round % 4 == 0 ? 20000 : 8000)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, exit " << WEXITSTATUS(status);
        while (read(pipeEnds[0], &seq, sizeof seq) == sizeof seq) take(seq);
        close(pipeEnds[0]);

        auto opened = SettingsStore::open({path});
        ASSERT_EQ(opened.status, OpenStatus::Opened) << (opened.messages.empty() ? "" : opened.messages[0]);
        // Each key holds its last returned write, or the one write that was under way.
        for (const auto& [key, value] : acked) {
            const std::int32_t stored = key[0] == 's' ? std::stoi(opened.store.getString(key, "-1"))
                                                      : opened.store.getInt(key, -1);
            ASSERT_GE(stored, value) << key;
            ASSERT_LE(stored, last + 1) << key;
        }
        next = last + 2;
    }
    EXPECT_EQ(prefs_test::rawQuery(path, "PRAGMA integrity_check"), "ok");
}

}  // namespace
