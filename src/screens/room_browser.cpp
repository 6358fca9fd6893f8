/*
 * Drives the lobby: it keeps the room list fresh, gates requests behind a nickname, and turns a
 * successful request into a joined room in the session holder. enter takes the client and starts
 * the first listing; after that the frame signal drives both the refresh timer and the countdown
 * of a rejoin offer. Create, join and quick match pass the nickname check first, and a missing
 * name parks them in _pending_action until the prompt answers. These three and rejoin share
 * _request_waiting, so one runs at a time, and their successes meet in _take_joined_room.
 */
#include "screens/room_browser.h"

#include "platform/frame_loop.h"
#include "platform/log_line.h"
#include "platform/random_source.h"
#include "room/error/room_error.h"
#include "room/pending_result.h"
#include "room/room_holder.h"
#include "room/room_listing.h"
#include "screens/nickname_prompt.h"
#include "screens/room_row_record.h"
#include "settings/rejoin_ticket.h"
#include "settings/settings_manager.h"
#include "settings/text_utils.h"
#include "ui_lobby.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace screens {

namespace {

// What the player reads when a join by id fails. A refusal by the server
// (the room is full, locked, gone or its match has begun) reads as the
// room's state; a failure to reach the server at all must not, since the
// room may be fine and the fault is the connection.
QString join_failure_text(const room::RoomError& error) {
    switch (error.code) {
    case room::ErrorCode::Matchmaking:
    case room::ErrorCode::JoinRefused:
        return QStringLiteral("房间已满或已开局，无法加入");
    default:
        return room::player_sentence(error);
    }
}

} // namespace

RoomBrowser::RoomBrowser(const ScreenServices& services, QWidget* parent)
    : Screen(parent), _ui(std::make_unique<Ui::Lobby>()), _services(services) {
    _ui->setupUi(this);
    connect(_ui->CreateBtn, &QPushButton::clicked, this, &RoomBrowser::_on_create_pressed);
    connect(_ui->RefreshBtn, &QPushButton::clicked, this, &RoomBrowser::_on_refresh_pressed);
    connect(_ui->QuickMatchBtn, &QPushButton::clicked, this, &RoomBrowser::_on_quick_match_pressed);
    connect(_ui->BackBtn, &QPushButton::clicked, this, &RoomBrowser::back_pressed);
    connect(_ui->RejoinBtn, &QPushButton::clicked, this, &RoomBrowser::_on_rejoin_pressed);
    _ui->PlayerSpin->setRange(PLAYER_MIN, PLAYER_MAX);
    _ui->PlayerSpin->setValue(PLAYER_MIN);
    _ui->BotSpin->setRange(BOT_MIN, BOT_MAX);
    _ui->BotSpin->setValue(BOT_DEFAULT);
    // The field's own limit counts UTF-16 units, where a character outside
    // the basic plane takes two; the change check keeps the limit in
    // characters, as the server counts them.
    _ui->RoomNameEdit->setMaxLength(ROOM_NAME_MAX_LENGTH * 2);
    _ui->RoomNameHint->setText(QStringLiteral("最多 %1 个字").arg(ROOM_NAME_MAX_LENGTH));
    connect(_ui->RoomNameEdit, &QLineEdit::textChanged, this, &RoomBrowser::_limit_room_name);
    _list_rows = new RoomListRows(*_ui->RoomList, *_ui->RoomListLayout);
    connect(_list_rows, &RoomListRows::join_pressed, this, &RoomBrowser::_on_join_pressed);
    // New rows bring new join buttons, which have to be put into the tab order between RefreshBtn
    // and BackBtn.
    connect(_list_rows, &RoomListRows::rows_made, this, &RoomBrowser::_update_focus_order);
    set_default_button(_ui->CreateBtn);
    set_back_button(_ui->BackBtn);
    set_first_focus(_ui->RoomNameEdit);
}

RoomBrowser::~RoomBrowser() = default;

NicknamePrompt* RoomBrowser::nickname_popup() const {
    return _nickname_popup;
}

