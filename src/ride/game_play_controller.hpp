#pragma once
// The ride controller. Its class-level fields are the ride state
// (ride_state.hpp) shared by the menu, the ride and the ride's components. An
// instance sets a ride up, spawns its traffic, runs its missions and heads-up
// display, and ends it with the result panel.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio.hpp"
#include "platform/core/behaviour.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/last_answer.hpp"
#include "platform/core/template.hpp"
#include "platform/prefs/setting.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/ui/ui_components.hpp"
#include "ride/ride_state.hpp"
#include "ride/ride_tables.hpp"

namespace engine {
class SettingsStore;
}

namespace game {

class carcontroller;
class playerBIKEControl;

// The ride's panels, by their place in `menues`.
enum RidePanel : std::size_t {
    kPausePanel = 0,
    kResultPanel = 1,
    kHudPanel = 2,
    kCrashNotice = 3,
    kLoadingCover = 4,  // covers the first moments until the main camera is on
    kBrakeHint = 5,
    kHornHint = 6,
    kHeavyTrafficNotice = 7,
    kHeavyTrafficInfo = 8,  // the "WHY?" of the notice
    kLevelResult = 9,       // the result panel's part for a level ride
    kRideStats = 10,        // its part for every other ride
    kRidePanels = 11,
};

class GamePlayController final : public engine::Behaviour<GamePlayController>, public GamePlayControllerState {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;
    using TextRef = engine::Ref<engine::Text>;

    // Scene objects, templates and clips (scene data; the indices have fixed meanings).
    std::array<TextRef, 15> missionhnts{};      // N-1: mission text of level N
    std::array<TextRef, 7> close_call{};        // progress labels of levels 5, 6, 7, 8, 13, 14, 15
    std::array<engine::AudioClipRef, 2> CHECKPOINT{};  // 0 low-time warning, 1 level complete
    engine::Ref<engine::Slider> checkpoint;     // course progress, 0 … 300
    engine::Ref<engine::Button> nextlevel;
    std::array<ObjectRef, 15> levels{};         // N-1: course of level N
    engine::AudioClipRef timeupsound;
    std::array<ObjectRef, 3> JUMPBTN{};         // wheelie buttons
    std::array<engine::SkyMaterial, 4> skyboxes{};
    ObjectRef speede;                           // carries the throttle `carcontroller`
    engine::AudioClipRef btnclicksound;
    engine::AudioClipRef achivementssound;
    std::vector<engine::Template> trafficCars;  // 1 … 18 used; 1 … 10 also oncoming
    std::vector<engine::Template> sideTres;     // all but the last used
    std::vector<engine::Template> coinsParent;  // all but the last used
    std::vector<engine::Template> powerPickups; // all but the last used
    std::array<ObjectRef, 11> gameMode{};       // location scenery
    std::array<ObjectRef, 5> particles{};       // 0 rain, 1 drops, 2 … 4 other weather
    std::array<ObjectRef, 9> playercar{};       // 0 … 7 garage bikes, 8 police bike
    std::array<ObjectRef, 2> canvas{};          // control sets: 0 bike 0, 1 the others
    std::array<ObjectRef, kRidePanels> menues{};  // by RidePanel
    std::array<ObjectRef, 1> mainCamera{};
    std::array<ObjectRef, 3> camPosition{};     // "right", "left", "front"
    ObjectRef closeCalltext;                    // carries a TextMesh
    ObjectRef gameEndMenu;
    std::vector<float> trafficPositions;        // lane centres (x); the last is never drawn
    // The room (full size, x y z) a new vehicle needs around its spawn point; a
    // spot whose box overlaps a vehicle already there gets no new one.
    engine::Vec3 trafficClearance{0.0f};

    // Heads-up display labels.
    TextRef above100km;
    TextRef coinsText;
    TextRef distanceText;
    TextRef SpeedText;
    TextRef totaldistance;
    TextRef closecall;
    TextRef totalscore;
    TextRef finalScores;
    TextRef oppDir;
    TextRef displayDistance;
    TextRef TIMERtxt;
    TextRef levelReward;  // the result panel's reward line, shown for a completed level
    TextRef cashGain;     // the result panel's "+N": the cash this ride earned
    TextRef levelProgress;  // the result panel's mission line with how far the ride got

    // Per-ride values, in declaration order.
    bool level_fail = false;
    bool level_comp = false;
    ObjectRef playerObj;
    int score = 0;
    float lastpos = 0.0f;
    int timerCount = 60;  // scene data outside levels: the time-trial length, above 2
    int pos = 0;
    bool carcrashedtext = false;
    bool timercheck = false;
    bool densitychecked = false;
    bool levelcompletecheck = false;
    bool time_up = false;
    bool checkp = false;
    int lastRandom = 0;
    int oposite = 0;

