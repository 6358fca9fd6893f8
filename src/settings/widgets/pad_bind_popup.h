#pragma once

#include "input/pad_button.h"
#include "ui_key_bind_popup.h"

#include <QDialog>
#include <QPointer>

namespace input {
class PadButtonSource;
}

namespace settings {

// The key capture popup's twin for a game controller: it waits for one
// button of the controller in use and reports it. Meanwhile the source
// captures the presses, so the menus do not act on them; the popup's close
// control (or Escape on the keyboard) leaves without a button.
class PadBindPopup : public QDialog {
    Q_OBJECT

public:
    // source must outlive the popup or be null (then nothing is taken).
    explicit PadBindPopup(input::PadButtonSource* source, QWidget* parent = nullptr);
    ~PadBindPopup() override;

    // Shows the window over the middle of its parent's window.
    void popup_centered();

signals:
    void pad_button_selected(input::PadButton button);
    void closed_without_button();

public slots:
    void reject() override;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void _take(input::PadButton button);

    Ui::KeyBindPopup _ui;
    QPointer<input::PadButtonSource> _source;
};

} // namespace settings
