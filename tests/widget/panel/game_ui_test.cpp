/*
 * Drives the side panel through its setters and checks what comes out: texts, colours, geometry,
 * visibility and raised signals. Inner widgets are reached by object name, so those names are part
 * of what the tests rely on. Rows, buttons and prompts are updated within the setter's call, while
 * the feed of a visible panel waits for the next frame. The tests therefore call next_frame()
 * before reading the feed or its scroll position, and settle() before comparing laid-out geometry.
 * Some tests build a second, fresh panel and use it as the reference for one that has been through
 * earlier changes.
 */
#include "panel/game_ui.h"

#include "look/entity_colour.h"
#include "look/palette.h"
#include "panel/connection_readout.h"
#include "panel/elided_label.h"
#include "panel/entity_body.h"
#include "panel/host_controls.h"
#include "panel/list_row.h"
#include "panel/panel_card.h"
#include "panel_fixture.h"
#include "room/seat_count.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using panel::GameUI;
using panel::ListRow;
using panel::RowLook;
using panel_testing::figure;
using panel_testing::PanelFixture;
using panel_testing::seat_list;
using panel_testing::SeatSpec;

// Looks a widget up by type and object name anywhere below the parent. The result is a reference,
// so callers need no null check; a renamed or missing widget ends the whole run here.
template <typename T> T& child(const QWidget& parent, const char* name) {
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        ADD_FAILURE() << "no child named " << name;
        // The ASSERT macros leave by a plain return and so fit only void functions. This one has
        // to hand back a reference, and without a widget there is none to give, so it stops the
        // program after logging the name.
        std::abort();
    }
    return *found;
}

// The columns of a grabbed widget that hold ink of a different colour than
// its left edge: how wide the drawn text really is.
int ink_width(QWidget& widget) {
    const QImage image = widget.grab().toImage();
    // The background is sampled once, at the left edge half way down. The measurement holds only
    // while no ink touches that pixel and the background is one flat colour.
    const QColor ground = image.pixelColor(0, image.height() / 2);
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            // The three channel differences are added up, so the range is 0 to 765. Asking for
            // more than 90 leaves out the faintest antialiased fringe, which would otherwise widen
            // the result.
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                    std::abs(c.blue() - ground.blue()) >
                90) {
                // Columns are visited from left to right, so first is set once and last ends at
                // the rightmost inked column. One inked pixel settles a column, hence the break.
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    // Both ends count: ink from column 4 to column 13 gives 13 - 4 + 1 = 10. If no pixel stood
    // out, first is still -1 and the width is 0.
    return first < 0 ? 0 : last - first + 1;
}

// Collects the looks as values, so they can be compared with those of another panel in one step,
// in row order.
QList<RowLook> shown_looks(const GameUI& ui) {
    QList<RowLook> looks;
    for (int i = 0; i < ui.row_count(); ++i) {
        looks.append(ui.row(i)->shown_look());
    }
    return looks;
}

// Builds count figures with ids from ent0 and numbers from 1. The other arguments are indexes, and
// one outside the list switches its flag off: own -1 marks nobody, and dead_from 20 with 10
// figures leaves all alive. The figure after the preferred one gets the last flag, so switching
// both off takes a preferred below -1, such as -5.
match::FigureListItems figures(int count, int own, int dead_from, int preferred) {
    match::FigureListItems items;
    for (int i = 0; i < count; ++i) {
        items.append(figure(QStringLiteral("ent%1").arg(i), QString::number(i + 1), i == own,
                            i >= dead_from, i == preferred, i == preferred + 1));
    }
    return items;
}

// The setter takes humans first and robots second, but the label prints the robots first: 2, 3
// reads as 3 robots vs 2 humans. The counts differ in both calls so that a swap would show. An
// empty room name becomes a dash.
TEST_F(PanelFixture, RoomNameAndHeadCount) {
    ui->set_room_info(QString(), 2, 3);
    EXPECT_EQ(child<QLabel>(*ui, "RoomName").text(), QStringLiteral("—"));
    EXPECT_EQ(child<QLabel>(*ui, "VsLabel").text(), QStringLiteral("3 机器人 vs 2 人类"));
    ui->set_room_info(QStringLiteral("周末局"), 4, 1);
    EXPECT_EQ(child<QLabel>(*ui, "RoomName").text(), QStringLiteral("周末局"));
    EXPECT_EQ(child<QLabel>(*ui, "VsLabel").text(), QStringLiteral("1 机器人 vs 4 人类"));
}

