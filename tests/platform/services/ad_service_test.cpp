/*
 * Each AdService call is run through a table of member function pointers and must leave one log
 * line with the text beside it. One service object serves all cases. The log is the only effect
 * looked at, so a reworded message in the service fails here until the table follows.
 */
#include <gtest/gtest.h>

#include "platform/ads/ad_service.hpp"
#include "platform/log/log.hpp"

namespace {

TEST(AdService, EachCallIsOneLogLine) {
    using engine::AdService;
    struct Case {
        void (AdService::*call)();
        const char* line;
    };
    const Case cases[] = {
        {&AdService::showInterstitial, "advert: show interstitial"},
        {&AdService::showInterstitialOrVideo, "advert: show interstitial or video"},
        {&AdService::showBannerTopLeft, "advert: show banner top left"},
        {&AdService::hideBannerTopLeft, "advert: hide banner top left"},
        {&AdService::showBannerTopRight, "advert: show banner top right"},
        {&AdService::hideBannerTopRight, "advert: hide banner top right"},
        {&AdService::showLargeBannerTopRight, "advert: show large banner top right"},
        {&AdService::hideLargeBannerTopRight, "advert: hide large banner top right"},
    };
    AdService ads;
    for (const Case& c : cases) {
        // A new capture for each case lets the whole list be compared without lines from earlier
        // calls.
        engine::LogCapture log;
        (ads.*c.call)();
        EXPECT_EQ(log.lines(), (std::vector<std::string>{c.line}));
    }
}

}  // namespace
