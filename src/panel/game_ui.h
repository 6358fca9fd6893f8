#pragma once

#include "look/colour_vision.h"
#include "look/entity_colour.h"
#include "match/game_ui_view.h"
#include "panel/row_look.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace Ui {
class GameUi;
}

namespace platform {
class FrameLoop;
}

namespace panel {

class HostControls;
class ListRow;

// The side panel of the match screen: the room's name and head count, one
// list that holds the lobby's eight seats or the figures in play, the host's
// settings, the event feed, the defuse prompt and two buttons. It keeps no
// game state: the match controller hands it ready-made values on every
// refresh, and the panel raises the player's presses as signals.
class GameUI final : public QWidget, public match::GameUiView {
    Q_OBJECT
public:
    // The colours that tell seat and row states apart, from the next list on.
    void set_colour_vision(look::ColourVision vision) { _colour_vision = vision; }

    // The width the match screen gives the panel beside the map, when the
    // window has room for it.
    static constexpr int PANEL_WIDTH = 300;
    // On a narrow window the panel gives way, so that the map keeps at
    // least MAP_MIN_SHARE of the width, down to PANEL_MIN_WIDTH.
    static constexpr int PANEL_MIN_WIDTH = 150;
    static constexpr double MAP_MIN_SHARE = 0.6;
    [[nodiscard]] static int width_beside_map(int screen_width);

    // The frame loop times the feed's scroll to the next frame; a panel made
    // from a layout gets it through set_frame_loop.
    explicit GameUI(QWidget* parent = nullptr);
    explicit GameUI(platform::FrameLoop& frame_loop, QWidget* parent = nullptr);
    ~GameUI() override;

    void set_frame_loop(platform::FrameLoop* frame_loop);
    // The name of the key bound to "defuse", filled into the defuse prompt.
    void set_defuse_key_name(const QString& key_name);

    void set_connect_btn_visible(bool visible) override;
    void set_connect_btn_text(const QString& text) override;
    void set_connect_btn_disabled(bool disabled) override;
    void set_room_info(const QString& room_name, int human_count, int bot_count) override;
    void set_host_controls_editable(bool editable) override;
    void set_feed_lines(const QStringList& lines) override;
    void set_lobby_player_list(const match::LobbySeatList& seats) override;
    void set_defuse_prompt(bool show) override;
    void set_entity_list(const match::FigureListItems& items) override;
    void set_latency_ms(std::optional<int> latency_ms) override;
    void set_reconnecting(std::optional<int> attempt) override;

    // The lines last given. A shown panel with a frame loop puts them into
    // its feed at the next frame, with the scroll to the bottom: a burst of
    // changes within one frame costs one layout of the feed's text.
    [[nodiscard]] const QStringList& feed_lines() const { return _feed_lines; }
    // None until the first seat list in which the player is host.
    [[nodiscard]] HostControls* host_controls() const { return _host_controls; }
    [[nodiscard]] int row_count() const { return static_cast<int>(_rows.size()); }
    [[nodiscard]] ListRow* row(int index) const { return _rows.value(index); }

signals:
    void connect_pressed();
    void leave_room_pressed();
    void capacity_changed(int value);
    void bot_count_changed(int value);

private:
    void _update_host_controls(bool is_host, int capacity, int bot_count, int filled_count);
    // Brings the list to these rows, reusing the rows it has.
    void _show_rows(const QList<RowLook>& looks);
    void _scroll_feed_to_bottom_next_frame();
    void _scroll_feed_to_bottom();
    // Puts the feed lines last given into the label.
    void _show_feed_text();

    // The generated layout class stays out of this header, so users of the
    // panel need not see the generated code.
    std::unique_ptr<Ui::GameUi> _ui;
    QPointer<platform::FrameLoop> _frame_loop;
    QStringList _feed_lines;
    HostControls* _host_controls = nullptr;
    QList<ListRow*> _rows;
    look::EntityColourCache _entity_colours;
    bool _feed_scroll_pending = false;
    // Lines given since the label last showed them, waiting for the frame.
    bool _feed_text_pending = false;
    look::ColourVision _colour_vision = look::ColourVision::standard;
};

} // namespace panel
