#pragma once
// A physics world with just the traffic pieces a rule touches: boxes in lanes,
// vehicles with their side sensors and indicators, the horn rig and the
// lane changer's placeholder. Resets the traffic statics for every test.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "bike/player_bike_control.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/render_components.hpp"
#include "ride/session_state.hpp"
#include "testing/engine_fixture.hpp"
#include "traffic/dontcross.hpp"
#include "traffic/raycasttrest.hpp"
#include "traffic/road_generator.hpp"
#include "traffic/trafficcarraycast.hpp"

namespace traffic_testing {

// Lane centres, 1 to 4 from the left; index 0 is unused.
inline constexpr std::array<float, 5> kLaneX{0.0f, -18.94f, -9.34f, 3.24f, 12.47f};

class TrafficFixture : public testing_support::EngineFixture {
protected:
    TrafficFixture() {
        game::rideSession = {};
        engine().addSystem<engine::PhysicsWorld>();
    }

    engine::GameObject& solidBox(const char* name, const char* tag, engine::Vec3 position, engine::Vec3 size,
                                 engine::GameObject* parent = nullptr) {
        engine::GameObject& o = make(name, parent);
        o.setTag(tag);
        o.transform().setPosition(position);
        o.addComponent<engine::BoxCollider>().setSize(size);
        return o;
    }

    // A 2-wide vehicle box tagged "trafficCar" with the four side sensors just
    // outside its sides and the two indicators (animation off, sprite shown).
    engine::GameObject& laneVehicle(float x, float z = 10.0f, const char* name = "vehicle", bool solid = true) {
        engine::GameObject& v = solid ? solidBox(name, "trafficCar", {x, 0.0f, z}, {2.0f, 2.0f, 4.0f}) : make(name);
        if (!solid) {
            v.setTag("trafficCar");
            v.transform().setPosition({x, 0.0f, z});
        }
        struct Sensor {
            const char* name;
            engine::Vec3 offset;
        };
        for (const Sensor& s : {Sensor{"hornR", {1.5f, 0.0f, 1.5f}}, Sensor{"hornr", {1.5f, 0.0f, -1.5f}},
                                Sensor{"hornL", {-1.5f, 0.0f, 1.5f}}, Sensor{"hornl", {-1.5f, 0.0f, -1.5f}}}) {
            engine::GameObject& child = make(s.name, &v);
            child.transform().setLocalPosition(s.offset);
            child.addComponent<game::trafficcarraycast>();
        }
        for (const Sensor& s : {Sensor{"yellowl", {-1.0f, 0.5f, -2.0f}}, Sensor{"yellowr", {1.0f, 0.5f, -2.0f}}}) {
            engine::GameObject& light = make(s.name, &v);
            light.transform().setLocalPosition(s.offset);
            light.addComponent<engine::Animation>().setEnabled(false);
            light.addComponent<engine::MeshRenderer>();
        }
        return v;
    }

    // A wide box in a neighbouring lane that the side sensors see as a vehicle.
    engine::GameObject& blocker(float x, float z = 10.0f) {
        return solidBox("blocker", "trafficCar", {x, 0.0f, z}, {4.0f, 2.0f, 6.0f});
    }

    engine::GameObject& placeholder() {
        engine::GameObject& o = make("placeholder");
        o.setTag("empty");
        o.transform().setPosition({0.0f, 0.0f, -100.0f});
        return o;
    }

    // The horn-role lane changer: under a parent that is not a vehicle, looking ahead from z.
    game::raycasttrest& hornRig(float x, float z = -10.0f, float reach = 30.0f) {
        engine::GameObject& rider = make("rider");
        rider.setTag("Player");
        rider.transform().setPosition({x, 0.0f, z});
        engine::GameObject& horn = make("hornray", &rider);
        auto& changer = horn.addComponent<game::raycasttrest>();
        changer.target_hieght = reach;
        return changer;
    }

    static float x(const engine::GameObject& o) { return o.transform().position().x; }

private:
    // Keeps the rules' log lines out of the test output; a test's own capture nests inside.
    engine::LogCapture quiet_;
};

}  // namespace traffic_testing
