#pragma once
// How the ride shows its numbers and turns the bike's position into a distance.

#include <string>

namespace game::ride {

// A float in the general format with at most 7 significant digits: 12 shows as "12".
std::string formatNumber(float value);

// The ride distance in course units for a bike at `z`: the nearest whole number,
// halves to the even neighbour.
float rideDistance(float z);

}  // namespace game::ride
