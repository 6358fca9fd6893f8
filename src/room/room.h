#pragma once

#include "room/root_field_change.h"
#include "room/state_node.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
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
class Room : public QObject {
    Q_OBJECT
public:
    using FieldHandler = std::function<void(const FieldChange&)>;
    using MessageHandler = std::function<void(const QVariant& payload)>;

    explicit Room(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] virtual QString room_id() const = 0;
    [[nodiscard]] virtual QString session_id() const = 0;
    // The live root record; present from the moment the join completed.
    [[nodiscard]] virtual const StateRecord* state() const = 0;

    // Sends a typed message; there is no reply.
    virtual void send(const QString& type, const QVariantMap& payload = {}) = 0;
    // Asks the server to end the membership; left() follows.
    virtual void leave() = 0;

    // Registers a handler for a field notification key such as "phase:replace"
    // or "entities:add". Keys name fields of the root record.
    void on_field(const QString& key, FieldHandler handler);
    // Registers the handler of one server message type (one per type).
    void on_message(const QString& type, MessageHandler handler);
    // Drops every handler, e.g. when the screen that registered them goes.
    void clear_handlers();

signals:
    // After each applied full state or patch.
    void state_changed();
    void error_raised(int code, const QString& message);
    // After leave(), and also when the server ended the membership.
    void left();

protected:
    void notify_field(const QString& key, const FieldChange& change);
    // Delivers the changes of one applied update, in order, as notifications
    // keyed "<root field name>:replace|add|remove|change"; keys nobody
    // listens to cost nothing.
    void notify_root_changes(const RecordType& root_type,
                             const std::vector<RootFieldChange>& changes);
    void deliver_message(const QString& type, const QVariant& payload);
    [[nodiscard]] bool has_field_handler(const QString& key) const {
        return _field_handlers.contains(key);
    }

private:
    QHash<QString, std::vector<FieldHandler>> _field_handlers;
    QHash<QString, MessageHandler> _message_handlers;
};

} // namespace room
