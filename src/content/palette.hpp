#pragma once
// The game's one palette: every flat colour of the road, the five locations,
// the skies, the bikes, the traffic, the pickups and the UI, named by role.

#include <array>

#include "platform/core/math.hpp"

namespace content::palette {

using engine::Color;

// Road.
inline constexpr Color asphalt{0.23f, 0.24f, 0.27f, 1.0f};
inline constexpr Color asphaltShoulder{0.30f, 0.30f, 0.32f, 1.0f};
inline constexpr Color laneMark{0.93f, 0.93f, 0.88f, 1.0f};
inline constexpr Color centreMark{0.98f, 0.78f, 0.20f, 1.0f};  // the line between the two directions
inline constexpr Color roadEdge{0.96f, 0.96f, 0.94f, 1.0f};
inline constexpr Color kerb{0.72f, 0.72f, 0.70f, 1.0f};
inline constexpr Color barrierMetal{0.70f, 0.73f, 0.76f, 1.0f};
inline constexpr Color barrierPost{0.45f, 0.47f, 0.50f, 1.0f};
inline constexpr Color hazardRed{0.86f, 0.22f, 0.20f, 1.0f};

// Grass location.
inline constexpr Color grassGround{0.42f, 0.66f, 0.30f, 1.0f};
inline constexpr Color grassRoadside{0.34f, 0.56f, 0.25f, 1.0f};
inline constexpr Color grassLeaves{0.24f, 0.55f, 0.24f, 1.0f};
inline constexpr Color grassLeavesLight{0.40f, 0.70f, 0.28f, 1.0f};
inline constexpr Color fenceWood{0.62f, 0.45f, 0.28f, 1.0f};

// Desert location.
inline constexpr Color desertGround{0.89f, 0.74f, 0.49f, 1.0f};
inline constexpr Color desertRoadside{0.80f, 0.62f, 0.40f, 1.0f};
inline constexpr Color cactus{0.35f, 0.58f, 0.32f, 1.0f};
inline constexpr Color rock{0.70f, 0.48f, 0.33f, 1.0f};
inline constexpr Color rockDark{0.56f, 0.38f, 0.27f, 1.0f};

// Snow location.
inline constexpr Color snowGround{0.93f, 0.95f, 0.98f, 1.0f};
inline constexpr Color snowRoadside{0.82f, 0.86f, 0.92f, 1.0f};
inline constexpr Color snowLeaves{0.16f, 0.38f, 0.33f, 1.0f};  // firs under their white caps
inline constexpr Color snowCap{0.97f, 0.98f, 1.0f, 1.0f};
inline constexpr Color snowPole{0.86f, 0.26f, 0.22f, 1.0f};

// Autumn location.
inline constexpr Color autumnGround{0.62f, 0.56f, 0.30f, 1.0f};
inline constexpr Color autumnRoadside{0.55f, 0.40f, 0.24f, 1.0f};
inline constexpr Color autumnLeaves{0.93f, 0.52f, 0.16f, 1.0f};
inline constexpr Color autumnLeavesRed{0.80f, 0.24f, 0.16f, 1.0f};
inline constexpr Color autumnLeavesYellow{0.95f, 0.76f, 0.24f, 1.0f};

// Water location: a causeway over the sea.
inline constexpr Color waterGround{0.18f, 0.52f, 0.72f, 1.0f};
inline constexpr Color waterRoadside{0.90f, 0.83f, 0.62f, 1.0f};  // sandy embankment
inline constexpr Color palmLeaves{0.22f, 0.62f, 0.36f, 1.0f};
inline constexpr Color buoy{0.96f, 0.40f, 0.16f, 1.0f};
inline constexpr Color buoyBand{0.97f, 0.97f, 0.95f, 1.0f};

inline constexpr Color trunk{0.45f, 0.31f, 0.20f, 1.0f};
inline constexpr Color palmTrunk{0.62f, 0.48f, 0.32f, 1.0f};

// Skies: top, horizon and below-horizon colours of the four skies.
inline constexpr Color skyDayTop{0.32f, 0.56f, 0.90f, 1.0f};
inline constexpr Color skyDayHorizon{0.78f, 0.88f, 0.97f, 1.0f};
inline constexpr Color skyDuskTop{0.30f, 0.28f, 0.55f, 1.0f};
inline constexpr Color skyDuskHorizon{0.98f, 0.62f, 0.38f, 1.0f};
inline constexpr Color skyNightTop{0.04f, 0.06f, 0.16f, 1.0f};
inline constexpr Color skyNightHorizon{0.16f, 0.20f, 0.36f, 1.0f};
inline constexpr Color skyRainTop{0.36f, 0.40f, 0.46f, 1.0f};
inline constexpr Color skyRainHorizon{0.62f, 0.66f, 0.70f, 1.0f};
inline constexpr Color skyBottom{0.40f, 0.42f, 0.44f, 1.0f};

// Bikes: the body colour of garage slots 0..7, then the police bike.
inline constexpr std::array<Color, 8> bikeBody{{
    {0.96f, 0.78f, 0.18f, 1.0f},  // 0 scooter: sunflower yellow
    {0.88f, 0.16f, 0.16f, 1.0f},  // 1 sport: racing red
    {0.18f, 0.72f, 0.36f, 1.0f},  // 2 naked: lime green
    {0.10f, 0.10f, 0.12f, 1.0f},  // 3 chopper: gloss black
    {0.98f, 0.50f, 0.10f, 1.0f},  // 4 dirt: enduro orange
    {0.20f, 0.34f, 0.62f, 1.0f},  // 5 tourer: deep blue
    {0.94f, 0.94f, 0.96f, 1.0f},  // 6 superbike: pearl white
    {0.40f, 0.22f, 0.16f, 1.0f},  // 7 cafe racer: oxblood
}};
inline constexpr std::array<Color, 8> bikeAccent{{
    {0.95f, 0.95f, 0.92f, 1.0f},
    {0.96f, 0.96f, 0.96f, 1.0f},
    {0.10f, 0.10f, 0.12f, 1.0f},
    {0.80f, 0.66f, 0.30f, 1.0f},
    {0.20f, 0.30f, 0.70f, 1.0f},
    {0.76f, 0.78f, 0.80f, 1.0f},
    {0.16f, 0.36f, 0.86f, 1.0f},
    {0.90f, 0.84f, 0.66f, 1.0f},
}};
inline constexpr Color policeBody{0.95f, 0.96f, 0.97f, 1.0f};
inline constexpr Color policeStripe{0.12f, 0.26f, 0.70f, 1.0f};
inline constexpr Color policeLightRed{0.95f, 0.15f, 0.15f, 1.0f};
inline constexpr Color policeLightBlue{0.15f, 0.35f, 0.98f, 1.0f};

// Bike and vehicle parts shared by every model.
inline constexpr Color tyre{0.08f, 0.08f, 0.09f, 1.0f};
inline constexpr Color rim{0.62f, 0.64f, 0.67f, 1.0f};
inline constexpr Color chrome{0.80f, 0.82f, 0.85f, 1.0f};
inline constexpr Color engineBlock{0.28f, 0.29f, 0.31f, 1.0f};
inline constexpr Color seat{0.12f, 0.11f, 0.11f, 1.0f};
inline constexpr Color headlight{1.0f, 0.97f, 0.80f, 1.0f};
inline constexpr Color tailLight{0.85f, 0.08f, 0.08f, 1.0f};
inline constexpr Color indicator{1.0f, 0.72f, 0.10f, 1.0f};
inline constexpr Color glass{0.30f, 0.42f, 0.52f, 1.0f};
inline constexpr Color bumper{0.20f, 0.20f, 0.22f, 1.0f};

// Rider.
inline constexpr Color riderSuit{0.16f, 0.17f, 0.20f, 1.0f};
inline constexpr Color riderGlove{0.08f, 0.08f, 0.09f, 1.0f};
inline constexpr Color helmet{0.92f, 0.92f, 0.94f, 1.0f};
inline constexpr Color visor{0.10f, 0.12f, 0.16f, 1.0f};

// Traffic body colours, picked by variant.
inline constexpr std::array<Color, 8> trafficBody{{
    {0.86f, 0.20f, 0.18f, 1.0f},  // red
    {0.20f, 0.44f, 0.80f, 1.0f},  // blue
    {0.95f, 0.95f, 0.93f, 1.0f},  // white
    {0.96f, 0.76f, 0.16f, 1.0f},  // taxi yellow
    {0.26f, 0.62f, 0.40f, 1.0f},  // green
    {0.52f, 0.54f, 0.58f, 1.0f},  // silver grey
    {0.14f, 0.16f, 0.20f, 1.0f},  // near black
    {0.96f, 0.52f, 0.20f, 1.0f},  // orange
}};
inline constexpr Color truckCab{0.22f, 0.36f, 0.66f, 1.0f};
inline constexpr Color truckCargo{0.90f, 0.90f, 0.86f, 1.0f};
inline constexpr Color busBody{0.96f, 0.70f, 0.14f, 1.0f};

// Pickups and course gates.
inline constexpr Color coinGold{1.0f, 0.80f, 0.16f, 1.0f};
inline constexpr Color coinRim{0.86f, 0.58f, 0.08f, 1.0f};
inline constexpr Color magnetRed{0.90f, 0.16f, 0.16f, 1.0f};
inline constexpr Color magnetTip{0.86f, 0.86f, 0.90f, 1.0f};
inline constexpr Color nitrousBlue{0.16f, 0.50f, 0.96f, 1.0f};
inline constexpr Color nitrousFlame{0.40f, 0.80f, 1.0f, 1.0f};
inline constexpr Color checkpointGate{0.16f, 0.78f, 0.46f, 1.0f};
inline constexpr Color finishDark{0.10f, 0.10f, 0.12f, 1.0f};
inline constexpr Color finishLight{0.96f, 0.96f, 0.96f, 1.0f};

// UI.
inline constexpr Color panel{0.13f, 0.16f, 0.22f, 0.92f};
inline constexpr Color panelDark{0.07f, 0.08f, 0.12f, 0.96f};
inline constexpr Color accent{1.0f, 0.62f, 0.12f, 1.0f};
inline constexpr Color text{0.96f, 0.96f, 0.94f, 1.0f};
inline constexpr Color textDim{0.66f, 0.70f, 0.76f, 1.0f};
inline constexpr Color good{0.30f, 0.82f, 0.42f, 1.0f};
inline constexpr Color bad{0.92f, 0.26f, 0.22f, 1.0f};
inline constexpr Color bannerWarning{0.46f, 0.12f, 0.10f, 0.96f};

}  // namespace content::palette