    void awake() override;
    void update() override;
    void onCommand(std::string_view command) override;

    void maincamerwait();
    void OnGameStart();

    // Spawners and counters, called by the ride's timers.
    void generateTrafficBIKEs();
    void generateTrafficBIKEsfreemode();
    void rightsidetraffic();
    void generateTraffic200();
    void oppositedirection();
    void scores();
    void generateCoins();
    void generatePowerups();
    void generateSideTress();

    // Countdown tick and the timed pieces of the update.
    void timermode();
    engine::Routine clall();
    engine::Routine timeup();
    engine::Routine checkpot();

    // End of ride.
    engine::Routine timeoverpanel();
    engine::Routine OVERPANEL();
    void btnnamemenu(std::string_view command);
    void btn_name(std::string_view command);
    void chnageCamera();

    static constexpr auto methods = engine::MethodTable{
        engine::method("maincamerwait", &GamePlayController::maincamerwait),
        engine::method("OnGameStart", &GamePlayController::OnGameStart),
        engine::method("generateTrafficBIKEs", &GamePlayController::generateTrafficBIKEs),
        engine::method("generateTrafficBIKEsfreemode", &GamePlayController::generateTrafficBIKEsfreemode),
        engine::method("rightsidetraffic", &GamePlayController::rightsidetraffic),
        engine::method("generateTraffic200", &GamePlayController::generateTraffic200),
        engine::method("oppositedirection", &GamePlayController::oppositedirection),
        engine::method("scores", &GamePlayController::scores),
        engine::method("generateCoins", &GamePlayController::generateCoins),
        engine::method("generatePowerups", &GamePlayController::generatePowerups),
        engine::method("generateSideTress", &GamePlayController::generateSideTress),
        engine::method("timermode", &GamePlayController::timermode),
        engine::method("clall", &GamePlayController::clall),
        engine::method("timeup", &GamePlayController::timeup),
        engine::method("checkpot", &GamePlayController::checkpot),
        engine::method("timeoverpanel", &GamePlayController::timeoverpanel),
        engine::method("OVERPANEL", &GamePlayController::OVERPANEL),
        engine::method("chnageCamera", &GamePlayController::chnageCamera),
    };

    std::string_view className() const override { return "GamePlayController"; }

    // An ending has run: the ride is over, whatever the panels show yet.
    bool rideEnded() const { return rideEnded_; }
    // The ride score banked, once it is: the frame that banks it ends the ride's recording.
    std::optional<int> bankedScore() const { return bankedScore_; }
    // The best-score key of the way of playing being ridden; none for a level ride.
    static std::optional<engine::Setting> bestScoreKey();

private:

    // Set-up steps.
    void setUpLevelMission();
    void setUpScenery(int variant, std::string_view mode);
    void setUpBike(int carno);
    void setUpWeather(int w);

    // Update steps.
    void runLevelRules();
    void runCountdownRules(int level);
    bool levelCompleted(int level) const;
    void advanceCourse();
    // The shown speed after a hit: it follows the stopped bike instead of the pedals' figure.
    void followBike();

    // Endings: each runs only if no ending has run yet this ride.
    bool beginEnding();
    void levelCompleteEnding();
    void timeOutEnding();
    void crashEnding();
    void banking();
    // The level's mission with how far this ride got with it ("OverTake 10 Cars: 7 of 10 overtaken").
    std::string levelProgressLine() const;
    // The reward of a completed level and the key of the level it opens; none otherwise.
    std::string bankLevelCompletion(int& bonus);
    void recordFreeRide();
    void finishSequence();

    // Spawning.
    void spawnTraffic(ride::Spawner which);
    bool spotTaken(engine::Vec3 spot) const;
    float bikeZ() const;

    // Helpers.
    engine::SettingsStore* store() const;
    engine::AudioSource* audio() const;
    playerBIKEControl* bike() const;
    void click();
    void vibrate();
    void setTimeScale(float scale);
    static void show(const ObjectRef& object, bool on);
    static void label(const TextRef& text, std::string_view value);

    bool rideEnded_ = false;
    // The ride score banked, once it is: the result panel shows it while the score tick runs on.
    std::optional<int> bankedScore_;
    // Speed and distance move far less often than frames come, and formatting them is most
    // of a frame's label work: each text is kept until its number changes.
    engine::LastAnswer<float, std::string> speedText_;
    engine::LastAnswer<float, std::string> distanceText_;
    // Asked every frame: remembered (see GameObject::getComponent(Ref&)).
    float lastCarSpeed_ = 0.0f;
    bool recovering_ = false;
    engine::Ref<carcontroller> throttle_;
    mutable engine::Ref<playerBIKEControl> bike_;
};

}  // namespace game
