#pragma once
// The game's class-level fields outlive every test, as they outlive scene loads:
// fixtures put all of them back to the program's start values before each test
// (and after it), through this one reset. Each folder's state header holds its
// classes' fields, so the reset reads like the list of those headers.

#include "bike/bike_state.hpp"
#include "cameras/cameras_state.hpp"
#include "frontend/frontend_state.hpp"
#include "ride/ride_state.hpp"
#include "traffic/traffic_state.hpp"

namespace game {

// Reaches the private best-score fields, which persist across tests.
struct GamePlayControllerProbe {
    static int& lastscore() { return GamePlayControllerState::lastscore; }
    static int& highscorel() { return GamePlayControllerState::highscorel; }
};

}  // namespace game

namespace testing_support {

inline void resetClassLevelFields() {
    using C = game::GamePlayControllerState;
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
    game::GamePlayControllerProbe::lastscore() = 0;
    game::GamePlayControllerProbe::highscorel() = 0;

    using B = game::playerBIKEControlState;
    B::isDoubleSpeed = 1.0f;
    B::thisPosition = engine::Vec3{0.0f};
    B::movementstatic = engine::Vec3{0.0f};
    B::carcrashtime = false;
    B::gameEnded.clear();
    B::switchOnMagnetPower.clear();
    B::switchOFFMagnetPower.clear();

    game::smoothState::camerafov = false;
    game::smoothState::brake = false;
    game::camerhitState::hitcamera = false;
    game::BIKECameraState::Static.reset();

    using T = game::raycasttrestState;
    T::carhorns = false;
    T::trafraycast = false;
    T::rightback = false;
    T::m_left = false;
    T::leftback = false;
    game::dontcrossState::dontcros = false;
    game::RoadGeneratorState::roadBlockCount = 1;

    game::mainmenuState::BIKEIndex = 0;
    game::PopUpState::AdPopUp = 0;
}

}  // namespace testing_support
