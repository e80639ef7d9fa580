#pragma once
// One notice at a time in the ride's notice slot: the tutorial hints and the
// heavy-traffic notice share one place, so a notice that the ride shows while
// another is up waits (hidden) until that one is dismissed, then shows. Once the
// ride has ended no notice shows: the crash and the result have the screen.

#include <vector>

#include "platform/core/behaviour.hpp"
#include "platform/core/game_object.hpp"

namespace game {
class GamePlayController;
}

namespace content {

class NoticeQueue final : public engine::Behaviour<NoticeQueue> {
public:
    std::vector<engine::Ref<engine::GameObject>> notices;  // earlier ones win a tie
    engine::Ref<game::GamePlayController> ride;

    // After the ride's own update has shown or hidden its notices, before drawing.
    void lateUpdate() override;
    std::string_view className() const override { return "NoticeQueue"; }

private:
    std::vector<bool> waiting_;
    int showing_ = -1;
};

}  // namespace content
