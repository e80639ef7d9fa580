/*
 * Checks where the default store path lands for different values of HOME and XDG_DATA_HOME, by
 * changing the real process environment around each call. ScopedEnv makes each change and undoes
 * it at the end of the scope, so one case does not leak into the next. The path call also creates
 * folders, so the tests look at the file system too.
 */
#include "platform/prefs/store_path.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/prefs/store_test_support.hpp"

namespace {

// Sets an environment variable for one scope, then puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied into a string before the change, because setenv and unsetenv may
        // invalidate the pointer getenv returned; an empty old_ records that the variable was
        // unset.
        if (const char* old = getenv(name)) old_ = old;
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(StorePath, FollowsXdgDataHomeWhenAbsoluteElseHome) {
    prefs_test::TempDir dir;
    const std::string home = dir.file("home");
    const std::string data = dir.file("data");
    const std::string underHome = home + "/.local/share/lanesplit/progress.db";
    struct Case {
        const char* name;
        std::optional<std::string> xdg;
        std::string expected;
    };
    const Case cases[] = {
        {"absolute", data, data + "/lanesplit/progress.db"},
        {"unset", std::nullopt, underHome},
        {"empty", "", underHome},
        {"relative", "relative/data", underHome},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv homeEnv("HOME", home);
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(engine::defaultStorePath(), c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(c.expected).parent_path()));
    }
    // Had the relative value been used, its folder would have been created under the working
    // folder.
    EXPECT_FALSE(std::filesystem::exists("relative"));
}

// A relative HOME counts as unset: the account's own home folder is used, never the working folder.
TEST(StorePath, ARelativeHomeIsTakenAsUnset) {
    ScopedEnv homeEnv("HOME", std::string("relative-home"));
    ScopedEnv xdgEnv("XDG_DATA_HOME", std::nullopt);
    const std::string path = engine::defaultStorePath();
    // An empty result passes too; what is ruled out is a path relative to the working folder.
    EXPECT_TRUE(path.empty() || std::filesystem::path(path).is_absolute()) << path;
    EXPECT_EQ(path.find("relative-home"), std::string::npos) << path;
    EXPECT_FALSE(std::filesystem::exists("relative-home"));
}

}  // namespace