// The spies listen on the panel, not on the buttons, so the clicks check the whole way from the
// button to the panel's own signal.
TEST_F(PanelFixture, ButtonsRaiseTheirEventsAndFollowTheController) {
    QSignalSpy connect_spy(ui.get(), &GameUI::connect_pressed);
    QSignalSpy leave_spy(ui.get(), &GameUI::leave_room_pressed);
    auto& connect_btn = child<QPushButton>(*ui, "BackToMenuBtn");
    auto& leave_btn = child<QPushButton>(*ui, "LeaveBtn");

    QTest::mouseClick(&connect_btn, Qt::LeftButton);
    QTest::mouseClick(&leave_btn, Qt::LeftButton);
    EXPECT_EQ(connect_spy.count(), 1);
    EXPECT_EQ(leave_spy.count(), 1);

    ui->set_connect_btn_text(QStringLiteral("进入大厅"));
    EXPECT_EQ(connect_btn.text(), QStringLiteral("进入大厅"));
    ui->set_connect_btn_disabled(true);
    // A disabled button swallows the click, so the count stays at the 1 from the earlier click.
    QTest::mouseClick(&connect_btn, Qt::LeftButton);
    EXPECT_EQ(connect_spy.count(), 1);
    ui->set_connect_btn_disabled(false);
    EXPECT_TRUE(connect_btn.isEnabled());
    ui->set_connect_btn_visible(false);
    EXPECT_FALSE(connect_btn.isVisible());
    ui->set_connect_btn_visible(true);
    // isVisible() is true only when every ancestor is shown as well, so this check also depends on
    // the fixture's panel being on screen.
    EXPECT_TRUE(connect_btn.isVisible());
    // The leave button is never hidden by the panel.
    ui->set_entity_list(figures(3, 0, 9, -5));
    ui->set_host_controls_editable(false);
    EXPECT_TRUE(leave_btn.isVisible());
}

TEST_F(PanelFixture, DefusePromptHiddenUntilAskedAndNamesTheKey) {
    auto& prompt = child<panel::PanelCard>(*ui, "DefusePrompt");
    EXPECT_FALSE(prompt.isVisible());
    EXPECT_EQ(prompt.fill(), QColor::fromRgbF(0.7, 0.15, 0.15, 0.95));
    EXPECT_EQ(prompt.border(), QColor::fromRgbF(1.0, 0.3, 0.2, 1.0));
    EXPECT_EQ(prompt.border_width(), 2);
    // The key name is set while the prompt is still hidden; the text must be right before the
    // prompt first appears.
    ui->set_defuse_key_name(QStringLiteral("F"));
    EXPECT_EQ(child<QLabel>(*ui, "DefusePromptLabel").text(),
              QStringLiteral("发现炸弹！按F键拆弹"));
    ui->set_defuse_prompt(true);
    EXPECT_TRUE(prompt.isVisible());
    ui->set_defuse_prompt(false);
    EXPECT_FALSE(prompt.isVisible());
}

// Uses a panel built without a frame loop and never shown, so it sees the state straight after
// construction, before any setter has run.
TEST(GameUiCreation, DefusePromptStartsWithTheDefaultKey) {
    GameUI ui;
    EXPECT_EQ(child<QLabel>(ui, "DefusePromptLabel").text(), QStringLiteral("发现炸弹！按I键拆弹"));
    EXPECT_EQ(ui.host_controls(), nullptr);
    // Before the controls exist, hiding or showing them does nothing.
    ui.set_host_controls_editable(true);
    EXPECT_EQ(ui.host_controls(), nullptr);
}

