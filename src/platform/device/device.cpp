/*
 * Passes device requests on to one exchangeable backend and keeps a record of them in calls_. The
 * backend pointer is never null, because the constructor and setBackend both fall back to the
 * headless one, so the methods use it unchecked. Web addresses are filtered before the record or
 * the backend sees them. The pictures folder is chosen here, from the environment and the file
 * system, without the backend.
 */
#include "platform/device/device.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/device/headless_device_backend.hpp"
#include "platform/log/log.hpp"

namespace engine {
namespace {

constexpr std::string_view kScheme = "https://";

namespace fs = std::filesystem;

// An environment variable holding an absolute path; empty otherwise.
fs::path absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    // The null test comes first: getenv gives null for an unset name, and no path can be built
    // from that.
    return value && *value && fs::path(value).is_absolute() ? fs::path(value) : fs::path();
}

// The pictures folder named in the desktop's user-dirs file (XDG_PICTURES_DIR="$HOME/Pictures").
// A folder set to $HOME itself means the desktop has none.
std::optional<fs::path> userDirsPictures(const fs::path& home) {
    fs::path config = absoluteEnv("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty()) config = home / ".config";
    if (config.empty()) return std::nullopt;
    // A file that cannot be opened ends the loop at once, which gives no folder.
    std::ifstream in(config / "user-dirs.dirs");
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
    for (std::string line; std::getline(in, line);) {
        // The key is 18 characters long and ends in a quote itself. Without the size test, a line
        // of just the key would pass the closing-quote test and make the length below wrap around.
        if (!line.starts_with(kKey) || line.size() <= kKey.size() || line.back() != '"') continue;
        std::string value = line.substr(kKey.size(), line.size() - kKey.size() - 1);
        if (value.starts_with("$HOME")) {
            if (home.empty()) return std::nullopt;
            // Skips the 5 characters of $HOME: with home /home/u, "$HOME/Pictures" becomes
            // "/home/u/Pictures".
            value = home.string() + value.substr(5);
        }
        const fs::path folder = fs::path(value).lexically_normal();
        // Home is compared with and without a trailing slash, because "/home/u/" and "/home/u" are
        // different paths even when normalized.
        if (!folder.is_absolute() || folder == home.lexically_normal() ||
            folder == (home / "").lexically_normal()) {
            return std::nullopt;
        }
        return folder;
    }
    return std::nullopt;
}

// An https address with a host and nothing a shell or a browser could read as
// more than one argument (spaces, control characters).
bool acceptableUrl(std::string_view url) {
    // At least one character must follow the scheme, which also keeps the comparison and the host
    // test below within bounds.
    if (url.size() <= kScheme.size()) return false;
    const bool https = std::equal(kScheme.begin(), kScheme.end(), url.begin(), [](char s, char u) {
        return s == std::tolower(static_cast<unsigned char>(u));
    });
    if (!https) return false;
    if (url[kScheme.size()] == '/') return false;  // no host
    // The unsigned cast matters where char is signed: bytes from 0x80 up would turn negative and
    // be refused as control characters.
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

// The address as a single printable log line.
std::string printable(std::string_view url) {
    // Cut to 200 bytes, and control characters become '?', so a line break cannot split the log
    // entry.
    std::string out(url.substr(0, 200));
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) c = '?';
    }
    return out;
}

}  // namespace

Device::Device(Engine& engine) : engine_(engine), backend_(std::make_unique<HeadlessDeviceBackend>()) {}

Device::~Device() = default;

void Device::setBackend(std::unique_ptr<DeviceBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<HeadlessDeviceBackend>();
    // A new backend has not heard the earlier request, so it is repeated here.
    if (keepAwake_) backend_->setKeepAwake(true);
}

void Device::vibrate() {
    ++calls_.vibrations;
    backend_->vibrate();
}

void Device::setKeepAwake(bool on) {
    keepAwake_ = on;
    backend_->setKeepAwake(on);
}

void Device::quit() {
    ++calls_.quits;
    backend_->quit();
    engine_.quit();
}

bool Device::openUrl(std::string_view url) {
    if (!acceptableUrl(url)) {
        logWarning("device", "refused to open \"" + printable(url) + "\" (only https addresses are opened)");
        return false;
    }
    // Recorded before the backend answers, so an accepted address is listed even if opening it
    // fails.
    calls_.urls.emplace_back(url);
    return backend_->openUrl(url);
}

bool Device::captureScreenshot(const std::string& path) {
    if (path.empty()) {
        logError("screenshot", "no file name given");
        return false;
    }
    // Failed captures are recorded too, since the path is stored before the attempt.
    calls_.screenshots.push_back(path);
    if (!backend_->captureScreenshot(path)) {
        logError("screenshot", "could not write " + path);
        return false;
    }
    logInfo("screenshot", path);
    return true;
}

bool Device::fileExists(const std::string& path) const {
    if (path.empty()) return false;
    std::error_code ec;
    // The error_code form returns false on an error instead of throwing.
    return std::filesystem::exists(path, ec);
}

std::string Device::picturesFolder() const {
    const fs::path home = absoluteEnv("HOME");
    std::vector<fs::path> candidates;
    if (fs::path xdg = absoluteEnv("XDG_PICTURES_DIR"); !xdg.empty()) candidates.push_back(xdg);
    if (auto named = userDirsPictures(home)) candidates.push_back(*named);
    if (!home.empty()) candidates.push_back(home / "Pictures");
    std::error_code ec;
    for (const fs::path& folder : candidates) {
        // The error is ignored on purpose: the next test decides, and a folder that could not be
        // made leads on to the next candidate.
        fs::create_directories(folder, ec);
        if (fs::is_directory(folder, ec)) return folder.string();
    }
    const fs::path cwd = fs::current_path(ec);
    // Reached when no candidate is usable; "." serves if even the working directory cannot be
    // read.
    return ec ? std::string(".") : cwd.string();
}

}  // namespace engine
