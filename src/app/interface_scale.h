#pragma once

namespace app {

// Scales the whole interface (the screens, the panels and the map with its
// figures, rings and tags) by percent through Qt's own scale factor, unless
// the user's environment already sets one. Call before the application
// object exists: Qt reads the factor when its window system starts.
void apply_interface_scale(int percent);

} // namespace app
