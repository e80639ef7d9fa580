#pragma once
// The advert service as the game calls it. The shipped implementation logs each
// call as one line and shows nothing; it never blocks and never fails the game.

#include "platform/time/engine.hpp"

namespace engine {

class AdService : public EngineSystem {
public:
    // True when adverts really show (a provider is built in); the shipped one has none,
    // so the game offers no "watch an advert" of its own.
    virtual bool hasProvider() const { return false; }
    virtual void showInterstitial();
    virtual void showInterstitialOrVideo();
    virtual void showBannerTopLeft();
    virtual void hideBannerTopLeft();
    virtual void showBannerTopRight();
    virtual void hideBannerTopRight();
    virtual void showLargeBannerTopRight();
    virtual void hideLargeBannerTopRight();
};

}  // namespace engine
