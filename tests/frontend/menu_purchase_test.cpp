// Buying: the yes/no question before cash is spent, the refusal that says what is
// missing, and BUY buttons that show whether the cash pays.

#include <string>
#include <vector>

#include "frontend/price_tag.hpp"
#include "frontend/purchase_panel.hpp"
#include "menu_fixture.hpp"

namespace {

using game::PurchasePanel;
using menu_testing::MenuFixture;
using game::menu::kPurchaseMessage;

// Puts a PurchasePanel between a BUY command and the menu that carries it out. With enough cash
// the panel opens its question and remembers the item until buyyes or buyno; with too little it
// goes straight to the refusal. The cash itself stays in the store under lastscore, so each test
// sets it there and can change it between the question and the answer. The price tag test reads
// the same cash, but through a frame instead of a command.
class MenuPurchase : public MenuFixture {
protected:
    MenuPurchase() {
        engine::GameObject& o = scene().createObject("purchases");
        purchases = &o.addComponent<PurchasePanel>();
        purchases->menu = menu();
        engine::GameObject& question = scene().createObject("question");
        // asked() reads this object's active flag, so it has to start switched off.
        question.setActive(false);
        purchases->question = &question;
        purchases->questionText = scene().createObject("question text").addComponent<engine::Text>();
        purchases->shortText = scene().createObject("short text").addComponent<engine::Text>();
        // Each item gives the command, the name used in the question and the price.
        purchases->items = {{"Car2", "SPORT", 5000}, {"des", "DESERT", 7500}};
        // One frame runs the start-up before a test sends its first command.
        frame();
    }
    bool asked() { return purchases->question->activeSelf(); }

    PurchasePanel* purchases = nullptr;
};

TEST_F(MenuPurchase, ABuyButtonAsksFirstAndOnlyYesSpends) {
    store().setInt("lastscore", 12000);
    purchases->onCommand("Car2");
    EXPECT_TRUE(asked());
    EXPECT_EQ(store().getInt("Car2", 0), 0);
    EXPECT_EQ(purchases->questionText->text(), "Buy SPORT for 5000?\n12000 cash now, 7000 after.");
    purchases->onCommand("buyno");
    EXPECT_FALSE(asked());
    // buyno has dropped the item, so a late yes finds nothing to buy and the cash stays at 12000.
    purchases->onCommand("buyyes");  // nothing is being asked now
    EXPECT_EQ(store().getInt("lastscore", 0), 12000);

    purchases->onCommand("des");
    purchases->onCommand("buyyes");
    EXPECT_FALSE(asked());
    // The command des is stored under loc1, not under its own name; 12000 less 7500 leaves 4500.
    EXPECT_EQ(store().getInt("loc1", 0), 1);
    EXPECT_EQ(store().getInt("lastscore", 0), 4500);
    EXPECT_FALSE(panel(kPurchaseMessage));
}

// The missing amount is price + 1 - cash, because cash equal to the price does not pay: with 4000
// in hand, 5000 + 1 - 4000 gives 1001.
TEST_F(MenuPurchase, ACashShortPurchaseIsRefusedAtOnceWithWhatIsMissing) {
    struct Case {
        int cash;
        const char* missing;
    };
    for (const Case& c : {Case{0, "5001"}, Case{4000, "1001"}, Case{5000, "1"}}) {
        SCOPED_TRACE(c.cash);
        store().setInt("lastscore", c.cash);
        menu().menues[kPurchaseMessage]->setActive(false);
        purchases->onCommand("Car2");
        EXPECT_FALSE(asked());
        EXPECT_TRUE(panel(kPurchaseMessage));
        // rfind with position 0 can match only at the start, so the text may go on after this
        // sentence.
        EXPECT_EQ(purchases->shortText->text().rfind(std::string("You need ") + c.missing + " more cash.", 0), 0u)
            << purchases->shortText->text();
        // The default -1 keeps a lost key apart from the stored 0 of the first row.
        EXPECT_EQ(store().getInt("lastscore", -1), c.cash);
    }
}

// Cash is checked again on yes: 6000 was enough to open the question, but 100 no longer covers
// 5000, so the answer ends in the refusal message.
TEST_F(MenuPurchase, TheCashCanFallBetweenQuestionAndAnswer) {
    store().setInt("lastscore", 6000);
    purchases->onCommand("Car2");
    store().setInt("lastscore", 100);  // spent elsewhere meanwhile
    purchases->onCommand("buyyes");
    EXPECT_EQ(store().getInt("Car2", 0), 0);
    EXPECT_TRUE(panel(kPurchaseMessage));
}

// The tag uses the same strict rule as the purchase, so 5000 still reads NEED 1. The last row
// drops from 5001 to 0 to show that a lit button dims again.
TEST_F(MenuPurchase, ABuyButtonIsDimmedWithTheAmountMissingUntilTheCashPays) {
    engine::GameObject& o = scene().createObject("buy");
    auto& tag = o.addComponent<game::PriceTag>();
    tag.price = 5000;
    tag.background = o.addComponent<engine::Image>();
    tag.label = scene().createObject("label").addComponent<engine::Text>();
    tag.affordableColor = engine::Color::green();
    tag.shortColor = engine::Color::black();
    struct Case {
        int cash;
        const char* text;
        engine::Color color;
    };
    for (const Case& c : {Case{4999, "NEED 2", engine::Color::black()}, Case{5000, "NEED 1", engine::Color::black()},
                          Case{5001, "BUY", engine::Color::green()}, Case{0, "NEED 5001", engine::Color::black()}}) {
        SCOPED_TRACE(c.cash);
        store().setInt("lastscore", c.cash);
        // The tag reads the cash during the frame, not when the store changes.
        frame();
        EXPECT_EQ(tag.label->text(), c.text);
        EXPECT_EQ(tag.background->color, c.color);
    }
}

}  // namespace
