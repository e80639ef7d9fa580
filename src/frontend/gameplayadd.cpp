/*
 * Hides the top-left and top-right banners at start, or does nothing without an advert service.
 */
#include "frontend/gameplayadd.hpp"

#include "platform/ads/ad_service.hpp"

namespace game {

void Gameplayadd::start() {
    auto* ads = findService<engine::AdService>();
    if (!ads) return;
    ads->hideBannerTopLeft();
    ads->hideBannerTopRight();
}

}  // namespace game
