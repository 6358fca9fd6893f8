#pragma once

#include "room/seat_count.h"

#include <QWidget>

class QSpinBox;

namespace panel {

// The room host's two settings above the seat list: how many players the
// room holds and how many robots join the match. Values shown from the room
// state never come back as changes; only the host's own steps are raised.
class HostControls final : public QWidget {
    Q_OBJECT
public:
    static constexpr int MAX_CAPACITY = room::SEAT_COUNT;
    static constexpr int MIN_CAPACITY = 2;
    static constexpr int MIN_BOT_COUNT = 1;
    static constexpr int MAX_BOT_COUNT = 8;

    explicit HostControls(QWidget* parent = nullptr);

    // Shows the room's values. The capacity cannot go below the players
    // already seated (nor below two), so a smaller capacity shows that floor.
    void show_values(int capacity, int bot_count, int filled_count);

    [[nodiscard]] QSpinBox& capacity_box() const { return *_capacity; }
    [[nodiscard]] QSpinBox& bot_count_box() const { return *_bot_count; }

signals:
    void capacity_changed(int value);
    void bot_count_changed(int value);

private:
    QSpinBox* _capacity;
    QSpinBox* _bot_count;
};

} // namespace panel
