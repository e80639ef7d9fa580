// The fifteen level courses: each hangs on the course bar with its checkpoint
// gates and finish flag, its mission line and, where it has one, its progress count.
// The mission line sits centred under the bar, clear of the notices at the left edge.

#include <string>

#include "content/palette.hpp"
#include "content/ride_parts.hpp"
#include "content/ride_tuning.hpp"
#include "platform/ui/ui_builder.hpp"
#include "ride/game_play_controller.hpp"
#include "ride/ride_tables.hpp"

namespace content::ride {
namespace {

namespace tune = ride_tuning;
namespace pal = palette;
using engine::GameObject;
using engine::UiRect;

// A mark on the bar from `low` to `high` course progress.
void gate(engine::Scene& scene, GameObject& course, std::string_view name, float low, float high, engine::Color color) {
    const float a = low / tune::kCourseMax;
    const float b = high / tune::kCourseMax;
    engine::Image& mark = engine::uiImage(scene, &course, name, UiRect::stretch({a, -0.35f}, {b, 1.35f}), color);
    mark.raycastTarget = false;
}

}  // namespace

void buildRideLevels(RideBuild& b, GameObject& slider) {
    engine::Scene& scene = b.scene;
    auto& c = b.controller;
    for (int n = 1; n <= 15; ++n) {
        GameObject& course = engine::uiPanel(scene, &slider, "level" + std::to_string(n), UiRect::fill());
        for (const auto& row : game::ride::kCheckpointTable) {
            if (row.level != n) continue;
            for (int i = 0; i < row.bandCount; ++i) {
                const auto& band = row.bands[static_cast<std::size_t>(i)];
                gate(scene, course, "checkpointgate", band.low, band.high, pal::checkpointGate);
            }
        }
        for (const auto& row : game::ride::kCompletionTable) {
            if (row.level == n && row.goal == game::ride::Goal::CourseFinished) {
                gate(scene, course, "finishgate", game::ride::kFinishAbove, tune::kCourseMax - 1.0f, pal::finishLight);
                gate(scene, course, "finishgate2", tune::kCourseMax - 1.0f, tune::kCourseMax, pal::finishDark);
            }
        }
        engine::Text& mission =
            engine::uiText(scene, &course, "mission", UiRect::at({0.5f, 0.0f}, {-10.0f, -44.0f}, {400.0f, 40.0f}), "",
                           28.0f, engine::TextAlign::Center, pal::text);
        mission.bold = true;
        c.missionhnts[static_cast<std::size_t>(n - 1)] = &mission;
        for (const auto& row : game::ride::kProgressLabels) {
            if (row.level != n) continue;
            engine::Text& progress =
                engine::uiText(scene, &course, "progress", UiRect::at({1.0f, 0.0f}, {0.0f, -44.0f}, {100.0f, 40.0f}),
                               "", 30.0f, engine::TextAlign::Right, pal::accent);
            progress.bold = true;
            c.close_call[static_cast<std::size_t>(row.entry)] = &progress;
        }
        course.setActive(false);
        c.levels[static_cast<std::size_t>(n - 1)] = &course;
    }
}

}  // namespace content::ride