void RoomBrowser::enter() {
    // The screen holds its own share of the client, so the client stays alive for the listings and
    // requests started here.
    _client = _services.holder.client;
    if (_client == nullptr) {
        emit back_pressed();
        return;
    }
    // Connected after the client check, so a screen that leads straight back does not get frames.
    connect(&_services.frame_loop, &platform::FrameLoop::frame, this, &RoomBrowser::_on_frame);

    // The services may supply their own random source; without one the platform's is used.
    auto random = _services.make_random ? _services.make_random()
                                        : std::make_unique<platform::RandomSource>();
    _placeholder_name =
        QStringLiteral("房间#%1").arg(random->range(1000, 9999), 4, 10, QLatin1Char('0'));
    _ui->RoomNameEdit->setPlaceholderText(_placeholder_name);
    // The made-up name is both placeholder and starting text. A name already in the field is kept,
    // and if the player empties the field, _create falls back to the placeholder.
    if (_ui->RoomNameEdit->text().isEmpty()) {
        _ui->RoomNameEdit->setText(_placeholder_name);
    }

    if (_services.settings != nullptr && _services.settings->has_unsaved_nickname()) {
        _show_save_notice(QString::fromUtf8(settings::SettingsManager::UNSAVED_NICKNAME_NOTICE));
    }
    if (_has_nickname()) {
        _show_welcome(_nickname());
    } else {
        _set_status(QStringLiteral("请设置昵称"));
    }
    // Zero means that no automatic refresh is running. _show_listing starts the timer when the
    // first listing completes, so a slow first answer is not chased by further listings.
    _list_refresh_timer = 0.0;
    _start_listing();
    _ui->QuickMatchRow->setVisible(_services.debug_build);
    if (!_has_nickname()) {
        _start_pending_action(PendingAction::LobbyEnter);
    }
    _offer_rejoin();
}

void RoomBrowser::_offer_rejoin() {
    if (_services.rejoin_ticket == nullptr) {
        return;
    }
    _rejoin_entry = _services.rejoin_ticket->load();
    if (!_rejoin_entry) {
        return;
    }
    // The player has already chosen to go back, so the seat check and the offer with its countdown
    // are skipped.
    if (_rejoin_on_entry) {
        _on_rejoin_pressed();
        return;
    }
    await_result(
        _client->check_seat_kept(_rejoin_entry->room_id, _rejoin_entry->reconnection_token),
        [this](const room::PendingResult& result) {
            if (result.state() != room::PendingResult::State::Success) {
                _forget_rejoin(QStringLiteral("上次的房间已不再为你保留座位"));
                return;
            }
            // Set before the call below, which returns early without it. Calling it here shows the
            // offer at once instead of at the next frame.
            _rejoin_offered = true;
            _update_rejoin_countdown();
        });
}

void RoomBrowser::_update_rejoin_countdown() {
    if (!_rejoin_offered || !_rejoin_entry) {
        return;
    }
    const std::int64_t left = _services.rejoin_ticket->seat_ms_left(*_rejoin_entry);
    if (left <= 0) {
        _forget_rejoin(QStringLiteral("上次的房间已不再为你保留座位"));
        return;
    }
    // Rounds up to whole seconds: 1 ms and 1000 ms both read as 1, 1001 ms as 2. The line can thus
    // never say 0, since the check above has already dealt with a time that has run out.
    const QString text =
        QStringLiteral("上次的房间还为你保留着座位（座位还保留 %1 秒）").arg((left + 999) / 1000);
    // This runs on every frame, but the text changes about once a second; the labels and the
    // button are left alone in between.
    if (_ui->RejoinText->text() != text) {
        _show_rejoin(text, true);
    }
}

