/*
 * Keeps the handler registrations of a room, delivers field changes and server messages to them,
 * and decides when a released room is deleted. Field changes go through a table built from the
 * registrations and rebuilt when they change; messages without a handler wait in a queue for one.
 * Handlers may register, clear or release the room while they run, so deliveries hold a
 * DeliveryScope, run copies or shared lists, and check the released flag before going on to the
 * next handler.
 */
#include "room/room.h"

#include <algorithm>

namespace room {

namespace {

// A record or collection as the node itself: handlers read it while the
// tree still holds it.
QVariant to_variant(const StateValue& value) {
    if (value.kind() == StateValue::Kind::Node) {
        return QVariant::fromValue(static_cast<const StateNode*>(value.node_ptr()));
    }
    return value.primitive_variant();
}

// These words are the second half of the keys passed to on_field(), as in "phase:replace", so
// changing one silently cuts off its handlers.
QLatin1String kind_word(RootFieldChange::Kind kind) {
    switch (kind) {
    case RootFieldChange::Kind::Replace:
        return QLatin1String("replace");
    case RootFieldChange::Kind::Add:
        return QLatin1String("add");
    case RootFieldChange::Kind::Remove:
        return QLatin1String("remove");
    case RootFieldChange::Kind::Change:
        return QLatin1String("change");
    }
    return QLatin1String("change");
}

} // namespace

void Room::on_field(const QString& key, FieldHandler handler) {
    // Copy on write: a list being run keeps the handlers it started with.
    auto& slot = _field_handlers[key];
    auto grown = slot ? std::make_shared<FieldHandlers>(*slot) : std::make_shared<FieldHandlers>();
    grown->push_back(std::move(handler));
    slot = std::move(grown);
    // The table holds its own pointer to the old list and would miss the new handler until
    // rebuilt.
    _dispatch_stale = true;
}

void Room::on_message(const QString& type, MessageHandler handler) {
    // A second registration for the same type replaces the first.
    _message_handlers.insert(type, std::move(handler));
    const bool kept = std::any_of(_kept_messages.cbegin(), _kept_messages.cend(),
                                  [&](const KeptMessage& message) { return message.type == type; });
    if (kept && !_kept_delivery_due) {
        // Not from inside the registration: the screen may still be setting up.
        _kept_delivery_due = true;
        QMetaObject::invokeMethod(this, &Room::deliver_kept_messages, Qt::QueuedConnection);
    }
}

void Room::deliver_kept_messages() {
    // Reset before any handler runs, so that a registration made inside one can queue another
    // pass.
    _kept_delivery_due = false;
    const DeliveryScope scope(*this);
    // The index moves only past messages that have no handler, since taking one shifts the rest
    // down. With A, B, A waiting and a handler for A alone, the first A is taken, B is skipped,
    // the second A is taken and B stays. The handler is looked up anew each round because the
    // previous one may have changed the registrations.
    for (qsizetype i = 0; i < _kept_messages.size() && !_released;) {
        const auto it = _message_handlers.constFind(_kept_messages.at(i).type);
        if (it == _message_handlers.cend()) {
            ++i;
            continue;
        }
        const KeptMessage message = _kept_messages.takeAt(i);
        const MessageHandler handler = it.value();
        handler(message.payload);
    }
}

void Room::clear_handlers() {
    _field_handlers.clear();
    _message_handlers.clear();
    // The table shares ownership of the handler lists, so without this mark it would go on calling
    // handlers that were just cleared. Kept messages are not touched and wait for a later
    // registration.
    _dispatch_stale = true;
}

void Room::release() {
    let_go();
    finish_release();
}

void Room::let_go() {
    // Stops the delivery loops that may be running further up the stack.
    _released = true;
    clear_handlers();
    // Signals are disconnected one by one, so a signal added to the class needs its own line here.
    disconnect(this, &Room::state_changed, nullptr, nullptr);
    disconnect(this, &Room::error_raised, nullptr, nullptr);
    disconnect(this, &Room::left, nullptr, nullptr);
    disconnect(this, &Room::reconnecting, nullptr, nullptr);
    disconnect(this, &Room::reconnected, nullptr, nullptr);
    disconnect(this, &Room::latency_changed, nullptr, nullptr);
    disconnect(this, &Room::reconnection_token_changed, nullptr, nullptr);
}

void Room::finish_release() {
    if (_deletion_arranged) {
        return;
    }
    _deletion_arranged = true;
    if (is_delivering()) {
        // The scopes still open on the stack will lower the depth counter of this object, so it
        // must outlive them.
        deleteLater();
    } else {
        delete this;
    }
}

void Room::raise_error(const RoomError& error) {
    log_error(error);
    // A listener may drop the last holder; the scope then puts off the deletion until the emit has
    // returned.
    const DeliveryScope scope(*this);
    emit error_raised(error);
}

void Room::notify_field(const QString& key, const FieldChange& change) {
    const auto it = _field_handlers.constFind(key);
    if (it == _field_handlers.cend()) {
        return;
    }
    run_field_handlers(it.value(), change);
}

// The list is taken by value as a shared pointer: a handler that clears the registrations or
// causes a table rebuild would otherwise free the list being walked.
void Room::run_field_handlers(std::shared_ptr<const FieldHandlers> handlers,
                              const FieldChange& change) {
    const DeliveryScope scope(*this);
    for (const auto& handler : *handlers) {
        if (_released) {
            return;
        }
        handler(change);
    }
}

void Room::rebuild_dispatch(const RecordType& root_type) {
    constexpr std::size_t KINDS = 4;
    _dispatch.root_type = &root_type;
    // One slot per field and kind, at field * 4 + kind: three fields give 12 slots, and field 2
    // with kind value 1 uses slot 9. An empty slot means nobody listens. notify_root_changes()
    // computes the same index, so both must change together, and the kinds must keep the values 0
    // to 3.
    _dispatch.entries.assign(root_type.field_count() * KINDS, nullptr);
    if (!_field_handlers.isEmpty()) {
        for (std::size_t field = 0; field < root_type.field_count(); ++field) {
            const QString name = QString::fromStdString(root_type.field(field).name);
            for (std::size_t kind = 0; kind < KINDS; ++kind) {
                const QString key =
                    name + QLatin1Char(':') + kind_word(static_cast<RootFieldChange::Kind>(kind));
                const auto it = _field_handlers.constFind(key);
                if (it != _field_handlers.cend()) {
                    _dispatch.entries[field * KINDS + kind] = it.value();
                }
            }
        }
    }
    _dispatch_stale = false;
}

void Room::deliver_message(const QString& type, const QVariant& payload) {
    const auto it = _message_handlers.constFind(type);
    // While older messages of this type still wait, a new one queues behind them even if a handler
    // exists; delivering it at once would break the order.
    const bool older_kept =
        std::any_of(_kept_messages.cbegin(), _kept_messages.cend(),
                    [&](const KeptMessage& message) { return message.type == type; });
    if (it == _message_handlers.cend() || older_kept) {
        // The screen that handles it may not be there yet (between the join
        // and the match screen's registration); keep it for its handler.
        if (_kept_messages.size() >= MAX_KEPT_MESSAGES) {
            log_error(make_error(ErrorCode::LimitExceeded,
                                 QStringLiteral("message \"%1\" dropped: %2 messages wait for a "
                                                "handler")
                                     .arg(_kept_messages.first().type)
                                     .arg(MAX_KEPT_MESSAGES)));
            // The oldest message goes whatever its type, so the queue stays at 256 after the
            // append.
            _kept_messages.removeFirst();
        }
        _kept_messages.append(KeptMessage{type, payload});
        if (it != _message_handlers.cend() && !_kept_delivery_due) {
            _kept_delivery_due = true;
            QMetaObject::invokeMethod(this, &Room::deliver_kept_messages, Qt::QueuedConnection);
        }
        return;
    }
    const DeliveryScope scope(*this);
    // Copied because the handler may replace or clear its own registration, which would destroy
    // the function while it runs.
    const MessageHandler handler = it.value();
    handler(payload);
}

void Room::notify_root_changes(const RecordType& root_type,
                               const std::vector<RootFieldChange>& changes) {
    const DeliveryScope scope(*this);
    const UpdateDelivery update(*this);
    for (const RootFieldChange& change : changes) {
        if (_released) {
            return;
        }
        // A handler may have changed the registrations.
        if (_dispatch_stale || _dispatch.root_type != &root_type) {
            rebuild_dispatch(root_type);
        }
        const std::size_t slot = change.field_index * 4 + static_cast<std::size_t>(change.kind);
        // The field index is tested first, so a change outside the root type never reaches the
        // table. Values are converted only after this check, which spares the work for keys
        // without handlers.
        if (change.field_index >= root_type.field_count() || !_dispatch.entries[slot]) {
            continue;
        }
        run_field_handlers(_dispatch.entries[slot],
                           FieldChange{to_variant(change.value), to_variant(change.previous),
                                       to_variant(change.key)});
    }
}

} // namespace room
