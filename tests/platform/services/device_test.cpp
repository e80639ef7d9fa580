/*
 * Device is driven through its headless form, and the tests read back what it recorded, logged or
 * wrote to disk. Each test gets its own temporary folder, made in the fixture's constructor and
 * removed in its destructor. The folder tests also depend on environment variables, which belong
 * to the whole process, so they are changed through a scoped guard that puts the old values back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "platform/device/device.hpp"
#include "testing/engine_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using engine::Device;

// Sets or clears an environment variable for one scope.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied into a string before the change, because setenv or unsetenv may
        // invalidate the pointer that getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // A variable that was not set before is removed again rather than left as an empty string,
    // which a reader could tell apart from an unset one.
    ~EnvVar() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, perhaps after another guard had changed it.
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the guard; the callers here pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

class DeviceTest : public ::testing::Test, public testing_support::EngineFixture {
protected:
    DeviceTest() : device(engine().addSystem<Device>(engine())) {
        // The process id alone is not unique where every process has the same one (wasm under node).
        dir = fs::temp_directory_path() /
              ("lanesplit-device-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~DeviceTest() override { fs::remove_all(dir); }

    Device& device;
    fs::path dir;
};

TEST_F(DeviceTest, OnlyHttpsAddressesAreOpened) {
    struct Case {
        const char* url;
        bool opened;
    };
    // The scheme matches in either case, but a host must follow it directly, and a space or line
    // break anywhere refuses the address.
    const Case cases[] = {
        {"https://example.com/lanesplit/rate", true},
        {"HTTPS://example.com", true},
        {"http://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--flag", false},
        {" https://example.com", false},
        {"", false},
    };
    int refused = 0;
    engine::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(device.openUrl(c.url), c.opened);
        if (!c.opened) ++refused;
    }
    // Refused addresses leave no record, and accepted ones are kept as given, capitals included.
    EXPECT_EQ(device.calls().urls, (std::vector<std::string>{"https://example.com/lanesplit/rate", "HTTPS://example.com"}));
    EXPECT_EQ(log.lines().size(), static_cast<std::size_t>(refused));  // one line per refusal, on one line each
}

TEST_F(DeviceTest, HeadlessScreenshotWritesARealPng) {
    const std::string path = (dir / "screenshot1.png").string();
    EXPECT_FALSE(device.fileExists(path));
    ASSERT_TRUE(device.captureScreenshot(path));
    EXPECT_TRUE(device.fileExists(path));
    std::ifstream in(path, std::ios::binary);
    // Zero filled, so a file shorter than eight bytes fails the comparison instead of leaving
    // stray memory in it.
    char signature[8] = {};
    in.read(signature, 8);
    EXPECT_EQ(std::string(signature, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_GT(fs::file_size(path), 8u);
    EXPECT_EQ(device.calls().screenshots, (std::vector<std::string>{path}));
}

TEST_F(DeviceTest, ScreenshotIntoAMissingFolderFailsWithALogLine) {
    engine::LogCapture log;
    // The parent folder is absent on purpose: a screenshot does not create it.
    const std::string path = (dir / "no-such-folder" / "screenshot1.png").string();
    EXPECT_FALSE(device.captureScreenshot(path));
    EXPECT_FALSE(device.fileExists(path));
    EXPECT_TRUE(log.contains("screenshot: could not write " + path));
    EXPECT_FALSE(device.captureScreenshot(""));
    EXPECT_FALSE(device.fileExists(""));
}

TEST_F(DeviceTest, PicturesFolderIsTheXdgOneElseACreatedHomePictures) {
    const fs::path home = dir / "home";
    const fs::path config = dir / "config";
    fs::create_directories(home);
    fs::create_directories(config);
    EnvVar h("HOME", home.string());
    EnvVar c("XDG_CONFIG_HOME", config.string());
    // Opening the stream truncates the file, so each call replaces the previous line. The
    // temporary stream closes at the end of the statement, which puts the line on disk before
    // picturesFolder reads it.
    const auto userDirs = [&](const std::string& line) { std::ofstream(config / "user-dirs.dirs") << line << "\n"; };
    {
        // Both sources name a folder here and the environment wins: the result is xdg-env, not
        // home/Bilder. The inner scope ends this setting before the cases below.
        EnvVar xdg("XDG_PICTURES_DIR", (dir / "xdg-env").string());
        userDirs("XDG_PICTURES_DIR=\"$HOME/Bilder\"");
        EXPECT_EQ(device.picturesFolder(), (dir / "xdg-env").string());
        EXPECT_TRUE(fs::is_directory(dir / "xdg-env"));
    }
    EnvVar xdg("XDG_PICTURES_DIR", "relative/pictures");  // not absolute: ignored
    struct Case {
        std::string userDirsLine;
        fs::path expected;
    };
    // With HOME at dir/home, the first line gives dir/home/Bilder. A value that is the home folder
    // itself, or is relative, falls back to dir/home/Pictures.
    const Case cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"", home / "Bilder"},
        {"XDG_PICTURES_DIR=\"" + (dir / "absolute").string() + "\"", dir / "absolute"},
        {"XDG_PICTURES_DIR=\"$HOME/\"", home / "Pictures"},  // the desktop has none
        {"XDG_PICTURES_DIR=\"Bilder\"", home / "Pictures"},  // not absolute
        {"# nothing named", home / "Pictures"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.userDirsLine);
        userDirs(k.userDirsLine);
        EXPECT_EQ(device.picturesFolder(), k.expected.string());
        EXPECT_TRUE(fs::is_directory(k.expected)) << "created when missing";
    }
}

TEST_F(DeviceTest, PicturesFolderWithoutAHomeIsTheWorkingDirectory) {
    // All three are cleared, so neither a variable nor a user-dirs file under a home can supply a
    // folder.
    EnvVar xdg("XDG_PICTURES_DIR", std::nullopt);
    EnvVar h("HOME", std::nullopt);
    EnvVar c("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(device.picturesFolder(), fs::current_path().string());
}

TEST_F(DeviceTest, CallsAreCountedAndQuitEndsTheRun) {
    device.vibrate();
    device.vibrate();
    device.setKeepAwake(true);
    EXPECT_TRUE(device.keepAwake());
    // quit raises a request flag on the engine; the test goes on using the device after it.
    EXPECT_FALSE(engine().quitRequested());
    device.quit();
    EXPECT_EQ(device.calls().vibrations, 2);
    EXPECT_EQ(device.calls().quits, 1);
    EXPECT_TRUE(engine().quitRequested());
    device.setBackend(nullptr);  // back to headless, still working
    EXPECT_TRUE(device.openUrl("https://example.com"));
}

}  // namespace
