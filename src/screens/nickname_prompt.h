#pragma once

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;

namespace Ui {
class NicknamePrompt;
}

namespace settings {
class SettingsManager;
}

namespace screens {

// A small window that asks for the player's nickname. It only checks the text
// and hands it back; storing it is the owner's job. The owner makes it once,
// and for each request empties the field and the error text, focuses the
// field and shows it centred (open_for_request does all of that).
class NicknamePrompt final : public QDialog {
    Q_OBJECT
public:
    static constexpr int DEFAULT_MAX_LENGTH = 12;

    // settings may be null; it gives the longest nickname when present.
    explicit NicknamePrompt(const settings::SettingsManager* settings, QWidget* parent);
    ~NicknamePrompt() override;

    [[nodiscard]] QLineEdit* line_edit() const;
    [[nodiscard]] QLabel* error_label() const;
    [[nodiscard]] int max_length() const { return _max_length; }
    [[nodiscard]] const Ui::NicknamePrompt& ui() const { return *_ui; }

    // Empties the field and the error text, shows the window centred over
    // its owner and gives the field the keyboard focus.
    void open_for_request();

    // The window's close request and Escape cancel, as CancelBtn does.
    void reject() override;

signals:
    // The accepted nickname: trimmed, at most max_length() characters.
    void submitted(const QString& nickname);
    void cancelled();

private:
    void _check_change(const QString& text);
    void _confirm();

    std::unique_ptr<Ui::NicknamePrompt> _ui;
    int _max_length = DEFAULT_MAX_LENGTH;
};

} // namespace screens
