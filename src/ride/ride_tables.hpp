#pragma once
// The ride's rule tables: levels, scenery, bikes, weather, the timers of a ride,
// checkpoints, completion, progress labels, speed bands, density and speed caps.
// Each rule reads its table; bounds are spelled out row by row.

#include <array>
#include <limits>
#include <string_view>

namespace game::ride {

inline constexpr int kNone = -1;  // pads the index lists below
inline constexpr int kAnyVariant = std::numeric_limits<int>::min();
inline constexpr int kAnyVariantTop = std::numeric_limits<int>::max();

// Mission of each level, set up when the ride starts.
struct LevelMission {
    int level;
    std::string_view text;
    int closeCallTarget;  // 0: not an overtaking mission
    int reward;           // cash paid on completion, as the level list promises
};
inline constexpr std::array<LevelMission, 15> kLevelTable{{
    {1, "Reach Finish In Time", 0, 500},
    {2, "Reach Finish In Time", 0, 750},
    {3, "Reach Finish In Time", 0, 1000},
    {4, "Reach Finish In Time", 0, 1500},
    {5, "OverTake 10 Cars", 10, 2000},
    {6, "OverTake 20 Cars", 20, 2200},
    {7, "Ride 40 KM in 85 sec", 0, 2500},
    {8, "Ride 60KM 150 sec", 0, 2800},
    {9, "Reach Finish In Time", 0, 3000},
    {10, "Reach Finish In Time", 0, 3500},
    {11, "Reach Finish In Time", 0, 4500},
    {12, "Reach Finish In Time", 0, 4500},
    {13, "Ride 70Km in 150sec", 0, 5000},
    {14, "OverTake 25 Cars", 25, 5500},
    {15, "Ride 80Km in 220sec", 0, 6000},
}};

// `gameMode` entries per location and scenery variant r (inclusive range).
struct SceneryRow {
    std::string_view mode;
    int variantLow;
    int variantHigh;
    std::array<int, 3> entries;
};
inline constexpr std::array<SceneryRow, 8> kSceneryTable{{
    {"grass", kAnyVariant, kAnyVariantTop, {0, kNone, kNone}},
    {"grass", 1, 2, {4, 6, 7}},
    {"grass", 3, 4, {5, 8, 9}},
    {"desert", kAnyVariant, kAnyVariantTop, {1, kNone, kNone}},
    {"snow", kAnyVariant, kAnyVariantTop, {2, kNone, kNone}},
    {"autum", 1, 2, {10, kNone, kNone}},
    {"autum", 3, 4, {3, kNone, kNone}},
    {"water", kAnyVariant, kAnyVariantTop, {4, kNone, kNone}},
}};

// When the countdown label shows for a bike.
enum class CountdownLabel { EitherTimeTrial, TwoWayTimeTrialOnly };

// "carno" → bike, control set and countdown label. 8 and -1 are the garage's wrap-arounds.
struct BikeRow {
    int carno;
    int bike;        // `playercar` entry
    int controlSet;  // `canvas` entry
    bool hidesJumpButtons;
    CountdownLabel label;
};
inline constexpr std::array<BikeRow, 11> kBikeTable{{
    {0, 0, 0, true, CountdownLabel::EitherTimeTrial},
    {8, 0, 0, true, CountdownLabel::EitherTimeTrial},
    {1, 1, 1, false, CountdownLabel::EitherTimeTrial},
    {2, 2, 1, false, CountdownLabel::EitherTimeTrial},
    {3, 3, 1, false, CountdownLabel::TwoWayTimeTrialOnly},
    {4, 4, 1, false, CountdownLabel::TwoWayTimeTrialOnly},
    {5, 5, 1, false, CountdownLabel::TwoWayTimeTrialOnly},
    {6, 6, 1, false, CountdownLabel::TwoWayTimeTrialOnly},
    {7, 7, 1, false, CountdownLabel::TwoWayTimeTrialOnly},
    {-1, 7, 1, false, CountdownLabel::TwoWayTimeTrialOnly},
    {9, 8, 1, false, CountdownLabel::TwoWayTimeTrialOnly},
}};

// Weather drawn from 1 … 7; the rainy sky also darkens the sun and the ambient light.
struct WeatherRow {
    std::array<int, 2> draws;
    int sky;  // `skyboxes` entry
    std::array<int, 2> effectsOn;
    std::array<int, 2> effectsOff;
    bool darkens;
};
inline constexpr int kWeatherLow = 1;
inline constexpr int kWeatherHigh = 7;
inline constexpr std::array<WeatherRow, 4> kWeatherTable{{
    {{1, 4}, 0, {3, kNone}, {0, 1}, false},
    {{2, 3}, 1, {0, 1}, {kNone, kNone}, true},
    {{5, 6}, 2, {4, kNone}, {0, 1}, false},
    {{7, kNone}, 3, {2, kNone}, {0, 1}, false},
}};
inline constexpr float kRainAmbientHue = 0.3f;
inline constexpr float kRainAmbientSaturation = 0.1f;
inline constexpr float kRainAmbientValue = 0.5f;

// Traffic timers of a ride, started in this order after the score tick.
struct RideTimer {
    std::string_view method;
    double firstDelay;
    double period;
    bool freeRidePeriod;  // period is `trafficdensit` at set-up
};
inline constexpr std::array<RideTimer, 14> kTrafficTimers{{
    {"oppositedirection", 1, 40, false},
    {"generateTrafficBIKEsfreemode", 1, 0, true},
    {"generateTrafficBIKEsfreemode", 2, 0, true},
    {"generateTrafficBIKEsfreemode", 3, 0, true},
    {"generateTrafficBIKEsfreemode", 2, 0, true},
    {"generateTrafficBIKEsfreemode", 2, 0, true},
    {"generateTrafficBIKEs", 1, 2, false},
    {"generateTrafficBIKEs", 3, 3, false},
    {"generateTrafficBIKEs", 4, 4, false},
    {"generateTrafficBIKEs", 5, 4, false},
    {"generateTraffic200", 2, 4, false},
    {"generateTraffic200", 3, 2, false},
    {"rightsidetraffic", 2, 3, false},
    {"rightsidetraffic", 3, 2, false},
}};

// The four traffic spawners share one procedure and differ in these rows.
enum class Spawner { OneWay, FreeRide, RightSide, Oncoming };
struct SpawnerRow {
    Spawner spawner;
    int templateTop;     // template drawn from 1 … templateTop
    int laneLow;         // lane drawn from laneLow … n - laneFromEnd
    int laneFromEnd;
};
inline constexpr std::array<SpawnerRow, 4> kSpawners{{
    {Spawner::OneWay, 18, 0, 2},
    {Spawner::FreeRide, 18, 0, 2},
    {Spawner::RightSide, 18, 2, 2},
    {Spawner::Oncoming, 10, 0, 4},
}};
inline constexpr float kSpawnAhead = 530.0f;
inline constexpr float kOneWayDensityAbove = 60.0f;
inline constexpr int kOncomingStepLow = 17;  // oncoming z = |bike z + 100 k|
inline constexpr int kOncomingStepHigh = 19;
inline constexpr float kOncomingStep = 100.0f;
inline constexpr float kOncomingYaw = -180.0f;

// Coins and pickups: x ranges (inclusive), height and distance ahead.
inline constexpr int kCoinXLow = -8;
inline constexpr int kCoinXHigh = 5;
inline constexpr float kCoinY = 3.0f;
inline constexpr float kCoinAhead = 180.0f;
inline constexpr int kPickupXLow = -5;
inline constexpr int kPickupXHigh = 4;
inline constexpr float kPickupY = 5.0f;
inline constexpr float kPickupAhead = 400.0f;
inline constexpr int kPickupStepLow = 1;  // plus 10 k further
inline constexpr int kPickupStepHigh = 9;
inline constexpr float kPickupStep = 10.0f;

// Roadside trees: x range (inclusive) and distance ahead; each turns by 10 m degrees, m in 0 … 35.
struct SideTreeRow {
    int xLow;
    int xHigh;
    float ahead;
};
inline constexpr std::array<SideTreeRow, 4> kSideTrees{{
    {-45, -41, 780},
    {-45, -41, 1230},
    {41, 45, 820},
    {41, 50, 1320},
}};
inline constexpr int kTreeTurnHigh = 35;
inline constexpr float kTreeTurnStep = 10.0f;

// Checkpoints of the "Reach Finish In Time" levels: while the course progress is
// strictly inside a band and more than 3 s are left, the countdown resets.
struct CheckpointBand {
    float low;
    float high;
    int reset;
};
struct CheckpointRow {
    int level;
    std::array<CheckpointBand, 4> bands;
    int bandCount;
    bool stopsAudio;  // level 1 silences the warning first
    int yellowAbove;  // the label turns yellow when the new countdown is above this
};
inline constexpr int kCheckpointNeedsAbove = 3;
inline constexpr int kLowTime = 8;
inline constexpr int kAlwaysYellow = std::numeric_limits<int>::min();
inline constexpr std::array<CheckpointRow, 8> kCheckpointTable{{
    {1, {{{92, 100, 30}, {190, 200, 30}}}, 2, true, 10},
    {2, {{{190, 200, 40}}}, 1, false, kAlwaysYellow},
    {3, {{{190, 200, 30}}}, 1, false, kAlwaysYellow},
    {4, {{{35, 40, 25}, {110, 120, 25}, {170, 180, 25}, {235, 240, 20}}}, 4, false, kAlwaysYellow},
    {9, {{{35, 40, 22}, {110, 120, 22}, {170, 180, 22}, {235, 240, 22}}}, 4, false, kAlwaysYellow},
    {10, {{{190, 200, 30}}}, 1, false, kAlwaysYellow},  // 20 left too little for the last stretch
    {11, {{{150, 160, 20}, {200, 210, 15}, {250, 260, 20}}}, 3, false, kAlwaysYellow},
    {12, {{{25, 30, 25}, {99, 110, 30}, {210, 220, 25}}}, 3, false, kAlwaysYellow},  // 22 left one second to spare
}};

// What completes a level, with the countdown strictly above `countdownAbove`.
enum class Goal {
    CourseFinished,  // course progress above 295 and at most 300
    CloseCallsDone,  // `level_clos_call` at most kCloseCallsLeft
    Distance,        // `distanceTravelled` at least `distance`
};
struct CompletionRow {
    int level;
    Goal goal;
    float distance;
    int countdownAbove;
};
inline constexpr float kFinishAbove = 295.0f;
inline constexpr float kFinishAtMost = 300.0f;
// Every close call of the target must be made: "OverTake 10 Cars" ends after the tenth.
inline constexpr int kCloseCallsLeft = 0;
inline constexpr std::array<CompletionRow, 15> kCompletionTable{{
    {1, Goal::CourseFinished, 0, 3},
    {2, Goal::CourseFinished, 0, 3},
    {3, Goal::CourseFinished, 0, 3},
    {4, Goal::CourseFinished, 0, 3},
    {5, Goal::CloseCallsDone, 0, 2},
    {6, Goal::CloseCallsDone, 0, 2},
    {7, Goal::Distance, 40, 2},
    {8, Goal::Distance, 60, 2},
    {9, Goal::CourseFinished, 0, 3},
    {10, Goal::CourseFinished, 0, 3},
    {11, Goal::CourseFinished, 0, 3},
    {12, Goal::CourseFinished, 0, 2},
    {13, Goal::Distance, 70, 2},
    {14, Goal::CloseCallsDone, 0, 2},
    {15, Goal::Distance, 80, 1},
}};

// Mission progress label of a level ride (`close_call` entry).
enum class ProgressShows { CloseCallsLeft, Distance };
struct ProgressLabelRow {
    int level;
    int entry;
    ProgressShows shows;
    std::string_view suffix;
};
inline constexpr std::array<ProgressLabelRow, 7> kProgressLabels{{
    {5, 0, ProgressShows::CloseCallsLeft, ""},
    {6, 1, ProgressShows::CloseCallsLeft, ""},
    {7, 2, ProgressShows::Distance, "/40"},
    {8, 3, ProgressShows::Distance, "/60"},
    {13, 4, ProgressShows::Distance, "/70"},
    {14, 5, ProgressShows::CloseCallsLeft, ""},
    {15, 6, ProgressShows::Distance, "/80"},
}};

// Course progress per frame by displayed speed (both bounds exclusive), in frame durations.
struct SpeedBand {
    float above;
    float below;
    float perFrame;
};
inline constexpr std::array<SpeedBand, 4> kSpeedBands{{
    {38, 59, 1},
    {60, 70, 2},
    {90, 100, 3},
    {130, 300, 4},
}};

// Free-ride spawn period from the traffic density (lower bound included, upper
// excluded, except 100).
struct DensityRow {
    float from;
    float to;
    bool toIncluded;
    float period;
    bool heavyNotice;
};
inline constexpr std::array<DensityRow, 7> kDensityTable{{
    {90, 100, true, 0.5f, true},
    {70, 90, false, 0.5f, true},
    {50, 70, false, 0.5f, true},
    {30, 50, false, 5, false},
    {20, 30, false, 6, false},
    {10, 20, false, 6, false},
    {0, 10, false, 8, false},
}};

// Throttle caps raised with the distance (both bounds exclusive); otherwise unchanged.
struct SpeedCapRow {
    float above;
    float below;
    int carmaxspeed;
    int carmaxsp;
};
inline constexpr std::array<SpeedCapRow, 3> kSpeedCaps{{
    {10, 40, 8, 170},
    {40, 60, 10, 200},
    {60, 210, 12, 250},
}};

// The distance: the bike's z shifted to the course start, in course units of 300.
inline constexpr float kCourseOrigin = 1104.015f;
inline constexpr float kCourseUnit = 300.0f;

// The end of a ride falls into slow motion: banking moves the time scale from the
// first towards the second by this rate times the frame's time (at most all the way).
inline constexpr float kEndSlowMotionFrom = 0.5f;
inline constexpr float kEndSlowMotionTo = 0.1f;
inline constexpr float kEndSlowMotionRate = 4.0f;

}  // namespace game::ride
