// Mouse buttons as the map tools and the Image Editor code them.
#pragma once

namespace corvane {

inline constexpr int kLeftButton = 0;   // the left button
inline constexpr int kOtherButton = 1;  // any other button

}  // namespace corvane
