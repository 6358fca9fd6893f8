/*
 * Checks the functions that turn match records into RowLook values, for lobby seats and for
 * figures in play. No widget is built: records come from the fixture's helpers, and the resulting
 * fields are compared with palette constants and expected texts. Tables of cases pin which state
 * wins when several flags are set at once. The remaining tests cover seat capacity, row order, the
 * colour cache and the red-green palette.
 */
#include "panel/row_look.h"

#include "look/entity_colour.h"
#include "look/palette.h"
#include "panel_fixture.h"
#include "room/seat_count.h"

#include <gtest/gtest.h>

namespace {

using panel::RowLook;
using panel_testing::figure;
using panel_testing::seat_list;
using panel_testing::SeatSpec;

// Capacity counts seats from the front and takes no account of who sits where, so the open
// background and the circle are decided independently.
TEST(SeatRowLooks, CapacityOpensTheFirstSeatsFilledOrEmpty) {
    // Seats 0 and 4 filled, capacity 3: seat 4 is filled but closed.
    const auto list = seat_list(
        {SeatSpec{"a", "阿明"}, std::nullopt, std::nullopt, std::nullopt, SeatSpec{"b", "小红"}}, 3,
        2, "a", "a");
    const QList<RowLook> looks = panel::seat_row_looks(list);
    // Closed and empty seats get a row as well, so the list has full length whatever the capacity.
    // The ASSERT also keeps the fixed indexes below within range.
    ASSERT_EQ(looks.size(), room::SEAT_COUNT);
    for (int i = 0; i < looks.size(); ++i) {
        SCOPED_TRACE(i);
        // Seat 1 is open but empty: available background, no circle. Seat 4 is filled but past the
        // capacity of 3: closed background, with its circle.
        EXPECT_EQ(looks[i].background, i < 3 ? look::side_panel::SEAT_AVAILABLE_BACKGROUND
                                             : look::side_panel::SEAT_CLOSED_BACKGROUND);
        EXPECT_EQ(looks[i].minimum_height, panel::LOBBY_ROW_MIN_HEIGHT);
        EXPECT_FALSE(looks[i].highlight);
        EXPECT_EQ(looks[i].circle_shown, i == 0 || i == 4);
    }
    // Closing a seat does not hide the name of the player in it.
    EXPECT_EQ(looks[4].text, QStringLiteral("小红"));
    EXPECT_TRUE(looks[1].text.isEmpty());
    EXPECT_TRUE(looks[1].number.isEmpty());
}

// One seat and the look expected for it. The circle colour is compared only where circle_shown is
// true, so an empty seat can leave it as an invalid QColor.
struct SeatCase {
    // Becomes part of the test's name through the lambda at the end of the suite, so it has to be
    // unique there and made of letters, digits and underscores.
    const char* name;
    SeatSpec seat;
    QString own;
    QColor circle;
    QString number;
    QString text;
    bool circle_shown;
    // Defaults to no badge, so only the ready seats have to name one.
    QString badge = {};
};

class SeatRowLook : public testing::TestWithParam<SeatCase> {};

TEST_P(SeatRowLook, ColourNumberAndName) {
    const SeatCase& c = GetParam();
    // The seat goes into slot 0 with capacity 8, so it is open. The host id "h" matches no seat in
    // the table, which keeps hosting out of these cases.
    const RowLook look = panel::seat_row_looks(seat_list({c.seat}, 8, 1, c.own, "h"))[0];
    EXPECT_EQ(look.circle_shown, c.circle_shown);
    if (c.circle_shown) {
        EXPECT_EQ(look.circle_colour, c.circle);
    }
    EXPECT_EQ(look.number, c.number);
    EXPECT_EQ(look.text, c.text);
    EXPECT_EQ(look.badge, c.badge);
}

// Being ready decides the circle colour even on the own seat, while the own mark in number stays:
// own_ready_keeps_me expects SEAT_READY together with "我". A player without a nickname gets a
// general word instead. Without a session id the seat counts as empty, even though a nickname and
// the ready flag are set.
INSTANTIATE_TEST_SUITE_P(
    Seats, SeatRowLook,
    testing::Values(
        SeatCase{"own_not_ready",
                 {"me", "我自己", false},
                 "me",
                 look::side_panel::SEAT_OWN,
                 "我",
                 "我自己",
                 true},
        SeatCase{"own_ready_keeps_me",
                 {"me", "我自己", true},
                 "me",
                 look::side_panel::SEAT_READY,
                 "我",
                 "我自己",
                 true,
                 "已准备"},
        SeatCase{"other_not_ready",
                 {"x", "别人", false},
                 "me",
                 look::side_panel::SEAT_OTHER,
                 "",
                 "别人",
                 true},
        SeatCase{"other_ready",
                 {"x", "别人", true},
                 "me",
                 look::side_panel::SEAT_READY,
                 "",
                 "别人",
                 true,
                 "已准备"},
        SeatCase{"empty_nickname",
                 {"x", "", false},
                 "me",
                 look::side_panel::SEAT_OTHER,
                 "",
                 "玩家",
                 true},
        SeatCase{"no_session_is_empty_seat", {"", "幽灵", true}, "", QColor(), "", "", false}),
    [](const testing::TestParamInfo<SeatCase>& info) { return std::string(info.param.name); });

// One figure and the look expected for it. The circle has no field here because the test derives
// its colour from the item's entity id.
struct FigureCase {
    const char* name;
    match::FigureListItem item;
    QColor background;
    QString number;
    bool highlight;
    QString text;
    QString badge = {};
};

class FigureRowLook : public testing::TestWithParam<FigureCase> {};

TEST_P(FigureRowLook, BackgroundNumberHighlightAndLabel) {
    const FigureCase& c = GetParam();
    const RowLook look = panel::figure_row_look(c.item);
    EXPECT_EQ(look.background, c.background);
    EXPECT_EQ(look.number, c.number);
    EXPECT_EQ(look.highlight, c.highlight);
    EXPECT_EQ(look.text, c.text);
    EXPECT_EQ(look.badge, c.badge);
    // These three hold for every case: a figure has a circle whatever its state, sets no minimum
    // height as seat rows do, and takes its circle colour from the entity id alone. A flag that
    // changed the circle would fail here.
    EXPECT_TRUE(look.circle_shown);
    EXPECT_EQ(look.minimum_height, 0);
    EXPECT_EQ(look.circle_colour, look::color_from_entity_id(c.item.entity_id));
}

// The background follows a fixed precedence: eliminated, then preferred, then in range, then
// plain. Case e4 sets all three flags and gets the eliminated background, without a target badge.
// The highlight follows only the own flag, so e6 keeps it while its text says it is out rather
// than that it is the player. A number that was never set and an empty one both show as "#?".
INSTANTIATE_TEST_SUITE_P(
    Figures, FigureRowLook,
    testing::Values(
        FigureCase{"plain", figure("e1", "12"), look::side_panel::FIGURE_PLAIN_BACKGROUND, "#12",
                   false, ""},
        FigureCase{"in_range", figure("e2", "3", false, false, false, true),
                   look::side_panel::FIGURE_IN_RANGE_BACKGROUND, "#3", false, "", "范围内"},
        FigureCase{"preferred_over_in_range", figure("e3", "4", false, false, true, true),
                   look::side_panel::FIGURE_PREFERRED_BACKGROUND, "#4", false, "", "首选"},
        FigureCase{"eliminated_over_targeted", figure("e4", "5", false, true, true, true),
                   look::side_panel::FIGURE_ELIMINATED_BACKGROUND, "#5", false, "（出局）"},
        FigureCase{"own", figure("e5", "6", true), look::side_panel::FIGURE_PLAIN_BACKGROUND, "#6",
                   true, "（我）"},
        FigureCase{"own_eliminated", figure("e6", "7", true, true),
                   look::side_panel::FIGURE_ELIMINATED_BACKGROUND, "#7", true, "（出局）"},
        FigureCase{"missing_number", match::FigureListItem{.entity_id = "e7"},
                   look::side_panel::FIGURE_PLAIN_BACKGROUND, "#?", false, ""},
        FigureCase{"empty_number", figure("e8", ""), look::side_panel::FIGURE_PLAIN_BACKGROUND,
                   "#?", false, ""}),
    [](const testing::TestParamInfo<FigureCase>& info) { return std::string(info.param.name); });

TEST(FigureRowLooks, OneLookPerItemInTheGivenOrder) {
    // Neither the ids nor the numbers are in sorted order, so a function that sorted its rows
    // would fail the checks below.
    const QList<RowLook> looks =
        panel::figure_row_looks({figure("b", "2"), figure("a", "1"), figure("c", "3")});
    ASSERT_EQ(looks.size(), 3);
    EXPECT_EQ(looks[0].number, QStringLiteral("#2"));
    EXPECT_EQ(looks[1].number, QStringLiteral("#1"));
    EXPECT_EQ(looks[2].circle_colour, look::color_from_entity_id("c"));
    // Guards against one colour being reused for all rows, which comparing a single row would
    // miss.
    EXPECT_NE(looks[0].circle_colour, looks[1].circle_colour);
}

// The colours worked out once per figure are the colours worked out afresh,
// cold or remembered, and the memory of them stays bounded.
TEST(FigureRowLooks, RememberedColoursAreTheColoursWorkedOutAfresh) {
    // The 300 ids are all different, so each needs its own cache entry.
    match::FigureListItems items;
    for (int i = 0; i < 300; ++i) {
        items.append(figure(QStringLiteral("e%1").arg(i), QString::number(i)));
    }
    const QList<RowLook> fresh = panel::figure_row_looks(items);
    look::EntityColourCache colours;
    // Round 0 starts with an empty cache and fills it; round 1 asks for the same ids again and
    // gets remembered colours. Both must match the list made without a cache.
    for (int round = 0; round < 2; ++round) {
        const QList<RowLook> remembered = panel::figure_row_looks(items, &colours);
        ASSERT_EQ(remembered.size(), fresh.size());
        for (qsizetype i = 0; i < fresh.size(); ++i) {
            EXPECT_EQ(remembered[i].circle_colour, fresh[i].circle_colour) << round << " " << i;
        }
    }
    // Still 300 after two rounds, so the second added no entries. The cache's limit must therefore
    // be at least 300 for this test to hold.
    EXPECT_EQ(colours.size(), 300);
    // Three times the limit in new ids forces the cache to drop entries along the way. Size and
    // colour are checked after each lookup, so going over the limit even briefly, or returning a
    // wrong colour while dropping entries, would be caught.
    for (int i = 0; i < 3 * look::EntityColourCache::MAX_KEPT; ++i) {
        const QString id = QStringLiteral("x%1").arg(i);
        ASSERT_EQ(colours.of(id), look::color_from_entity_id(id));
        ASSERT_LE(colours.size(), look::EntityColourCache::MAX_KEPT);
    }
}

TEST(RowLooksRedGreen, TargetsAndReadySeatsMoveOffGreen) {
    const auto vision = look::ColourVision::red_green;
    // The null pointer means no colour cache. The figure is both preferred and in range, so this
    // also shows that the precedence is the same in this palette.
    EXPECT_EQ(panel::figure_row_look(figure("e1", "1", false, false, true, true), nullptr, vision)
                  .background,
              look::red_green::FIGURE_PREFERRED_BACKGROUND);
    EXPECT_EQ(panel::figure_row_look(figure("e1", "1", false, false, false, true), nullptr, vision)
                  .background,
              look::red_green::FIGURE_IN_RANGE_BACKGROUND);
    // A figure that is no target keeps the ordinary side panel colour: the palette replaces only
    // some of the colours.
    EXPECT_EQ(panel::figure_row_look(figure("e1", "1"), nullptr, vision).background,
              look::side_panel::FIGURE_PLAIN_BACKGROUND);
    EXPECT_EQ(
        panel::seat_row_looks(seat_list({SeatSpec{"x", "别人", true}}, 8, 1, "me", "h"), vision)[0]
            .circle_colour,
        look::red_green::SEAT_READY);
}

} // namespace
