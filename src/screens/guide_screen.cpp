/*
 * Shows the guide with action tags replaced by the current key names and, when a controller is
 * connected, its buttons. The tagged texts are saved once at construction, and every refill starts
 * from them. _fill_tags runs at construction, on set_pad and whenever the controller connects or
 * disconnects.
 */
#include "screens/guide_screen.h"

#include "input/input_util.h"
#include "input/pad_bindings.h"
#include "input/pad_button_source.h"
#include "screens/action_tags.h"
#include "ui_guide.h"

namespace screens {

GuideScreen::GuideScreen(const input::InputActionMap* action_map, QWidget* parent)
    : Screen(parent), _ui(std::make_unique<Ui::Guide>()), _action_map(action_map) {
    _ui->setupUi(this);
    for (QLabel* label : section_labels()) {
        // Must happen before the first fill, which overwrites the tags. A null label still adds an
        // empty text, so that indices keep matching section_labels().
        _tagged_texts.append(label != nullptr ? label->text() : QString());
    }
    _fill_tags();
    connect(_ui->BackBtn, &QPushButton::clicked, this, &GuideScreen::back_pressed);
    set_default_button(_ui->BackBtn);
    set_back_button(_ui->BackBtn);
    set_first_focus(_ui->BackBtn);
}

GuideScreen::~GuideScreen() = default;

void GuideScreen::set_pad(const input::PadButtonSource* source,
                          const input::PadBindings* bindings) {
    // Stops the former source from triggering refills; that source must therefore still exist when
    // it is replaced.
    if (_pad != nullptr) {
        disconnect(_pad, nullptr, this, nullptr);
    }
    _pad = source;
    _pad_bindings = bindings;
    if (_pad != nullptr) {
        connect(_pad, &input::PadButtonSource::connected_changed, this, &GuideScreen::_fill_tags);
    }
    _fill_tags();
}

void GuideScreen::_fill_tags() {
    // Button names need a source, a live connection and bindings; otherwise only keys are shown.
    const bool pad_connected = _pad != nullptr && _pad->is_connected() && _pad_bindings != nullptr;
    const auto key_name = [this, pad_connected](const QString& action) {
        QString name = _action_map != nullptr
                           ? input::InputUtil::get_action_key_label(*_action_map, action)
                           : QStringLiteral("?");
        if (pad_connected) {
            // An action without a button keeps its key name alone. With key U and button A, the
            // tag becomes "[U（手柄 A）]".
            if (const std::optional<input::PadButton> button = _pad_bindings->button_of(action)) {
                name += QStringLiteral("（手柄 %1）").arg(input::pad_button_name(*button));
            }
        }
        return name;
    };
    const QList<QLabel*> labels = section_labels();
    for (qsizetype i = 0; i < labels.size(); ++i) {
        if (labels[i] != nullptr) {
            // Uses the saved text because the label's own text no longer holds tags after the
            // first fill.
            labels[i]->setText(replace_action_tags(_tagged_texts.value(i), key_name));
        }
    }
}

// The order must be the same on each call, because saved texts are matched to labels by position.
QList<QLabel*> GuideScreen::section_labels() const {
    return {_ui->GoalSectionContent,     _ui->MoveSectionContent,    _ui->BombSectionContent,
            _ui->DefuseSectionContent,   _ui->OathSectionContent,    _ui->SuspicionSectionContent,
            _ui->DisasterSectionContent, _ui->TipSectionContent,     _ui->GoalSectionTitle,
            _ui->MoveSectionTitle,       _ui->BombSectionTitle,      _ui->DefuseSectionTitle,
            _ui->OathSectionTitle,       _ui->SuspicionSectionTitle, _ui->DisasterSectionTitle,
            _ui->TipSectionTitle};
}

} // namespace screens
