#pragma once
// What a player sees of the ride: where an object's drawn bounds land on the
// screen through a camera, and the real ride scene to look at it in.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "backends/headless/headless_services.hpp"
#include "bike/player_bike_control.hpp"
#include "content/models.hpp"
#include "content/scenes.hpp"
#include "platform/core/scene_manager.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/render/render_components.hpp"
#include "platform/ui/ui_system.hpp"
#include "ride/game_play_controller.hpp"
#include "ride/session_state.hpp"
#include "testing/engine_fixture.hpp"

namespace view_check {

// A screen rectangle in pixels, origin top-left.
struct ScreenBox {
    engine::Vec2 min{0.0f};
    engine::Vec2 max{0.0f};
    bool overlaps(const ScreenBox& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    bool inside(engine::Vec2 screen) const {
        return min.x >= 0.0f && min.y >= 0.0f && max.x <= screen.x && max.y <= screen.y;
    }
};

// The drawn bounds of an object and everything active under it.
inline std::optional<engine::Bounds> drawnBounds(const engine::GameObject& o) {
    std::optional<engine::Bounds> out;
    const auto visit = [&out](const auto& self, const engine::GameObject& g) -> void {
        if (!g.activeInHierarchy()) return;
        if (const auto* r = g.getComponent<engine::MeshRenderer>(); r && r->mesh) {
            const engine::Bounds b = r->worldBounds();
            if (!out) {
                out = b;
            } else {
                const engine::Vec3 lo = glm::min(out->min(), b.min());
                const engine::Vec3 hi = glm::max(out->max(), b.max());
                out = engine::Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
            }
        }
        for (const engine::GameObject* c : g.children()) self(self, *c);
    };
    visit(visit, o);
    return out;
}

// Where a world box lands on a screen of `screen` pixels through `camera`; none
// when part of it is behind the camera.
inline std::optional<ScreenBox> project(const engine::Camera& camera, const engine::Bounds& b, engine::Vec2 screen) {
    const float tanV = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    const float tanH = tanV * screen.x / screen.y;
    const engine::Transform& t = camera.transform();
    const engine::Quat toCamera = glm::inverse(t.rotation());
    ScreenBox box{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (int i = 0; i < 8; ++i) {
        const engine::Vec3 corner = b.center + b.extents * engine::Vec3{i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f,
                                                                       i & 4 ? 1.0f : -1.0f};
        const engine::Vec3 c = toCamera * (corner - t.position());
        if (c.z <= camera.nearClip) return std::nullopt;
        const engine::Vec2 px{(c.x / (c.z * tanH) + 1.0f) * 0.5f * screen.x,
                              (1.0f - c.y / (c.z * tanV)) * 0.5f * screen.y};
        box.min = glm::min(box.min, px);
        box.max = glm::max(box.max, px);
    }
    return box;
}

// The camera that draws last over the whole screen: the enabled one of the highest depth.
inline const engine::Camera* drawingCamera(const engine::Scene& scene) {
    const engine::Camera* best = nullptr;
    for (engine::Component* c : scene.components()) {
        const auto* camera = dynamic_cast<const engine::Camera*>(c);
        if (camera && camera->isActiveAndEnabled() && (!best || camera->depth > best->depth)) best = camera;
    }
    return best;
}

// The real ride scene, headless, with the settings store in memory.
class RealRide : public ::testing::Test, public testing_support::EngineFixture {
protected:
    RealRide() : store_(engine::SettingsStore::inMemory()) {
        game::rideSession = {};
        engine::installHeadlessServices(engine());
        engine().addSystem<engine::PhysicsWorld>();
        engine().addSystem<engine::UiSystem>();
        engine().services().provide<engine::SettingsStore>(store_);
        engine().scenes().add(content::kRideIndex, "gameplay", content::buildRideScene);
    }
    ~RealRide() override {
        engine().services().remove<engine::SettingsStore>();
        game::rideSession = {};
    }

    void ride(const char* location = "grass", int carno = 0) {
        store_.setString("mode", location);
        store_.setInt("carno", carno);
        engine().scenes().loadScene("gameplay");
        frames(1);
        ASSERT_EQ(engine().scenes().active()->name(), "gameplay");
        controller_ = engine::Ref<game::GamePlayController>(
            active().find("GamePlayController")->getComponent<game::GamePlayController>());
    }
    engine::Scene& active() { return *engine().scenes().active(); }
    // Still there once the end of ride has put the controller's object away.
    game::GamePlayController& controller() { return *controller_.get(); }
    game::playerBIKEControl* bike() {
        engine::GameObject* o = active().find("small_truck");
        return o ? o->getComponent<game::playerBIKEControl>() : nullptr;
    }
    void screen(engine::Vec2 pixels) { engine().services().get<engine::UiSystem>().setScreenSize(pixels); }
    void press(engine::PointerPhase phase, const char* control) {
        engine::GameObject* o = active().find(control);
        ASSERT_NE(o, nullptr) << control;
        auto& ui = engine().services().get<engine::UiSystem>();
        const engine::Vec2 at = o->getComponent<engine::RectTransform>()->rect().center();
        engine().services().get<engine::Input>().pointer(1, phase, ui.toScreen(at));
    }
    // Rides with the throttle held until the bike crashes or `limit` seconds pass.
    bool rideToCrash(double limit) {
        for (double t = 0.0; t < limit; t += 1.0 / 60.0) {
            engine().frame(1.0 / 60.0);
            if (bike() && bike()->gameover) return true;
        }
        return false;
    }

    engine::SettingsStore store_;
    engine::LogCapture quiet_;
    engine::Ref<game::GamePlayController> controller_;
};

// Screen shapes from an old 4:3 tablet to a 21:9 phone.
inline constexpr std::array<engine::Vec2, 5> kShapes{{
    {800.0f, 600.0f}, {1280.0f, 720.0f}, {1920.0f, 1080.0f}, {2400.0f, 1080.0f}, {2520.0f, 1080.0f}}};

}  // namespace view_check
