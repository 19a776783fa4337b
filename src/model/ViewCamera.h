// Where the first-person view of a level stands and looks. The preview window
// moves it; the map page draws it while the preview is open.
//
// Position in cell units: cell (c, r) covers c <= x < c + 1, r <= y < r + 1, so
// (c + 0.5, r + 0.5) is its centre. Direction in degrees as the hero direction
// stores them: 0 looks north (up on the map, toward row 0) and angles grow
// clockwise on the map: 90 east, 180 south, 270 west.
#pragma once

#include <cmath>

namespace corvane {

struct ViewCamera {
    double x = 0.5;
    double y = 0.5;
    double degrees = 0;
};

struct ViewVector {
    double x;
    double y;
};

// Unit vector of a direction in degrees (0 north, clockwise).
inline ViewVector ViewDirection(double degrees) {
    const double radians = degrees * 3.14159265358979323846 / 180.0;
    return {std::sin(radians), -std::cos(radians)};
}

// A direction brought into 0 <= degrees < 360.
inline double NormalDegrees(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0) d += 360.0;
    return d >= 360.0 ? 0.0 : d;
}

}  // namespace corvane
