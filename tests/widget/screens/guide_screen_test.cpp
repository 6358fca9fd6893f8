/*
 * Tests the help screen that explains the game, and the tag replacement behind its texts. The
 * first two tests call replace_action_tags directly with key names of their own making. The others
 * build a GuideScreen, mostly on the action map of a new ScreenWorld, and read its labels. A test
 * that changes a key binding does so before it builds the screen whose text it checks. The
 * controller test instead keeps one screen open and expects its text to follow the plug.
 */
#include "fake_pad_source.h"
#include "screen_fixture.h"

#include "screens/action_tags.h"
#include "screens/guide_screen.h"
#include "ui_guide.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using screens::GuideScreen;

// Marks the bare action name it is given, so [oath] becomes [<oath>]. The marked form is no tag
// itself, so a later action in the order cannot replace it again.
QString names_in_brackets(const QString& action) {
    return QStringLiteral("<%1>").arg(action);
}

// The first three texts hold all ten actions between them, with oath twice in one text and four
// tags in a row without a gap. The last text must come back unchanged: jump is no action, and the
// others differ from [oath] in case, brackets or spaces.
TEST(ActionTags, EveryTagOfTheTenActionsIsReplacedAndNothingElse) {
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {QStringLiteral("按 [oath] 宣誓，再按 [oath]"),
         QStringLiteral("按 [<oath>] 宣誓，再按 [<oath>]")},
        {QStringLiteral("[move_up][move_down][move_left][move_right]"),
         QStringLiteral("[<move_up>][<move_down>][<move_left>][<move_right>]")},
        {QStringLiteral(
             "[cycle_target_prev]/[cycle_target_next] [place_bomb] [defuse] [suspicion]"),
         QStringLiteral("[<cycle_target_prev>]/[<cycle_target_next>] [<place_bomb>] [<defuse>] "
                        "[<suspicion>]")},
        {QStringLiteral("[jump] [Oath] oath [ oath ]"),
         QStringLiteral("[jump] [Oath] oath [ oath ]")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(screens::replace_action_tags(c.text, names_in_brackets), c.expected);
    }
}

TEST(ActionTags, ActionsAreTakenInTheirOrder) {
    // A key name that looks like a later tag is replaced again, as the order
    // says: move_up comes before oath.
    const auto key_name = [](const QString& action) {
        return action == QLatin1String("move_up") ? QStringLiteral("oath") : QStringLiteral("J");
    };
    // Traced through: move_up's turn makes [oath], then oath's turn makes [J]. A single pass over
    // the original text would stop at [oath].
    EXPECT_EQ(screens::replace_action_tags(QStringLiteral("[move_up]"), key_name),
              QStringLiteral("[J]"));
}

class GuideScreenTest : public testing::Test {
protected:
    // gtest builds a new fixture for each test, so each one starts with its own world.
    screens_test::ScreenWorld world;
};

TEST_F(GuideScreenTest, EightSectionsInOrderWithTheirTitlesAndTexts) {
    GuideScreen guide(&world.action_map);
    const QList<QLabel*> labels = guide.section_labels();
    ASSERT_EQ(labels.size(), 16);
    for (QLabel* label : labels) {
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->text().isEmpty()) << label->objectName().toStdString();
        EXPECT_FALSE(label->text().contains(QLatin1Char('<')));
    }
    const QStringList sections = {"GoalSection",     "MoveSection", "BombSection",
                                  "DefuseSection",   "OathSection", "SuspicionSection",
                                  "DisasterSection", "TipSection"};
    // The list is two runs of eight in the same section order: labels 2 and 10 both sit in
    // BombSection.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(labels.at(i)->parentWidget()->objectName(), sections.at(i));
        EXPECT_EQ(labels.at(8 + i)->parentWidget()->objectName(), sections.at(i));
    }
    EXPECT_EQ(guide.ui().BombSection->parentWidget(), guide.ui().DefuseSection->parentWidget());
    // indexOf gives -1 for a widget the layout does not hold, so these lines tell which pair
    // shares which row.
    EXPECT_NE(guide.ui().TwoCol1->indexOf(guide.ui().BombSection), -1);
    EXPECT_NE(guide.ui().TwoCol1->indexOf(guide.ui().DefuseSection), -1);
    EXPECT_NE(guide.ui().TwoCol2->indexOf(guide.ui().OathSection), -1);
    EXPECT_NE(guide.ui().TwoCol2->indexOf(guide.ui().SuspicionSection), -1);
}

