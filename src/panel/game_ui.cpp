#include "panel/game_ui.h"

#include "look/fonts.h"
#include "look/palette.h"
#include "look/style_sheets.h"
#include "panel/connection_readout.h"
#include "panel/host_controls.h"
#include "panel/list_row.h"
#include "panel/panel_card.h"
#include "platform/frame_loop.h"

#include "ui_game_ui.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeySequence>
#include <QScrollBar>

#include <algorithm>

namespace panel {

namespace {

namespace side_panel = look::side_panel;

constexpr int DEFUSE_PROMPT_BORDER_WIDTH = 2;

QString list_title(bool seats) {
    return seats ? QStringLiteral("房间席位") : QStringLiteral("场上角色");
}

void set_text_colour(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, colour);
    widget.setPalette(palette);
    // The palette alone would lose to the program's sheet.
    widget.setStyleSheet(look::own_text_sheet(colour));
}

} // namespace

GameUI::GameUI(QWidget* parent) : QWidget(parent), _ui(std::make_unique<Ui::GameUi>()) {
    _ui->setupUi(this);

    connect(_ui->BackToMenuBtn, &QPushButton::clicked, this, &GameUI::connect_pressed);
    connect(_ui->LeaveBtn, &QPushButton::clicked, this, &GameUI::leave_room_pressed);

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, side_panel::BACKGROUND);
    palette.setColor(QPalette::WindowText, look::theme::TEXT);
    palette.setColor(QPalette::Text, look::theme::TEXT);
    palette.setColor(QPalette::ButtonText, look::theme::TEXT);
    palette.setColor(QPalette::Base, side_panel::INPUT_BASE);
    palette.setColor(QPalette::Button, side_panel::BUTTON);
    setPalette(palette);
    setAutoFillBackground(true);
    setFont(look::ui_font(13));
    _ui->RoomName->setFont(look::ui_font(17, true));
    _ui->ListTitle->setFont(look::ui_font(12, true));
    _ui->FeedTitle->setFont(look::ui_font(12, true));
    _ui->FeedLabel->setFont(look::ui_font(12));
    _ui->DefusePromptLabel->setFont(look::ui_font(14, true));

    _ui->HeaderCard->set_look(side_panel::CARD_FILL);
    _ui->DefusePrompt->set_look(side_panel::DEFUSE_PROMPT_BACKGROUND,
                                side_panel::DEFUSE_PROMPT_BORDER, DEFUSE_PROMPT_BORDER_WIDTH, 4.0);
    set_text_colour(*_ui->DefusePromptLabel, side_panel::DEFUSE_PROMPT_TEXT);
    set_text_colour(*_ui->VsLabel, side_panel::SECONDARY_TEXT);
    set_text_colour(*_ui->ListTitle, side_panel::TITLE_TEXT);
    set_text_colour(*_ui->FeedTitle, side_panel::TITLE_TEXT);
    // The feed sits on a slightly lighter ground than the panel.
    QPalette feed_palette = _ui->FeedContents->palette();
    feed_palette.setColor(QPalette::Window, side_panel::FEED_GROUND);
    _ui->FeedContents->setPalette(feed_palette);
    _ui->DefusePrompt->hide();
    // Until the program names the bound key, the prompt names the default
    // key of "defuse".
    set_defuse_key_name(QKeySequence(Qt::Key_I).toString(QKeySequence::NativeText));

    _ui->LatencyLabel->hide();
    _ui->ReconnectLabel->hide();
    set_text_colour(*_ui->ReconnectLabel, side_panel::RECONNECTING);
}

GameUI::GameUI(platform::FrameLoop& frame_loop, QWidget* parent) : GameUI(parent) {
    set_frame_loop(&frame_loop);
}

GameUI::~GameUI() = default;

void GameUI::set_frame_loop(platform::FrameLoop* frame_loop) {
    _frame_loop = frame_loop;
}

void GameUI::set_defuse_key_name(const QString& key_name) {
    _ui->DefusePromptLabel->setText(QStringLiteral("发现炸弹！按%1键拆弹").arg(key_name));
}

void GameUI::set_connect_btn_visible(bool visible) {
    _ui->BackToMenuBtn->setVisible(visible);
}

void GameUI::set_connect_btn_text(const QString& text) {
    _ui->BackToMenuBtn->setText(text);
}

void GameUI::set_connect_btn_disabled(bool disabled) {
    _ui->BackToMenuBtn->setDisabled(disabled);
}

void GameUI::set_room_info(const QString& room_name, int human_count, int bot_count) {
    _ui->RoomName->setText(room_name.isEmpty() ? QStringLiteral("—") : room_name);
    _ui->VsLabel->setText(QStringLiteral("%1 机器人 vs %2 人类").arg(bot_count).arg(human_count));
}

void GameUI::set_host_controls_editable(bool editable) {
    if (_host_controls) {
        _host_controls->setVisible(editable);
    }
}

