#pragma once
// A headless engine with the UI system, pointer helpers in canvas units, and a
// component that writes down every pointer event and command it receives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ui_builder.hpp"
#include "platform/ui/ui_system.hpp"
#include "testing/engine_fixture.hpp"

namespace ui_test {

using engine::Vec2;

// Appends "<name>.<event>" (or "<name>:<command>") to a shared log.
class Recorder : public engine::Component {
public:
    Recorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void onPointerDown(const engine::PointerEvent&) override { note(".down"); }
    void onPointerUp(const engine::PointerEvent&) override { note(".up"); }
    void onPointerClick(const engine::PointerEvent&) override { note(".click"); }
    void onBeginDrag(const engine::PointerEvent&) override { note(".begindrag"); }
    void onDrag(const engine::PointerEvent&) override { ++drags; }
    void onEndDrag(const engine::PointerEvent&) override { note(".enddrag"); }
    void onCommand(std::string_view command) override { note(":" + std::string(command)); }
    int drags = 0;

private:
    void note(const std::string& what) { log_.push_back(name_ + what); }
    std::vector<std::string>& log_;
    std::string name_;
};

// A recorder that also claims the drags started on its object or below it.
class DragRecorder final : public Recorder, public engine::DragHandler {
public:
    using Recorder::Recorder;
};

class UiTest : public ::testing::Test, public testing_support::EngineFixture {
public:
    UiTest() : ui(engine().addSystem<engine::UiSystem>(engine())) {}

    engine::GameObject& canvas(int sortOrder = 0) {
        return engine::uiCanvas(scene(), "Canvas", sortOrder).gameObject();
    }
    engine::Button& button(engine::GameObject* parent, const char* name, const engine::UiRect& r) {
        return engine::uiButton(scene(), parent, name, r, "", name, &sink());
    }
    // Receives every button's command.
    Recorder& sink() {
        if (!sink_) sink_ = &make("Sink").addComponent<Recorder>(log, "sink");
        return *sink_;
    }

    void down(Vec2 canvasPoint, int id = 0) { send(id, engine::PointerPhase::Down, canvasPoint); }
    void move(Vec2 canvasPoint, int id = 0) { send(id, engine::PointerPhase::Move, canvasPoint); }
    void up(Vec2 canvasPoint, int id = 0) { send(id, engine::PointerPhase::Up, canvasPoint); }
    void tap(Vec2 canvasPoint, int id = 0) {
        down(canvasPoint, id);
        up(canvasPoint, id);
    }
    // Moves a held pointer in even steps, one step per frame, as a finger would.
    void dragBy(Vec2 from, Vec2 delta, int steps, int id = 0) {
        for (int i = 1; i <= steps; ++i) {
            move(from + delta * (static_cast<float>(i) / static_cast<float>(steps)), id);
            frames(1);
        }
    }

    engine::UiSystem& ui;
    std::vector<std::string> log;

private:
    void send(int id, engine::PointerPhase phase, Vec2 canvasPoint) {
        ui.dispatch({id, phase, ui.toScreen(canvasPoint)});
    }
    Recorder* sink_ = nullptr;
};

using Strings = std::vector<std::string>;

}  // namespace ui_test
