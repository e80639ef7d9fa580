/*
 * Gives the script driver read access to named game fields and a way to send button commands to
 * the current scene. A fixed table maps each script name to a getter, which reads either a static
 * variable or a member of the first active object of its type. gameHooks wraps that table and the
 * command dispatch in two callbacks. No object pointer is kept between reads, so a getter follows
 * scene changes.
 */
#include "app/game_hooks.hpp"

#include <functional>
#include <map>
#include <string>

#include "bike/carcontroller.hpp"
#include "bike/player_bike_control.hpp"
#include "cameras/camerhit.hpp"
#include "cameras/smooth.hpp"
#include "frontend/mainmenu.hpp"
#include "frontend/pop_up.hpp"
#include "platform/core/scene.hpp"
#include "platform/time/engine.hpp"
#include "ride/game_play_controller.hpp"
#include "traffic/raycasttrest.hpp"
#include "traffic/road_generator.hpp"

namespace app {
namespace {

using game::GamePlayController;
using Getter = std::function<FieldValue(engine::Engine&)>;

// These overloads bring a field's type down to the few that a FieldValue is made from here.
// Integers widen to 64 bits and floats to double, which leaves the script side few numeric forms
// to compare. A field of type double would be ambiguous between them and not compile until it has
// its own overload.
FieldValue value(bool b) { return FieldValue{b}; }
FieldValue value(int i) { return FieldValue{static_cast<std::int64_t>(i)}; }
FieldValue value(float f) { return FieldValue{static_cast<double>(f)}; }
FieldValue value(const engine::Vec3& v) { return FieldValue{v}; }

// Limited to enums so that it competes for no other type. An enum reads as its number, so a script
// compares it with a number too, as in `== 2`.
template <class T>
FieldValue value(const T& e)
    requires std::is_enum_v<T>
{
    return FieldValue{static_cast<std::int64_t>(e)};
}

// The first instance on an active object, in creation order.
template <class T>
T* firstActive(engine::Engine& eng) {
    if (!eng.hasScene()) return nullptr;
    for (engine::Component* c : eng.scene().components()) {
        // The cast also accepts classes derived from T. Only the object's active state is tested,
        // so a disabled component on an active object still counts.
        if (auto* t = dynamic_cast<T*>(c); t && c->gameObject().activeInHierarchy()) return t;
    }
    return nullptr;
}

// Field is the address of a static member, fixed at compile time, so the lambda captures nothing
// and the read works with no scene loaded.
template <auto Field>
Getter staticField() {
    return [](engine::Engine&) { return value(*Field); };
}

// Member is a pointer to member, and the object is looked up again on every read; a pointer kept
// from an earlier read could outlive its scene.
template <class T, auto Member>
Getter instanceField() {
    return [](engine::Engine& eng) -> FieldValue {
        T* t = firstActive<T>(eng);
        // An empty value means the name is known but no active object has it now. It prints as
        // null, and an `until` that waits for a number keeps waiting.
        return t ? value(t->*Member) : FieldValue{};
    };
}

const std::map<std::string, Getter, std::less<>>& fields() {
    // Built on first use and kept for the whole run. std::less<> lets find take a string_view
    // without making a std::string.
    static const std::map<std::string, Getter, std::less<>> table = {
        {"GamePlayController.level_clos_call", staticField<&GamePlayController::level_clos_call>()},
        {"GamePlayController.levelnum", staticField<&GamePlayController::levelnum>()},
        {"GamePlayController.above100", staticField<&GamePlayController::above100>()},
        {"GamePlayController.distanceTravelled", staticField<&GamePlayController::distanceTravelled>()},
        {"GamePlayController.speed", staticField<&GamePlayController::speed>()},
        {"GamePlayController.garagetrigger", staticField<&GamePlayController::garagetrigger>()},
        {"GamePlayController.single", staticField<&GamePlayController::single>()},
        {"GamePlayController.twoway", staticField<&GamePlayController::twoway>()},
        {"GamePlayController.timetrail", staticField<&GamePlayController::timetrail>()},
        {"GamePlayController.timetrail100", staticField<&GamePlayController::timetrail100>()},
        {"GamePlayController.policemode", staticField<&GamePlayController::policemode>()},
        {"GamePlayController.timetrail100two", staticField<&GamePlayController::timetrail100two>()},
        {"GamePlayController.timetrailtwo", staticField<&GamePlayController::timetrailtwo>()},
        {"GamePlayController.levelscheck", staticField<&GamePlayController::levelscheck>()},
        {"GamePlayController.levelsmode", staticField<&GamePlayController::levelsmode>()},
        {"GamePlayController.leveltime", staticField<&GamePlayController::leveltime>()},
        {"GamePlayController.mainmenu", staticField<&GamePlayController::mainmenu>()},
        {"GamePlayController.backmenum", staticField<&GamePlayController::backmenum>()},
        {"GamePlayController.trafficdensity", staticField<&GamePlayController::trafficdensity>()},
        {"GamePlayController.trafficdensit", staticField<&GamePlayController::trafficdensit>()},
        {"GamePlayController.randomnumber", staticField<&GamePlayController::randomnumber>()},
        {"GamePlayController.closecal", staticField<&GamePlayController::closecal>()},
        {"GamePlayController.closeCll", staticField<&GamePlayController::closeCll>()},
        {"GamePlayController.numCloseCALL", staticField<&GamePlayController::numCloseCALL>()},
        {"GamePlayController.score", instanceField<GamePlayController, &GamePlayController::score>()},
        {"GamePlayController.timerCount", instanceField<GamePlayController, &GamePlayController::timerCount>()},
        {"GamePlayController.pos", instanceField<GamePlayController, &GamePlayController::pos>()},
        {"GamePlayController.oposite", instanceField<GamePlayController, &GamePlayController::oposite>()},
        {"GamePlayController.level_fail", instanceField<GamePlayController, &GamePlayController::level_fail>()},
        {"GamePlayController.level_comp", instanceField<GamePlayController, &GamePlayController::level_comp>()},
        {"playerBIKEControl.carSpeed", instanceField<game::playerBIKEControl, &game::playerBIKEControl::carSpeed>()},
        {"playerBIKEControl.wheelSpeed", instanceField<game::playerBIKEControl, &game::playerBIKEControl::wheelSpeed>()},
        {"playerBIKEControl.turnSpeed", instanceField<game::playerBIKEControl, &game::playerBIKEControl::turnSpeed>()},
        {"playerBIKEControl.gameover", instanceField<game::playerBIKEControl, &game::playerBIKEControl::gameover>()},
        {"playerBIKEControl.currentState", instanceField<game::playerBIKEControl, &game::playerBIKEControl::currentState>()},
        {"playerBIKEControl.thisPosition", staticField<&game::playerBIKEControl::thisPosition>()},
        {"playerBIKEControl.isDoubleSpeed", staticField<&game::playerBIKEControl::isDoubleSpeed>()},
        {"carcontroller.carmaxspeed", instanceField<game::carcontroller, &game::carcontroller::carmaxspeed>()},
        {"carcontroller.carmaxsp", instanceField<game::carcontroller, &game::carcontroller::carmaxsp>()},
        {"smooth.camerafov", staticField<&game::smooth::camerafov>()},
        {"smooth.brake", staticField<&game::smooth::brake>()},
        {"camerhit.hitcamera", staticField<&game::camerhit::hitcamera>()},
        {"raycasttrest.carhorns", staticField<&game::raycasttrest::carhorns>()},
        {"RoadGenerator.roadBlockCount", staticField<&game::RoadGenerator::roadBlockCount>()},
        {"mainmenu.BIKEIndex", staticField<&game::mainmenu::BIKEIndex>()},
        {"PopUp.AdPopUp", staticField<&game::PopUp::AdPopUp>()},
    };
    return table;
}

}  // namespace

DriverHooks gameHooks() {
    DriverHooks hooks;
    hooks.field = [](engine::Engine& eng, std::string_view name) -> std::optional<FieldValue> {
        const auto& table = fields();
        auto it = table.find(name);
        // No value at all marks an unknown name, which the runner reports as a failed command,
        // unlike the empty value for an absent object.
        if (it == table.end()) return std::nullopt;
        return it->second(eng);
    };
    // The scene's own handler, as its buttons reach it.
    hooks.call = [](engine::Engine& eng, std::string_view command) {
        // A ride is tried before the menu, so it takes the command if both are active. True means
        // a handler was found, not that it knew the command.
        if (auto* ride = firstActive<GamePlayController>(eng)) {
            ride->onCommand(command);
            return true;
        }
        if (auto* menu = firstActive<game::mainmenu>(eng)) {
            menu->onCommand(command);
            return true;
        }
        // With neither handler active, the runner fails the `call` command.
        return false;
    };
    return hooks;
}

}  // namespace app
