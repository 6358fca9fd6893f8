#pragma once

#include "room/error/room_error.h"
#include "room/state/root_field_change.h"
#include "room/state/state_node.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace room {

// What a field notification carries: the new and the previous value, and for
// an element of a collection its key or 0-based position.
struct FieldChange {
    QVariant value;
    QVariant previous;
    QVariant key;
};

// A joined room. The Colyseus implementation is one; tests use an in-memory
// room with a hand-built state. Everything is delivered on the main thread;
// field notifications come only after a whole update has been applied.
//
// Rooms are shared (RoomHolder, the match screen) and made with make(). Any
// holder may let go of a room from inside one of the room's own signals or
// handlers: when the last one does, the room finishes that delivery and goes
// afterwards, and nothing it owns is touched once it has been let go.
class Room : public QObject {
    Q_OBJECT
public:
    using FieldHandler = std::function<void(const FieldChange&)>;
    using MessageHandler = std::function<void(const QVariant& payload)>;

    explicit Room(QObject* parent = nullptr) : QObject(parent) {}

    // Makes a room held by shared pointers whose last release goes through
    // release(), so that the room decides when and how it is deleted.
    template <typename RoomType, typename... Args>
    [[nodiscard]] static std::shared_ptr<RoomType> make(Args&&... args) {
        return std::shared_ptr<RoomType>(
            new RoomType(std::forward<Args>(args)...),
            [](RoomType* room) { static_cast<Room*>(room)->release(); });
    }

    [[nodiscard]] virtual QString room_id() const = 0;
    [[nodiscard]] virtual QString session_id() const = 0;
    // The live root record; present from the moment the join completed.
    [[nodiscard]] virtual const StateRecord* state() const = 0;

    // Sends a typed message; there is no reply.
    virtual void send(const QString& type, const QVariantMap& payload = {}) = 0;
    // Asks the server to end the membership; left() follows.
    virtual void leave() = 0;

    // The latest token with which this session can take its seat again, for
    // a rejoin after the program stopped; empty where there is none.
    [[nodiscard]] virtual QString reconnection_token() const { return {}; }
    // The latest measured round trip to the server; none before the first.
    [[nodiscard]] virtual std::optional<int> latency_ms() const { return std::nullopt; }
    // Whether the room is winning back a lost connection right now.
    [[nodiscard]] virtual bool is_reconnecting() const { return false; }
    // Why the membership ended when the player did not ask for it (a kick,
    // a connection that could not be won back); none after leave() or while
    // the membership lasts.
    [[nodiscard]] virtual std::optional<RoomError> leave_reason() const { return std::nullopt; }

    // Registers a handler for a field notification key such as "phase:replace"
    // or "entities:add". Keys name fields of the root record.
    void on_field(const QString& key, FieldHandler handler);
    // Registers the handler of one server message type (one per type).
    // Messages of that type that came before any handler did are delivered
    // to it from the event loop, in the order they came.
    void on_message(const QString& type, MessageHandler handler);

    // How many messages without a handler a room keeps; beyond it the oldest
    // is dropped, so that a server cannot grow the queue without end.
    static constexpr qsizetype MAX_KEPT_MESSAGES = 256;
    // Drops every handler, e.g. when the screen that registered them goes.
    void clear_handlers();

