#include "screens/guide_screen.h"

#include "input/input_util.h"
#include "screens/action_tags.h"
#include "ui_guide.h"

namespace screens {

GuideScreen::GuideScreen(const input::InputActionMap* action_map, QWidget* parent)
    : Screen(parent), _ui(std::make_unique<Ui::Guide>()) {
    _ui->setupUi(this);
    const auto key_name = [action_map](const QString& action) {
        return action_map != nullptr ? input::InputUtil::get_action_key_label(*action_map, action)
                                     : QStringLiteral("?");
    };
    for (QLabel* label : section_labels()) {
        if (label != nullptr) {
            label->setText(replace_action_tags(label->text(), key_name));
        }
    }
    connect(_ui->BackBtn, &QPushButton::clicked, this, &GuideScreen::back_pressed);
    set_default_button(_ui->BackBtn);
    set_back_button(_ui->BackBtn);
    set_first_focus(_ui->BackBtn);
}

GuideScreen::~GuideScreen() = default;

QList<QLabel*> GuideScreen::section_labels() const {
    return {_ui->GoalSectionContent,     _ui->MoveSectionContent,    _ui->BombSectionContent,
            _ui->DefuseSectionContent,   _ui->OathSectionContent,    _ui->SuspicionSectionContent,
            _ui->DisasterSectionContent, _ui->TipSectionContent,     _ui->GoalSectionTitle,
            _ui->MoveSectionTitle,       _ui->BombSectionTitle,      _ui->DefuseSectionTitle,
            _ui->OathSectionTitle,       _ui->SuspicionSectionTitle, _ui->DisasterSectionTitle,
            _ui->TipSectionTitle};
}

} // namespace screens
