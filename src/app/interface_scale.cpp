/*
 * Turns a percentage into Qt's scale-factor environment variable, so 125 becomes "1.25", while 100
 * writes nothing.
 */
#include "app/interface_scale.h"

#include <QByteArray>
#include <QtGlobal>

namespace app {

void apply_interface_scale(int percent) {
    if (percent == 100 || qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        return;
    }
    qputenv("QT_SCALE_FACTOR", QByteArray::number(percent / 100.0));
}

} // namespace app