void RoomBrowser::_on_rejoin_pressed() {
    if (!_rejoin_entry || _services.root_type == nullptr || _request_waiting) {
        return;
    }
    // Stops the countdown, which would otherwise replace the text below with the offer again at
    // the next frame.
    _rejoin_offered = false;
    _show_rejoin(QStringLiteral("重新加入中…"), true);
    // Comes after _show_rejoin, which enables RejoinBtn while no request waits; this call then
    // disables it along with the others.
    _set_request_waiting(true);
    await_join_result(_client->rejoin(*_services.root_type, _rejoin_entry->room_id,
                                      _rejoin_entry->reconnection_token),
                      [this](const room::PendingResult& result) {
                          if (result.state() != room::PendingResult::State::Success) {
                              _set_request_waiting(false);
                              // The entry is dropped after a failed attempt, so RejoinBtn goes
                              // away and the reason stays readable in the box.
                              _forget_rejoin(QStringLiteral("无法重新加入上次的房间：%1")
                                                 .arg(room::player_sentence(result.error())));
                              return;
                          }
                          _take_joined_room(result);
                      });
}

void RoomBrowser::_forget_rejoin(const QString& text) {
    _rejoin_entry.reset();
    _rejoin_offered = false;
    // The ticket service is not null here: callers get this far with an entry, and an entry comes
    // from that service. Whether the clearing worked is not reported to the player.
    static_cast<void>(_services.rejoin_ticket->clear());
    _show_rejoin(text, false);
}

void RoomBrowser::_show_rejoin(const QString& text, bool offered) {
    _ui->RejoinText->setText(text);
    _ui->RejoinBtn->setVisible(offered);
    // The seat check can answer while a create or join is waiting. The offer then shows with its
    // button disabled, and _set_request_waiting enables it if that request fails.
    _ui->RejoinBtn->setEnabled(offered && !_request_waiting);
    _ui->RejoinBox->show();
}

bool RoomBrowser::_has_nickname() const {
    // Without a settings manager there is never a configured nickname, so create, join and quick
    // match ask each time and go on with the answer without storing it.
    return _services.settings != nullptr && _services.settings->has_player_nickname_configured();
}

QString RoomBrowser::_nickname() const {
    return _services.settings != nullptr ? _services.settings->get_player_nickname()
                                         : QStringLiteral("玩家");
}

QVariantMap RoomBrowser::_join_options() const {
    QVariantMap options;
    // Without settings the options stay empty, and the request goes out without a player_id.
    if (_services.settings != nullptr) {
        options.insert(QStringLiteral("player_id"), _services.settings->get_player_id());
    }
    return options;
}

void RoomBrowser::_set_status(const QString& text) {
    _ui->Status->setText(text);
}

void RoomBrowser::_show_save_notice(const QString& text) {
    _ui->SaveNotice->setText(text);
    _ui->SaveNotice->show();
}

void RoomBrowser::_show_welcome(const QString& nickname) {
    _set_status(QStringLiteral("欢迎你：%1").arg(settings::one_line_text(nickname)));
}

void RoomBrowser::_limit_room_name(const QString& text) {
    if (settings::code_point_length(text) > ROOM_NAME_MAX_LENGTH) {
        const QString cut = settings::first_code_points(text, ROOM_NAME_MAX_LENGTH);
        // Setting the text raises textChanged and runs this check again with the cut text, which
        // is within the limit, so it ends there. The cursor is then put at the end of what is
        // left.
        _ui->RoomNameEdit->setText(cut);
        _ui->RoomNameEdit->setCursorPosition(static_cast<int>(cut.size()));
    }
}

// Listing ------------------------------------------------------------------

void RoomBrowser::_on_frame(double delta_sec) {
    // Placed before the early return, so that the offer counts down even while the first listing
    // is still on its way and the refresh timer stands at zero.
    _update_rejoin_countdown();
    if (_client == nullptr || _list_refresh_timer <= 0.0) {
        return;
    }
    _list_refresh_timer -= delta_sec;
    if (_list_refresh_timer <= 0.0) {
        // Counted from the start of one listing to the start of the next,
        // whether or not the previous one has completed.
        _list_refresh_timer = LIST_REFRESH_SEC;
        _start_listing();
    }
}

