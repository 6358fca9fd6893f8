#pragma once

class QApplication;

namespace app {

// The program's look: the Fusion style with the style sheet of the screens,
// and the window icon.
void apply_look(QApplication& application);

} // namespace app