TEST_F(PanelFixture, SeatRowsShowTheSeatList) {
    // The numbers are a capacity of 3 and 2 robots, followed by the own id and the host id. The
    // list still has a row for every seat of the room, with those past the capacity drawn as
    // closed.
    ui->set_lobby_player_list(
        seat_list({SeatSpec{"me", "阿明", false}, SeatSpec{"x", "", true}, SeatSpec{"", "幽灵"}}, 3,
                  2, "me", "x"));
    settle();
    ASSERT_EQ(ui->row_count(), room::SEAT_COUNT);
    const QList<RowLook> looks = shown_looks(*ui);
    EXPECT_EQ(looks[0].number, QStringLiteral("我"));
    EXPECT_EQ(looks[0].circle_colour, look::side_panel::SEAT_OWN);
    EXPECT_EQ(looks[0].text, QStringLiteral("阿明"));
    // A taken seat whose player has no name shows a general word for a player instead of an empty
    // label.
    EXPECT_EQ(looks[1].text, QStringLiteral("玩家"));
    EXPECT_EQ(looks[1].circle_colour, look::side_panel::SEAT_READY);
    // The third seat carries a name but no id. The id decides whether a seat is taken, so it is
    // drawn as available and its name is not used.
    EXPECT_FALSE(looks[2].circle_shown);
    EXPECT_EQ(looks[2].background, look::side_panel::SEAT_AVAILABLE_BACKGROUND);
    // With a capacity of 3 the seats at index 0 to 2 are open, which makes index 3 the first
    // closed one.
    EXPECT_EQ(looks[3].background, look::side_panel::SEAT_CLOSED_BACKGROUND);
    for (int i = 0; i < ui->row_count(); ++i) {
        const ListRow& row = *ui->row(i);
        EXPECT_GE(row.height(), panel::LOBBY_ROW_MIN_HEIGHT);
        EXPECT_TRUE(row.testAttribute(Qt::WA_TransparentForMouseEvents));
        // The hidden circle of an empty seat keeps its place.
        EXPECT_EQ(row.label().geometry().x(), ui->row(0)->label().geometry().x()) << i;
    }
    // QRect::right() is the last column inside the avatar, so a full gap would put the label at
    // right + spacing + 1. The bound accepts anything from right + spacing on.
    EXPECT_GT(ui->row(0)->label().x(),
              ui->row(0)->avatar().geometry().right() + ListRow::CIRCLE_LABEL_SPACING - 1);
    // Rows stack from the top of the list in seat order.
    EXPECT_LT(ui->row(0)->y(), ui->row(1)->y());
    EXPECT_EQ(child<QLabel>(*ui, "ListTitle").text(), QStringLiteral("房间席位"));
}

TEST_F(PanelFixture, FigureRowsInTheGivenOrder) {
    // The numbers 9, 2, 5 and the ids b, a, c are both out of order, so a panel that sorted by
    // either would fail the row checks.
    ui->set_entity_list({figure("b", "9", true), figure("a", "2", false, true),
                         figure("c", "5", false, false, true)});
    settle();
    ASSERT_EQ(ui->row_count(), 3);
    const QList<RowLook> looks = shown_looks(*ui);
    EXPECT_EQ(looks[0].number, QStringLiteral("#9"));
    EXPECT_TRUE(looks[0].highlight);
    EXPECT_EQ(looks[0].text, QStringLiteral("（我）"));
    EXPECT_EQ(looks[0].circle_colour, look::color_from_entity_id("b"));
    EXPECT_EQ(looks[1].text, QStringLiteral("（出局）"));
    EXPECT_FALSE(looks[1].highlight);
    EXPECT_EQ(looks[2].background, look::side_panel::FIGURE_PREFERRED_BACKGROUND);
    // The minimum height belongs to lobby rows; a figure row must not carry one over.
    EXPECT_EQ(looks[2].minimum_height, 0);
    EXPECT_EQ(child<QLabel>(*ui, "ListTitle").text(), QStringLiteral("场上角色"));
    // A drawn circle wears its figure's colour.
    const QImage circle = ui->row(2)->avatar().grab().toImage();
    // The sample is taken at the top centre, inside the disc but above the number, so the text
    // cannot colour it.
    EXPECT_EQ(circle.pixelColor(panel::EntityBody::BODY_SIZE / 2, 2).rgb(),
              look::color_from_entity_id("c").rgb());
    // An empty list must leave no rows behind.
    ui->set_entity_list({});
    EXPECT_EQ(ui->row_count(), 0);
}

