/*
 * Default bodies of the advert calls: each writes one log line and returns. They keep no state, so
 * the calls may come in any order and a hide needs no earlier show. A subclass can override each
 * of them.
 */
#include "platform/ads/ad_service.hpp"

#include "platform/log/log.hpp"

namespace engine {

void AdService::showInterstitial() { debugLog("advert: show interstitial"); }
void AdService::showInterstitialOrVideo() { debugLog("advert: show interstitial or video"); }
void AdService::showBannerTopLeft() { debugLog("advert: show banner top left"); }
void AdService::hideBannerTopLeft() { debugLog("advert: hide banner top left"); }
void AdService::showBannerTopRight() { debugLog("advert: show banner top right"); }
void AdService::hideBannerTopRight() { debugLog("advert: hide banner top right"); }
void AdService::showLargeBannerTopRight() { debugLog("advert: show large banner top right"); }
void AdService::hideLargeBannerTopRight() { debugLog("advert: hide large banner top right"); }

}  // namespace engine
