#pragma once
// Screen metrics that resource resolution needs.

namespace engine::screen {

// Pixels per design point of the images to prefer (1 by default).
double contentScale();
void setContentScale(double scale);

}  // namespace engine::screen
