// The ride's panels: pause, result (with its level and ride parts), crash
// notice, loading, the two hints and the heavy-traffic notice.

#include <string>

#include "content/palette.hpp"
#include "content/ride_controls_cover.hpp"
#include "content/ride_notice_queue.hpp"
#include "content/ride_parts.hpp"
#include "content/ride_result_banner.hpp"
#include "content/ride_tip_watch.hpp"
#include "frontend/fail_pausecomp.hpp"
#include "frontend/loadingg.hpp"
#include "platform/input/input.hpp"
#include "platform/time/engine.hpp"
#include "platform/ui/ui_builder.hpp"
#include "ride/game_play_controller.hpp"

namespace content::ride {
namespace {

namespace pal = palette;
using engine::Color;
using engine::GameObject;
using engine::UiRect;
using engine::Vec2;

constexpr Color kDim{0.0f, 0.0f, 0.0f, 0.72f};
constexpr Color kSolidCard{0.11f, 0.14f, 0.20f, 1.0f};

GameObject& card(engine::Scene& scene, GameObject* parent, std::string_view name, const UiRect& rect,
                 Color color = pal::panel) {
    GameObject& o = engine::uiPanel(scene, parent, name, rect, color);
    if (auto* image = o.getComponent<engine::Image>()) image->sprite = "rounded";
    return o;
}

engine::Text& title(engine::Scene& scene, GameObject* parent, std::string_view name, const UiRect& rect,
                    std::string_view text, float size, Color color = pal::text) {
    engine::Text& t = engine::uiText(scene, parent, name, rect, text, size, engine::TextAlign::Center, color);
    t.bold = true;
    return t;
}

engine::Button& action(engine::Scene& scene, GameObject* parent, std::string_view label, std::string_view command,
                       game::GamePlayController& c, const UiRect& rect, Color color = pal::accent) {
    engine::Button& b = engine::uiButton(scene, parent, command, rect, label, command, &c, color);
    if (auto* image = b.gameObject().getComponent<engine::Image>()) image->sprite = "rounded";
    if (GameObject* text = b.gameObject().child("Label")) {
        if (auto* t = text->getComponent<engine::Text>()) {
            t->fontSize = 30.0f;
            t->bold = true;
            // Dark on the bright button colours, as the menu's buttons are.
            t->color = pal::panelDark;
        }
    }
    return b;
}

// A full-screen dimmer that also keeps presses off the ride underneath.
GameObject& overlay(engine::Scene& scene, GameObject* parent, std::string_view name) {
    return engine::uiPanel(scene, parent, name, UiRect::fill(), kDim);
}

void pausePanel(RideBuild& b, GameObject* root) {
    engine::Scene& s = b.scene;
    auto& c = b.controller;
    GameObject& panel = overlay(s, root, "pausepanel");
    GameObject& box =
        card(s, &panel, "pausecard", UiRect::at({0.5f, 0.5f}, {0.0f, 0.0f}, {520.0f, 470.0f}), kSolidCard);
    title(s, &box, "pausetitle", UiRect::at({0.5f, 1.0f}, {0.0f, -20.0f}, {480.0f, 70.0f}), "PAUSED", 56.0f);
    const Vec2 size{380.0f, 74.0f};
    action(s, &box, "RESUME", "resume", c, UiRect::at({0.5f, 1.0f}, {0.0f, -110.0f}, size), pal::good);
    action(s, &box, "RESTART", "restart", c, UiRect::at({0.5f, 1.0f}, {0.0f, -194.0f}, size));
    action(s, &box, "GARAGE", "garage", c, UiRect::at({0.5f, 1.0f}, {0.0f, -278.0f}, size));
    action(s, &box, "MENU", "menu", c, UiRect::at({0.5f, 1.0f}, {0.0f, -362.0f}, size));
    panel.addComponent<game::FAilPausecomp>();
    panel.setActive(false);
    c.menues[game::kPausePanel] = &panel;
}

void resultPanel(RideBuild& b, GameObject* root) {
    engine::Scene& s = b.scene;
    auto& c = b.controller;
    GameObject& panel = overlay(s, root, "resultpanel");
    GameObject& box =
        card(s, &panel, "resultcard", UiRect::at({0.5f, 0.5f}, {0.0f, 0.0f}, {780.0f, 600.0f}), kSolidCard);
    auto& banner = panel.addComponent<RideResultBanner>();
    banner.controller = engine::Ref<game::GamePlayController>(&c);
    banner.headline = &title(s, &box, "outcome", UiRect::at({0.5f, 1.0f}, {0.0f, -18.0f}, {740.0f, 80.0f}), "", 64.0f);
    banner.goodColor = pal::good;
    banner.badColor = pal::bad;
    banner.doneColor = pal::accent;

    // Level part: the level number, the failure line and the way on.
    GameObject& level = engine::uiPanel(s, &box, "levelpart", UiRect::stretch({0.0f, 0.3f}, {1.0f, 0.84f}));
    title(s, &level, "levelcaption", UiRect::at({0.5f, 1.0f}, {-60.0f, -10.0f}, {200.0f, 60.0f}), "LEVEL", 40.0f,
          pal::textDim);
    title(s, &level, "level_no", UiRect::at({0.5f, 1.0f}, {90.0f, -10.0f}, {120.0f, 60.0f}), "1", 52.0f, pal::accent);
    title(s, &level, "level_fail", UiRect::at({0.5f, 1.0f}, {0.0f, -76.0f}, {700.0f, 50.0f}),
          "Out of time - level failed", 34.0f, pal::bad);
    // The mission and how far the ride got with it, filled by the end of ride.
    c.levelProgress =
        &title(s, &level, "level_progress", UiRect::at({0.5f, 1.0f}, {0.0f, -180.0f}, {700.0f, 44.0f}), "", 28.0f,
               pal::textDim);
    c.levelProgress->bold = false;
    // Filled and shown by the banking of a completed level.
    c.levelReward =
        &title(s, &level, "level_reward", UiRect::at({0.5f, 1.0f}, {0.0f, -124.0f}, {700.0f, 50.0f}), "", 36.0f, pal::good);
    c.levelReward->gameObject().setActive(false);
    engine::Button& next = action(s, &level, "NEXT LEVEL", "nextlevel", c,
                                  UiRect::at({0.5f, 0.0f}, {0.0f, 10.0f}, {360.0f, 80.0f}), pal::good);
    next.interactable = false;
    c.nextlevel = &next;
    level.setActive(false);

    // Ride part: the ride's score and distance.
    GameObject& rideStats = engine::uiPanel(s, &box, "ridepart", UiRect::stretch({0.0f, 0.3f}, {1.0f, 0.84f}));
    title(s, &rideStats, "scorecaption", UiRect::at({0.25f, 1.0f}, {0.0f, -10.0f}, {300.0f, 44.0f}), "SCORE", 30.0f,
          pal::textDim);
    c.totalscore =
        &title(s, &rideStats, "totalscore", UiRect::at({0.25f, 1.0f}, {0.0f, -56.0f}, {300.0f, 90.0f}), "0", 80.0f);
    title(s, &rideStats, "distcaption", UiRect::at({0.75f, 1.0f}, {0.0f, -10.0f}, {300.0f, 44.0f}), "DISTANCE", 30.0f,
          pal::textDim);
    c.totaldistance =
        &title(s, &rideStats, "totaldistance", UiRect::at({0.75f, 1.0f}, {0.0f, -56.0f}, {300.0f, 90.0f}), "0 KM", 64.0f);
    // Shown by the end of ride under the score it celebrates, when that beats the way of playing's best.
    GameObject& badge =
        card(s, &rideStats, "highestscore", UiRect::at({0.25f, 1.0f}, {20.0f, -156.0f}, {220.0f, 56.0f}), pal::good);
    badge.setTag("highestscore");
    title(s, &badge, "badgetext", UiRect::fill(), "NEW BEST!", 30.0f, pal::panelDark);
    rideStats.setActive(false);

    // The cash after banking, on both parts.
    // What this ride earned beside the total it makes.
    GameObject& cash =
        card(s, &box, "cashbox", UiRect::at({0.5f, 0.0f}, {0.0f, 112.0f}, {560.0f, 70.0f}), pal::panelDark);
    title(s, &cash, "cashcaption", UiRect::stretch({0.0f, 0.0f}, {0.3f, 1.0f}), "CASH", 34.0f, pal::textDim);
    c.cashGain = &title(s, &cash, "cashgain", UiRect::stretch({0.26f, 0.0f}, {0.6f, 1.0f}), "", 36.0f, pal::good);
    c.finalScores =
        &title(s, &cash, "finalScores", UiRect::stretch({0.58f, 0.0f}, {1.0f, 1.0f}), "0", 44.0f, pal::accent);

    const Vec2 size{220.0f, 74.0f};
    action(s, &box, "RETRY", "restart", c, UiRect::at({0.0f, 0.0f}, {24.0f, 20.0f}, size));
    action(s, &box, "GARAGE", "garage", c, UiRect::at({0.5f, 0.0f}, {0.0f, 20.0f}, size));
    action(s, &box, "MENU", "menu", c, UiRect::at({1.0f, 0.0f}, {-24.0f, 20.0f}, size));

    panel.addComponent<game::FAilPausecomp>();
    panel.setActive(false);
    c.menues[game::kResultPanel] = &panel;
    c.menues[game::kLevelResult] = &level;
    c.menues[game::kRideStats] = &rideStats;
    c.gameEndMenu = &panel;
}

// A small card at the left edge, clear of the road ahead, of the pedals and of the steer button above them,
// and left of the level's mission line under the course bar. The notices take turns in it (NoticeQueue).
GameObject& notice(RideBuild& b, GameObject* root, std::string_view name, std::string_view text, std::string_view label,
                   std::string_view command, bool active) {
    engine::Scene& s = b.scene;
    GameObject& box = card(s, root, name, UiRect::at({0.0f, 0.5f}, {16.0f, 146.0f}, {410.0f, 160.0f}));
    engine::Text& line = title(s, &box, "text", UiRect::stretch({0.04f, 0.42f}, {0.96f, 0.97f}), text, 24.0f);
    line.bold = false;
    action(s, &box, label, command, b.controller, UiRect::at({0.5f, 0.0f}, {0.0f, 12.0f}, {200.0f, 54.0f}));
    box.setActive(active);
    return box;
}

}  // namespace

void buildRidePanels(RideBuild& b) {
    engine::Scene& s = b.scene;
    auto& c = b.controller;
    GameObject* root = &engine::uiCanvas(s, "Panels", 5).gameObject();

    // The first hint names what steers on this device: the keys on a desktop, tilting on a phone.
    const auto* input = s.engine().services().find<engine::Input>();
    const bool desktop = !input || !input->hasAccelerometer();
    c.menues[game::kBrakeHint] = &notice(b, root, "brakehintpanel",
                          b.steerByButtons ? "Hold GAS to speed up,\nBRAKE to slow down.\nHold < or > to steer."
                          : desktop        ? "\u2190 \u2192 steer, \u2191 gas,\n\u2193 brake, Space horn.\nOr press the pedals."
                                           : "Tilt to steer.\nHold GAS to speed up,\nBRAKE to slow down.",
                          "OK", "brakehint", true);
    c.menues[game::kHornHint] = &notice(b, root, "hornhintpanel", "Press HORN and the\ntraffic ahead moves aside.", "GOT IT",
                          "hornhint", false);
    c.menues[game::kHeavyTrafficNotice] = &notice(b, root, "heavytraffic", "HEAVY TRAFFIC!", "WHY?", "smashinfo", false);
    c.menues[game::kHeavyTrafficInfo] = &notice(b, root, "heavytraffic2", "Dense traffic fills\nevery lane: use the\nhorn, stay sharp.", "OK",
                          "smash", false);

    // High and narrow: the crash view below it shows the bike and what it hit, and the notices keep their slot.
    GameObject& crash =
        engine::uiPanel(s, root, "crashnotice", UiRect::at({0.5f, 1.0f}, {0.0f, -134.0f}, {420.0f, 110.0f}),
                        Color{0.55f, 0.08f, 0.08f, 0.85f});
    if (auto* image = crash.getComponent<engine::Image>()) image->sprite = "rounded";
    title(s, &crash, "crashtext", UiRect::fill(), "CRASHED!", 64.0f);
    crash.setActive(false);
    c.menues[game::kCrashNotice] = &crash;

    pausePanel(b, root);
    resultPanel(b, root);
    auto& queue = root->addComponent<NoticeQueue>();
    for (game::RidePanel slot : {game::kBrakeHint, game::kHornHint, game::kHeavyTrafficNotice, game::kHeavyTrafficInfo}) {
        queue.notices.push_back(c.menues[slot]);
    }
    queue.ride = engine::Ref<game::GamePlayController>(&c);
    root->addComponent<RideTipWatch>().ride = engine::Ref<game::GamePlayController>(&c);
    auto& cover = root->addComponent<RideControlsCover>();
    for (std::size_t i = 0; i < cover.controls.size(); ++i) {
        if (engine::GameObject* set = c.canvas[i].get()) cover.controls[i] = engine::Ref<engine::Canvas>(set->getComponent<engine::Canvas>());
    }
    cover.panels = {c.menues[game::kPausePanel], c.menues[game::kResultPanel]};

    // Covers the first moments of the ride until the main camera is on.
    GameObject* top = &engine::uiCanvas(s, "LoadingCanvas", 10).gameObject();
    GameObject& loading = engine::uiPanel(s, top, "loading", UiRect::fill(), pal::panelDark);
    // It only covers the view: a pedal held from the first frame still takes the press.
    if (auto* image = loading.getComponent<engine::Image>()) image->raycastTarget = false;
    title(s, &loading, "loadingtext", UiRect::at({0.5f, 0.5f}, {0.0f, 0.0f}, {600.0f, 100.0f}), "LOADING...", 60.0f,
          pal::accent);
    loading.addComponent<game::Loadingg>();
    c.menues[game::kLoadingCover] = &loading;
}

}  // namespace content::ride