TEST_F(PanelFixture, HostControlsBuiltOnceAboveTheList) {
    // The own id is "me" and the host is "h", so this list shows the lobby as a guest sees it. The
    // same list is used again below to take the host role away.
    const auto guest = seat_list({SeatSpec{"me", "阿明"}, SeatSpec{"h", "房主"}}, 4, 2, "me", "h");
    ui->set_lobby_player_list(guest);
    EXPECT_EQ(ui->host_controls(), nullptr);
    // An empty host id names nobody, even when the own id is empty too.
    ui->set_lobby_player_list(seat_list({SeatSpec{"me", "阿明"}}, 4, 2, "", ""));
    EXPECT_EQ(ui->host_controls(), nullptr);

    const auto host = seat_list({SeatSpec{"me", "阿明"}, SeatSpec{"h", "房主"}}, 4, 2, "me", "me");
    ui->set_lobby_player_list(host);
    panel::HostControls* controls = ui->host_controls();
    ASSERT_NE(controls, nullptr);
    EXPECT_TRUE(controls->isVisible());
    auto& column = child<QVBoxLayout>(*ui, "PanelColumn");
    // Neighbouring indexes in the column prove that nothing sits between the controls and the
    // list; the geometry check after settle() proves that they are also drawn in that order.
    EXPECT_EQ(column.indexOf(controls) + 1,
              column.indexOf(&child<QScrollArea>(*ui, "EntityScroll")));
    settle();
    EXPECT_LT(controls->geometry().bottom(), child<QScrollArea>(*ui, "EntityScroll").y());

    QSpinBox& capacity = controls->capacity_box();
    QSpinBox& bots = controls->bot_count_box();
    EXPECT_EQ(capacity.maximum(), 8);
    EXPECT_EQ(bots.minimum(), 1);
    EXPECT_EQ(bots.maximum(), 8);
    for (QSpinBox* box : {&capacity, &bots}) {
        EXPECT_EQ(box->singleStep(), 1);
        EXPECT_EQ(box->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_EQ(capacity.value(), 4);
    EXPECT_EQ(bots.value(), 2);
    // Each box sits in its row after its caption.
    const QList<QLabel*> captions = controls->findChildren<QLabel*>();
    // Exactly two labels are expected, so another label inside the controls would have to be added
    // to the table below.
    ASSERT_EQ(captions.size(), 2);
    const struct {
        QSpinBox* box;
        QString caption;
    } rows[] = {{&capacity, QStringLiteral("容纳人数")}, {&bots, QStringLiteral("机器人数")}};
    for (const auto& row : rows) {
        const auto label = std::find_if(captions.begin(), captions.end(),
                                        [&row](QLabel* l) { return l->text() == row.caption; });
        ASSERT_NE(label, captions.end()) << row.caption.toStdString();
        // The vertical middle of the caption has to fall within the height of its box, which ties
        // each caption to its own row. Geometry is relative to the parent, so the comparison needs
        // caption and box to share one.
        const int middle = (*label)->geometry().center().y();
        EXPECT_GE(middle, row.box->geometry().top()) << row.caption.toStdString();
        EXPECT_LE(middle, row.box->geometry().bottom()) << row.caption.toStdString();
        EXPECT_LT((*label)->geometry().right(), row.box->geometry().left());
    }

    // The host role moves away, then comes back: the same box is shown again.
    ui->set_lobby_player_list(guest);
    EXPECT_FALSE(controls->isVisible());
    ui->set_lobby_player_list(host);
    // The pointer is compared, not just the visibility: the controls are kept while hidden and not
    // built a second time.
    EXPECT_EQ(ui->host_controls(), controls);
    EXPECT_TRUE(controls->isVisible());
    ui->set_host_controls_editable(false);
    EXPECT_FALSE(controls->isVisible());
    ui->set_host_controls_editable(true);
    EXPECT_TRUE(controls->isVisible());
}

TEST_F(PanelFixture, ValuesFromTheStateRaiseNothingTheHostsStepsDo) {
    // The spies are attached before the first lobby list, so they also cover the moment when the
    // controls are built and receive their first values.
    QSignalSpy capacity_spy(ui.get(), &GameUI::capacity_changed);
    QSignalSpy bots_spy(ui.get(), &GameUI::bot_count_changed);
    const SeatSpec a{"me", "甲"}, b{"b", "乙"}, c{"c", "丙"}, d{"d", "丁"}, e{"e", "戊"};

    ui->set_lobby_player_list(seat_list({a, b}, 4, 3, "me", "me"));
    QSpinBox& capacity = ui->host_controls()->capacity_box();
    QSpinBox& bots = ui->host_controls()->bot_count_box();
    // Five seated: the capacity cannot go below five, so a capacity of 3
    // shows 5; a robot count of 0 shows 1.
    ui->set_lobby_player_list(seat_list({a, b, c, d, e}, 3, 0, "me", "me"));
    EXPECT_EQ(capacity.minimum(), 5);
    EXPECT_EQ(capacity.value(), 5);
    EXPECT_EQ(bots.value(), 1);
    // One player seated and a capacity of 1: the minimum does not drop below 2, so the box shows
    // 2. A robot count of 9 is cut to the maximum of 8.
    ui->set_lobby_player_list(seat_list({a}, 1, 9, "me", "me"));
    EXPECT_EQ(capacity.minimum(), 2);
    EXPECT_EQ(capacity.value(), 2);
    EXPECT_EQ(bots.value(), 8);
    ui->set_lobby_player_list(seat_list({a, b}, 6, 4, "me", "me"));
    EXPECT_EQ(capacity.value(), 6);
    EXPECT_EQ(bots.value(), 4);
    // Four lists have changed the values by now, some of them through clamping, and none of that
    // may reach the signals. Otherwise a value from the state would look like a step made by the
    // host.
    EXPECT_EQ(capacity_spy.count(), 0);
    EXPECT_EQ(bots_spy.count(), 0);

    // The host's own steps are raised with the new value.
    capacity.stepUp();
    bots.stepDown();
    ASSERT_EQ(capacity_spy.count(), 1);
    ASSERT_EQ(bots_spy.count(), 1);
    EXPECT_EQ(capacity_spy.at(0).at(0).toInt(), 7);
    EXPECT_EQ(bots_spy.at(0).at(0).toInt(), 3);
}

TEST_F(PanelFixture, FeedScrollsToItsBottomOneFrameLater) {
    QStringList lines;
    for (int i = 0; i < 80; ++i) {
        // The seconds wrap at 60 and are padded to two digits, while the number runs on: i = 63
        // gives [12:00:03] #63.
        lines.append(
            QStringLiteral("[12:00:%1] #%2 被炸弹炸飞了").arg(i % 60, 2, 10, QChar('0')).arg(i));
    }
    QScrollBar& bar = *child<QScrollArea>(*ui, "FeedScroll").verticalScrollBar();
    ui->set_feed_lines(lines);
    EXPECT_EQ(ui->feed_lines(), lines);
    // The bar has not moved yet: the scroll waits for the frame, when the new text has its height
    // and the maximum is known.
    EXPECT_EQ(bar.value(), 0);
    next_frame();
    EXPECT_EQ(child<QLabel>(*ui, "FeedLabel").text(), lines.join('\n'));
    // Without this guard a feed that fits its area would have a maximum of 0, and the next check
    // would pass with no scrolling at all.
    ASSERT_GT(bar.maximum(), 0);
    EXPECT_EQ(bar.value(), bar.maximum());

    // Unchanged lines still bring the feed back to its newest line.
    bar.setValue(0);
    ui->set_feed_lines(lines);
    EXPECT_EQ(bar.value(), 0);
    next_frame();
    EXPECT_EQ(bar.value(), bar.maximum());

    // Newer lines grow the feed; the scroll follows to the new bottom.
    const int old_maximum = bar.maximum();
    // Repeats the first 20 lines at the end, making 100 lines, so the maximum has to grow.
    lines.append(lines.mid(0, 20));
    ui->set_feed_lines(lines);
    next_frame();
    EXPECT_GT(bar.maximum(), old_maximum);
    EXPECT_EQ(bar.value(), bar.maximum());

    ui->set_feed_lines({});
    next_frame();
    EXPECT_TRUE(child<QLabel>(*ui, "FeedLabel").text().isEmpty());
}

// Many changes of the feed within one frame: the label keeps what it shows
// until the frame, then shows the last lines given, exactly as a panel given
// only those lines; a hidden panel takes the lines at once.
TEST_F(PanelFixture, FeedChangesWithinOneFrameShowAsOneAtTheFrame) {
    QStringList first;
    for (int i = 0; i < 30; ++i) {
        first.append(QStringLiteral("[12:00:00] 第%1行").arg(i));
    }
    ui->set_feed_lines(first);
    next_frame();
    auto& label = child<QLabel>(*ui, "FeedLabel");
    ASSERT_EQ(label.text(), first.join('\n'));

    QStringList lines = first;
    for (int i = 30; i < 90; ++i) {
        lines.removeFirst();
        lines.append(QStringLiteral("[12:00:01] 第%1行").arg(i));
        ui->set_feed_lines(lines);
        EXPECT_EQ(label.text(), first.join('\n')) << i;
    }
    next_frame();
    EXPECT_EQ(label.text(), lines.join('\n'));
    EXPECT_EQ(ui->feed_lines(), lines);

    // This panel is never shown, so its label can be read right after the call, without a frame in
    // between.
    panel::GameUI fresh(loop);
    fresh.resize(panel::GameUI::PANEL_WIDTH, 720);
    fresh.set_feed_lines(lines);
    EXPECT_EQ(child<QLabel>(fresh, "FeedLabel").text(), label.text());

    ui->hide();
    ui->set_feed_lines(first);
    EXPECT_EQ(label.text(), first.join('\n'));
}

TEST_F(PanelFixture, FeedDoesNotScrollOffScreen) {
    QStringList lines;
    for (int i = 0; i < 80; ++i) {
        lines.append(QStringLiteral("第%1行").arg(i));
    }
    QScrollBar& bar = *child<QScrollArea>(*ui, "FeedScroll").verticalScrollBar();
    ui->set_feed_lines(lines);
    next_frame();
    // The bar is moved to the top so that any scroll to the bottom would show as a value other
    // than 0.
    bar.setValue(0);

    // Hidden at the call: nothing is scheduled.
    ui->hide();
    ui->set_feed_lines(lines);
    // The panel is visible again before the frames run. If the call had scheduled a scroll, it
    // would now take effect, and the bar would leave 0.
    ui->show();
    next_frame();
    next_frame();
    EXPECT_EQ(bar.value(), 0);

    // Hidden before the next frame: nothing happens then.
    ui->set_feed_lines(lines);
    ui->hide();
    next_frame();
    ui->show();
    settle();
    EXPECT_EQ(bar.value(), 0);

    // Released before the next frame, as when the screen changes: the call
    // put off to that frame is dropped with the panel (a sanitizer build
    // catches any touch of the released panel).
    ui->set_feed_lines(lines);
    // The bar belongs to the panel and is destroyed with it, so it must not be read after this
    // line. The test passes by getting through the next frame.
    ui.reset();
    next_frame();
}

TEST_F(PanelFixture, TextFromPlayersAndServerIsPlainText) {
    // Both names are valid rich text: a label that guessed its format would show a bold word for
    // the first and an image for the second.
    const QStringList names{QStringLiteral("<b>粗体</b>"), QStringLiteral("<img src=x>")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        ui->set_room_info(name, 1, 1);
        ui->set_lobby_player_list(
            seat_list({SeatSpec{"me", name}, SeatSpec{"x", name, true}}, 8, 1, "me", "x"));
        ui->set_feed_lines({name, QStringLiteral("#3 ") + name});
        next_frame();
        settle();

        auto& room_name = child<QLabel>(*ui, "RoomName");
        auto& feed = child<QLabel>(*ui, "FeedLabel");
        panel::ElidedLabel& seat_label = ui->row(1)->label();
        // The list type is spelled out because the entries have different pointer types, which a
        // plain braced list could not deduce.
        for (const QLabel* label :
             std::initializer_list<const QLabel*>{&room_name, &feed, &seat_label}) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        }
        EXPECT_EQ(room_name.text(), name);
        EXPECT_EQ(seat_label.text(), name);
        // The name has to be shown in full, since a shortened one would make the ink measurement
        // below meaningless.
        EXPECT_EQ(seat_label.shown_text(), name);
        EXPECT_EQ(feed.text(), name + QStringLiteral("\n#3 ") + name);
        // Drawn as typed: the ink is as wide as the characters with their
        // angle brackets, not a bold word or an image.
        const int typed_width = seat_label.fontMetrics().horizontalAdvance(name);
        // The 80 percent leaves room for the blank space around the glyphs and for faint edges
        // that ink_width does not count.
        EXPECT_GT(ink_width(seat_label), typed_width * 8 / 10);
        EXPECT_GT(ink_width(room_name), room_name.fontMetrics().horizontalAdvance(name) * 8 / 10);
    }
    // Every label of the panel is plain text, whatever it shows.
    for (const QLabel* label : ui->findChildren<QLabel*>()) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    }
}

