// The garage: its 3D stage with the eight bikes and the swiped camera pivot,
// the garage panel with one set of slot parts per bike, and the camera view.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "content/menu_parts.hpp"
#include "content/menu_style.hpp"
#include "content/menu_swipe_area.hpp"
#include "content/models.hpp"
#include "content/palette.hpp"
#include "content/ride_tuning.hpp"
#include "frontend/main_camera_swipe.hpp"
#include "frontend/mainmenu.hpp"
#include "frontend/menu_flow.hpp"
#include "frontend/menu_tables.hpp"
#include "platform/render/mesh_library.hpp"
#include "platform/render/render_components.hpp"

namespace content::menu_parts {
namespace {

using engine::UiRect;
using engine::Vec2;
using engine::Vec3;

// The fixed wording of one bike's information card. The name is also handed to the buy button.
struct BikeCard {
    std::string_view name;
    std::string_view tagline;
};

// Ordered by garage slot: entry s must describe the same bike as model s, ride_tuning::kBikes[s]
// and palette::bikeBody[s], because the loops below use one index for all of them. An entry left
// out at the end would still compile and give a card with empty text.
constexpr std::array<BikeCard, kGarageBikeCount> kBikeCards{{
    {"SCOOTER", "Light and nimble.\nYours from the start."},
    {"SPORT", "Sharp handling,\neager engine."},
    {"NAKED", "Raw power,\nupright ride."},
    {"CHOPPER", "Long, low\nand loud."},
    {"DIRT", "Tough enough\nfor anything."},
    {"TOURER", "Smooth for\nthe long haul."},
    {"SUPERBIKE", "Track-bred\ntop speed."},
    {"CAFE RACER", "Classic lines,\nquick feet."},
}};

// The three bars of a bike's card, from its ride values: each bar shows where the
// bike stands between the garage's weakest (a quarter full) and its best (full).
struct StatBar {
    // The name goes into the names of the bar's UI objects, the label is the text on the card, and
    // the member pointer picks which ride value the bar measures, so a new bar needs only a new
    // row.
    std::string_view name;
    std::string_view label;
    float ride_tuning::BikeStats::*stat;
};
constexpr std::array<StatBar, 3> kStatBars{{
    {"Speed", "SPEED", &ride_tuning::BikeStats::topSpeed},
    {"Acceleration", "ACCELERATION", &ride_tuning::BikeStats::acceleration},
    {"Handling", "HANDLING", &ride_tuning::BikeStats::handling},
}};

// Scans every garage bike for the lowest and highest value of this stat, then scales the slot's
// own value between them. If the range is 10 to 30, a bike at 20 gets 0.25 + 0.75 * 0.5 = 0.625,
// and the weakest still shows a quarter. If all bikes are equal the bar is full, which also avoids
// dividing zero by zero.
float barFill(const StatBar& bar, int slot) {
    float low = 1e9f;
    float high = -1e9f;
    for (int s = 0; s < kGarageBikeCount; ++s) {
        const float v = ride_tuning::bikeStats(ride_tuning::kBikes[static_cast<std::size_t>(s)]).*bar.stat;
        low = std::min(low, v);
        high = std::max(high, v);
    }
    const float v = ride_tuning::bikeStats(ride_tuning::kBikes[static_cast<std::size_t>(slot)]).*bar.stat;
    return high > low ? 0.25f + 0.75f * (v - low) / (high - low) : 1.0f;
}

// The garage turns the bike three-quarters to the camera.
constexpr float kStageYaw = 215.0f;

// The position is local to the parent, so with a null parent it is a place in the scene itself.
engine::GameObject& meshObject(engine::Scene& scene, std::string_view name, engine::GameObject* parent,
                               engine::MeshRef mesh, Vec3 position) {
    engine::GameObject& o = scene.createObject(std::string(name), parent);
    o.transform().setLocalPosition(position);
    o.addComponent<engine::MeshRenderer>().mesh = std::move(mesh);
    return o;
}

// Makes a camera as a child of the pivot, set back along -z and raised, so turning the pivot
// swings the camera around the bike at a constant distance.
engine::GameObject& camera(engine::Scene& scene, std::string_view name, engine::GameObject& pivot, float distance,
                           float height, float depth) {
    engine::GameObject& o = scene.createObject(std::string(name), &pivot);
    o.transform().setLocalPosition({0.0f, height, -distance});
    // Looks back down at the pivot.
    const float pitch = std::atan2(height, distance) * 180.0f / 3.14159265f;
    // The pitch depends only on the ratio of height to distance: the garage camera's 0.22 gives
    // about 12.4 degrees down, and the close camera's 0.1 to 0.6 about 9.5, so both keep the pivot
    // in the middle of the view at any distance.
    o.transform().setLocalEulerAngles({pitch, 0.0f, 0.0f});
    auto& cam = o.addComponent<engine::Camera>();
    cam.fieldOfView = 40.0f;
    cam.nearClip = 0.1f;
    cam.farClip = 300.0f;
    cam.depth = depth;
    return o;
}

// Something that is not there for a free bike, so every slot has all its parts.
engine::GameObject& nothing(MenuBuild& b, engine::GameObject& parent, std::string_view name) {
    // A panel that fills its parent and has no content. It can be switched on and off like a real
    // lock, so code going through the lock lists needs no special case for the free bike.
    return engine::uiPanel(b.scene, &parent, name, UiRect::fill());
}

}  // namespace

// Builds the 3D side of the garage: floor, turntable, the bikes, the camera pivot with its two
// cameras, and the full-screen swipe surface. The bikes and cameras are handed to the menu through
// its lists, so the order in which they are added matters.
void buildGarageWorld(MenuBuild& b) {
    engine::Scene& scene = b.scene;
    game::mainmenu& menu = b.menu;

    // The turntable, rim and stripes are children of the floor, so their heights add to its -0.12:
    // the turntable's 0.16 becomes 0.04 in the scene, and the rim's 0.11 becomes -0.01. The rim is
    // wider and sits lower, so it shows as a border around the turntable.
    engine::GameObject& floor = meshObject(scene, "Garage Floor", nullptr,
                                           engine::meshes::box({120.0f, 0.2f, 120.0f}, {0.17f, 0.19f, 0.25f, 1.0f}),
                                           {0.0f, -0.12f, 0.0f});
    meshObject(scene, "Turntable", &floor,
               engine::meshes::cylinder(3.4f, 0.14f, 40, engine::meshes::Axis::Y, palette::asphaltShoulder),
               {0.0f, 0.16f, 0.0f});
    meshObject(scene, "Turntable Rim", &floor,
               engine::meshes::cylinder(3.6f, 0.08f, 40, engine::meshes::Axis::Y, palette::accent),
               {0.0f, 0.11f, 0.0f});
    // A striped ring painted flat on the floor gives it depth; raised blocks seen from the
    // low garage camera looked like bars floating in the air.
    constexpr int kStripes = 32;
    // Each stripe is 11.25 degrees further round a circle of radius 11. That circle is about 69.1
    // long, or 2.16 per stripe, so boxes 2.2 long just close the ring. An even number of stripes
    // is needed for the two colours to alternate across the point where the ring meets itself.
    for (int i = 0; i < kStripes; ++i) {
        const float angle = (static_cast<float>(i) / kStripes) * 6.2831853f;
        engine::GameObject& kerb = meshObject(scene, "Kerb", &floor,
                                              engine::meshes::box({2.2f, 0.04f, 0.9f}, i % 2 ? palette::kerb : palette::hazardRed),
                                              {std::sin(angle) * 11.0f, 0.12f, std::cos(angle) * 11.0f});
        // Converts the angle to degrees and turns the box's long side along the ring. Stripe 8 is
        // at a quarter turn: position x = 11, z = 0, yaw 90.
        kerb.transform().setLocalEulerAngles({0.0f, angle * 57.29578f, 0.0f});
    }

    engine::GameObject& stage = scene.createObject("Garage Stage");
    stage.transform().setLocalPosition({0.0f, 0.24f, 0.0f});
    stage.transform().setLocalEulerAngles({0.0f, kStageYaw, 0.0f});
    // All the bikes stand on the same spot, so only one may be active at a time; slot 0 is the one
    // shown at first. The position in BIKEMeshObjs is the garage slot.
    for (int s = 0; s < kGarageBikeCount; ++s) {
        engine::GameObject& bike = buildBikeModel(scene, s, &stage);
        bike.setName("Garage Bike " + std::to_string(s));
        bike.setActive(s == 0);
        menu.BIKEMeshObjs.emplace_back(&bike);
    }

    // The camera orbits the bike on this pivot; the swipe surface turns it.
    float height = 1.0f;
    float length = 2.2f;
    // Takes the largest height and length over all the bikes, with lower limits of 1.0 and 2.2, so
    // one pivot and one distance fit every bike and the view does not jump when the bike changes.
    for (int s = 0; s < kGarageBikeCount; ++s) {
        height = std::max(height, bikeLayout(s).size.y);
        length = std::max(length, bikeLayout(s).size.z);
    }
    engine::GameObject& pivot = scene.createObject("Camera Rotation Point");
    pivot.transform().setLocalPosition({0.0f, 0.24f + height * 0.5f, 0.0f});
    // Whichever need is greatest sets the distance. For a height of 1.2 and a length of 2.2 the
    // candidates are 3.4, 3.24 and 3.96, so the camera stands 3.96 back, and the pivot above is at
    // 0.24 + 0.6 = 0.84, half the bike's height over the stage.
    const float distance = std::max({3.4f, height * 2.7f, length * 1.8f});
    engine::GameObject& garageCamera = camera(scene, "Garage Camera", pivot, distance, distance * 0.22f, 0.0f);
    engine::GameObject& closeCamera =
        camera(scene, "Close Camera", pivot, distance * 0.6f, distance * 0.1f, 1.0f);
    closeCamera.setActive(false);
    // The garage camera comes first and the close one second; only the first starts active.
    menu.camerass = {&garageCamera, &closeCamera};

    // First on the canvas, so every panel lies above it and only bare screen turns the camera.
    engine::Image& surface = engine::uiImage(scene, &b.canvas, "Swipe Area", UiRect::fill(), engine::Color::clear());
    surface.gameObject().addComponent<SwipeArea>();
    auto& swipe = surface.gameObject().addComponent<game::MainCameraSwipe>();
    swipe._defaultRotationSpeed = 10.0f;
    swipe._draggedRotationSpeed = 24.0f;
    swipe._rotationSmoothingFactor = 6.0f;
    // A whole turn each way: past 360 the angle folds back, so the idle turn never stops.
    swipe._minYRotation = -360.0f;
    swipe._maxYRoation = 360.0f;
    // A pivot tilt adds to each camera's own angle. At -8 the garage camera is still about 4.4
    // degrees above the pivot and the close one about 1.5, so neither drops below the pivot's
    // height; a lower limit would let the close camera sink first.
    swipe._minXRotation = -8.0f;
    swipe._maxXRotation = 22.0f;
}

// Builds the garage's panels and fills the menu's lists. Buttons and dim dots shared by all bikes
// go under the controls panel; then each slot gets its own information card, bright dot, ride
// button and two lock parts, added to the menu's lists in slot order. Buttons carry the name of a
// menu method as text, so renaming a method means changing the string here too.
void buildGaragePanel(MenuBuild& b) {
    engine::Scene& scene = b.scene;
    game::mainmenu& menu = b.menu;
    game::mainmenu* target = &menu;

    engine::GameObject& panel = ui::screen(scene, &b.canvas, "Garage Panel", "GARAGE");
    menu.menues[game::menu::kGaragePanel] = &panel;

    engine::GameObject& controls = engine::uiPanel(scene, &panel, "Garage Controls", UiRect::fill());
    // The menu's panels are filed under fixed indices rather than in order of creation, so this
    // function can build them in any order.
    menu.menues[game::menu::kGarageControls] = &controls;
    // Either side of the bike, the same distance from the middle of the screen.
    ui::button(scene, &controls, "Previous Bike", UiRect::at({0.5f, 0.5f}, {-175.0f, 0.0f}, {110.0f, 110.0f}), "<",
               "showPreviousBIKE", target, ui::Role::Secondary, ui::kTitleSize);
    ui::button(scene, &controls, "Next Bike", UiRect::at({0.5f, 0.5f}, {175.0f, 0.0f}, {110.0f, 110.0f}), ">",
               "showNextBIKE", target, ui::Role::Secondary, ui::kTitleSize);
    ui::button(scene, &controls, "Garage Back", UiRect::at({0.0f, 0.0f}, {30.0f, 30.0f}, {200.0f, 100.0f}), "BACK",
               "back", target, ui::Role::Quiet);
    ui::button(scene, &controls, "Camera View", UiRect::at({0.0f, 0.0f}, {250.0f, 30.0f}, {200.0f, 100.0f}), "VIEW",
               "camera", target, ui::Role::Quiet);

    // Under the information card, clear of the bike.
    const auto dotPosition = [](int s) {
        // Spaces the dots 36 apart around x = 210, the middle of the information card (30 + 360 /
        // 2). With eight bikes, the first is at 84 and the last at 336.
        return Vec2{210.0f + (static_cast<float>(s) - (kGarageBikeCount - 1) * 0.5f) * 36.0f, 196.0f};
    };
    const auto dotRect = [&](int s, float size) {
        UiRect r = UiRect::at({0.0f, 0.0f}, dotPosition(s), {size, size});
        // Centring the pivot lets dots of different sizes share a middle point: the bright 28 dot
        // lies evenly over the dim 20 one. With a corner pivot the larger dot would sit off to one
        // side.
        r.pivot = {0.5f, 0.5f};
        return r;
    };
    // One dim dot per bike, not kept in any menu list. The bright dots made below mark the current
    // bike on top of them.
    for (int s = 0; s < kGarageBikeCount; ++s) {
        ui::decor(scene, &controls, "Dot", dotRect(s, 20.0f),
                  palette::textDim, "circle");
    }

    for (int s = 0; s < kGarageBikeCount; ++s) {
        const std::string n = std::to_string(s);
        const BikeCard& bike = kBikeCards[static_cast<std::size_t>(s)];

        // Belongs to the panel and not to the controls, like the other parts made for each slot,
        // so hiding the controls alone does not hide it.
        engine::GameObject& info =
            ui::card(scene, &panel, "Bike Info " + n, UiRect::at({0.0f, 0.5f}, {30.0f, 55.0f}, {360.0f, 370.0f}));
        ui::decor(scene, &info, "Swatch", UiRect::at({0.0f, 1.0f}, {24.0f, -28.0f}, {56.0f, 56.0f}),
                  palette::bikeBody[static_cast<std::size_t>(s)], "circle");
        ui::label(scene, &info, "Bike Name", UiRect::at({0.0f, 1.0f}, {96.0f, -24.0f}, {250.0f, 64.0f}), bike.name,
                  ui::kHeadingSize, engine::TextAlign::Left, palette::text, true);
        ui::label(scene, &info, "Bike Text", UiRect::at({0.0f, 1.0f}, {24.0f, -104.0f}, {312.0f, 90.0f}),
                  bike.tagline, ui::kBodySize, engine::TextAlign::Left, palette::textDim);
        for (std::size_t row = 0; row < kStatBars.size(); ++row) {
            const StatBar& bar = kStatBars[row];
            // Rows start at -200, -234 and -268 from the card's top. The bar is 14 high and starts
            // 8 lower than its 30-high label, which puts the middle of both at y - 15.
            const float y = -200.0f - 34.0f * static_cast<float>(row);
            ui::label(scene, &info, std::string(bar.name) + " Label", UiRect::at({0.0f, 1.0f}, {24.0f, y}, {170.0f, 30.0f}),
                      bar.label, ui::kSmallSize * 0.8f, engine::TextAlign::Left, palette::textDim, true);
            engine::Image& frame = ui::decor(scene, &info, std::string(bar.name) + " Bar",
                                             UiRect::at({0.0f, 1.0f}, {196.0f, y - 8.0f}, {140.0f, 14.0f}),
                                             palette::panelDark);
            // Inset by 2 inside the frame, so the dark frame stays visible as an edge even around
            // a full bar.
            engine::Image& fill = engine::uiImage(scene, &frame.gameObject(), std::string(bar.name) + " Fill",
                                                  UiRect::fill(2.0f), palette::accent);
            fill.raycastTarget = false;
            fill.fillMethod = engine::FillMethod::Horizontal;
            // Worked out once while building; a later change to the ride values would not move the
            // bar.
            fill.setFillAmount(barFill(bar, s));
        }
        ui::label(scene, &info, "Bike Number", UiRect::at({0.0f, 0.0f}, {24.0f, 20.0f}, {312.0f, 40.0f}),
                  "BIKE " + std::to_string(s + 1) + " OF " + std::to_string(kGarageBikeCount), ui::kSmallSize,
                  engine::TextAlign::Left, palette::accent, true);

        engine::Image& dot = ui::decor(scene, &panel, "Bike Dot " + n,
                                       dotRect(s, 28.0f), palette::accent,
                                       "circle");

        engine::Button& play = ui::button(scene, &panel, "Ride Bike " + n,
                                          UiRect::at({1.0f, 0.0f}, {-30.0f, 30.0f}, {260.0f, 110.0f}), "RIDE",
                                          "mode", target, ui::Role::Primary, ui::kHeadingSize);
        // Only the free bike can be ridden as built. The menu receives every button in playbtn,
        // and the others stay disabled until something enables them.
        play.interactable = s == 0;
        // Every slot's ride button asks for the focus, but as built only slot 0's is active.
        play.defaultFocus = true;

        engine::GameObject* lock = nullptr;
        engine::GameObject* lockImage = nullptr;
        if (s == 0) {
            // The free bike has no price row, yet both lock lists still need an entry at index 0.
            lock = &nothing(b, panel, "Bike Lock 0");
            lockImage = &nothing(b, panel, "Bike Lock Image 0");
        } else {
            // The price table leaves out the free bike, so it is one entry behind the slots: slot
            // 1 reads entry 0. This is valid only because slot 0 took the other branch; there the
            // index would wrap to a huge number.
            const game::menu::BikePrice& price = game::menu::kBikePrices[static_cast<std::size_t>(s - 1)];
            // The ride button reaches from 30 to 290 in from the right edge, so starting the lock
            // card at 310 leaves a gap of 20.
            lock = &ui::card(scene, &panel, "Bike Lock " + n,
                             UiRect::at({1.0f, 0.0f}, {-310.0f, 30.0f}, {410.0f, 110.0f}), palette::panelDark);
            ui::decor(scene, lock, "Coin", UiRect::at({0.0f, 0.5f}, {18.0f, 0.0f}, {40.0f, 40.0f}),
                      palette::coinGold, "circle");
            ui::label(scene, lock, "Price", UiRect::at({0.0f, 0.5f}, {68.0f, 0.0f}, {160.0f, 60.0f}),
                      std::to_string(price.price), ui::kHeadingSize, engine::TextAlign::Left, palette::coinGold,
                      true);
            // The command comes from the same row as the price on the label, so the amount shown
            // and the purchase asked for cannot drift apart.
            buyButton(b, *lock, "Buy Bike " + n, UiRect::at({1.0f, 0.5f}, {-7.0f, 0.0f}, {170.0f, 96.0f}),
                      price.command, bike.name, price.price);

            lockImage = &ui::card(scene, &panel, "Bike Lock Image " + n,
                                  UiRect::at({0.62f, 0.76f}, {0.0f, 0.0f}, {240.0f, 70.0f}), palette::panelDark);
            ui::decor(scene, lockImage, "Padlock", UiRect::at({0.0f, 0.5f}, {16.0f, 0.0f}, {40.0f, 46.0f}),
                      palette::bad);
            ui::label(scene, lockImage, "Locked", UiRect::at({0.0f, 0.5f}, {70.0f, 0.0f}, {160.0f, 60.0f}), "LOCKED",
                      ui::kHeadingSize, engine::TextAlign::Left, palette::text, true);
        }

        // The five parts of a slot start on or off together, matching the bike model shown on the
        // stage. A part added to a slot needs to be in this list as well, or it would show for
        // every bike at once.
        for (engine::GameObject* part : {&info, &dot.gameObject(), &play.gameObject(), lock, lockImage}) {
            part->setActive(s == 0);
        }
        // Each pass adds exactly one entry to every list, so index s means the same bike in all of
        // them and in BIKEMeshObjs. Skipping an entry for one bike would shift every later bike in
        // that list.
        menu.bike_info.emplace_back(&info);
        menu.bike_dots.emplace_back(&dot.gameObject());
        menu.car_lock.emplace_back(lock);
        menu.car_locimg.emplace_back(lockImage);
        menu.playbtns.emplace_back(&play.gameObject());
        // The same button is kept twice: playbtns holds its object, for showing and hiding, and
        // playbtn the Button component, which carries the interactable flag.
        menu.playbtn.emplace_back(&play);
    }

    // Camera view: nothing but the bike, the swipe hint and the way back.
    engine::GameObject& view = engine::uiPanel(scene, &b.canvas, "Camera View Panel", UiRect::fill());
    // A child of the canvas and not of the garage panel, so it can stay up while the garage panel
    // is hidden.
    menu.menues[game::menu::kCameraViewPanel] = &view;
    ui::label(scene, &view, "Swipe Hint", UiRect::at({0.5f, 1.0f}, {0.0f, -30.0f}, {800.0f, 50.0f}),
              "Drag anywhere to turn the camera", ui::kBodySize, engine::TextAlign::Center, palette::text);
    ui::button(scene, &view, "Camera View Back", UiRect::at({0.0f, 0.0f}, {30.0f, 30.0f}, {200.0f, 100.0f}), "BACK",
               "cameraback", target, ui::Role::Quiet);
}

}  // namespace content::menu_parts
