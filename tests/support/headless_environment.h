#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace test_support {

// Tests run without a display and without a sound card unless the caller
// chose otherwise (e.g. the xcb platform under Xvfb).
inline void use_headless_defaults(bool with_display_platform) {
    if (with_display_platform && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) {
        qputenv("SDL_AUDIODRIVER", "dummy");
    }
}

} // namespace test_support
