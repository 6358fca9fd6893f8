/*
 * Checks how a room passes changes of its root state on to handlers registered with on_field,
 * without any connection or decoder. A test builds RootFieldChange values by field name and hands
 * them to ChangeRoom, which passes them to the base class's notify_root_changes. Handlers are
 * looked up by keys of the form "field:kind", such as "entities:add". The tests pin the order of
 * delivery, what happens when a handler alters the registrations while changes are being
 * delivered, and the variants that handlers receive.
 */
#include "room/room.h"
#include "room/schemas/game_schemas.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

namespace room {
namespace {

// A room whose root changes the test hands in, as a decoder would.
class ChangeRoom final : public Room {
public:
    [[nodiscard]] QString room_id() const override { return QStringLiteral("r"); }
    [[nodiscard]] QString session_id() const override { return QStringLiteral("s"); }
    // The tests run without a state: everything a handler hears comes from the changes handed to
    // apply.
    [[nodiscard]] const StateRecord* state() const override { return nullptr; }
    void send(const QString&, const QVariantMap&) override {}
    void leave() override {}

    // Field indexes in the changes refer to game_state_type, the same type that field() searches,
    // so the two must stay in step.
    void apply(const std::vector<RootFieldChange>& changes) {
        notify_root_changes(schemas::game_state_type(), changes);
    }
};

std::size_t field(const char* name) {
    const RecordType& root = schemas::game_state_type();
    for (std::size_t i = 0; i < root.field_count(); ++i) {
        if (root.field(i).name == name) {
            return i;
        }
    }
    // Records a failure and carries on with index 0, so a field renamed in the schema fails the
    // test by name instead of going unnoticed.
    ADD_FAILURE() << "no field " << name;
    return 0;
}

RootFieldChange change(const char* name, RootFieldChange::Kind kind, double value = 0) {
    RootFieldChange made;
    made.field_index = field(name);
    made.kind = kind;
    made.value = StateValue::number(value);
    return made;
}

using Kind = RootFieldChange::Kind;

TEST(RoomNotifications, EachListenedKeyHearsItsOwnChangesInOrder) {
    ChangeRoom room;
    QStringList heard;
    room.on_field(QStringLiteral("phase:replace"),
                  [&](const FieldChange&) { heard.append(QStringLiteral("phase")); });
    room.on_field(QStringLiteral("entities:add"), [&](const FieldChange& c) {
        heard.append(QStringLiteral("add %1").arg(c.value.toDouble()));
    });
    room.on_field(QStringLiteral("entities:add"),
                  [&](const FieldChange&) { heard.append(QStringLiteral("second add")); });
    // Delivery follows the order of the changes, not of registration: "phase" was registered first
    // but is heard last. Both "entities:add" handlers run in the order they were registered, while
    // the Remove and Change of entities and the serverTimeMs change have no listener.
    room.apply({change("serverTimeMs", Kind::Replace), change("entities", Kind::Add, 7),
                change("entities", Kind::Remove), change("phase", Kind::Replace),
                change("entities", Kind::Change)});
    EXPECT_EQ(heard, (QStringList{"add 7", "second add", "phase"}));
    // Out of range field indexes are ignored.
    RootFieldChange stray;
    stray.field_index = schemas::game_state_type().field_count() + 3;
    room.apply({stray});
    EXPECT_EQ(heard.size(), 3);
}

// Handlers change the registrations while a frame is delivered: a handler
// registered from inside hears the following changes, one cleared from
// inside hears no more, and the list running at the time is not disturbed.
TEST(RoomNotifications, RegistrationsChangedByAHandlerApplyFromTheNextChange) {
    ChangeRoom room;
    QStringList heard;
    room.on_field(QStringLiteral("phase:replace"), [&](const FieldChange&) {
        heard.append(QStringLiteral("phase"));
        room.on_field(QStringLiteral("botCount:replace"),
                      [&](const FieldChange&) { heard.append(QStringLiteral("bots")); });
        room.on_field(QStringLiteral("phase:replace"),
                      [&](const FieldChange&) { heard.append(QStringLiteral("late phase")); });
    });
    // The first botCount change comes before anyone listens. The phase change then registers two
    // handlers, of which "late phase" stays silent because its list was already running, and the
    // second botCount change reaches "bots".
    room.apply({change("botCount", Kind::Replace), change("phase", Kind::Replace),
                change("botCount", Kind::Replace)});
    EXPECT_EQ(heard, (QStringList{"phase", "bots"}));

    heard.clear();
    room.clear_handlers();
    room.on_field(QStringLiteral("humanCount:replace"), [&](const FieldChange&) {
        heard.append(QStringLiteral("humans"));
        room.clear_handlers();
    });
    room.on_field(QStringLiteral("humanCount:replace"),
                  [&](const FieldChange&) { heard.append(QStringLiteral("same list")); });
    // The first handler clears everything, yet the second still runs because it belongs to the
    // list being delivered. The second change then finds no handlers, so each entry is heard once.
    room.apply({change("humanCount", Kind::Replace), change("humanCount", Kind::Replace)});
    EXPECT_EQ(heard, (QStringList{"humans", "same list"}));
}

// Primitives reach handlers as plain variants; an absent value as an invalid one.
TEST(RoomNotifications, PrimitiveValuesArriveAsTheirVariants) {
    struct Case {
        StateValue value;
        QVariant expected;
    };
    const std::vector<Case> cases{
        {StateValue(), QVariant()},
        {StateValue::boolean(true), QVariant(true)},
        {StateValue::number(2.5), QVariant(2.5)},
        {StateValue::string("\xe7\xa9\xba\xe5\x9c\xb0"), QVariant(QStringLiteral("空地"))},
    };
    for (const Case& c : cases) {
        ChangeRoom room;
        // Starts as a valid string, so that a handler that never ran cannot pass for the invalid
        // variant expected in the first case.
        QVariant heard = QStringLiteral("nothing heard");
        room.on_field(QStringLiteral("phase:replace"),
                      [&](const FieldChange& change) { heard = change.value; });
        RootFieldChange made = change("phase", Kind::Replace);
        // change() always makes a number, so the value of the case is put in its place.
        made.value = c.value;
        room.apply({made});
        // The type is checked as well as the value, since QVariants of different numeric types can
        // compare equal.
        EXPECT_EQ(heard.metaType(), c.expected.metaType()) << c.expected.toString().toStdString();
        EXPECT_EQ(heard, c.expected);
    }
}

} // namespace
} // namespace room
