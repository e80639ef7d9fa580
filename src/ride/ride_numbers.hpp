#pragma once
// How the ride shows its numbers and turns the bike's position into a distance.

#include <string>

namespace game::ride {

// The speed the display settles at with nothing held (the pedals' floor).
inline constexpr float kIdleShownSpeed = 40.0f;
// A drop of the bike's speed value in one frame larger than any pedal makes (the
// brake takes 0.09): only a vehicle running into the bike does that.
inline constexpr float kHitSpeedDrop = 0.5f;

// A float in the general format with at most 7 significant digits: 12 shows as "12".
std::string formatNumber(float value);

// The heads-up display's speed: whole km/h, fractions dropped, never below 0 ("150 KM/H").
std::string speedLabel(float speed);
// A ride distance in the missions' unit, whole ("10 KM").
std::string distanceLabel(float distance);

// The ride distance in course units for a bike at `z`: the nearest whole number,
// halves to the even neighbour.
float rideDistance(float z);

}  // namespace game::ride
