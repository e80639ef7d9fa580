#pragma once
// The ride state outlives every test, as it outlives scene loads: fixtures put it
// back to the program's start values (all false or 0) before each test.

#include "ride/game_play_controller.hpp"

namespace testing_support {

inline void resetRideRegistry() {
    using C = game::GamePlayController;
    C::level_clos_call = 0;
    C::levelnum = 0;
    C::above100 = 0;
    C::distanceTravelled = 0.0f;
    C::speed = 0.0f;
    C::garagetrigger = false;
    C::single = false;
    C::twoway = false;
    C::timetrail = false;
    C::timetrail100 = false;
    C::policemode = false;
    C::timetrail100two = false;
    C::timetrailtwo = false;
    C::levelscheck = false;
    C::levelsmode = false;
    C::leveltime = 0;
    C::mainmenu = false;
    C::backmenum = false;
    C::trafficdensity = 0.0f;
    C::trafficdensit = 0.0f;
    C::randomnumber = 0;
    C::closecal = 0;
    C::closeCll = false;
    C::numCloseCALL = 0;
}

}  // namespace testing_support