void RoomBrowser::_start_listing(std::function<void()> on_done) {
    // Taken when the listing starts, not when it completes, so that _show_listing can tell which
    // of two answers is the newer. The first serial is 1, above the starting 0 of
    // _newest_listing_shown.
    const quint64 serial = ++_listings_started;
    await_result(_client->list_rooms(QString::fromLatin1(ROOM_NAME)),
                 [this, serial, on_done = std::move(on_done)](const room::PendingResult& result) {
                     _show_listing(serial, result);
                     // Runs even when _show_listing passed over an outdated answer; otherwise
                     // RefreshBtn could stay disabled.
                     if (on_done) {
                         on_done();
                     }
                 });
}

void RoomBrowser::_show_listing(quint64 serial, const room::PendingResult& result) {
    // The automatic refresh starts once the first listing has completed.
    if (_list_refresh_timer <= 0.0 && _client != nullptr) {
        _list_refresh_timer = LIST_REFRESH_SEC;
    }
    // A slow listing that completes after a newer one knows less than what
    // is shown: a room it lists may be gone, one it lacks may be new.
    if (serial < _newest_listing_shown) {
        // If listing 5 completes before listing 4, the newest shown is 5, and 4 is dropped when it
        // arrives. This holds for a late failure too, which then leaves the status line alone.
        return;
    }
    _newest_listing_shown = serial;
    if (result.state() == room::PendingResult::State::Success) {
        _list_rows->show_rows(room_row_records(result.listings(), result.listings_left_out(),
                                               room::LISTING_KEPT_MAX));
        _end_listing_failure();
        return;
    }
    // A failed refresh leaves the rooms of the last good listing in place;
    // the status line says why the list did not change.
    if (_list_rows->header_row() == nullptr) {
        // Nothing has been shown yet, so there are no rooms to keep; an empty list is shown
        // instead.
        _list_rows->show_rows({});
    }
    _show_listing_failure(result.error());
}

void RoomBrowser::_show_listing_failure(const room::RoomError& error) {
    // A second failure in a row finds the first one's text in the status line. Saving that as the
    // earlier status would make a later success put back an error, so the text saved at the first
    // failure is kept.
    const bool already_shown =
        !_listing_failure_text.isEmpty() && _ui->Status->text() == _listing_failure_text;
    if (!already_shown) {
        _status_before_listing_failure = _ui->Status->text();
    }
    _listing_failure_text =
        QStringLiteral("刷新房间列表失败：%1").arg(room::player_sentence(error));
    _set_status(_listing_failure_text);
}

void RoomBrowser::_end_listing_failure() {
    // Puts the old text back just when the failure still shows. If a request has since written its
    // own status, such as 创建房间中…, that newer text stays.
    if (!_listing_failure_text.isEmpty() && _ui->Status->text() == _listing_failure_text) {
        _set_status(_status_before_listing_failure);
    }
    _listing_failure_text.clear();
    _status_before_listing_failure.clear();
}

void RoomBrowser::_update_focus_order() {
    // Keeps the focus order: the list's buttons come after RefreshBtn. Rows
    // are made once and reused, so this runs only when rows were made.
    QWidget* previous = _ui->RefreshBtn;
    // Each button is chained to the one before it: with two rows the order is RefreshBtn, first
    // join, second join, BackBtn.
    for (const RoomRow& row : _list_rows->all_rows()) {
        setTabOrder(previous, row.join);
        previous = row.join;
    }
    setTabOrder(previous, _ui->BackBtn);
}

void RoomBrowser::_on_refresh_pressed() {
    if (_client == nullptr) {
        return;
    }
    // Disabled until this listing completes, with or without success, so repeated presses do not
    // pile up listings. The automatic refresh goes on meanwhile.
    _ui->RefreshBtn->setEnabled(false);
    _start_listing([this] { _ui->RefreshBtn->setEnabled(true); });
}

// Nickname gating ----------------------------------------------------------

