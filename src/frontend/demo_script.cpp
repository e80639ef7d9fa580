/*
 * Forwards advert commands to the advert service. A button's string reaches onCommand(), which
 * looks it up in the class's method table and runs the method of that name. Each method finds the
 * service afresh and does nothing when there is none.
 */
#include "frontend/demo_script.hpp"

#include "platform/ads/ad_service.hpp"

namespace game {

void DemoScript::onCommand(std::string_view command) {
    // Plain methods of the table only; any other string does nothing.
    if (hasMethod(command)) callMethod(command);
}

void DemoScript::ShowInterstitial() {
    if (auto* ads = findService<engine::AdService>()) ads->showInterstitial();
}

void DemoScript::ShowBanner() {
    if (auto* ads = findService<engine::AdService>()) ads->showBannerTopLeft();
}

void DemoScript::ShowBannerLarge() {
    if (auto* ads = findService<engine::AdService>()) ads->showLargeBannerTopRight();
}

void DemoScript::HideBanner() {
    if (auto* ads = findService<engine::AdService>()) ads->hideBannerTopLeft();
}

void DemoScript::HideBannerLarge() {
    if (auto* ads = findService<engine::AdService>()) ads->hideLargeBannerTopRight();
}

}  // namespace game