    // Whether the field notifications of one applied update are being
    // delivered right now; state_changed() follows them. A listener that only
    // needs to know that something changed can wait for that event.
    [[nodiscard]] bool is_delivering_update() const { return _update_depth > 0; }

signals:
    // After each applied full state or patch.
    void state_changed();
    // A fault of the joined room; the player reads player_sentence(error).
    void error_raised(const room::RoomError& error);
    // After leave(), and also when the server ended the membership or the
    // room gave up winning back a lost connection.
    void left();
    // The connection was lost and the room is trying to win it back; attempt
    // counts from 1. Messages sent meanwhile wait (the latest few).
    void reconnecting(int attempt);
    // The connection is back in the same seat; the state was rebuilt and its
    // real differences notified.
    void reconnected();
    // A new round trip measurement, in milliseconds.
    void latency_changed(int latency_ms);
    // reconnection_token() has a new value (after each join and reconnection).
    void reconnection_token_changed();

protected:
    // Marks the room's own delivery of a signal or handler: a room released
    // inside it is deleted only once the outermost delivery is over.
    class DeliveryScope {
    public:
        explicit DeliveryScope(Room& room) : _room(room) { ++_room._delivery_depth; }
        ~DeliveryScope() { --_room._delivery_depth; }
        DeliveryScope(const DeliveryScope&) = delete;
        DeliveryScope& operator=(const DeliveryScope&) = delete;

    private:
        Room& _room;
    };

    [[nodiscard]] bool is_delivering() const { return _delivery_depth > 0; }

    // Marks the notifications of one applied update (see is_delivering_update);
    // the room emits state_changed() after it closes.
    class UpdateDelivery {
    public:
        explicit UpdateDelivery(Room& room) : _room(room) { ++_room._update_depth; }
        ~UpdateDelivery() { --_room._update_depth; }
        UpdateDelivery(const UpdateDelivery&) = delete;
        UpdateDelivery& operator=(const UpdateDelivery&) = delete;

    private:
        Room& _room;
    };
    // Whether the last shared holder has let go of the room.
    [[nodiscard]] bool is_released() const { return _released; }

    // The last shared holder let go. Nobody hears from the room again: its
    // handlers are dropped and its signals disconnected. The base deletes the
    // room at once, or from the event loop when this happens inside the
    // room's own delivery; an implementation may first finish talking to its
    // server (then it calls finish_release() when done).
    virtual void release();
    // The part of release() that every room does first: nobody hears from
    // the room again.
    void let_go();
    // Deletes a released room, later if it is still inside its delivery.
    // Only the first call counts.
    void finish_release();

    // Logs the error's detail and raises error_raised().
    void raise_error(const RoomError& error);

    void notify_field(const QString& key, const FieldChange& change);
    // Delivers the changes of one applied update, in order, as notifications
    // keyed "<root field name>:replace|add|remove|change", inside an
    // UpdateDelivery; keys nobody listens to cost nothing.
    void notify_root_changes(const RecordType& root_type,
                             const std::vector<RootFieldChange>& changes);
    void deliver_message(const QString& type, const QVariant& payload);
    [[nodiscard]] bool has_field_handler(const QString& key) const {
        return _field_handlers.contains(key);
    }

private:
    using FieldHandlers = std::vector<FieldHandler>;
    // The handlers of each (root field, kind) of one root type, looked up once
    // per registration change rather than once per change: a key nobody
    // listens to costs one index.
    struct DispatchTable {
        const RecordType* root_type = nullptr;
        std::vector<std::shared_ptr<const FieldHandlers>> entries;
    };
    void rebuild_dispatch(const RecordType& root_type);
    // Runs the handlers of one key; the list is shared, so a handler that
    // registers or clears handlers changes the next list, not this one.
    void run_field_handlers(std::shared_ptr<const FieldHandlers> handlers,
                            const FieldChange& change);

private:
    QHash<QString, std::shared_ptr<const FieldHandlers>> _field_handlers;
    DispatchTable _dispatch;
    bool _dispatch_stale = true;
    // Hands kept messages to the handlers registered since.
    void deliver_kept_messages();

    QHash<QString, MessageHandler> _message_handlers;
    struct KeptMessage {
        QString type;
        QVariant payload;
    };
    QList<KeptMessage> _kept_messages;
    bool _kept_delivery_due = false;
    int _delivery_depth = 0;
    int _update_depth = 0;
    bool _released = false;
    bool _deletion_arranged = false;
};

} // namespace room
