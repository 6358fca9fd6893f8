#pragma once

#include "match/view_records.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace match {

// What the match controller asks of the side panel. The panel widget
// implements it; tests use a recording fake. Its upward events (connect,
// ready, leave, capacity and robot count changes) arrive as calls on the
// controller's public slots.
class GameUiView {
public:
    virtual ~GameUiView() = default;

    virtual void set_connect_btn_visible(bool visible) = 0;
    virtual void set_connect_btn_text(const QString& text) = 0;
    virtual void set_connect_btn_disabled(bool disabled) = 0;
    virtual void set_room_info(const QString& room_name, int human_count, int bot_count) = 0;
    virtual void set_host_controls_editable(bool editable) = 0;
    virtual void set_feed_lines(const QStringList& lines) = 0;
    virtual void set_lobby_player_list(const LobbySeatList& seats) = 0;
    virtual void set_defuse_prompt(bool show) = 0;
    virtual void set_entity_list(const FigureListItems& items) = 0;
    // The last measured round trip to the server in milliseconds; none hides
    // the readout (nothing measured yet, or the connection is gone).
    virtual void set_latency_ms(std::optional<int> latency_ms) = 0;
    // While the client tries to win back a lost connection: the number of the
    // attempt under way, counted from 1; none when connected again or given up.
    virtual void set_reconnecting(std::optional<int> attempt) = 0;
};

} // namespace match
