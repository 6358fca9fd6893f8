/*
 * Builds two captioned spin boxes and keeps the shown numbers in the boxes themselves, with no
 * second copy. Steps in a box go out through the signal-to-signal connections made in the
 * constructor. Numbers from the room come in through show_values, which blocks each box's signals
 * while it writes, so a refresh is not mistaken for a change by the player.
 */
#include "panel/host_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace panel {

namespace {

constexpr int ROW_SPACING = 4;
constexpr int LABEL_BOX_SPACING = 6;

QSpinBox* make_box(int minimum, int maximum, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setRange(minimum, maximum);
    box->setSingleStep(1);
    // The keyboard belongs to the figure on the map; the boxes change by
    // their arrows and the wheel only.
    box->setFocusPolicy(Qt::NoFocus);
    box->setButtonSymbols(QAbstractSpinBox::PlusMinus);
    box->setAlignment(Qt::AlignCenter);
    box->setMinimumWidth(84);
    return box;
}

void add_row(QVBoxLayout& column, const QString& caption, QSpinBox* box, QWidget* parent) {
    auto* row = new QHBoxLayout();
    row->setSpacing(LABEL_BOX_SPACING);
    auto* label = new QLabel(caption, parent);
    label->setTextFormat(Qt::PlainText);
    row->addWidget(label, 1);
    row->addWidget(box);
    column.addLayout(row);
}

} // namespace

// The capacity box starts at 0 with a floor of 0; the first show_values call sets the real floor.
HostControls::HostControls(QWidget* parent)
    : QWidget(parent), _capacity(make_box(0, MAX_CAPACITY, this)),
      _bot_count(make_box(MIN_BOT_COUNT, MAX_BOT_COUNT, this)) {
    setObjectName(QStringLiteral("HostControls"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 6, 10, 6);
    column->setSpacing(ROW_SPACING);
    add_row(*column, QStringLiteral("容纳人数"), _capacity, this);
    add_row(*column, QStringLiteral("机器人数"), _bot_count, this);

    connect(_capacity, &QSpinBox::valueChanged, this, &HostControls::capacity_changed);
    connect(_bot_count, &QSpinBox::valueChanged, this, &HostControls::bot_count_changed);
}

void HostControls::show_values(int capacity, int bot_count, int filled_count) {
    {
        // Raising the minimum can itself change the value, so the blocker has to stand before
        // setMinimum, not just before setValue.
        const QSignalBlocker blocker(_capacity);
        // More seated players than seats cannot happen, but must not lift the
        // floor above the ceiling either.
        const int minimum = std::min(std::max(MIN_CAPACITY, filled_count), MAX_CAPACITY);
        _capacity->setMinimum(minimum);
        // With capacity 3 and 5 players seated, the floor is 5 and the box shows 5.
        _capacity->setValue(std::clamp(capacity, minimum, MAX_CAPACITY));
    }
    {
        const QSignalBlocker blocker(_bot_count);
        // The box's range clamps this: a bot_count of 0 shows as 1.
        _bot_count->setValue(bot_count);
    }
}

} // namespace panel
