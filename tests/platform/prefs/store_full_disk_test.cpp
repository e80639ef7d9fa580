#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/prefs/settings_store.hpp"
#include "platform/prefs/store_test_support.hpp"

namespace {

using namespace std::chrono_literals;
using engine::OpenStatus;
using engine::SettingsStore;
using prefs_test::rawValue;

// A way to make writes fail for a while and then succeed again.
class DiskFiller {
public:
    virtual ~DiskFiller() = default;
    virtual void fill() = 0;
    virtual void empty() = 0;
};

// Caps the size a file of this process may reach, below the store's files.
class FileSizeLimit final : public DiskFiller {
public:
    FileSizeLimit() { getrlimit(RLIMIT_FSIZE, &original_); }
    ~FileSizeLimit() override { empty(); }
    void fill() override {
        previousHandler_ = signal(SIGXFSZ, SIG_IGN);  // a failed write, not a dead game
        rlimit small = original_;
        small.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        filled_ = true;
    }
    void empty() override {
        if (!filled_) return;
        setrlimit(RLIMIT_FSIZE, &original_);
        signal(SIGXFSZ, previousHandler_);
        filled_ = false;
    }

private:
    rlimit original_{};
    sighandler_t previousHandler_ = SIG_DFL;
    bool filled_ = false;
};

// A small tmpfs really filled up by a ballast file.
class SmallDisk final : public DiskFiller {
public:
    explicit SmallDisk(std::string folder) : folder_(std::move(folder)) {
        std::filesystem::create_directories(folder_);
        mounted_ = mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=1m") == 0;
    }
    ~SmallDisk() override {
        if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    void fill() override {
        const int fd = ::open(ballast().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const std::string block(4096, 'b');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }
    void empty() override { std::filesystem::remove(ballast()); }

private:
    std::string ballast() const { return folder_ + "/ballast"; }
    std::string folder_;
    bool mounted_ = false;
};

// Writes made while the disk is full stay in memory, leave the file as it was, are
// reported, and reach the file once there is room again.
void checkFullDisk(const std::string& path, DiskFiller& disk, const std::string& expectedProblem) {
    {
        auto opened = SettingsStore::open({path, 20ms});
        ASSERT_EQ(opened.status, OpenStatus::Opened);
        opened.store.setInt("lastscore", 100);
        opened.store.setString("mode", "grass");
    }
    {
        auto opened = SettingsStore::open({path, 20ms});
        SettingsStore& store = opened.store;
        disk.fill();
        store.setInt("lastscore", 250);
        store.setString("mode", "snow");
        EXPECT_EQ(store.problem(), expectedProblem);
        EXPECT_GE(store.failedWrites(), 2u);
        EXPECT_EQ(store.getInt("lastscore", 0), 250);
        EXPECT_EQ(store.getString("mode", ""), "snow");
    }  // closes while still full
    disk.empty();
    EXPECT_EQ(rawValue(path, "lastscore"), "100");
    EXPECT_EQ(rawValue(path, "mode"), "grass");
    EXPECT_EQ(prefs_test::rawQuery(path, "PRAGMA integrity_check"), "ok");

    {
        prefs_test::HandClock clock;
        auto opened = SettingsStore::open({.path = path, .checkpointDelay = 20ms, .clock = clock.source()});
        SettingsStore& store = opened.store;
        disk.fill();
        store.setInt("lastscore", 300);
        ASSERT_TRUE(store.problem().has_value());
        disk.empty();
        store.poll();
        EXPECT_TRUE(store.problem().has_value()) << "retried before the delay";
        clock.advance(20ms);
        store.poll();  // the retry needs no new write
        EXPECT_FALSE(store.problem().has_value());
        EXPECT_EQ(rawValue(path, "lastscore"), "300");

        disk.fill();
        store.setString("mode", "water");
        disk.empty();
        store.setInt("hint", 1);  // a later write takes the waiting one along
        EXPECT_FALSE(store.problem().has_value());
        EXPECT_EQ(rawValue(path, "mode"), "water");
    }
}

TEST(StoreFullDisk, FileSizeLimitKeepsTheOldValueOnDiskAndTheStoreUsable) {
    prefs_test::TempDir dir;
    FileSizeLimit limit;
    checkFullDisk(dir.file("progress.db"), limit, "Progress cannot be saved: the file has reached its size limit");
}

TEST(StoreFullDisk, FullFileSystemKeepsTheOldValueOnDiskAndTheStoreUsable) {
    prefs_test::TempDir dir;
    SmallDisk disk(dir.file("disk"));
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    checkFullDisk(dir.file("disk") + "/progress.db", disk, "Progress cannot be saved: disk full");
}

}  // namespace
