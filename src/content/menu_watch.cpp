#include "content/menu_watch.hpp"

#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/log/log.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/prefs/store_path.hpp"
#include "replay/watch_requests.hpp"
#include "save/save_keys.hpp"

namespace content {
namespace {

// The ways of playing whose best ride the card offers; a command names one of them
// and nothing else, so no command can reach another file.
constexpr std::array<std::string_view, 5> kKeys{save::oneway, save::twoway, save::timetrial, save::freemode,
                                                save::policemode};

std::optional<std::string_view> knownKey(std::string_view key) {
    for (std::string_view k : kKeys) {
        if (k == key) return k;
    }
    return std::nullopt;
}

}  // namespace

std::string MenuWatch::savePath(std::string_view key) {
    const auto known = knownKey(key);
    if (!known) return {};
    const std::filesystem::path folder = std::filesystem::path(engine::defaultStorePath()).parent_path() / "replays";
    return (folder / ("best-" + std::string(*known) + ".lsr")).string();
}

void MenuWatch::onCommand(std::string_view command) {
    const bool watch = command.starts_with("watch:");
    const bool save = command.starts_with("savereplay:");
    if (!watch && !save) return;
    const auto key = knownKey(command.substr(command.find(':') + 1));
    auto* store = findService<engine::SettingsStore>();
    const auto ride = key && store ? store->keptRide(*key) : std::nullopt;
    if (!ride) return;
    if (watch) {
        if (auto* requests = findService<replay::WatchRequests>()) requests->ask(ride->replay);
        return;
    }
    const std::string path = savePath(*key);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(ride->replay.data()), static_cast<std::streamsize>(ride->replay.size()));
        out.flush();
        if (!out) ec = std::make_error_code(std::errc::io_error);
    }
    if (!ec) std::filesystem::rename(part, path, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        engine::logWarning({}, "cannot save the replay to " + path);
        return;
    }
    engine::logInfo({}, "saved the best ride to " + path);
}

}  // namespace content
