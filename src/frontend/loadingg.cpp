/*
 * Requests an interstitial on every enable, provided an advert service exists.
 */
#include "frontend/loadingg.hpp"

#include "platform/ads/ad_service.hpp"

namespace game {

void Loadingg::onEnable() {
    if (auto* ads = findService<engine::AdService>()) ads->showInterstitial();
}

}  // namespace game
