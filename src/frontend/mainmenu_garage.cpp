// The bike garage: browsing the slots, the bike purchases and the per-frame
// unlock display.

#include <string>

#include "frontend/mainmenu.hpp"
#include "frontend/menu_flow.hpp"
#include "frontend/menu_tables.hpp"
#include "platform/prefs/settings_store.hpp"
#include "save/save_keys.hpp"

namespace game {
namespace {

template <class T>
T* slot(const std::vector<engine::Ref<T>>& refs, int s) {
    return s >= 0 && static_cast<std::size_t>(s) < refs.size() ? refs[static_cast<std::size_t>(s)].get() : nullptr;
}

void showSlot(const std::vector<engine::Ref<engine::GameObject>>& refs, int s, bool on) {
    if (engine::GameObject* o = slot(refs, s)) o->setActive(on);
}

}  // namespace

void mainmenu::showNextBIKE() {
    click();
    ++BIKEIndex;
    // Stored before the wrap: the ride reads 8 as the first bike.
    writeSetting(save::carno, BIKEIndex);
    if (BIKEIndex > static_cast<int>(BIKEMeshObjs.size()) - 1) BIKEIndex = 0;
    if (owned(BIKEIndex)) rememberBike();
    showBike();
}

void mainmenu::showPreviousBIKE() {
    click();
    --BIKEIndex;
    // Stored before the wrap: the ride reads -1 as the last bike.
    writeSetting(save::carno, BIKEIndex);
    if (BIKEIndex < 0) BIKEIndex = static_cast<int>(BIKEMeshObjs.size()) - 1;
    if (owned(BIKEIndex)) rememberBike();
    showBike();
}

bool mainmenu::owned(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(BIKEMeshObjs.size())) return false;
    return slot == 0 || unlocked(save::carKey(slot));
}

int mainmenu::ownedBike() const {
    const int remembered = intSetting(save::lastBike);
    return owned(remembered) ? remembered : 0;
}

void mainmenu::chooseOwnedBike() {
    if (!owned(shownSlot())) BIKEIndex = ownedBike();
    BIKEIndex = shownSlot();
    writeSetting(save::carno, BIKEIndex);
    showBike();
}

void mainmenu::rememberBike() const { writeSetting(save::lastBike, BIKEIndex); }

int mainmenu::shownSlot() const {
    const int slots = static_cast<int>(BIKEMeshObjs.size());
    return BIKEIndex >= 0 && BIKEIndex < slots ? BIKEIndex : 0;
}

void mainmenu::showBike() {
    const int slots = static_cast<int>(BIKEMeshObjs.size());
    for (int s = 0; s < slots; ++s) {
        for (const auto* part : {&BIKEMeshObjs, &bike_info, &bike_dots, &car_lock, &car_locimg, &playbtns}) {
            showSlot(*part, s, false);
        }
    }
    // Every bike shown comes with its lock; the unlock display lifts it for bought bikes.
    for (const auto* part : {&bike_info, &bike_dots, &BIKEMeshObjs, &car_lock, &car_locimg, &playbtns}) {
        showSlot(*part, BIKEIndex, true);
    }
}

bool mainmenu::garageCommand(std::string_view command) {
    for (const menu::BikePrice& row : menu::kBikePrices) {
        if (command != row.command) continue;
        if (row.click) click();
        engine::SettingsStore* prefs = store();
        const bool bought = prefs && save::spendCash(*prefs, row.command, row.price);
        // Bought while on display: that is the bike the player has just chosen.
        const int slot = static_cast<int>(&row - menu::kBikePrices.data()) + 1;
        if (bought && slot == BIKEIndex) rememberBike();
        if (!bought || row.popUp == menu::PurchasePopUp::Always) panels({menu::kPurchaseMessage}, {});
        return true;
    }
    return false;
}

void mainmenu::unlockDisplay() {
    for (std::size_t s = 0; s < playbtn.size(); ++s) {
        const int index = static_cast<int>(s);
        if (!unlocked(save::carKey(index))) continue;
        if (engine::Button* b = playbtn[s].get()) b->interactable = true;
        showSlot(car_lock, index, false);
        showSlot(car_locimg, index, false);
    }
}

}  // namespace game
