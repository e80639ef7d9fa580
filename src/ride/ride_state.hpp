#pragma once
// The ride controller's class-level fields under their own names, read by the
// menu, the ride and the ride's components. They are the ride session's fields
// (ride/session_state.hpp), so they outlive scene loads and start with the program.

#include "ride/session_state.hpp"

namespace game {

struct GamePlayControllerState {
    // In declaration order.
    static inline int& level_clos_call = rideSession.level_clos_call;
    static inline int& levelnum = rideSession.levelnum;
    static inline int& above100 = rideSession.above100;
    static inline float& distanceTravelled = rideSession.distanceTravelled;
    static inline float& speed = rideSession.speed;
    static inline bool& garagetrigger = rideSession.garagetrigger;
    static constexpr RideFlagRef single{kSingle};
    static constexpr RideFlagRef twoway{kTwoway};
    static constexpr RideFlagRef timetrail{kTimetrail};
    static constexpr RideFlagRef timetrail100{kTimetrail100};
    static constexpr RideFlagRef policemode{kPolicemode};
    static constexpr RideFlagRef timetrail100two{kTimetrail100two};
    static constexpr RideFlagRef timetrailtwo{kTimetrailtwo};
    static constexpr RideFlagRef levelscheck{kLevelscheck};
    static constexpr RideFlagRef levelsmode{kLevelsmode};
    static inline int& leveltime = rideSession.leveltime;
    static inline bool& mainmenu = rideSession.mainmenu;
    static inline bool& backmenum = rideSession.backmenum;
    static inline float& trafficdensity = rideSession.trafficdensity;
    static inline float& trafficdensit = rideSession.trafficdensit;
    static inline int& randomnumber = rideSession.randomnumber;
    static inline int& closecal = rideSession.closecal;
    static inline bool& closeCll = rideSession.closeCll;
    static inline int& numCloseCALL = rideSession.numCloseCALL;

protected:
    // The controller's own: the ride's score and the stored best of its way of playing.
    static inline int& lastscore = rideSession.lastscore;
    static inline int& highscorel = rideSession.highscorel;
};

}  // namespace game
