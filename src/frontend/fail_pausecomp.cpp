/*
 * Ties adverts to the time its object is enabled: enabling asks for a full-screen advert and two
 * banners, and disabling hides the same two banners. Without an advert service neither does
 * anything.
 */
#include "frontend/fail_pausecomp.hpp"

#include "platform/ads/ad_service.hpp"

namespace game {

void FAilPausecomp::onEnable() {
    auto* ads = findService<engine::AdService>();
    if (!ads) return;
    ads->showInterstitialOrVideo();
    ads->showBannerTopLeft();
    ads->showBannerTopRight();
}

void FAilPausecomp::onDisable() {
    auto* ads = findService<engine::AdService>();
    if (!ads) return;
    ads->hideBannerTopLeft();
    ads->hideBannerTopRight();
}

}  // namespace game
