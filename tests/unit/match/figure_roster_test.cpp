/*
 * Checks how the roster remembers figures between looks at the room's entities. take() returns the
 * figures present and records them as known. The later list and oath queries build on that record,
 * so a change in the room needs another take() before they show it. The final list is the
 * exception: it compares the known figures with a state handed in directly.
 */
#include "match/figure_roster.h"

#include "fake_room.h"
#include "match/target_selection.h"
#include "room/schemas/entity.h"

#include <gtest/gtest.h>

namespace {

using EF = room::schemas::GameStateEntityFields;
using match::FigureListItems;
using test_support::FakeRoom;

class FigureRosterTest : public ::testing::Test {
protected:
    void put(const QString& id, const QString& number) {
        room.set_entity_field(id, EF::publicNumber, FakeRoom::text(number));
    }
    match::FigureRecords take() { return roster.take(room.entities()); }
    // Each item as "id:number" with "me" and "out" marks.
    static QStringList described(const FigureListItems& items) {
        // Rows keep the order of the items, so comparing them checks the sorting as well as the
        // marks.
        QStringList rows;
        for (const match::FigureListItem& item : items) {
            QString row = item.entity_id + u':' + item.publicNumber;
            if (item.is_me) {
                row += QStringLiteral(" me");
            }
            if (item.is_eliminated) {
                row += QStringLiteral(" out");
            }
            rows.append(row);
        }
        return rows;
    }

    FakeRoom room;
    match::FigureRoster roster;
    match::TargetSelection targets;
};

// Figure c leaves before a, yet a is listed first among those out: the order is that of first
// sight, not of leaving.
TEST_F(FigureRosterTest, FiguresThatLeftStayListedAsOutInTheOrderFirstSeen) {
    put("a", "1");
    put("b", "2");
    put("c", "3");
    EXPECT_EQ(take().size(), 3);
    room.remove_entity("c");
    room.remove_entity("a");
    put("d", "4");
    const match::FigureRecords figures = take();
    ASSERT_EQ(figures.size(), 2);
    EXPECT_EQ(described(roster.list_items("b", targets)),
              (QStringList{"b:2 me", "d:4", "a:1 out", "c:3 out"}));
}

TEST_F(FigureRosterTest, AKeyWithoutARecordKeepsAKnownFigureListedAsPresent) {
    put("a", "1");
    put("b", "2");
    (void)take();
    room.put_none_entity("a");
    const match::FigureRecords figures = take();
    ASSERT_EQ(figures.size(), 1);
    // Neither shown nor out: its key is still in the state.
    EXPECT_EQ(described(roster.list_items(QString(), targets)), QStringList{"b:2"});
}

// No take() follows the last changes. So z, never taken, is missing from the list, and b still
// shows the number 2 from its last take. An empty number reads as "?", and a null state puts every
// known figure out.
TEST_F(FigureRosterTest, TheFinalListPutsTheStatesFiguresFirstAndMarksTheRestOut) {
    put("a", "");
    put("b", "2");
    put("c", "3");
    (void)take();
    // The patch that ended the match took b away and brought a figure never seen.
    room.remove_entity("b");
    put("z", "9");
    EXPECT_EQ(described(roster.final_list_items(&room.entities(), "c")),
              (QStringList{"a:?", "c:3 me", "b:2 out"}));
    EXPECT_EQ(roster.out_at_the_end(&room.entities()), QStringList{"b"});
    EXPECT_EQ(roster.out_at_the_end(nullptr), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(described(roster.final_list_items(nullptr, QString())),
              (QStringList{"a:? out", "b:2 out", "c:3 out"}));
}

TEST_F(FigureRosterTest, ForgettingTheKnownFiguresListsOnlyThePresentOnes) {
    put("a", "1");
    put("b", "2");
    (void)take();
    room.remove_entity("a");
    // Without this call, a would be listed as out after the next take().
    roster.forget_known();
    (void)take();
    EXPECT_EQ(described(roster.list_items(QString(), targets)), QStringList{"b:2"});
}

TEST_F(FigureRosterTest, TheOwnOathIsReadFromTheLastTake) {
    put("me", "1");
    (void)take();
    // An empty or unknown id gives false, like a known figure that has not sworn.
    EXPECT_FALSE(roster.has_sworn("me"));
    room.set_entity_field("me", EF::oathDone, FakeRoom::flag(true));
    (void)take();
    EXPECT_TRUE(roster.has_sworn("me"));
    EXPECT_FALSE(roster.has_sworn(QString()));
    EXPECT_FALSE(roster.has_sworn("other"));
}

} // namespace
