/*
 * Tests the dialog that asks for a nickname: what it accepts, what it refuses and how it is left.
 * The fixture opens the prompt before each test and records its two outcome signals. A test then
 * edits the field, confirms or cancels, and checks the counts, the error text and the visibility.
 * After an outcome the prompt is hidden, and open_for_request starts the next round on the same
 * object.
 */
#include "screen_fixture.h"

#include "screens/nickname_prompt.h"
#include "ui_nickname_prompt.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using screens::NicknamePrompt;

class NicknamePromptTest : public testing::Test {
protected:
    // The body runs after all members are built, so both spies already listen when the prompt
    // opens.
    NicknamePromptTest() : prompt(world.settings.get(), &owner) { prompt.open_for_request(); }

    // Commits text as an input method does (how Chinese is typed).
    void commit(const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(prompt.line_edit(), &event);
    }

    // The order of these members matters: the prompt uses the two above it and the spies use the
    // prompt. Destruction runs the other way round.
    screens_test::ScreenWorld world;
    QWidget owner;
    NicknamePrompt prompt;
    QSignalSpy submitted{&prompt, &NicknamePrompt::submitted};
    QSignalSpy cancelled{&prompt, &NicknamePrompt::cancelled};
};

TEST_F(NicknamePromptTest, BlankTextIsRefusedUntilTheTextChanges) {
    // All three texts are empty once trimmed, the last one with a tab among its spaces.
    for (const QString& blank : {QString(), QStringLiteral("   "), QStringLiteral(" \t ")}) {
        prompt.line_edit()->setText(blank);
        prompt.ui().ConfirmBtn->click();
        EXPECT_EQ(prompt.error_label()->text(), QStringLiteral("昵称不能为空或全为空格"));
        EXPECT_TRUE(prompt.isVisible());
        EXPECT_EQ(submitted.count(), 0);
    }
    prompt.line_edit()->setText(QStringLiteral("a"));
    EXPECT_TRUE(prompt.error_label()->text().isEmpty());
}

TEST_F(NicknamePromptTest, SubmitsTrimmedTextKeepingInnerSpacesAndHides) {
    prompt.line_edit()->setText(QStringLiteral("  小 明  "));
    prompt.ui().ConfirmBtn->click();
    ASSERT_EQ(submitted.count(), 1);
    EXPECT_EQ(submitted.first().first().toString(), QStringLiteral("小 明"));
    EXPECT_FALSE(prompt.isVisible());
    EXPECT_EQ(cancelled.count(), 0);
}

TEST_F(NicknamePromptTest, EnterInTheFieldConfirmsOnce) {
    prompt.line_edit()->setText(QStringLiteral("阿花"));
    // Both the field and a default button could react to Return; one press must still submit once.
    QTest::keyClick(prompt.line_edit(), Qt::Key_Return);
    ASSERT_EQ(submitted.count(), 1);
    EXPECT_EQ(submitted.first().first().toString(), QStringLiteral("阿花"));
}

TEST_F(NicknamePromptTest, TheFieldHoldsAtMostTwelveCharacters) {
    EXPECT_EQ(prompt.max_length(), 12);
    const struct {
        QString typed;
        QString kept;
    } cases[] = {
        {QStringLiteral("一二三四五六七八九十甲乙丙"), QStringLiteral("一二三四五六七八九十甲乙")},
        {QStringLiteral("abcdefghijklmnopqrst"), QStringLiteral("abcdefghijkl")},
        {QStringLiteral("😀😀😀😀😀😀😀😀😀😀😀😀😀"), QStringLiteral("😀😀😀😀😀😀😀😀😀😀😀😀")},
    };
    for (const auto& c : cases) {
        // A commit adds to what the field holds, so text left from the last case would use up its
        // room.
        prompt.line_edit()->clear();
        commit(c.typed);
        EXPECT_EQ(prompt.line_edit()->text(), c.kept);
        // Cursor position and size() both count UTF-16 units: after twelve emoji the cursor stands
        // at 24, not 12.
        EXPECT_EQ(prompt.line_edit()->cursorPosition(), c.kept.size());
    }
    // Twelve emoji fit although they take 24 UTF-16 units.
    prompt.ui().ConfirmBtn->click();
    ASSERT_EQ(submitted.count(), 1);
    // The field still holds the last case's text.
    EXPECT_EQ(submitted.first().first().toString(), cases[2].kept);
}

TEST_F(NicknamePromptTest, CancelAndCloseRequestBothCancel) {
    prompt.ui().CancelBtn->click();
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_FALSE(prompt.isVisible());
    // Each way out hides the prompt, so it is opened again before the next one is tried.
    prompt.open_for_request();
    prompt.close();
    EXPECT_EQ(cancelled.count(), 2);
    prompt.open_for_request();
    QTest::keyClick(prompt.line_edit(), Qt::Key_Escape);
    EXPECT_EQ(cancelled.count(), 3);
    EXPECT_EQ(submitted.count(), 0);
}

TEST_F(NicknamePromptTest, EachRequestStartsEmpty) {
    // Leaves both a text and an error behind for the next request to clear.
    prompt.line_edit()->setText(QStringLiteral(" "));
    prompt.ui().ConfirmBtn->click();
    ASSERT_FALSE(prompt.error_label()->text().isEmpty());
    prompt.open_for_request();
    EXPECT_TRUE(prompt.line_edit()->text().isEmpty());
    EXPECT_TRUE(prompt.error_label()->text().isEmpty());
}

} // namespace