TEST_F(PanelFixture, LongNamesEndInAnEllipsisInsteadOfWideningThePanel) {
    // Forty wide characters are far more than a row can hold, so the shortening must happen.
    const QString long_name(40, QChar(0x540D));
    ui->set_room_info(long_name, 1, 1);
    ui->set_lobby_player_list(seat_list({SeatSpec{"me", long_name}}, 8, 1, "me", "me"));
    settle();
    EXPECT_EQ(ui->width(), GameUI::PANEL_WIDTH);
    const QString shown = ui->row(0)->label().shown_text();
    EXPECT_LT(shown.size(), long_name.size());
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
}

// The list keeps its rows from call to call. Whatever came before, the rows
// must show exactly what a fresh panel shows for the last call alone.
TEST_F(PanelFixture, ReusedRowsLookExactlyLikeFreshOnes) {
    using Step = std::function<void(GameUI&)>;
    // The own id is also the host id, so these steps show the host's controls. The missing second
    // seat puts an empty row between two taken ones.
    const auto host = [](int capacity) {
        return seat_list({SeatSpec{"me", "阿明", true}, std::nullopt, SeatSpec{"x", "小红"}},
                         capacity, 3, "me", "me");
    };
    // Out of the lobby the controller hides the host's controls, as here.
    const auto play = [](const match::FigureListItems& items) {
        // The items are captured by value because the step runs long after the temporary list
        // passed to play() is gone.
        return [items](GameUI& p) {
            p.set_host_controls_editable(false);
            p.set_entity_list(items);
        };
    };
    // The same 18 figures in the opposite order: the row count stays the same while the figure
    // behind each row changes.
    match::FigureListItems reversed = figures(18, 17, 0, 4);
    std::reverse(reversed.begin(), reversed.end());
    // The order matters, since each step starts from the rows the last one left. The list goes
    // from lobby to match and back, and from 16 figures to 10 to 18, so rows are restyled, dropped
    // and added.
    const QList<Step> steps{
        [&](GameUI& p) { p.set_lobby_player_list(host(6)); },
        [&](GameUI& p) { p.set_lobby_player_list(host(3)); },
        play(figures(16, 2, 12, 5)),
        play(figures(16, 7, 3, 0)),
        play(figures(10, -1, 20, 8)),
        play(figures(18, 17, 0, 4)),
        play(reversed),
        [&](GameUI& p) { p.set_lobby_player_list(host(8)); },
    };
    for (int k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE(k);
        // Remembers the row widgets before the step. Some of them may be gone afterwards, so these
        // pointers are only compared and never followed.
        const QList<ListRow*> before = [&] {
            QList<ListRow*> rows;
            for (int i = 0; i < ui->row_count(); ++i) {
                rows.append(ui->row(i));
            }
            return rows;
        }();
        steps[k](*ui);
        // The reference panel sees this one step only. It gets the same width and is shown, so
        // that sizes and pictures can be compared.
        GameUI fresh(loop);
        fresh.resize(GameUI::PANEL_WIDTH, 720);
        fresh.show();
        steps[k](fresh);
        settle();

        // The loop below indexes both panels by the same i, so a difference in count has to end
        // the test here.
        ASSERT_EQ(ui->row_count(), fresh.row_count());
        EXPECT_EQ(shown_looks(*ui), shown_looks(fresh));
        for (int i = 0; i < ui->row_count(); ++i) {
            EXPECT_EQ(ui->row(i)->size(), fresh.row(i)->size()) << i;
            // The pictures catch leftovers that a RowLook does not record.
            EXPECT_EQ(ui->row(i)->grab().toImage(), fresh.row(i)->grab().toImage()) << i;
            EXPECT_TRUE(ui->row(i)->isVisible()) << i;
            // Rows that existed before are the same widgets now.
            if (i < before.size()) {
                EXPECT_EQ(ui->row(i), before[i]) << i;
            }
        }
    }
}

