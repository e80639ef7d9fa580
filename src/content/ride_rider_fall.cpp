// The rider each bike throws off when it crashes: a loose figure beside the
// seated one, put away until the fall (RiderFall); and the wheelie's look
// (WheeliePose), which pitches the same seated rider and body.

#include <string>

#include "bike/rider_fall.hpp"
#include "bike/wheelie_pose.hpp"
#include "content/models.hpp"
#include "content/ride_parts.hpp"
#include "platform/render/render_components.hpp"

namespace content::ride {

void buildRideRiderFalls(RideBuild& b) {
    for (int slot = 0; slot <= kPoliceBikeSlot; ++slot) {
        engine::GameObject* bike = b.bikes[static_cast<std::size_t>(slot)];
        engine::GameObject* body = bike ? bike->child("body") : nullptr;
        if (!body) continue;
        engine::GameObject& figure = b.scene.createObject("fallenrider" + std::to_string(slot));
        engine::GameObject& look = b.scene.createObject("look", &figure);
        // The figure turns about the rider's hip, not about the bike's ground origin.
        look.transform().setLocalPosition(-riderHip(slot));
        look.addComponent<engine::MeshRenderer>().mesh = seatedRiderMesh(slot);
        figure.setActive(false);

        auto& fall = bike->addComponent<game::RiderFall>();
        fall.figure = engine::Ref<engine::GameObject>(&figure);
        fall.hip = riderHip(slot);
        for (const char* part : {"rider", "righthand", "lefthand", "lefthand1", "lefthand2", "lefthand3", "lefthand4",
                                 "thumb"}) {
            if (engine::GameObject* o = body->child(part)) fall.seated.emplace_back(o);
        }

        const BikeLayout layout = bikeLayout(slot);
        auto& pose = bike->addComponent<game::WheeliePose>();
        pose.body = engine::Ref<engine::GameObject>(body);
        pose.rearAxle = layout.wheelBack;
        for (const char* part : {"body", "wheelF", "wheelB"}) {
            if (engine::GameObject* o = bike->child(part)) pose.parts.emplace_back(o);
        }
    }
}

}  // namespace content::ride
