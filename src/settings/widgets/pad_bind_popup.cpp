/*
 * Captures one controller button through a shared source. Showing the popup turns capturing on,
 * and hiding it by any route turns it off. A press arrives by signal in _take, which reports it
 * and closes the dialog; rejecting it reports that no button was chosen.
 */
#include "settings/widgets/pad_bind_popup.h"

#include "input/pad_button_source.h"

#include <QPushButton>

namespace settings {

PadBindPopup::PadBindPopup(input::PadButtonSource* source, QWidget* parent)
    : QDialog(parent), _source(source) {
    // The same small window as for keys, asking for a controller button.
    _ui.setupUi(this);
    setWindowTitle(QStringLiteral("设置手柄按键"));
    _ui.PromptLabel->setText(QStringLiteral("请按下手柄上要绑定的按键"));
    _ui.HintLabel->setText(QStringLiteral("任何按键都可以绑定；它原来的动作将不再有手柄按键"));
    connect(_ui.CloseBtn, &QPushButton::clicked, this, &PadBindPopup::reject);
    if (_source != nullptr) {
        connect(_source, &input::PadButtonSource::button_pressed, this, &PadBindPopup::_take);
    }
}

PadBindPopup::~PadBindPopup() {
    // An override of hideEvent no longer runs once the base destructor is reached, so capturing is
    // ended here too.
    if (_source != nullptr) {
        _source->set_capturing(false);
    }
}

void PadBindPopup::popup_centered() {
    adjustSize();
    show();
    if (const QWidget* anchor = parentWidget() != nullptr ? parentWidget()->window() : nullptr) {
        QRect frame = frameGeometry();
        frame.moveCenter(anchor->frameGeometry().center());
        move(frame.topLeft());
    }
    raise();
    activateWindow();
    if (_source != nullptr) {
        _source->set_capturing(true);
    }
}

void PadBindPopup::_take(input::PadButton button) {
    // The connection lasts as long as the popup, so presses that arrive while it is hidden are
    // dropped here.
    if (!isVisible()) {
        return;
    }
    emit pad_button_selected(button);
    accept();
}

void PadBindPopup::reject() {
    // Tested before the base class hides the dialog, so rejecting a hidden popup reports nothing.
    if (isVisible()) {
        emit closed_without_button();
    }
    QDialog::reject();
}

void PadBindPopup::hideEvent(QHideEvent* event) {
    if (_source != nullptr) {
        _source->set_capturing(false);
    }
    QDialog::hideEvent(event);
}

} // namespace settings
