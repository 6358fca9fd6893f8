#pragma once

#include "room/room.h"
#include "room/state/state_tree.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <cstddef>
#include <functional>
#include <optional>

namespace test_support {

// An in-memory joined room whose state the test builds by hand. Like the real
// room it reads absent fields as none and announces a change only when the
// test calls apply(), after the whole change is in place: first the given
// field notifications, then the whole-state change event.
class FakeRoom final : public room::Room {
    Q_OBJECT
public:
    struct SentMessage {
        QString type;
        QVariantMap payload;
    };

    explicit FakeRoom(QString session_id = QStringLiteral("session-me"),
                      QString room_id = QStringLiteral("room-1"));

    // room::Room
    [[nodiscard]] QString room_id() const override { return _room_id; }
    [[nodiscard]] QString session_id() const override { return _session_id; }
    [[nodiscard]] const room::StateRecord* state() const override;
    void send(const QString& type, const QVariantMap& payload) override;
    void leave() override;
    [[nodiscard]] QString reconnection_token() const override { return _reconnection_token; }
    // Stores a new token and announces it, as a join or reconnection does.
    void set_reconnection_token(const QString& token) {
        _reconnection_token = token;
        emit reconnection_token_changed();
    }

    // Runs inside send() after the message is recorded, and inside leave(),
    // as a real room's failure or end can come from inside those calls.
    void set_send_hook(std::function<void(const QString& type)> hook) {
        _send_hook = std::move(hook);
    }
    void set_leave_hook(std::function<void()> hook) { _leave_hook = std::move(hook); }

    // What the client did.
    [[nodiscard]] const QList<SentMessage>& sent() const { return _sent; }
    [[nodiscard]] QList<SentMessage> sent_of_type(const QString& type) const;
    [[nodiscard]] int leave_calls() const { return _leave_calls; }
    void clear_sent() { _sent.clear(); }

    // The server's side.
    void deliver(const QString& type, const QVariant& payload) { deliver_message(type, payload); }
    void end_membership() { emit left(); }
    // Ends the membership unasked, for the given reason (a kick, a
    // connection that could not be won back).
    void end_membership(const room::RoomError& reason) {
        _leave_reason = reason;
        emit left();
    }
    [[nodiscard]] std::optional<room::RoomError> leave_reason() const override {
        return _leave_reason;
    }
    void raise_server_error(int code, const QString& message) {
        raise_error(room::make_error(room::ErrorCode::ServerError, message, code));
    }
    // Makes state() return null, as before a join completed.
    void set_state_present(bool present) { _state_present = present; }

    // Announces the change made since the last call, as one update.
    void apply(const QStringList& notification_keys);
    // Fires one field notification alone, outside any update and without
    // the whole-state event.
    void notify(const QString& key) { notify_field(key, room::FieldChange{}); }

    // Building the state. Values are stored at once and announced by apply().
    static room::StateValue text(const QString& value);
    static room::StateValue number(double value) { return room::StateValue::number(value); }
    static room::StateValue flag(bool value) { return room::StateValue::boolean(value); }

    [[nodiscard]] room::StateRecord& root() { return *_tree.root(); }
    void set_field(std::size_t field, room::StateValue value);
    void clear_field(std::size_t field);

    // entities: a map of GameStateEntity, created on first use.
    room::StateRecord& put_entity(const QString& entity_id);
    void set_entity_field(const QString& entity_id, std::size_t field, room::StateValue value);
    void put_none_entity(const QString& entity_id);
    void remove_entity(const QString& entity_id);
    [[nodiscard]] room::StateMap& entities();

    // humanSlotInfos: a list of HumanSlotInfo.
    room::StateRecord& add_seat(const QString& session_id, const QString& nickname, bool ready);
    room::StateRecord& add_bare_seat();
    void add_none_seat();
    void clear_seats();
    [[nodiscard]] room::StateRecord& seat(std::size_t index);

    // bombs, shelters and resultRows: lists of records.
    room::StateRecord& add_bomb(const QString& placer_id, const QString& target_id);
    room::StateRecord& add_shelter(double x, double y, double radius);
    room::StateRecord& add_result_row();
    void add_none_result_row();

    // killFeed: a list of strings; set_kill_feed replaces the whole list.
    void set_kill_feed(const QStringList& lines);
    void add_kill_line(const QString& line);
    void add_none_kill_line();

    // config: a GameConfig record, created on first use.
    room::StateRecord& config();

    // Any root field as a list or a map, e.g. to give a field a node of the
    // wrong kind; an existing node of the other kind is replaced.
    room::StateList& list_at(std::size_t field) { return _list_field(field); }
    room::StateMap& map_at(std::size_t field);

private:
    room::StateList& _list_field(std::size_t field);
    room::StateRecord& _add_record(std::size_t field, std::string_view type_name);

    QString _session_id;
    QString _room_id;
    QString _reconnection_token;
    std::optional<room::RoomError> _leave_reason;
    room::StateTree _tree;
    bool _state_present = true;
    QList<SentMessage> _sent;
    int _leave_calls = 0;
    std::function<void(const QString& type)> _send_hook;
    std::function<void()> _leave_hook;
};

} // namespace test_support
