/*
 * Fills a shown panel with lobby, match, feed and connection data, checks that its text fits, and
 * saves a PNG of each state. A test puts the panel into a state through its setters and then calls
 * save, which lets layout settle, steps one frame, measures the visible labels and buttons and
 * grabs the picture. The data strains the layout with a very long name, a name holding markup,
 * sixteen figures and a feed of 91 lines. The automatic checks cover glyphs and geometry, so a
 * wrong colour shows only in the saved picture.
 */
#include "panel/game_ui.h"

#include "panel/elided_label.h"
#include "panel/host_controls.h"
#include "panel/list_row.h"
#include "panel_fixture.h"

#include <QDir>
#include <QGlyphRun>
#include <QLabel>
#include <QPushButton>
#include <QRawFont>
#include <QSpinBox>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

using panel::GameUI;
using panel_testing::figure;
using panel_testing::PanelFixture;
using panel_testing::seat_list;
using panel_testing::SeatSpec;

// Glyphs the label's font has no drawing for (shown as boxes).
int missing_glyphs(const QLabel& label) {
    // The layout goes through Qt's font fallback, so a character absent from the label's own font
    // but present in a fallback font is not counted. Glyph index 0 is what a font uses for a
    // character it lacks.
    QTextLayout layout(label.text(), label.font());
    layout.beginLayout();
    // Glyph runs exist only for lines that were created, so the loop goes on until Qt returns an
    // invalid line. Without it the count would be 0 for any text.
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
    int missing = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (quint32 index : run.glyphIndexes()) {
            missing += index == 0 ? 1 : 0;
        }
    }
    return missing;
}

class PanelPictures : public PanelFixture {
protected:
    void save(const QString& name) {
        // next_frame settles before it advances the loop, so the last settle is there for layout
        // that the frame step itself posts. Measuring before that could read old sizes.
        settle();
        next_frame();
        settle();
        // Chinese renders, and no text of the panel is cut off at its width.
        for (const QLabel* label : ui->findChildren<QLabel*>()) {
            // Hidden labels may hold geometry that was never laid out, and an empty one has no
            // text to cut off.
            if (!label->isVisible() || label->text().isEmpty()) {
                continue;
            }
            EXPECT_EQ(missing_glyphs(*label), 0) << label->text().toStdString();
            // Lists scroll up and down, never sideways: every label lies
            // within the panel's width.
            const int left = label->mapTo(ui.get(), QPoint(0, 0)).x();
            // The position is mapped to the panel first, because a label inside a nested row knows
            // only its place within its parent.
            EXPECT_GE(left, 0) << label->text().toStdString();
            EXPECT_LE(left + label->width(), ui->width()) << label->text().toStdString();
            // A wrapping label can grow downwards and an ElidedLabel shortens its text, so for
            // these two a size hint wider than the label is no fault. Any other label must have
            // room for its whole text, with one pixel of tolerance.
            if (!label->wordWrap() && !qobject_cast<const panel::ElidedLabel*>(label)) {
                EXPECT_LE(label->sizeHint().width(), label->width() + 1)
                    << label->text().toStdString();
            }
        }
        for (const QPushButton* button : ui->findChildren<QPushButton*>()) {
            if (button->isVisible()) {
                EXPECT_LE(button->sizeHint().width(), button->width())
                    << button->text().toStdString();
            }
        }
        const QString dir = QStringLiteral(CLIENT_BINARY_DIR "/pictures");
        // A failed ASSERT here leaves only save, not the test that called it, so the checks after
        // the save call still run.
        ASSERT_TRUE(QDir().mkpath(dir));
        EXPECT_TRUE(ui->grab().save(dir + QStringLiteral("/") + name));
    }

    static QStringList feed(int count) {
        static const QStringList events{QStringLiteral("#3 向 #7 放置了炸弹"),
                                        QStringLiteral("#12 宣誓完毕"),
                                        QStringLiteral("#5 怀疑 #9 是人类"),
                                        QStringLiteral("#7 的炸弹被拆除了"),
                                        QStringLiteral("灾难即将来临，请尽快进入避难所！"),
                                        QStringLiteral("#14 被炸弹炸飞了"),
                                        QStringLiteral("机器人 #2 被误炸，放置者受到惩罚")};
        QStringList lines;
        for (int i = 0; i < count; ++i) {
            // The event text is filled in last, so a percent sign with a digit inside it could not
            // be taken for a marker by a later arg call.
            lines.append(QStringLiteral("[21:%1:%2] %3")
                             .arg(10 + i / 60, 2, 10, QChar('0'))
                             .arg(i % 60, 2, 10, QChar('0'))
                             .arg(events[i % events.size()]));
        }
        return lines;
    }
};

