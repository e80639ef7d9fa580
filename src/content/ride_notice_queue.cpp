/*
 * Settles once a frame which notice holds the slot, reading the notices' active flags as requests
 * and keeping only the holder and the waiting marks between frames.
 */
#include "content/ride_notice_queue.hpp"

#include "ride/game_play_controller.hpp"

namespace content {

void NoticeQueue::lateUpdate() {
    waiting_.resize(notices.size(), false);
    if (const game::GamePlayController* c = ride.get(); c && c->rideEnded()) {
        for (const auto& n : notices) {
            if (engine::GameObject* o = n.get(); o && o->activeSelf()) o->setActive(false);
        }
        return;
    }
    const auto shown = [this](int i) {
        const engine::GameObject* o = notices[static_cast<std::size_t>(i)].get();
        return o && o->activeSelf();
    };
    // Freeing the slot before the scan lets a notice opened this same frame take it, ahead of
    // those already waiting.
    if (showing_ >= 0 && !shown(showing_)) showing_ = -1;  // dismissed
    for (int i = 0; i < static_cast<int>(notices.size()); ++i) {
        if (i == showing_ || !shown(i)) continue;
        if (showing_ < 0) {
            showing_ = i;
        } else {
            // Hiding alone would look like a dismissal, so the mark records it: with 0 up, a newly
            // opened 2 is hidden and marked.
            notices[static_cast<std::size_t>(i)]->setActive(false);
            waiting_[static_cast<std::size_t>(i)] = true;
        }
    }
    if (showing_ >= 0) return;
    for (int i = 0; i < static_cast<int>(notices.size()); ++i) {
        if (!waiting_[static_cast<std::size_t>(i)]) continue;
        waiting_[static_cast<std::size_t>(i)] = false;
        if (engine::GameObject* o = notices[static_cast<std::size_t>(i)].get()) {
            o->setActive(true);
            showing_ = i;
            return;
        }
    }
}

}  // namespace content
