// The bike garage: browsing with its stored wrap values, bike purchases and the
// unlock display of the following frame.

#include <string>
#include <vector>

#include "menu_fixture.hpp"

namespace {

using game::mainmenu;
using menu_testing::kSlots;
using menu_testing::MenuFixture;
using game::menu::kPurchaseMessage;

// Drives the garage through menu commands and showNextBIKE, then compares the store, the click
// count and the slot pieces with what each step should leave. Two values describe the position:
// carno in the store keeps the raw step, while the static BIKEIndex keeps the wrapped slot. A
// purchase writes the store inside the command, but locks and play buttons follow at the next
// frame, so the tests place frame() calls between an action and its visible result.
class MenuGarage : public MenuFixture {
protected:
    // Exactly one slot shows, with all six of its pieces.
    void expectOnlySlotShown(int slot) {
        mainmenu& m = menu();
        // Every slot is visited, so a piece left on from the slot just browsed away from fails as
        // well as one missing from the wanted slot.
        for (int s = 0; s < kSlots; ++s) {
            const auto i = static_cast<std::size_t>(s);
            const bool on = s == slot;
            EXPECT_EQ(shown(m.BIKEMeshObjs[i]), on) << s;
            EXPECT_EQ(shown(m.bike_info[i]), on) << s;
            EXPECT_EQ(shown(m.bike_dots[i]), on) << s;
            EXPECT_EQ(shown(m.car_lock[i]), on) << s;
            EXPECT_EQ(shown(m.car_locimg[i]), on) << s;
            EXPECT_EQ(shown(m.playbtns[i]), on) << s;
        }
    }
};

// carno may sit one step outside 0 to 7 while BIKEIndex stays inside, so a reader of carno has to
// wrap it before using it as a slot.
TEST_F(MenuGarage, BrowsingStoresTheIndexBeforeItWraps) {
    struct Case {
        int from;
        bool next;
        int carno;
        int index;
    };
    const std::vector<Case> cases{
        {0, false, -1, 7},  // the ride reads -1 as bike 7
        {7, true, 8, 0},    // and 8 as bike 0
        {3, true, 4, 4},
        {3, false, 2, 2},
    };
    audioOn();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.next ? " next" : " previous"));
        mainmenu::BIKEIndex = c.from;
        // The single click expected below must come from this row's command alone.
        audio().clear();
        menu().onCommand(c.next ? "showNextBIKE" : "showPreviousBIKE");
        // The default 99 matches no row, so a key that was never written cannot pass.
        EXPECT_EQ(store().getInt("carno", 99), c.carno);
        EXPECT_EQ(mainmenu::BIKEIndex, c.index);
        expectOnlySlotShown(c.index);
        EXPECT_EQ(clicks(), 1u);
    }
}

// Choosing and owning are separate: carno takes slot 1 although its lock still shows, and only the
// play button holds the ride back.
TEST_F(MenuGarage, BrowsingToALockedBikeChoosesItWithItsPlayButtonStillOff) {
    frame();
    menu().showNextBIKE();
    frame();
    EXPECT_EQ(store().getInt("carno", 0), 1);
    EXPECT_TRUE(shown(menu().car_lock[1]));
    EXPECT_FALSE(menu().playbtn[1]->interactable);
}

// Cash must exceed the price: 5000 fails for Car2, 5001 buys it and leaves 1. Click and message
// depend on the command as well as on the outcome, which is why each row states them separately.
TEST_F(MenuGarage, PurchasesNeedTheCashAndShowTheMessageByTheirRow) {
    struct Case {
        const char* command;
        int cash;
        bool bought;
        int cashAfter;
        bool message;
        bool click;
    };
    const std::vector<Case> cases{
        {"Car2", 4999, false, 4999, true, true},
        {"Car2", 5000, false, 5000, true, true},  // the price itself is not enough
        {"Car2", 5001, true, 1, false, true},
        {"Car6", 50001, true, 1, false, true},
        {"Car7", 75000, false, 75000, true, false},
        {"Car8", 100001, true, 1, false, false},
        {"Car9", 38001, true, 1, false, false},
        {"Car10", 42001, true, 1, true, false},  // the message shows after every attempt
        {"Car10", 42000, false, 42000, true, false},
        {"Car11", 45001, true, 1, true, false},
        {"Car12", 60001, true, 1, true, false},
        {"Car13", 0, false, 0, true, false},
        {"Car14", 150001, true, 1, true, false},
    };
    audioOn();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.cash));
        // Key, cash and message panel outlast a row, so all three are set again; otherwise the
        // panel opened by the two refused Car2 rows would spoil the successful third.
        store().setInt(c.command, 0);
        store().setInt("lastscore", c.cash);
        menu().menues[kPurchaseMessage]->setActive(false);
        audio().clear();
        btn(c.command);
        EXPECT_EQ(store().getInt(c.command, 0), c.bought ? 1 : 0);
        EXPECT_EQ(store().getInt("lastscore", 0), c.cashAfter);
        EXPECT_EQ(panel(kPurchaseMessage), c.message);
        EXPECT_EQ(clicks(), c.click ? 1u : 0u);
    }
}

TEST_F(MenuGarage, ABoughtBikeLosesItsLockOnTheNextFrame) {
    frame();
    store().setInt("lastscore", 5001);
    menu().showNextBIKE();
    btn("Car2");
    // The key is already stored here, yet the slot still looks locked, because the command itself
    // does not refresh it.
    EXPECT_TRUE(shown(menu().car_lock[1]));
    EXPECT_TRUE(shown(menu().car_locimg[1]));
    EXPECT_FALSE(menu().playbtn[1]->interactable);
    frame();
    EXPECT_FALSE(shown(menu().car_lock[1]));
    EXPECT_FALSE(shown(menu().car_locimg[1]));
    EXPECT_TRUE(menu().playbtn[1]->interactable);
    EXPECT_TRUE(shown(menu().BIKEMeshObjs[1]));
    // The other locked bikes keep their state.
    EXPECT_FALSE(menu().playbtn[2]->interactable);
}

// Slot s goes with the key Car(s+1), so Car14 would be slot 13, past the last one. The cash still
// falls from 200000 to 50000, and no play button may change.
TEST_F(MenuGarage, APurchaseBeyondTheSlotsStoresItsKeyOnly) {
    store().setInt("lastscore", 200000);
    frame();
    btn("Car14");
    frame();
    EXPECT_EQ(store().getInt("Car14", 0), 1);
    EXPECT_EQ(store().getInt("lastscore", 0), 50000);
    // Slot 0 is left out because the free bike is playable from the start.
    for (int s = 1; s < kSlots; ++s) EXPECT_FALSE(menu().playbtn[static_cast<std::size_t>(s)]->interactable) << s;
}

TEST_F(MenuGarage, TheIndexOutlivesAMenuReload) {
    // Slot 3 has to be owned, since start-up returns to an owned bike and would not stay on a
    // locked one.
    store().setInt("Car4", 1);
    frame();
    menu().showNextBIKE();
    menu().showNextBIKE();
    menu().showNextBIKE();
    engine().scenes().loadScene(1);
    frames(2);  // the load, then the new menu's start-up
    // Back in the menu, the garage opens on the bike last chosen and browsing goes on from it.
    EXPECT_EQ(store().getInt("carno", -1), 3);
    btn("garage");
    // Opening the garage must not move the choice.
    EXPECT_EQ(store().getInt("carno", -1), 3);
    expectOnlySlotShown(3);
    menu().showNextBIKE();
    EXPECT_EQ(store().getInt("carno", -1), 4);
    expectOnlySlotShown(4);
}

}  // namespace