TEST_F(PanelPictures, LobbyWithHostControls) {
    ui->set_connect_btn_visible(false);
    ui->set_room_info(QStringLiteral("周五夜场·高手房"), 5, 3);
    ui->set_latency_ms(42);
    // The own and the host id are both "me", which makes the viewer the host. One seat among the
    // six is left empty and another has a session but no nickname.
    ui->set_lobby_player_list(
        seat_list({SeatSpec{"me", "阿明", false}, SeatSpec{"b", "小红", true},
                   SeatSpec{"c", "<b>粗体</b>", true}, std::nullopt,
                   SeatSpec{"e", "一个名字特别特别长的玩家", false}, SeatSpec{"f", "", true}},
                  6, 3, "me", "me"));
    ui->set_feed_lines(feed(3));
    // Stops the test before the pointer is used after save. Visibility is checked only then, once
    // the posted layout and show events have landed.
    ASSERT_NE(ui->host_controls(), nullptr);
    save(QStringLiteral("panel_lobby_host.png"));
    EXPECT_TRUE(ui->host_controls()->isVisible());
}

TEST_F(PanelPictures, PlayWithSixteenFigures) {
    ui->set_connect_btn_visible(false);
    ui->set_room_info(QStringLiteral("周五夜场·高手房"), 4, 12);
    ui->set_latency_ms(135);
    match::FigureListItems items;
    // Each special state falls on figures of its own: #5 is the own one, #3, #10 and #14 are out,
    // #7 is preferred, and #8 and #12 are in range. The ids run from ent3 to ent108, so they
    // differ from the shown numbers.
    for (int i = 0; i < 16; ++i) {
        items.append(figure(QStringLiteral("ent%1").arg(i * 7 + 3), QString::number(i + 1), i == 4,
                            i == 2 || i == 9 || i == 13, i == 6, i == 7 || i == 11));
    }
    ui->set_entity_list(items);
    ui->set_defuse_prompt(true);
    ui->set_feed_lines(feed(12));
    save(QStringLiteral("panel_play_16.png"));
    EXPECT_EQ(ui->row_count(), 16);
}

TEST_F(PanelPictures, LobbyInASmallWindow) {
    // A 960 × 540 window leaves the panel its width and 540 px of height.
    ui->resize(GameUI::PANEL_WIDTH, 540);
    ui->set_connect_btn_visible(false);
    ui->set_room_info(QStringLiteral("小窗口"), 3, 2);
    ui->set_latency_ms(64);
    ui->set_lobby_player_list(seat_list(
        {SeatSpec{"me", "阿明", true}, SeatSpec{"b", "小红"}, SeatSpec{"c", "老王", true}}, 4, 2,
        "me", "me"));
    ui->set_feed_lines(feed(6));
    save(QStringLiteral("panel_lobby_small_window.png"));
    // A top-level widget cannot be smaller than its layout's minimum, so content needing more than
    // 540 px would push the panel taller and fail here.
    EXPECT_EQ(ui->height(), 540);
}

TEST_F(PanelPictures, LongFeedScrolledToItsEnd) {
    ui->set_connect_btn_visible(false);
    ui->set_room_info(QStringLiteral("马拉松"), 2, 6);
    ui->set_entity_list({figure("a", "1", true), figure("b", "2"), figure("c", "3", false, true)});
    QStringList lines = feed(90);
    // Later than the last generated line, 21:11:29, so the feed stays in time order.
    lines.append(
        QStringLiteral("[21:59:59] 这是一条很长很长的事件记录，它会在侧栏里折成好几行来显示"));
    ui->set_feed_lines(lines);
    save(QStringLiteral("panel_long_feed.png"));
}

TEST_F(PanelPictures, PoorLatencyWhileReconnecting) {
    ui->set_connect_btn_visible(false);
    ui->set_room_info(QStringLiteral("周五夜场·高手房"), 3, 5);
    ui->set_latency_ms(380);
    ui->set_reconnecting(2);
    // The flags are positional: own, out, preferred, in range. So b is the preferred target and c
    // is merely in range.
    ui->set_entity_list({figure("a", "1", true), figure("b", "2", false, false, true),
                         figure("c", "3", false, false, false, true)});
    ui->set_feed_lines(feed(4));
    save(QStringLiteral("panel_reconnecting.png"));
}

TEST_F(PanelPictures, WithoutARoom) {
    // This test does not hide the connect button, so when it is visible its text takes part in
    // save's width check.
    ui->set_connect_btn_text(QStringLiteral("进入大厅"));
    ui->set_room_info(QString(), 0, 0);
    ui->set_lobby_player_list(seat_list({}, 0, 0, "", ""));
    save(QStringLiteral("panel_no_room.png"));
}

} // namespace