TEST_F(GuideScreenTest, TagsShowTheKeysBoundWhenTheGuideOpens) {
    // This screen is gone at the end of the statement; only its text is kept for comparison.
    const QString before = GuideScreen(&world.action_map).ui().BombSectionContent->text();
    EXPECT_TRUE(before.contains(QStringLiteral("[U]")));
    EXPECT_FALSE(before.contains(QStringLiteral("[place_bomb]")));
    world.key_binds->set_action_key(QStringLiteral("place_bomb"), Qt::Key_G);
    world.action_map.action_erase_events(QStringLiteral("defuse"));
    GuideScreen after(&world.action_map);
    EXPECT_TRUE(after.ui().BombSectionContent->text().contains(QStringLiteral("[G]")));
    EXPECT_FALSE(after.ui().BombSectionContent->text().contains(QStringLiteral("[U]")));
    // An action without a key says so, rather than showing "?".
    EXPECT_TRUE(after.ui().DefuseSectionContent->text().contains(QStringLiteral("[未绑定]")));
    // No label of the guide keeps a tag of the ten actions.
    for (QLabel* label : after.section_labels()) {
        for (const char* action : screens::ACTION_NAMES) {
            EXPECT_FALSE(label->text().contains(QStringLiteral("[%1]").arg(action)));
        }
    }
}

TEST_F(GuideScreenTest, WithoutKeyBindingsEveryTagShowsAQuestionMark) {
    // Without an action map the tags read "?", while an action that has a map but no key reads
    // 未绑定.
    GuideScreen guide(nullptr);
    EXPECT_TRUE(guide.ui().MoveSectionContent->text().contains(QStringLiteral("[?]")));
}

TEST_F(GuideScreenTest, BackAndEscapeLeave) {
    GuideScreen guide(&world.action_map);
    // Both ways out emit the same signal once, hence the count of 2.
    QSignalSpy back(&guide, &GuideScreen::back_pressed);
    guide.ui().BackBtn->click();
    QTest::keyClick(&guide, Qt::Key_Escape);
    EXPECT_EQ(back.count(), 2);
}

TEST_F(GuideScreenTest, AnActionWhoseKeyWentElsewhereShowsUnbound) {
    // Oath holds J in a new world. Giving J to place_bomb takes it away from oath, so only the
    // bomb text may show it.
    world.key_binds->set_action_key(QStringLiteral("place_bomb"), Qt::Key_J);
    GuideScreen guide(&world.action_map);
    EXPECT_TRUE(guide.ui().OathSectionContent->text().contains(QStringLiteral("[未绑定]")));
    EXPECT_FALSE(guide.ui().OathSectionContent->text().contains(QStringLiteral("[J]")));
    EXPECT_TRUE(guide.ui().BombSectionContent->text().contains(QStringLiteral("[J]")));
}

TEST_F(GuideScreenTest, WhileAControllerIsConnectedTheTagsNameItsButtonsToo) {
    // Declared before the guide and so destroyed after it, which keeps the pointer given to
    // set_pad valid for the guide's whole life.
    screens_test::FakePadSource pad;
    GuideScreen guide(&world.action_map);
    guide.set_pad(&pad, &world.key_binds->pad_bindings());
    const auto oath_text = [&guide] { return guide.ui().OathSectionContent->text(); };
    EXPECT_TRUE(oath_text().contains(QStringLiteral("[J]"))) << "no controller, keys only";
    // plug emits connected_changed, and the label must be up to date when it returns: no events
    // are processed before the next check.
    pad.plug(true);
    EXPECT_TRUE(oath_text().contains(QStringLiteral("[J（手柄 A）]"))) << oath_text().toStdString();
    EXPECT_TRUE(
        guide.ui().MoveSectionContent->text().contains(QStringLiteral("[W（手柄 十字键上）]")));
    pad.plug(false);
    EXPECT_TRUE(oath_text().contains(QStringLiteral("[J]")));
    EXPECT_FALSE(oath_text().contains(QStringLiteral("手柄")));
}

} // namespace