TEST_F(PanelFixture, LatencyReadoutAndReconnectingState) {
    auto& latency = child<QLabel>(*ui, "LatencyLabel");
    auto& reconnect = child<QLabel>(*ui, "ReconnectLabel");
    EXPECT_FALSE(latency.isVisible());
    EXPECT_FALSE(reconnect.isVisible());

    struct Band {
        int ms;
        QColor colour;
    };
    // The limits are exclusive: a latency equal to a limit already belongs to the next band, so
    // each limit is tested at its value and one below it.
    for (const Band& band : {Band{0, look::side_panel::LATENCY_GOOD},
                             Band{panel::LATENCY_GOOD_BELOW_MS - 1, look::side_panel::LATENCY_GOOD},
                             Band{panel::LATENCY_GOOD_BELOW_MS, look::side_panel::LATENCY_FAIR},
                             Band{panel::LATENCY_FAIR_BELOW_MS - 1, look::side_panel::LATENCY_FAIR},
                             Band{panel::LATENCY_FAIR_BELOW_MS, look::side_panel::LATENCY_POOR},
                             Band{4000, look::side_panel::LATENCY_POOR}}) {
        SCOPED_TRACE(band.ms);
        ui->set_latency_ms(band.ms);
        EXPECT_TRUE(latency.isVisible());
        EXPECT_EQ(latency.text(), QStringLiteral("延迟 %1 ms").arg(band.ms));
        // As drawn: eight bits a channel, also under the program's style sheet.
        EXPECT_EQ(latency.palette().color(QPalette::WindowText).rgba(), band.colour.rgba());
    }
    // If two neighbouring bands shared a colour, the checks above could not tell which band was
    // chosen.
    EXPECT_NE(look::side_panel::LATENCY_GOOD, look::side_panel::LATENCY_FAIR);
    EXPECT_NE(look::side_panel::LATENCY_FAIR, look::side_panel::LATENCY_POOR);
    // No value hides the readout, whereas a latency of 0 is a real reading and is shown.
    ui->set_latency_ms(std::nullopt);
    EXPECT_FALSE(latency.isVisible());

    ui->set_reconnecting(1);
    EXPECT_TRUE(reconnect.isVisible());
    EXPECT_EQ(reconnect.text(), QStringLiteral("重新连接中…（第1次）"));
    ui->set_reconnecting(3);
    EXPECT_EQ(reconnect.text(), QStringLiteral("重新连接中…（第3次）"));
    ui->set_reconnecting(std::nullopt);
    EXPECT_FALSE(reconnect.isVisible());
}

} // namespace

namespace {

// The map keeps at least 60 % of the width: the panel gives way first.
TEST(SidePanelWidth, NarrowsOnSmallWindowsWithinItsBounds) {
    // The expected widths are 40 percent of the window held between 150 and 300. 640 gives 256 and
    // 500 gives 200; 800 would give 320 and is cut to 300, while 300 would give 120 and is raised
    // to 150.
    const struct {
        int screen_width;
        int panel_width;
    } cases[] = {{1920, 300}, {1280, 300}, {800, 300}, {640, 256}, {500, 200}, {300, 150}};
    for (const auto& c : cases) {
        const int panel = panel::GameUI::width_beside_map(c.screen_width);
        EXPECT_EQ(panel, c.panel_width) << c.screen_width;
        // 150 is 40 percent of 375. In a narrower window the panel's minimum wins and the map gets
        // less than its share: 150 of 300 is only half.
        if (c.screen_width >= 375) {
            EXPECT_GE(c.screen_width - panel, 0.6 * c.screen_width) << c.screen_width;
        }
    }
}

} // namespace
