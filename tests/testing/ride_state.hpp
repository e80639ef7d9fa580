/*
 * Assigns start values to static fields spread over the ride, bike, camera, traffic and menu
 * classes, so a test's outcome does not depend on which test ran before it. Two scores are written
 * through a probe that hands out references; the others are assigned or emptied directly. A static
 * field added to one of these classes needs a line here, or its last value carries over into the
 * next test.
 */
#pragma once
// The game's class-level fields outlive every test, as they outlive scene loads:
// fixtures put all of them back to the program's start values before each test
// (and after it), through this one reset.

#include "bike/player_bike_control.hpp"
#include "cameras/bike_camera.hpp"
#include "cameras/camerhit.hpp"
#include "cameras/smooth.hpp"
#include "frontend/mainmenu.hpp"
#include "frontend/pop_up.hpp"
#include "ride/game_play_controller.hpp"
#include "traffic/dontcross.hpp"
#include "traffic/raycasttrest.hpp"
#include "traffic/road_generator.hpp"

namespace game {

// Reaches the private best-score fields, which persist across tests.
struct GamePlayControllerProbe {
    // Returns a reference so that the reset can assign through it. Access to a private field
    // depends on GamePlayController befriending this exact name in this namespace.
    static int& lastscore() { return GamePlayController::lastscore; }
    static int& highscorel() { return GamePlayController::highscorel; }
};

}  // namespace game

namespace testing_support {

inline void resetClassLevelFields() {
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
    game::GamePlayControllerProbe::lastscore() = 0;
    game::GamePlayControllerProbe::highscorel() = 0;

    // Starts at 1, unlike the zeros and false values around it.
    game::playerBIKEControl::isDoubleSpeed = 1.0f;
    game::playerBIKEControl::thisPosition = engine::Vec3{0.0f};
    game::playerBIKEControl::movementstatic = engine::Vec3{0.0f};
    game::playerBIKEControl::carcrashtime = false;
    // These three are emptied, so what one test put in them is gone before the next.
    game::playerBIKEControl::gameEnded.clear();
    game::playerBIKEControl::switchOnMagnetPower.clear();
    game::playerBIKEControl::switchOFFMagnetPower.clear();

    game::smooth::camerafov = false;
    game::smooth::brake = false;
    game::camerhit::hitcamera = false;
    game::BIKECamera::Static.reset();

    game::raycasttrest::carhorns = false;
    game::raycasttrest::trafraycast = false;
    game::raycasttrest::rightback = false;
    game::raycasttrest::m_left = false;
    game::raycasttrest::leftback = false;
    game::dontcross::dontcros = false;
    // Another start value that is not zero: the count begins at 1.
    game::RoadGenerator::roadBlockCount = 1;

    game::mainmenu::BIKEIndex = 0;
    game::PopUp::AdPopUp = 0;
}

}  // namespace testing_support
