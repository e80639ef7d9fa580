// Traffic, coins, pickups and roadside trees, copied from templates ahead of the
// bike and then left to their own behaviour; and the two counters on the same timers.

#include <cmath>
#include <string>

#include "platform/core/scene.hpp"
#include "platform/physics/collider.hpp"
#include "platform/prefs/settings_store.hpp"
#include "ride/game_play_controller.hpp"
#include "ride/ride_tables.hpp"
#include "save/save_keys.hpp"

namespace game {
namespace {

const ride::SpawnerRow& spawnerRow(ride::Spawner which) {
    for (const auto& row : ride::kSpawners) {
        if (row.spawner == which) return row;
    }
    return ride::kSpawners.front();
}

bool spawnerActs(ride::Spawner which) {
    using C = GamePlayController;
    switch (which) {
        case ride::Spawner::OneWay:
            return C::single || C::timetrail100 || C::policemode || C::trafficdensity > ride::kOneWayDensityAbove;
        case ride::Spawner::FreeRide:
            return C::timetrail;
        case ride::Spawner::RightSide:
        case ride::Spawner::Oncoming:
            return C::twoway || C::timetrail100two || C::timetrailtwo;
    }
    return false;
}

// A template index from 0 to size - 2: the last entry is never chosen.
int drawAllButLast(engine::Random& random, std::size_t size) { return random.range(0, static_cast<int>(size) - 2); }

}  // namespace

void GamePlayController::generateTrafficBIKEs() { spawnTraffic(ride::Spawner::OneWay); }
void GamePlayController::generateTrafficBIKEsfreemode() { spawnTraffic(ride::Spawner::FreeRide); }
void GamePlayController::rightsidetraffic() { spawnTraffic(ride::Spawner::RightSide); }
void GamePlayController::generateTraffic200() { spawnTraffic(ride::Spawner::Oncoming); }

void GamePlayController::spawnTraffic(ride::Spawner which) {
    if (!spawnerActs(which)) return;
    const ride::SpawnerRow& row = spawnerRow(which);
    const int lanes = static_cast<int>(trafficPositions.size());
    // A scene without the entries the draws need spawns nothing rather than reading past its arrays.
    if (!playerObj || static_cast<int>(trafficCars.size()) <= row.templateTop || lanes - row.laneFromEnd < row.laneLow) {
        return;
    }

    // One redraw keeps the same vehicle from coming twice in a row; a second match skips this call.
    int t = random().range(1, row.templateTop);
    if (t == lastRandom) {
        t = random().range(1, row.templateTop);
        if (t == lastRandom) return;
    }
    lastRandom = t;
    const engine::Template& carTemplate = trafficCars[static_cast<std::size_t>(t)];
    if (!carTemplate) return;

    const float z = bikeZ();
    engine::Vec3 spot{0.0f, 0.0f, z + ride::kSpawnAhead};
    if (which == ride::Spawner::Oncoming) {
        const int k = random().range(ride::kOncomingStepLow, ride::kOncomingStepHigh);
        const float oncomingZ = std::fabs(z + ride::kOncomingStep * static_cast<float>(k));
        // Same z as the last oncoming vehicle: this one stays where its template put it.
        if (oncomingZ == lastpos) {
            engine::Scene::BuildScope build(scene());
            carTemplate.build(scene());
            return;
        }
        lastpos = oncomingZ;
        spot.z = oncomingZ;
    }
    const int lane = random().range(row.laneLow, lanes - row.laneFromEnd);
    spot.x = trafficPositions[static_cast<std::size_t>(lane)];
    // Every draw is made before this test, so a skipped spawn leaves the sequence as it was.
    if (spotTaken(spot)) return;

    // Placed inside the build, so the copy wakes where it is going to drive.
    engine::Scene::BuildScope build(scene());
    engine::GameObject& car = carTemplate.build(scene());
    car.transform().setPosition(spot);
    if (which == ride::Spawner::Oncoming) car.transform().setRotation(engine::fromEuler(0.0f, ride::kOncomingYaw, 0.0f));
}

// Two vehicles dropped on one spot would only destroy each other on their first contact.
bool GamePlayController::spotTaken(engine::Vec3 spot) const {
    const engine::Vec3 half = trafficClearance * 0.5f;
    const engine::Vec3 low{spot.x - half.x, spot.y, spot.z - half.z};
    const engine::Vec3 high{spot.x + half.x, spot.y + trafficClearance.y, spot.z + half.z};
    return scene().anyWithTag("trafficCar", [&](const engine::GameObject& vehicle) {
        const auto* box = vehicle.getComponent<engine::BoxCollider>();
        if (!box || !box->enabled() || box->isTrigger()) return false;
        const engine::Bounds b = box->bounds();
        const engine::Vec3 bLow = b.min();
        const engine::Vec3 bHigh = b.max();
        return bLow.x <= high.x && bHigh.x >= low.x && bLow.y <= high.y && bHigh.y >= low.y && bLow.z <= high.z &&
               bHigh.z >= low.z;
    });
}

void GamePlayController::oppositedirection() {
    if (twoway) ++oposite;
}

void GamePlayController::scores() {
    ++score;
    label(coinsText, std::to_string(score));
    if (engine::SettingsStore* prefs = store()) prefs->setInt(save::finalscore, score);
}

void GamePlayController::generateCoins() {
    if (coinsParent.size() < 2 || !playerObj) return;
    const engine::Template& coins = coinsParent[static_cast<std::size_t>(drawAllButLast(random(), coinsParent.size()))];
    if (!coins) return;
    const float z = bikeZ();
    engine::Scene::BuildScope build(scene());
    engine::GameObject& copy = coins.build(scene());
    const int x = random().range(ride::kCoinXLow, ride::kCoinXHigh);
    copy.transform().setPosition({static_cast<float>(x), ride::kCoinY, z + ride::kCoinAhead});
}

void GamePlayController::generatePowerups() {
    if (powerPickups.size() < 2 || !playerObj) return;
    const engine::Template& pickup =
        powerPickups[static_cast<std::size_t>(drawAllButLast(random(), powerPickups.size()))];
    if (!pickup) return;
    const float z = bikeZ();
    engine::Scene::BuildScope build(scene());
    engine::GameObject& copy = pickup.build(scene());
    const int x = random().range(ride::kPickupXLow, ride::kPickupXHigh);
    const int k = random().range(ride::kPickupStepLow, ride::kPickupStepHigh);
    copy.transform().setPosition(
        {static_cast<float>(x), ride::kPickupY, z + ride::kPickupAhead + ride::kPickupStep * static_cast<float>(k)});
}

void GamePlayController::generateSideTress() {
    if (sideTres.size() < 2 || !playerObj) return;
    const float z = bikeZ();
    for (const auto& tree : ride::kSideTrees) {
        const engine::Template& kind = sideTres[static_cast<std::size_t>(drawAllButLast(random(), sideTres.size()))];
        if (!kind) continue;
        engine::Scene::BuildScope build(scene());
        engine::GameObject& copy = kind.build(scene());
        const int x = random().range(tree.xLow, tree.xHigh);
        copy.transform().setPosition({static_cast<float>(x), 0.0f, z + tree.ahead});
        const int m = random().range(0, ride::kTreeTurnHigh);
        copy.transform().rotate(engine::Vec3{0.0f, ride::kTreeTurnStep * static_cast<float>(m), 0.0f});
    }
}

float GamePlayController::bikeZ() const { return playerObj ? playerObj->transform().position().z : 0.0f; }

}  // namespace game
