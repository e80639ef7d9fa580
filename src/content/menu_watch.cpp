/*
 * Links the menu's watch and save buttons to the rides kept in the settings store. The selected
 * ride lives in the button commands themselves: choose() writes "watch:KEY" and "savereplay:KEY"
 * into them, and onCommand() parses that form back, checks the key and fetches the ride. A watched
 * ride goes to the WatchRequests service; a saved one goes to its share hook if set, otherwise to
 * a file. Separately, update() keeps the level button's visibility in step with the chosen level.
 */
#include "content/menu_watch.hpp"

#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "content/palette.hpp"
#include "frontend/mainmenu.hpp"
#include "platform/core/scene.hpp"
#include "platform/log/log.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/prefs/store_path.hpp"
#include "replay/watch_requests.hpp"
#include "save/save_keys.hpp"

namespace content {
namespace {

// The ways of playing whose best ride the card offers; a command names one of them
// and nothing else, so no command can reach another file.
static_assert(MenuWatch::kWays[0] == save::oneway && MenuWatch::kWays[1] == save::twoway &&
              MenuWatch::kWays[2] == save::timetrial && MenuWatch::kWays[3] == save::freemode &&
              MenuWatch::kWays[4] == save::policemode);

// Returns the table's own entry, not the argument, so the view stays valid after the command text
// is gone.
std::optional<std::string_view> knownKey(std::string_view key) {
    for (std::string_view k : MenuWatch::kWays) {
        if (k == key) return k;
    }
    return std::nullopt;
}

// The chosen level's key ("level3"), none before a level is chosen.
std::optional<std::string> chosenLevel(const engine::Scene& scene) {
    for (const engine::Component* c : scene.components()) {
        if (const auto* menu = dynamic_cast<const game::mainmenu*>(c); menu && menu->levelnos > 0) {
            return "level" + std::to_string(menu->levelnos);
        }
    }
    return std::nullopt;
}

}  // namespace

void MenuWatch::update() {
    engine::GameObject* button = levelWatch.get();
    if (!button) return;
    const auto* store = findService<engine::SettingsStore>();
    const auto level = chosenLevel(gameObject().scene());
    // A missing store or no chosen level counts as not kept, so the button hides.
    const bool levelKept = store && level && store->keepsRide(*level);
    if (button->activeSelf() != levelKept) button->setActive(levelKept);
}

// "oneway" gives replays/best-oneway.lsr beside the store file; a level key such as "level3" is
// not in kWays and gives an empty path.
std::string MenuWatch::savePath(std::string_view key) {
    const auto known = knownKey(key);
    if (!known) return {};
    const std::filesystem::path folder = std::filesystem::path(engine::defaultStorePath()).parent_path() / "replays";
    return (folder / ("best-" + std::string(*known) + ".lsr")).string();
}

void MenuWatch::choose(std::size_t i) {
    if (kept.empty()) return;
    // Wraps past the end: with three kept rides, index 3 becomes 0.
    chosen_ = i % kept.size();
    const std::string& key = kept[chosen_].key;
    if (engine::Button* b = watchButton.get()) b->command = "watch:" + key;
    if (engine::Button* b = saveButton.get()) b->command = "savereplay:" + key;
    for (std::size_t k = 0; k < kept.size(); ++k) {
        if (engine::Text* t = kept[k].caption.get()) t->color = k == chosen_ ? palette::accent : palette::textDim;
    }
    // With one kept ride there is nothing to go through.
    for (engine::GameObject* arrow : {previous.get(), next.get()}) {
        if (arrow) arrow->setActive(kept.size() > 1);
    }
}

void MenuWatch::onCommand(std::string_view command) {
    if (command == "watchnext") choose(chosen_ + 1);
    // Adding the size first keeps the unsigned index from going below zero: from 0 of 3, 0 + 3 - 1
    // = 2, the last ride. With nothing kept, choose() returns before using the index.
    if (command == "watchprev") choose(chosen_ + kept.size() - 1);
    const bool watch = command.starts_with("watch:");
    const bool save = command.starts_with("savereplay:");
    if (!watch && !save) return;
    const std::string_view named = command.substr(command.find(':') + 1);
    std::optional<std::string> key;
    if (const auto way = knownKey(named)) key = std::string(*way);
    // Only watching accepts "level"; "savereplay:level" leaves the key empty and ends below.
    if (watch && named == "level") key = chosenLevel(gameObject().scene());
    auto* store = findService<engine::SettingsStore>();
    const auto ride = key && store ? store->keptRide(*key) : std::nullopt;
    if (!ride) return;
    auto* requests = findService<replay::WatchRequests>();
    if (watch) {
        if (requests) requests->ask(ride->replay);
        return;
    }
    if (requests && requests->share) {
        requests->share(ride->replay);
        return;
    }
    const std::string path = savePath(*key);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Written under a temporary name and renamed when complete, so a failed write leaves an
    // earlier saved ride intact.
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(ride->replay.data()), static_cast<std::streamsize>(ride->replay.size()));
        // Flushing brings out buffered write errors before the stream is tested; the block's end
        // then closes the file ahead of the rename.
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
