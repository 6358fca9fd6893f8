/*
 * Implements a room without a network: the builders write straight into the records, maps and
 * lists of a StateTree, and outgoing calls are recorded for the test to inspect. The constructor
 * gives the tree its root record, which the builders rely on. Containers are made on first use by
 * map_at() and _list_field(), and list records are added through _add_record(). Nothing is
 * announced while building; apply() does that once the test has finished a change.
 */
#include "fake_room.h"

#include "room/schemas/bomb.h"
#include "room/schemas/entity.h"
#include "room/schemas/game_schemas.h"
#include "room/schemas/game_state.h"
#include "room/schemas/human_slot_info.h"
#include "room/schemas/shelter.h"

#include <utility>

namespace test_support {

namespace {

using GS = room::schemas::GameStateFields;
using ShF = room::schemas::ShelterSchemaFields;
using EF = room::schemas::GameStateEntityFields;
using SlotF = room::schemas::HumanSlotInfoFields;
using BF = room::schemas::GameStateBombFields;

// The name must be one that game_types() knows; a misspelt one stops a debug build here.
const room::RecordType& record_type(std::string_view name) {
    const room::RecordType* type = room::schemas::game_types().find(name);
    Q_ASSERT(type != nullptr);
    return *type;
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

} // namespace

FakeRoom::FakeRoom(QString session_id, QString room_id)
    : _session_id(std::move(session_id)), _room_id(std::move(room_id)) {
    _tree.set_root(_tree.make_record(room::schemas::game_state_type()));
}

// Only the view is hidden: the tree stays, so the builders keep working meanwhile and the same
// state is back once it is marked present again.
const room::StateRecord* FakeRoom::state() const {
    return _state_present ? _tree.root() : nullptr;
}

void FakeRoom::send(const QString& type, const QVariantMap& payload) {
    _sent.append(SentMessage{type, payload});
    if (_send_hook) {
        // A copy: the hook may end whatever holds this room.
        const auto hook = _send_hook;
        // Has to stay the last step, because the room may be gone when the hook returns and no
        // member may be read after it.
        hook(type);
    }
}

void FakeRoom::leave() {
    // Counted before the hook runs, so the hook already sees this call in leave_calls().
    ++_leave_calls;
    if (_leave_hook) {
        const auto hook = _leave_hook;
        hook();
    }
}

QList<FakeRoom::SentMessage> FakeRoom::sent_of_type(const QString& type) const {
    QList<SentMessage> matching;
    for (const SentMessage& message : _sent) {
        if (message.type == type) {
            matching.append(message);
        }
    }
    return matching;
}

void FakeRoom::apply(const QStringList& notification_keys) {
    {
        // The inner block ends the UpdateDelivery before state_changed goes out, so handlers of
        // that event run outside it. With no keys the event is still emitted.
        const UpdateDelivery update(*this);
        for (const QString& key : notification_keys) {
            notify_field(key, room::FieldChange{});
        }
    }
    emit state_changed();
}

room::StateValue FakeRoom::text(const QString& value) {
    return room::StateValue::string(utf8(value));
}

void FakeRoom::set_field(std::size_t field, room::StateValue value) {
    root().slot(field) = std::move(value);
}

void FakeRoom::clear_field(std::size_t field) {
    root().slot(field).set_none();
}

// map() is null for an unset slot and also for one that holds another kind of node, so both get a
// new map. That check is what makes the downcast below valid.
room::StateMap& FakeRoom::map_at(std::size_t field) {
    room::StateValue& slot = root().slot(field);
    if (slot.map() == nullptr) {
        slot.set_node(_tree.make_map());
    }
    return *static_cast<room::StateMap*>(slot.node_ptr());
}

room::StateMap& FakeRoom::entities() {
    return map_at(GS::entities);
}

// Calling this again with the same id returns the existing record with its fields kept. A missing
// entry, or one without a record, leads to a new record in which only id is set.
room::StateRecord& FakeRoom::put_entity(const QString& entity_id) {
    room::StateMap& map = entities();
    const std::string key = utf8(entity_id);
    if (room::StateValue* existing = map.find(key); existing != nullptr && existing->record()) {
        return *static_cast<room::StateRecord*>(existing->node_ptr());
    }
    room::StateRecord* entity = _tree.make_record(record_type("GameStateEntity"));
    entity->slot(EF::id) = text(entity_id);
    map.insert(key, room::StateValue::node(entity));
    return *entity;
}

// Creates the entity when it does not exist yet, so a test may set a field without calling
// put_entity() first.
void FakeRoom::set_entity_field(const QString& entity_id, std::size_t field,
                                room::StateValue value) {
    put_entity(entity_id).slot(field) = std::move(value);
}

// The key is present but its value is none, unlike after remove_entity(), where the key itself is
// gone.
void FakeRoom::put_none_entity(const QString& entity_id) {
    entities().insert(utf8(entity_id), room::StateValue{});
}

void FakeRoom::remove_entity(const QString& entity_id) {
    entities().erase(utf8(entity_id));
}

// The counterpart of map_at(): an unset slot or one with another kind of node gets a new empty
// list, and a list already there is kept.
room::StateList& FakeRoom::_list_field(std::size_t field) {
    room::StateValue& slot = root().slot(field);
    if (slot.list() == nullptr) {
        slot.set_node(_tree.make_list());
    }
    return *static_cast<room::StateList*>(slot.node_ptr());
}

// The reference names the record made by the tree, not the list entry, so it stays good when more
// entries are added.
room::StateRecord& FakeRoom::_add_record(std::size_t field, std::string_view type_name) {
    room::StateRecord* record = _tree.make_record(record_type(type_name));
    _list_field(field).items().push_back(room::StateValue::node(record));
    return *record;
}

room::StateRecord& FakeRoom::add_seat(const QString& session_id, const QString& nickname,
                                      bool ready) {
    room::StateRecord& seat = add_bare_seat();
    seat.slot(SlotF::sessionId) = text(session_id);
    seat.slot(SlotF::nickname) = text(nickname);
    seat.slot(SlotF::ready) = flag(ready);
    return seat;
}

// Leaves each field unset, for tests of how a client reads absent values; add_seat() starts from
// this and fills in three.
room::StateRecord& FakeRoom::add_bare_seat() {
    return _add_record(GS::humanSlotInfos, "HumanSlotInfo");
}

void FakeRoom::add_none_seat() {
    _list_field(GS::humanSlotInfos).items().emplace_back();
}

// Leaves an empty list in the field, even if there was none before, rather than an absent field.
void FakeRoom::clear_seats() {
    _list_field(GS::humanSlotInfos).items().clear();
}

// The index must name an existing entry that holds a record. After add_seat() and add_none_seat()
// on an empty list, 0 is valid and 1 trips the assertion.
room::StateRecord& FakeRoom::seat(std::size_t index) {
    const room::StateValue& value = _list_field(GS::humanSlotInfos).at(index);
    Q_ASSERT(value.record() != nullptr);
    return *static_cast<room::StateRecord*>(value.node_ptr());
}

room::StateRecord& FakeRoom::add_bomb(const QString& placer_id, const QString& target_id) {
    room::StateRecord& bomb = _add_record(GS::bombs, "GameStateBomb");
    bomb.slot(BF::placerId) = text(placer_id);
    bomb.slot(BF::targetId) = text(target_id);
    return bomb;
}

room::StateRecord& FakeRoom::add_shelter(double x, double y, double radius) {
    room::StateRecord& shelter = _add_record(GS::shelters, "ShelterSchema");
    shelter.slot(ShF::x) = number(x);
    shelter.slot(ShF::y) = number(y);
    shelter.slot(ShF::radius) = number(radius);
    return shelter;
}

room::StateRecord& FakeRoom::add_result_row() {
    return _add_record(GS::resultRows, "ResultRow");
}

void FakeRoom::add_none_result_row() {
    _list_field(GS::resultRows).items().emplace_back();
}

void FakeRoom::set_kill_feed(const QStringList& lines) {
    // The server replaces the list rather than trimming it in place.
    room::StateList* list = _tree.make_list();
    for (const QString& line : lines) {
        list->items().push_back(text(line));
    }
    // A list reference taken earlier still names the old list; add_kill_line() looks the field up
    // again and so appends to the new one.
    root().slot(GS::killFeed).set_node(list);
}

void FakeRoom::add_kill_line(const QString& line) {
    _list_field(GS::killFeed).items().push_back(text(line));
}

void FakeRoom::add_none_kill_line() {
    _list_field(GS::killFeed).items().emplace_back();
}

// A new record starts with no fields set. Later calls return the same one, so settings made in
// several steps add up.
room::StateRecord& FakeRoom::config() {
    room::StateValue& slot = root().slot(GS::config);
    if (slot.record() == nullptr) {
        slot.set_node(_tree.make_record(record_type("GameConfig")));
    }
    return *static_cast<room::StateRecord*>(slot.node_ptr());
}

} // namespace test_support
