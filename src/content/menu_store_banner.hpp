#pragma once
// The store's messages in the window: a banner across the top of the menu with
// what happened to the saved progress at start (a damaged file moved aside and
// the backup restored, progress kept in memory only) and, after that, why
// progress cannot be saved right now (SettingsStore::problem, a full disk).
// OK hides a message; a problem that changes shows again.

#include <string>
#include <vector>

#include "platform/core/behaviour.hpp"
#include "platform/core/game_object.hpp"
#include "platform/ui/ui_components.hpp"

namespace content {

class StoreBanner final : public engine::Behaviour<StoreBanner> {
public:
    // What the store said when it opened, for the player; set once at start.
    static inline std::vector<std::string> openMessages;

    engine::Ref<engine::GameObject> strip;  // shown while there is something to say
    engine::Ref<engine::Text> line;

    void update() override;
    void onCommand(std::string_view command) override;
    std::string_view className() const override { return "StoreBanner"; }

    // `text` broken at spaces into lines of at most `width` characters.
    static std::string wrap(std::string_view text, std::size_t width);

private:
    std::string message() const;
    static inline bool openMessagesSeen_ = false;  // once per run, not per menu visit
    std::string dismissedProblem_;
};

}  // namespace content
