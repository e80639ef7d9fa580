/*
 * Chooses the text of the menu's top strip and shows or hides the strip to match. Every update
 * asks for the current message: the start-up messages joined into one come first, and after OK the
 * store's present problem, unless it equals the one dismissed. An empty message hides the strip.
 * The OK command only records what was dismissed, and the next update acts on it.
 */
#include "content/menu_store_banner.hpp"

#include "platform/core/scene.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/time/engine.hpp"

namespace content {
namespace {
constexpr std::size_t kLineWidth = 96;
}  // namespace

std::string StoreBanner::message() const {
    if (!openMessagesSeen_ && !openMessages.empty()) {
        std::string all;
        for (const std::string& m : openMessages) all += (all.empty() ? "" : " ") + m;
        return all;
    }
    const auto* store = gameObject().scene().engine().services().find<engine::SettingsStore>();
    // The dismissed text is kept per component, so a rebuilt menu shows a lasting problem again,
    // while the start-up messages stay dismissed for the whole run.
    if (store && store->problem() && *store->problem() != dismissedProblem_) return *store->problem();
    return {};
}

void StoreBanner::update() {
    const std::string text = message();
    if (engine::Text* t = line.get(); t && !text.empty()) t->setText(wrap(text, kLineWidth));
    // The two values are equal exactly when the strip is in the wrong state, so setActive is
    // called only on a change.
    if (engine::GameObject* s = strip.get(); s && s->activeSelf() == text.empty()) s->setActive(!text.empty());
}

void StoreBanner::onCommand(std::string_view command) {
    if (command != "storeok") return;
    const auto* store = gameObject().scene().engine().services().find<engine::SettingsStore>();
    // The start-up messages already told of the problem the store has now.
    if (store && store->problem()) dismissedProblem_ = *store->problem();
    openMessagesSeen_ = true;
}

std::string StoreBanner::wrap(std::string_view text, std::size_t width) {
    std::string out;
    std::size_t lineLength = 0;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
        if (word.empty()) continue;
        // The extra 1 is the joining space: with a width of 96, a line of 90 takes a word of 5 but
        // not one of 6. A word longer than the width is not split and gets a line to itself.
        if (lineLength > 0 && lineLength + 1 + word.size() > width) {
            out += '\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            out += ' ';
            ++lineLength;
        }
        out += word;
        lineLength += word.size();
    }
    return out;
}

}  // namespace content
