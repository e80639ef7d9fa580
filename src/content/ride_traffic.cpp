// Templates the ride controller copies ahead of the bike: traffic 1 … 18, coin
// groups, the two pickups and the roadside trees of each location; and the
// lane changer's placeholder.

#include <string>

#include "content/models.hpp"
#include "content/palette.hpp"
#include "content/ride_indicator_blink.hpp"
#include "content/ride_parts.hpp"
#include "content/ride_pickup_look.hpp"
#include "content/ride_tuning.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/mesh_library.hpp"
#include "platform/render/render_components.hpp"
#include "ride/game_play_controller.hpp"
#include "traffic/destroyer.hpp"
#include "traffic/raycasttrest.hpp"
#include "traffic/traffic_car.hpp"
#include "traffic/traffic_lane_change.hpp"
#include "traffic/trafficcarraycast.hpp"

namespace content::ride {
namespace {

namespace tune = ride_tuning;
namespace pal = palette;
namespace mesh = engine::meshes;
using engine::GameObject;
using engine::Vec3;

// Speed over radius gives a wheel's spin in radians a second, but wheelTurnSpeed is in degrees. At
// 40 units a second on a wheel of radius 0.5 that is 80 radians, about 4584 degrees, of which
// buildVehicle stores half, about 2292.
constexpr float kDegreesPerRadian = 57.29578f;

// The position is in the parent's own space, so a part keeps its place on the vehicle, coin or
// pickup wherever the spawner sets the parent down.
GameObject& part(engine::Scene& s, std::string_view name, GameObject& parent, Vec3 at) {
    GameObject& o = s.createObject(std::string(name), &parent);
    o.transform().setLocalPosition(at);
    return o;
}

engine::BoxCollider& box(GameObject& o, Vec3 size, Vec3 centre, bool trigger) {
    auto& c = o.addComponent<engine::BoxCollider>();
    c.setSize(size);
    c.setCenter(centre);
    c.setTrigger(trigger);
    return c;
}

// The part of a coin or pickup that turns: its collider stays on the still parent.
GameObject& turningLook(engine::Scene& s, GameObject& parent, const engine::MeshRef& mesh) {
    GameObject& look = part(s, "look", parent, {0.0f, 0.0f, 0.0f});
    look.addComponent<engine::MeshRenderer>().mesh = mesh;
    return look;
}

std::string_view kindName(VehicleKind kind) {
    switch (kind) {
        case VehicleKind::Car:
            return "car";
        case VehicleKind::Van:
            return "van";
        case VehicleKind::Truck:
            return "truck";
        case VehicleKind::Bus:
            return "bus";
    }
    // Reached when the value matches none of the cases; the name then falls back to the car's.
    return "car";
}

// One lamp for every car: a spawn builds no geometry of its own.
const engine::MeshRef& indicatorMesh() {
    // Big enough to read from a few car lengths back: the lamps warn of a lane change.
    static const engine::MeshRef m = mesh::box({1.0f, 0.6f, 0.1f}, pal::indicator);
    return m;
}

// Runs for each copy the template makes. The root's origin lies at the middle of the vehicle's
// underside, with +z forward, and every offset below is measured from there. The index goes into
// the name only; all behaviour comes from the row.
GameObject& buildVehicle(engine::Scene& s, const tune::VehicleRow& spec, int index) {
    const VehicleSize size = vehicleSize(spec.kind);
    const Vec3 dim = size.size;
    // Decides only which close-call tag the zone gets; sizes come from the kind itself.
    const bool big = spec.kind == VehicleKind::Truck || spec.kind == VehicleKind::Bus;

    GameObject& root = s.createObject(std::string(kindName(spec.kind)) + std::to_string(index));
    root.setTag("trafficCar");
    root.addComponent<engine::MeshRenderer>().mesh = vehicleMesh(spec.kind, spec.variant, false);
    auto& body = root.addComponent<engine::Rigidbody>();
    // Kinematic and free of gravity, so physics neither pushes the vehicle nor drops it.
    body.setKinematic(true);
    body.setUseGravity(false);
    // The solid body, raised by half its height so that it stands on the root's origin instead of
    // sinking halfway below it.
    box(root, dim, {0.0f, dim.y * 0.5f, 0.0f}, false);

    auto& car = root.addComponent<game::trafficCar>();
    car.speed = spec.speed;
    // Wheels roll without slipping: half the spin rate, since the car turns them twice that.
    car.wheelTurnSpeed = spec.speed / size.wheelRadius * kDegreesPerRadian * 0.5f;
    const engine::MeshRef wheel = vehicleWheelMesh(spec.kind);
    for (const Vec3& at : wheelPositions(spec.kind)) {
        GameObject& w = part(s, "wheel", root, at);
        w.addComponent<engine::MeshRenderer>().mesh = wheel;
        car.wheelObjs.emplace_back(&w);
    }

    // Passing close by counts as a close call when the bike leaves this volume.
    GameObject& near = part(s, "closecallzone", root, {0.0f, 0.0f, 0.0f});
    near.setTag(big ? "truckclosecall" : "closecallbody");
    // The margin is added on both sides but the length only once in all: a vehicle 4.5 wide gets a
    // zone 14.5 wide, which reaches just 1 unit past each end. It must be a trigger, or the bike
    // would hit it instead of passing through.
    box(near, {dim.x + 2.0f * tune::kCloseCallMargin, dim.y, dim.z + tune::kCloseCallLength},
        {0.0f, dim.y * 0.5f, 0.0f}, true);

    // Measured from the centre line: for a body 4.5 wide the sensors sit at 2.25 + 0.4 = 2.65,
    // clear of the vehicle's own collider.
    const float side = dim.x * 0.5f + tune::kSensorGap;
    const float reach = dim.z / 3.0f;
    struct Sensor {
        const char* name;
        Vec3 at;
    };
    // The names differ by case alone: a capital marks the front sensor of a side, a small letter
    // the rear one, each a third of the length from the middle.
    for (const Sensor& sensor : {Sensor{"hornR", {side, 1.5f, reach}}, Sensor{"hornr", {side, 1.5f, -reach}},
                                 Sensor{"hornL", {-side, 1.5f, reach}}, Sensor{"hornl", {-side, 1.5f, -reach}}}) {
        part(s, sensor.name, root, sensor.at).addComponent<game::trafficcarraycast>();
    }
    // The offsets are half the lamp mesh's width of 1 and depth of 0.1: in from the body's side,
    // and out behind its rear face so that the lamp is not buried in it.
    for (const Sensor& lamp : {Sensor{"yellowl", {-dim.x * 0.5f + 0.5f, dim.y * 0.35f, -dim.z * 0.5f - 0.05f}},
                               Sensor{"yellowr", {dim.x * 0.5f - 0.5f, dim.y * 0.35f, -dim.z * 0.5f - 0.05f}}}) {
        GameObject& light = part(s, lamp.name, root, lamp.at);
        auto& blink = light.addComponent<engine::Animation>();
        blink.clip = "blink";
        // Both the animation and the renderer start off, so a lamp stays dark until a lane change
        // is signalled.
        blink.setEnabled(false);
        auto& look = light.addComponent<engine::MeshRenderer>();
        look.mesh = indicatorMesh();
        look.setEnabled(false);
        light.addComponent<IndicatorBlink>();
    }
    if (spec.pusher) {
        // Starts 2 units in front of the nose, outside the vehicle's own box, so its ray does not
        // begin inside the body that carries it.
        GameObject& changer = part(s, "pusher", root, {0.0f, 1.5f, dim.z * 0.5f + 2.0f});
        changer.addComponent<game::raycasttrest>().target_hieght = tune::kPusherReach;
    }
    // A row with side 0 gets no lane changer at all, so its changeAt is never read.
    if (spec.changeSide != 0) {
        auto& change = root.addComponent<game::TrafficLaneChange>();
        change.lanes = tune::kLanes;
        change.side = spec.changeSide;
        change.wakeSeconds = spec.changeAt;
        change.signalTime = tune::kLaneChangeSignal;
        change.sidewaysSpeed = tune::kLaneChangeSpeed;
    }
    return root;
}

// The index must lie within kFleet, as nothing checks it here. The row is captured by value, so
// the template can build long after this call has returned.
engine::Template vehicleTemplate(int index) {
    const tune::VehicleRow spec = tune::kFleet[static_cast<std::size_t>(index)];
    return engine::Template(std::string(kindName(spec.kind)) + std::to_string(index),
                            [spec, index](engine::Scene& s) -> GameObject& { return buildVehicle(s, spec, index); });
}

// Odd coins are shifted sideways by zigzag: 2.5 gives x = 0, 2.5, 0, 2.5, 0 at z = 0, 8, 16, 24,
// 32, and 0 gives a straight line.
engine::Template coinTemplate(std::string name, float zigzag) {
    return engine::Template(name, [zigzag](engine::Scene& s) -> GameObject& {
        GameObject& group = s.createObject("coins");
        // One for the whole group, not one per coin.
        group.addComponent<game::Destroyer>();
        for (int i = 0; i < tune::kCoinsPerGroup; ++i) {
            const float x = (i % 2 == 0) ? 0.0f : zigzag;
            GameObject& coin = part(s, "coin", group, {x, 0.0f, tune::kCoinSpacing * static_cast<float>(i)});
            coin.setTag("coin");
            box(coin, {2.5f, 3.0f, 1.5f}, {0.0f, 0.0f, 0.0f}, true);
            coin.addComponent<RidePickupLook>().look = &turningLook(s, coin, coinMesh());
        }
        return group;
    });
}

// The built object bears the template's own name, unlike a coin group. Its trigger, 9 tall and
// centred 1 below the origin, spans from 5.5 below to 3.5 above.
engine::Template pickupTemplate(std::string name, engine::MeshRef look) {
    return engine::Template(name, [name, look](engine::Scene& s) -> GameObject& {
        GameObject& pickup = s.createObject(name);
        // Tall enough to reach down to the bike from the height the spawner gives it.
        box(pickup, {4.0f, 9.0f, 4.0f}, {0.0f, -1.0f, 0.0f}, true);
        auto& turning = pickup.addComponent<RidePickupLook>();
        turning.degreesPerSecond = 120.0f;
        turning.look = &turningLook(s, pickup, look);
        pickup.addComponent<game::Destroyer>();
        return pickup;
    });
}

// A tree has no collider, so it is scenery that nothing can hit.
engine::Template treeTemplate(Location loc, int variant) {
    return engine::Template("tree", [loc, variant](engine::Scene& s) -> GameObject& {
        GameObject& tree = s.createObject("tree");
        tree.addComponent<engine::MeshRenderer>().mesh = treeMesh(loc, variant);
        tree.addComponent<game::Destroyer>();
        return tree;
    });
}

}  // namespace

void buildRideTraffic(RideBuild& b) {
    auto& c = b.controller;
    // The list is filled by appending, and template i must stay row i of kFleet, so old entries
    // have to go first.
    c.trafficCars.clear();
    for (int i = 0; i < static_cast<int>(tune::kFleet.size()); ++i) c.trafficCars.push_back(vehicleTemplate(i));
    // Room for the biggest of them, whichever is drawn.
    c.trafficClearance = Vec3{0.0f};
    // Row 0 is skipped because it is never drawn. The maximum is taken for each axis apart, so the
    // result may mix one vehicle's width with another's length.
    for (std::size_t i = 1; i < tune::kFleet.size(); ++i) {
        c.trafficClearance = glm::max(c.trafficClearance, vehicleSize(tune::kFleet[i].kind).size);
    }

    // The third entry of this list and the next repeats an earlier one, as filler for a draw that
    // leaves out the last.
    c.coinsParent = {coinTemplate("coinsline", 0.0f), coinTemplate("coinszigzag", 2.5f),
                     coinTemplate("coinsspare", 0.0f)};
    c.powerPickups = {pickupTemplate("Magnet", magnetMesh()), pickupTemplate("InstantNitrous", nitrousMesh()),
                      pickupTemplate("Magnet", magnetMesh())};

    // The order must match the numbers locationIndex returns in ride_starter.cpp, 0 for grass to 4
    // for water, or a ride would get another location's trees.
    static constexpr std::array<Location, 5> kLocations{Location::Grass, Location::Desert, Location::Snow,
                                                        Location::Autumn, Location::Water};
    for (std::size_t i = 0; i < kLocations.size(); ++i) {
        auto& trees = b.treesByLocation[i];
        for (int v = 0; v < kTreeVariants; ++v) trees.push_back(treeTemplate(kLocations[i], v));
        trees.push_back(treeTemplate(kLocations[i], 0));  // never drawn
    }
    // Grass is the default; RideStarter::awake puts the chosen location's trees in its place when
    // it has at least two.
    c.sideTres = b.treesByLocation[0];

    // Where the lane changer points while it is not moving a vehicle.
    GameObject& empty = b.scene.createObject("empty");
    empty.setTag("empty");
    // Far below the road and behind the start, where no ride comes near it.
    empty.transform().setPosition({0.0f, -100.0f, -1000.0f});
}

}  // namespace content::ride
