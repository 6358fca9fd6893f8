/*
 * Runs the nickname question from opening to one of two answers. A change of the field's text goes
 * through the length check, confirming sends the trimmed text out with submitted, and giving up
 * ends in cancelled. The window can be opened again and again, so open_for_request first clears
 * what the last request left.
 */
#include "screens/nickname_prompt.h"

#include "settings/settings_manager.h"
#include "settings/text_utils.h"
#include "ui_nickname_prompt.h"

namespace screens {

NicknamePrompt::NicknamePrompt(const settings::SettingsManager* settings, QWidget* parent)
    : QDialog(parent), _ui(std::make_unique<Ui::NicknamePrompt>()) {
    _ui->setupUi(this);
    setWindowModality(Qt::WindowModal);
    if (settings != nullptr) {
        _max_length = settings->get_nickname_max_length();
    }
    // The field's own limit counts UTF-16 units; a character outside the
    // basic plane takes two, so the field allows twice as many and the
    // change check keeps the limit in characters.
    _ui->NicknameEdit->setMaxLength(_max_length * 2);
    connect(_ui->CancelBtn, &QPushButton::clicked, this, &NicknamePrompt::reject);
    // Enter in the field presses ConfirmBtn, the window's default button.
    connect(_ui->ConfirmBtn, &QPushButton::clicked, this, &NicknamePrompt::_confirm);
    connect(_ui->NicknameEdit, &QLineEdit::textChanged, this, &NicknamePrompt::_check_change);
}

NicknamePrompt::~NicknamePrompt() = default;

QLineEdit* NicknamePrompt::line_edit() const {
    return _ui->NicknameEdit;
}

QLabel* NicknamePrompt::error_label() const {
    return _ui->ErrorLabel;
}

void NicknamePrompt::open_for_request() {
    _ui->NicknameEdit->clear();
    _ui->ErrorLabel->clear();
    adjustSize();
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->window()->geometry();
        // move takes the top left corner, so half the window's own size comes off the owner's
        // centre. That size is settled by adjustSize above.
        move(area.center() - rect().center());
    }
    show();
    raise();
    activateWindow();
    _ui->NicknameEdit->setFocus();
}

void NicknamePrompt::reject() {
    // Read before the base call, which hides the window: rejecting a window that is already hidden
    // must not raise cancelled.
    const bool was_open = isVisible();
    QDialog::reject();
    if (was_open) {
        emit cancelled();
    }
}

void NicknamePrompt::_check_change(const QString& text) {
    if (settings::code_point_length(text) > _max_length) {
        const QString cut = settings::first_code_points(text, _max_length);
        // setText raises textChanged and so runs this check again, now with a text within the
        // limit, which ends it. With a limit of 12, 13 characters become 12.
        _ui->NicknameEdit->setText(cut);
        _ui->NicknameEdit->setCursorPosition(static_cast<int>(cut.size()));
    }
    _ui->ErrorLabel->clear();
}

void NicknamePrompt::_confirm() {
    QString nickname = settings::trimmed_text(_ui->NicknameEdit->text());
    if (nickname.isEmpty()) {
        _ui->ErrorLabel->setText(QStringLiteral("昵称不能为空或全为空格"));
        return;
    }
    nickname = settings::first_code_points(nickname, _max_length);
    emit submitted(nickname);
    QDialog::accept();
}

} // namespace screens
