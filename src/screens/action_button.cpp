/*
 * Sets a widget property, then unpolishes and repolishes, since Qt does not reapply property
 * selectors on its own.
 */
#include "screens/action_button.h"

#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace screens {

void set_style_property(QWidget& widget, const char* name, const QVariant& value) {
    if (widget.property(name) == value) {
        return;
    }
    widget.setProperty(name, value);
    widget.style()->unpolish(&widget);
    widget.style()->polish(&widget);
}

} // namespace screens
