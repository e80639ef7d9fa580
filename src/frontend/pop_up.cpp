/*
 * Each enable advances a count that opens the pop-up at three and starts the close button's
 * delayed reveal; closing hides the pop-up, then requests an interstitial.
 */
#include "frontend/pop_up.hpp"

#include "platform/ads/ad_service.hpp"

namespace game {

void PopUp::onEnable() {
    ++AdPopUp;
    startCoroutine("btnCorss");
    if (AdPopUp == 3) {
        if (engine::GameObject* p = POpUp.get()) p->setActive(true);
        // Restarts the cycle; left at 3, the next enable would make 4 and miss the equality test.
        AdPopUp = 0;
    }
}

void PopUp::onCommand(std::string_view command) {
    if (command == "_cross_Btn") _cross_Btn();
}

engine::Routine PopUp::btnCorss() {
    co_await engine::wait(2.5);
    if (engine::GameObject* b = CrosBtn.get()) b->setActive(true);
}

void PopUp::_cross_Btn() {
    if (engine::GameObject* p = POpUp.get()) p->setActive(false);
    if (auto* ads = findService<engine::AdService>()) ads->showInterstitial();
}

}  // namespace game