void RoomBrowser::_on_create_pressed() {
    if (_client == nullptr) {
        return;
    }
    if (!_has_nickname()) {
        _start_pending_action(PendingAction::Create);
        return;
    }
    _create();
}

void RoomBrowser::_on_join_pressed(const QString& room_id) {
    if (_client == nullptr) {
        return;
    }
    if (!_has_nickname()) {
        _start_pending_action(PendingAction::Join, room_id);
        return;
    }
    _join(room_id);
}

void RoomBrowser::_on_quick_match_pressed() {
    if (_client == nullptr) {
        return;
    }
    if (!_has_nickname()) {
        _start_pending_action(PendingAction::QuickMatch);
        return;
    }
    _quick_match();
}

void RoomBrowser::_start_pending_action(PendingAction action, const QString& room_id) {
    _pending_action = action;
    // A room id is kept for Join alone; for the other actions it is emptied, so no id from an
    // earlier join is left over.
    _pending_join_room_id = action == PendingAction::Join ? room_id : QString();
    // The prompt is made at first need and then reused, which also means that its signals are
    // connected once and an answer arrives once.
    if (_nickname_popup == nullptr) {
        _nickname_popup = new NicknamePrompt(_services.settings, this);
        connect(_nickname_popup, &NicknamePrompt::submitted, this,
                &RoomBrowser::_on_nickname_submitted);
        connect(_nickname_popup, &NicknamePrompt::cancelled, this,
                &RoomBrowser::_on_nickname_cancelled);
    }
    _nickname_popup->open_for_request();
}

void RoomBrowser::_on_nickname_submitted(const QString& nickname) {
    if (is_released()) {
        return;
    }
    if (_services.settings != nullptr) {
        _services.settings->set_player_nickname(nickname);
        const int code = _services.settings->save_and_log_failure(
            settings::SettingsManager::SAVE_NICKNAME_FAILED);
        if (code != 0) {
            // The player goes on under the new name; the line says that it
            // lasts only for this run.
            _show_save_notice(QStringLiteral("昵称未能保存：%1")
                                  .arg(settings::save_failure_sentence(
                                      static_cast<settings::ConfigError>(code))));
        }
    }
    // Both fields are emptied before the action runs, so the request starts with nothing pending
    // and the same answer cannot trigger it twice. The room id is moved to a local because _join
    // still needs it.
    const PendingAction action = std::exchange(_pending_action, PendingAction::None);
    const QString room_id = std::exchange(_pending_join_room_id, QString());
    switch (action) {
    case PendingAction::Create:
        _create();
        break;
    case PendingAction::Join:
        _join(room_id);
        break;
    case PendingAction::QuickMatch:
        _quick_match();
        break;
    case PendingAction::LobbyEnter:
        // The name was asked for on entry and not for a request, so there is nothing to carry on
        // with but the greeting. The other actions write their own progress to the status line.
        _show_welcome(nickname);
        break;
    case PendingAction::None:
        break;
    }
}

void RoomBrowser::_on_nickname_cancelled() {
    if (is_released()) {
        return;
    }
    // Cancelling drops the request that asked for the name; the player has to press its button
    // again.
    _pending_action = PendingAction::None;
    _pending_join_room_id.clear();
    _show_welcome(_nickname());
}

// Requests -----------------------------------------------------------------

void RoomBrowser::_set_request_waiting(bool waiting) {
    _request_waiting = waiting;
    _ui->CreateBtn->setEnabled(!waiting);
    _ui->QuickMatchBtn->setEnabled(!waiting);
    // RejoinBtn comes back just while an offer stands. After a failed rejoin _rejoin_offered is
    // already false, so it stays disabled when the others return.
    _ui->RejoinBtn->setEnabled(!waiting && _rejoin_offered);
    _list_rows->set_joining_allowed(!waiting);
}

