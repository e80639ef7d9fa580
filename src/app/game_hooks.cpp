/*
 * Gives a driver outside the game two hooks: one reads a game field by its "Class.field" name, the
 * other sends a command to whichever screen is active. A read goes from the name through a table
 * of getters to either a class-level field or the first active instance in the scene, and the
 * result is wrapped as a FieldValue. Getters look things up anew on each call and keep no
 * component pointer, so the hooks stay usable when scenes change. Reading leaves the game
 * untouched; commands run the game's own handlers.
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

// These overloads fold the field types into few kinds: int widens to 64 bits and float to double.
// Widening keeps the float's exact value, so 0.1f reads as about 0.10000000149 and should not be
// compared with the double 0.1.
FieldValue value(bool b) { return FieldValue{b}; }
FieldValue value(int i) { return FieldValue{static_cast<std::int64_t>(i)}; }
FieldValue value(float f) { return FieldValue{static_cast<double>(f)}; }
FieldValue value(const engine::Vec3& v) { return FieldValue{v}; }

// Enums come out as their underlying number, so renumbering an enum's values changes what a reader
// of the field sees. The constraint keeps this template to enums: a field of some other
// unsupported type fails to compile instead of being cast to an integer.
template <class T>
FieldValue value(const T& e)
    requires std::is_enum_v<T>
{
    return FieldValue{static_cast<std::int64_t>(e)};
}

// The first instance on an active object, in creation order.
template <class T>
T* firstActive(engine::Engine& eng) {
    // Without a scene there is nothing to search, and callers get the same null as when no active
    // T exists.
    if (!eng.hasScene()) return nullptr;
    for (engine::Component* c : eng.scene().components()) {
        // The cast also matches classes derived from T. An instance whose object is inactive,
        // itself or through a parent, is passed over and the search goes on.
        if (auto* t = dynamic_cast<T*>(c); t && c->gameObject().activeInHierarchy()) return t;
    }
    return nullptr;
}

// A class-level field, read through a lambda: clang takes no reference member's address
// as a template argument, and the session's fields are references under the classes' names.
template <class Read>
Getter staticField(Read read) {
    // The field is read when the getter runs, not when the table is built, so each call sees the
    // present value. The engine is ignored, which lets these fields be read even with no scene
    // loaded.
    return [read](engine::Engine&) { return value(read()); };
}

// Member is a pointer to a data member fixed at compile time, so its type picks the value()
// overload. With no active T the getter returns a default FieldValue, which tells "known field, no
// instance now" apart from an unknown name.
template <class T, auto Member>
Getter instanceField() {
    return [](engine::Engine& eng) -> FieldValue {
        T* t = firstActive<T>(eng);
        return t ? value(t->*Member) : FieldValue{};
    };
}

// The transparent std::less<> lets a string_view be looked up without building a std::string. Keys
// are plain text the compiler cannot check against the field beside them, and if a key is listed
// twice the map keeps the first entry and silently drops the second.
const std::map<std::string, Getter, std::less<>>& fields() {
    static const std::map<std::string, Getter, std::less<>> table = {
        {"GamePlayController.level_clos_call", staticField([]() -> const auto& { return GamePlayController::level_clos_call; })},
        {"GamePlayController.levelnum", staticField([]() -> const auto& { return GamePlayController::levelnum; })},
        {"GamePlayController.above100", staticField([]() -> const auto& { return GamePlayController::above100; })},
        {"GamePlayController.distanceTravelled", staticField([]() -> const auto& { return GamePlayController::distanceTravelled; })},
        {"GamePlayController.speed", staticField([]() -> const auto& { return GamePlayController::speed; })},
        {"GamePlayController.garagetrigger", staticField([]() -> const auto& { return GamePlayController::garagetrigger; })},
        {"GamePlayController.single", staticField([]() -> const auto& { return GamePlayController::single; })},
        {"GamePlayController.twoway", staticField([]() -> const auto& { return GamePlayController::twoway; })},
        {"GamePlayController.timetrail", staticField([]() -> const auto& { return GamePlayController::timetrail; })},
        {"GamePlayController.timetrail100", staticField([]() -> const auto& { return GamePlayController::timetrail100; })},
        {"GamePlayController.policemode", staticField([]() -> const auto& { return GamePlayController::policemode; })},
        {"GamePlayController.timetrail100two", staticField([]() -> const auto& { return GamePlayController::timetrail100two; })},
        {"GamePlayController.timetrailtwo", staticField([]() -> const auto& { return GamePlayController::timetrailtwo; })},
        {"GamePlayController.levelscheck", staticField([]() -> const auto& { return GamePlayController::levelscheck; })},
        {"GamePlayController.levelsmode", staticField([]() -> const auto& { return GamePlayController::levelsmode; })},
        {"GamePlayController.leveltime", staticField([]() -> const auto& { return GamePlayController::leveltime; })},
        {"GamePlayController.mainmenu", staticField([]() -> const auto& { return GamePlayController::mainmenu; })},
        {"GamePlayController.backmenum", staticField([]() -> const auto& { return GamePlayController::backmenum; })},
        {"GamePlayController.trafficdensity", staticField([]() -> const auto& { return GamePlayController::trafficdensity; })},
        {"GamePlayController.trafficdensit", staticField([]() -> const auto& { return GamePlayController::trafficdensit; })},
        {"GamePlayController.randomnumber", staticField([]() -> const auto& { return GamePlayController::randomnumber; })},
        {"GamePlayController.closecal", staticField([]() -> const auto& { return GamePlayController::closecal; })},
        {"GamePlayController.closeCll", staticField([]() -> const auto& { return GamePlayController::closeCll; })},
        {"GamePlayController.numCloseCALL", staticField([]() -> const auto& { return GamePlayController::numCloseCALL; })},
        {"GamePlayController.score", instanceField<GamePlayController, &GamePlayController::score>()},
        {"GamePlayController.banked", [](engine::Engine& eng) -> FieldValue {
             // Reports only whether a banked score exists, as a bool, not the amount. It needs its
             // own lambda because bankedScore() is a call, which instanceField cannot take.
             const GamePlayController* ride = firstActive<GamePlayController>(eng);
             return ride ? value(ride->bankedScore().has_value()) : FieldValue{};
         }},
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
        {"playerBIKEControl.thisPosition", staticField([]() -> const auto& { return game::playerBIKEControl::thisPosition; })},
        {"playerBIKEControl.isDoubleSpeed", staticField([]() -> const auto& { return game::playerBIKEControl::isDoubleSpeed; })},
        {"carcontroller.carmaxspeed", instanceField<game::carcontroller, &game::carcontroller::carmaxspeed>()},
        {"carcontroller.carmaxsp", instanceField<game::carcontroller, &game::carcontroller::carmaxsp>()},
        {"smooth.camerafov", staticField([]() -> const auto& { return game::smooth::camerafov; })},
        {"smooth.brake", staticField([]() -> const auto& { return game::smooth::brake; })},
        {"camerhit.hitcamera", staticField([]() -> const auto& { return game::camerhit::hitcamera; })},
        {"raycasttrest.carhorns", staticField([]() -> const auto& { return game::raycasttrest::carhorns; })},
        {"RoadGenerator.roadBlockCount", staticField([]() -> const auto& { return game::RoadGenerator::roadBlockCount; })},
        {"mainmenu.BIKEIndex", staticField([]() -> const auto& { return game::mainmenu::BIKEIndex; })},
        {"PopUp.AdPopUp", staticField([]() -> const auto& { return game::PopUp::AdPopUp; })},
    };
    return table;
}

}  // namespace

// Neither hook captures anything, so the returned object can be copied and kept freely; the engine
// is passed in on every call.
DriverHooks gameHooks() {
    DriverHooks hooks;
    hooks.field = [](engine::Engine& eng, std::string_view name) -> std::optional<FieldValue> {
        const auto& table = fields();
        auto it = table.find(name);
        // An unknown name gives nullopt, while a known field without an active instance gives an
        // optional that holds a default FieldValue. Callers must check both cases.
        if (it == table.end()) return std::nullopt;
        return it->second(eng);
    };
    // The scene's own handler, as its buttons reach it.
    hooks.call = [](engine::Engine& eng, std::string_view command) {
        // The ride is asked first, so if a ride and a menu are both active only the ride gets the
        // command. True means a handler was called, not that it knew the command.
        if (auto* ride = firstActive<GamePlayController>(eng)) {
            ride->onCommand(command);
            return true;
        }
        if (auto* menu = firstActive<game::mainmenu>(eng)) {
            menu->onCommand(command);
            return true;
        }
        // Reached when neither screen is active, including when no scene is loaded; the command is
        // dropped, not queued.
        return false;
    };
    return hooks;
}

}  // namespace app