void GameUI::set_feed_lines(const QStringList& lines) {
    _feed_lines = lines;
    if (_frame_loop && isVisible()) {
        // The label lays out all its lines whenever its text changes, and a
        // server can change the feed thousands of times a second: the text
        // waits for the frame, where the scroll takes it up.
        _feed_text_pending = true;
    } else {
        _show_feed_text();
    }
    _scroll_feed_to_bottom_next_frame();
}

void GameUI::_show_feed_text() {
    _feed_text_pending = false;
    const QString text = _feed_lines.join(QLatin1Char('\n'));
    if (_ui->FeedLabel->text() != text) {
        _ui->FeedLabel->setText(text);
    }
}

void GameUI::_scroll_feed_to_bottom_next_frame() {
    if (!isVisible()) {
        return;
    }
    if (!_frame_loop) {
        _scroll_feed_to_bottom();
        return;
    }
    // Several refreshes in one frame share one scroll.
    if (_feed_scroll_pending) {
        return;
    }
    _feed_scroll_pending = true;
    _frame_loop->call_next_frame(this, [this] {
        _feed_scroll_pending = false;
        if (_feed_text_pending) {
            _show_feed_text();
        }
        // The screen may have been left or covered in the meantime.
        if (isVisible()) {
            _scroll_feed_to_bottom();
        }
    });
}

void GameUI::_scroll_feed_to_bottom() {
    // The label's new height reaches the scroll bar through posted layout
    // requests, one level of the scroll area after the other; let them land
    // first, or the old maximum would be taken.
    for (int level = 0; level < 3; ++level) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    QScrollBar* bar = _ui->FeedScroll->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void GameUI::set_lobby_player_list(const match::LobbySeatList& seats) {
    const bool is_host =
        !seats.host_session_id.isEmpty() && seats.host_session_id == seats.own_session_id;
    _update_host_controls(is_host, seats.capacity, seats.bot_count, seats.filled_count);
    _ui->ListTitle->setText(list_title(true));
    _show_rows(seat_row_looks(seats, _colour_vision));
}

void GameUI::_update_host_controls(bool is_host, int capacity, int bot_count, int filled_count) {
    if (!is_host) {
        if (_host_controls) {
            _host_controls->hide();
        }
        return;
    }
    if (!_host_controls) {
        _host_controls = new HostControls(this);
        _ui->PanelColumn->insertWidget(_ui->PanelColumn->indexOf(_ui->EntityScroll),
                                       _host_controls);
        connect(_host_controls, &HostControls::capacity_changed, this, &GameUI::capacity_changed);
        connect(_host_controls, &HostControls::bot_count_changed, this, &GameUI::bot_count_changed);
    }
    _host_controls->show();
    _host_controls->show_values(capacity, bot_count, filled_count);
}

void GameUI::set_defuse_prompt(bool show) {
    _ui->DefusePrompt->setVisible(show);
}

void GameUI::set_entity_list(const match::FigureListItems& items) {
    _ui->ListTitle->setText(list_title(false));
    _show_rows(figure_row_looks(items, &_entity_colours, _colour_vision));
}

void GameUI::_show_rows(const QList<RowLook>& looks) {
    // A figure list arrives on every refresh in play. Rebuilding the rows each
    // time would relayout and repaint the whole list for nothing, so rows are
    // kept and only what differs is changed: the list ends up exactly as a
    // fresh build would show it.
    while (_rows.size() > looks.size()) {
        delete _rows.takeLast();
    }
    while (_rows.size() < looks.size()) {
        auto* row = new ListRow(_ui->EntityList);
        // The column ends in a spacer that keeps the rows at the top.
        _ui->EntityListColumn->insertWidget(static_cast<int>(_rows.size()), row);
        // Shown now rather than on the layout's posted show, so the list's
        // height below counts it.
        row->show();
        _rows.append(row);
    }
    for (qsizetype i = 0; i < looks.size(); ++i) {
        _rows[i]->show_look(looks[i]);
    }
    // A short list gives the room it does not need to the feed below.
    _ui->EntityListColumn->invalidate();
    const QMargins frame = _ui->EntityScroll->contentsMargins();
    _ui->EntityScroll->setMaximumHeight(_ui->EntityListColumn->sizeHint().height() + frame.top() +
                                        frame.bottom());
}

void GameUI::set_latency_ms(std::optional<int> latency_ms) {
    if (!latency_ms) {
        _ui->LatencyLabel->hide();
        return;
    }
    _ui->LatencyLabel->setText(latency_text(*latency_ms));
    set_text_colour(*_ui->LatencyLabel, latency_colour(*latency_ms));
    _ui->LatencyLabel->show();
}

void GameUI::set_reconnecting(std::optional<int> attempt) {
    if (!attempt) {
        _ui->ReconnectLabel->hide();
        return;
    }
    _ui->ReconnectLabel->setText(reconnecting_text(*attempt));
    _ui->ReconnectLabel->show();
}

int GameUI::width_beside_map(int screen_width) {
    const auto room = static_cast<int>(screen_width * (1.0 - MAP_MIN_SHARE));
    return std::clamp(room, PANEL_MIN_WIDTH, PANEL_WIDTH);
}

} // namespace panel
