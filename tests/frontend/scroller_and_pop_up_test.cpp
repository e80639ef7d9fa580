// The paged level scroller and the advert pop-up.

#include <gtest/gtest.h>

#include <vector>

#include "frontend/pop_up.hpp"
#include "frontend/scrollreact.hpp"
#include "menu_fixture.hpp"
#include "platform/log/log.hpp"
#include "platform/ui/ui_components.hpp"
#include "testing/engine_fixture.hpp"

namespace {

using game::PopUp;
using game::scrollreact;

// ---- Scroller ------------------------------------------------------------------

TEST(FindNearest, TakesTheClosestAndTheLowerIndexOnATie) {
    // Steps of 0.25 are exact in binary, so the halfway value 0.625 is a true tie between 0.5 and
    // 0.75 and must give index 2. Values outside the range, such as -3 and 7, fall to the nearer
    // end.
    const std::vector<float> five{0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    struct Case {
        float f;
        int index;
    };
    for (const Case& c : {Case{0.6f, 2}, Case{0.625f, 2}, Case{0.124f, 0}, Case{0.126f, 1}, Case{-3.0f, 0},
                          Case{7.0f, 4}, Case{1.0f, 4}}) {
        EXPECT_EQ(scrollreact::FindNearest(c.f, five), c.index) << c.f;
    }
    // An empty list also gives 0, which is no valid index into it, so a caller has to check for
    // pages before using the result.
    EXPECT_EQ(scrollreact::FindNearest(0.7f, std::vector<float>{}), 0);
}

// Puts one scroller at a time on a canvas and plays the part of the finger. releaseAt() places the
// view and ends the drag, frame() lets the glide advance, and position() reads where it got to.
class Scroller : public ::testing::Test, public testing_support::EngineFixture {
protected:
    // A 400-wide view over 2000-wide content, with the scroller on the view.
    scrollreact& makeScroller(int screens, bool snapInH = true) {
        engine::GameObject& canvas = make("canvas");
        canvas.addComponent<engine::Canvas>();
        canvas.addComponent<engine::RectTransform>().sizeDelta = {1280.0f, 720.0f};
        engine::GameObject& viewObject = make("levels view", &canvas);
        // The view stays inactive while it is put together, so the scroller does not wake before
        // its page count and snapping are set.
        viewObject.setActive(false);
        viewObject.addComponent<engine::RectTransform>().sizeDelta = {400.0f, 100.0f};
        engine::GameObject& contentObject = make("levels content", &viewObject);
        engine::RectTransform& content = contentObject.addComponent<engine::RectTransform>();
        content.sizeDelta = {2000.0f, 100.0f};
        // Anchor and pivot sit on the left edge, so position 0 shows the left end of the content.
        // The view can travel 2000 - 400 = 1600 units, and with five pages each step of 0.25 moves
        // it by its own width of 400.
        content.anchorMin = content.anchorMax = {0.0f, 0.5f};
        content.pivot = {0.0f, 0.5f};
        view_ = &viewObject.addComponent<engine::ScrollRect>();
        view_->content = content;
        view_->horizontal = true;
        view_->vertical = false;
        // Inertia begins switched off so that a test can see the scroller switch it on.
        view_->inertia = false;
        scrollreact& s = viewObject.addComponent<scrollreact>();
        s.screens = screens;
        s.snapInH = snapInH;
        viewObject.setActive(true);
        // The pages are worked out when the scroller starts, which takes this first frame; before
        // it the list of points is empty.
        frame();
        return s;
    }
    void frame() { frames(1); }
    float position() const { return view_->horizontalNormalizedPosition(); }
    void releaseAt(scrollreact& s, float x) {
        view_->setHorizontalNormalizedPosition(x);
        // With no speed left, any later movement comes from the glide and not from the scroll view
        // coasting on.
        view_->velocity = engine::Vec2{0.0f};
        s.DragEnd();
    }

    // Points at the view built last and does not own it. Each makeScroller() call replaces it, so
    // an earlier scroller must be finished with before the next is made.
    engine::ScrollRect* view_ = nullptr;
};

TEST_F(Scroller, StartBuildsEquallySpacedPagesAndSwitchesInertiaOn) {
    scrollreact& s = makeScroller(5);
    // Five pages leave four gaps, so the step is 1 / (5 - 1) = 0.25.
    EXPECT_EQ(s.points, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_FLOAT_EQ(s.stepSize, 0.25f);
    EXPECT_TRUE(view_->inertia);
    EXPECT_EQ(s.scroll.get(), view_);
}

TEST_F(Scroller, OnePageHasTheSinglePositionZeroAndNoPagesHaveNone) {
    // With one page the gap formula would divide by zero, so this count needs its own handling.
    EXPECT_EQ(makeScroller(1).points, std::vector<float>{0.0f});
    EXPECT_EQ(makeScroller(2).points, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_TRUE(makeScroller(0).points.empty());
    EXPECT_TRUE(makeScroller(-2).points.empty());
}

TEST_F(Scroller, ReleaseGlidesToTheNearestPage) {
    struct Case {
        float release;
        float target;
    };
    for (const Case& c : {Case{0.6f, 0.5f}, Case{0.625f, 0.5f}, Case{0.9f, 1.0f}, Case{0.1f, 0.0f}}) {
        SCOPED_TRACE(c.release);
        scrollreact& s = makeScroller(5);
        view_->elasticity = 6.0f;  // t = 1 at 60 frames per second: the glide lands in one frame
        releaseAt(s, c.release);
        // Inertia goes off for the glide, since the view's own motion would otherwise pull against
        // it.
        EXPECT_FALSE(view_->inertia);
        EXPECT_FLOAT_EQ(s.targetH, c.target);
        EXPECT_TRUE(s.LerpH);
        EXPECT_FALSE(s.LerpV);  // the view does not scroll vertically
        frame();
        EXPECT_NEAR(position(), c.target, 1e-4f);
        // The flag drops on arrival, and from then on the scroller leaves the position alone.
        EXPECT_FALSE(s.LerpH);
    }
}

TEST_F(Scroller, EachFrameCoversItsShareOfTheRemainingDistance) {
    scrollreact& s = makeScroller(5);
    view_->elasticity = 0.3f;  // t = 0.3 × 10 / 60 = 0.05
    releaseAt(s, 0.6f);
    frame();
    // The distance to page 0.5 is 0.1, and 5% of it is 0.005, so the first frame ends at 0.595.
    EXPECT_NEAR(position(), 0.6f - 0.1f * 0.05f, 1e-4f);
    frame();
    // The second frame takes 5% of what is left, 0.095, and ends at 0.59025. The steps keep
    // shrinking, so the glide is still running.
    EXPECT_NEAR(position(), 0.6f - 0.1f * (1.0f - 0.95f * 0.95f), 1e-4f);
    EXPECT_TRUE(s.LerpH);
}

TEST_F(Scroller, ANewDragStopsTheGlideAtOnce) {
    // Created before any drag so that it catches the messages of both the release and the new
    // drag.
    engine::LogCapture log;
    scrollreact& s = makeScroller(5);
    view_->elasticity = 0.3f;
    releaseAt(s, 0.6f);
    frame();
    s.onDrag(engine::PointerEvent{});
    EXPECT_FALSE(s.LerpH);
    EXPECT_TRUE(view_->inertia);
    // Ten more frames must not move the view from here, although page 0.5 has not been reached.
    const float held = position();
    frames(10);
    EXPECT_FLOAT_EQ(position(), held);
    EXPECT_TRUE(log.contains("drag end"));
    EXPECT_TRUE(log.contains("drag start"));
}

TEST_F(Scroller, ElasticityZeroNeverMovesAndKeepsGliding) {
    scrollreact& s = makeScroller(5);
    view_->elasticity = 0.0f;
    // With elasticity 0 each frame covers none of the distance, so the glide never arrives and its
    // flag stays up until a drag takes it down.
    releaseAt(s, 0.6f);
    frames(30);
    EXPECT_NEAR(position(), 0.6f, 1e-4f);
    EXPECT_TRUE(s.LerpH);
    s.OnDrag();
    EXPECT_FALSE(s.LerpH);
}

TEST_F(Scroller, NoSnapWhenSnappingIsOffOrThereAreNoPages) {
    scrollreact& off = makeScroller(5, false);
    releaseAt(off, 0.6f);
    EXPECT_FALSE(off.LerpH);
    // Letting go switches inertia off even when no page will be sought, so the view stays where it
    // was released.
    EXPECT_FALSE(view_->inertia);

    scrollreact& none = makeScroller(0);
    releaseAt(none, 0.6f);
    // No glide may begin without pages, because the index 0 from the search would point at
    // nothing.
    EXPECT_FALSE(none.LerpH);
    frames(5);
    EXPECT_NEAR(position(), 0.6f, 1e-4f);

    scrollreact& one = makeScroller(1);
    view_->elasticity = 6.0f;
    releaseAt(one, 0.3f);
    EXPECT_TRUE(one.LerpH);
    // A single page still snaps: from anywhere the view returns to 0.
    EXPECT_FLOAT_EQ(one.targetH, 0.0f);
}

// ---- Pop-up --------------------------------------------------------------------------

class PopUpTest : public ::testing::Test, public testing_support::EngineFixture {
protected:
    // The counter is a static shared by all hosts and outlives each test, so it is set to 0 here
    // and again in the destructor.
    PopUpTest() {
        PopUp::AdPopUp = 0;
        auto& recording = engine().addSystem<menu_testing::RecordingAds>();
        engine().services().provide<engine::AdService>(recording);
        // The engine owns the recorder; this pointer is only for reading its calls.
        ads_ = &recording;
    }
    ~PopUpTest() override { PopUp::AdPopUp = 0; }

    // A hidden host panel with its pop-up and close button, both hidden.
    PopUp& host(const char* name) {
        engine::GameObject& panel = make(name);
        // The panel is hidden before the component is added, as adding it to a visible panel would
        // already count as a showing.
        panel.setActive(false);
        engine::GameObject& popUp = make("pop-up", &panel);
        popUp.setActive(false);
        engine::GameObject& cross = make("cross", &popUp);
        cross.setActive(false);
        PopUp& p = panel.addComponent<PopUp>();
        p.POpUp = popUp;
        p.CrosBtn = cross;
        return p;
    }
    static void showHost(PopUp& p) {
        // Switching on an active object changes nothing, so it is hidden first to make every call
        // a real showing.
        p.gameObject().setActive(false);
        p.gameObject().setActive(true);
    }

    menu_testing::RecordingAds* ads_ = nullptr;
};

TEST_F(PopUpTest, EveryThirdShowingOfAnyHostShowsItsPopUp) {
    PopUp& a = host("level list");
    PopUp& b = host("garage");
    // Which host is shown, and the counter after it; the pop-up shows when it returns to 0.
    const struct {
        PopUp* host;
        int counter;
    } steps[] = {{&a, 1}, {&b, 2}, {&a, 0}, {&a, 1}, {&a, 2}, {&b, 0}};
    // The count runs across both hosts: a makes it 1, b makes it 2, and the third showing, a
    // again, brings it back to 0 and opens the pop-up of a.
    for (const auto& s : steps) {
        // Hidden again so that a pop-up opened in an earlier step does not count for this one.
        s.host->POpUp->setActive(false);
        showHost(*s.host);
        EXPECT_EQ(s.host->POpUp->activeSelf(), s.counter == 0);
        EXPECT_EQ(PopUp::AdPopUp, s.counter);
    }
}

TEST_F(PopUpTest, CloseButtonAppearsTwoAndAHalfSecondsAfterEachShowing) {
    PopUp& p = host("level list");
    showHost(p);  // the first showing: no pop-up, but the button still comes
    seconds(2.4);
    EXPECT_FALSE(p.CrosBtn->activeSelf());
    seconds(0.2);
    // activeSelf() reads the button's own switch. The button sits inside the pop-up, which is
    // still hidden after this first showing, so it would not be visible yet.
    EXPECT_TRUE(p.CrosBtn->activeSelf());

    p.CrosBtn->setActive(false);
    showHost(p);
    // The delay follows the game clock: five seconds at time scale 0 do not bring the button, and
    // the full wait is still needed afterwards.
    engine().time().setTimeScale(0.0f);
    seconds(5.0);
    EXPECT_FALSE(p.CrosBtn->activeSelf());
    engine().time().setTimeScale(1.0f);
    seconds(2.6);
    EXPECT_TRUE(p.CrosBtn->activeSelf());
}

TEST_F(PopUpTest, ClosingHidesThePopUpAndAsksForAnAdvert) {
    PopUp& p = host("level list");
    // From 2 the next showing brings the counter to 0, which opens the pop-up without two showings
    // before it.
    PopUp::AdPopUp = 2;
    showHost(p);
    ASSERT_TRUE(p.POpUp->activeSelf());
    p.onCommand("_cross_Btn");
    EXPECT_FALSE(p.POpUp->activeSelf());
    EXPECT_EQ(ads_->calls, std::vector<std::string>{"interstitial"});
}

TEST_F(PopUpTest, AHostActiveWhenItsSceneLoadsCountsAsAShowing) {
    // The host is active from the start and has neither pop-up nor button assigned, so counting
    // must work without them.
    engine().scenes().add(5, "with host", [](engine::Scene& s) {
        engine::GameObject& panel = s.createObject("host");
        panel.addComponent<PopUp>();
    });
    engine().scenes().loadNow(5);
    EXPECT_EQ(PopUp::AdPopUp, 1);
    engine().scenes().loadNow(5);
    // The second load builds a new host, yet the count goes on from 1 because it does not belong
    // to the scene.
    EXPECT_EQ(PopUp::AdPopUp, 2);
}

}  // namespace