void RoomBrowser::_create() {
    if (_request_waiting) {
        return;
    }
    QString name = settings::trimmed_text(_ui->RoomNameEdit->text());
    if (name.isEmpty()) {
        name = _placeholder_name;
    }
    const int raw_players = _ui->PlayerSpin->value();
    // The value sent is held to the limits here as well, whatever the field gives; the log line
    // shows the raw value beside it.
    const int players = std::clamp(raw_players, PLAYER_MIN, PLAYER_MAX);
    const int bots = std::clamp(_ui->BotSpin->value(), BOT_MIN, BOT_MAX);
    platform::log_line(QStringLiteral("[Lobby] 创建房间: player_spin.value=%1 players=%2 bots=%3")
                           .arg(raw_players)
                           .arg(players)
                           .arg(bots));
    _set_status(QStringLiteral("创建房间中…"));
    // Checked before the request is marked as waiting, so this early return leaves the buttons
    // usable.
    if (_services.root_type == nullptr) {
        _set_status(QStringLiteral("错误：无法加载 schema"));
        return;
    }
    _set_request_waiting(true);
    QVariantMap options;
    options.insert(QStringLiteral("mode"), QStringLiteral("custom"));
    options.insert(QStringLiteral("roomName"), name);
    options.insert(QStringLiteral("maxClients"), players);
    options.insert(QStringLiteral("botCount"), bots);
    // Merges the player's options into the room's own; with a settings manager this adds
    // player_id.
    options.insert(_join_options());
    platform::log_line(QStringLiteral("[Lobby] 发送 options: maxClients=%1").arg(players));
    await_join_result(
        _client->create_room(*_services.root_type, QString::fromLatin1(ROOM_NAME), options),
        [this](const room::PendingResult& result) {
            if (result.state() != room::PendingResult::State::Success) {
                _set_status(QStringLiteral("创建失败: %1").arg(result.error_text()));
                // Done on failure alone, so that the player can try again. After a success the
                // waiting state stays set, and no second request can start while the screen is
                // being left.
                _set_request_waiting(false);
                return;
            }
            _take_joined_room(result);
        });
}

void RoomBrowser::_join(const QString& room_id) {
    if (_request_waiting) {
        return;
    }
    _set_status(QStringLiteral("加入房间中…"));
    if (_services.root_type == nullptr) {
        _set_status(QStringLiteral("错误：无法加载 schema"));
        return;
    }
    _set_request_waiting(true);
    await_join_result(_client->join_by_id(*_services.root_type, room_id, _join_options()),
                      [this](const room::PendingResult& result) {
                          if (result.state() != room::PendingResult::State::Success) {
                              // Uses the wording that tells a refusal by the server from a failed
                              // connection, unlike create and quick match, which show the error's
                              // own text.
                              _set_status(join_failure_text(result.error()));
                              _set_request_waiting(false);
                              return;
                          }
                          _take_joined_room(result);
                      });
}

void RoomBrowser::_quick_match() {
    if (_request_waiting) {
        return;
    }
    _set_status(QStringLiteral("快速匹配中…"));
    if (_services.root_type == nullptr) {
        _set_status(QStringLiteral("错误：无法加载 schema"));
        return;
    }
    _set_request_waiting(true);
    QVariantMap options = _join_options();
    // Sets the request apart from _create, which sends "custom". No room name or seat and bot
    // counts go along, so the fields on the screen have no effect on a quick match.
    options.insert(QStringLiteral("mode"), QStringLiteral("quick"));
    await_join_result(
        _client->join_or_create(*_services.root_type, QString::fromLatin1(ROOM_NAME), options),
        [this](const room::PendingResult& result) {
            if (result.state() != room::PendingResult::State::Success) {
                _set_status(QStringLiteral("快速匹配失败: %1").arg(result.error_text()));
                _set_request_waiting(false);
                return;
            }
            _take_joined_room(result);
        });
}

void RoomBrowser::_take_joined_room(const room::PendingResult& result) {
    // The holder is filled before the signal, because whoever handles room_joined must find both
    // the client and the room there.
    _services.holder.client = _client;
    _services.holder.room = result.joined_room();
    emit room_joined();
}

} // namespace screens
