/*
 * Asks for both small banners on each enable; nothing here hides them again.
 */
#include "frontend/main_menu_adds.hpp"

#include "platform/ads/ad_service.hpp"

namespace game {

void MainMenuAdds::onEnable() {
    auto* ads = findService<engine::AdService>();
    if (!ads) return;
    ads->showBannerTopLeft();
    ads->showBannerTopRight();
}

}  // namespace game
