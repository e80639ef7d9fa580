#pragma once
// Advert requests for buttons: each command asks the advert service for one thing.

#include <string_view>

#include "platform/core/behaviour.hpp"

namespace game {

class DemoScript final : public engine::Behaviour<DemoScript> {
public:
    // A button bound here sends the name of one of the operations below.
    void onCommand(std::string_view command) override;

    void ShowInterstitial();
    void ShowBanner();
    void ShowBannerLarge();
    void HideBanner();
    void HideBannerLarge();

    static constexpr auto methods = engine::MethodTable{
        engine::method("ShowInterstitial", &DemoScript::ShowInterstitial),
        engine::method("ShowBanner", &DemoScript::ShowBanner),
        engine::method("ShowBannerLarge", &DemoScript::ShowBannerLarge),
        engine::method("HideBanner", &DemoScript::HideBanner),
        engine::method("HideBannerLarge", &DemoScript::HideBannerLarge),
    };

    std::string_view className() const override { return "DemoScript"; }
};

}  // namespace game
