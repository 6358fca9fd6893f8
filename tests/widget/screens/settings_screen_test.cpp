/*
 * Opens SettingsScreen on its own, works its widgets and checks the labels, the signals and what
 * reaches the settings store. The nickname and the sound levels are stored on confirm, while key
 * and controller bindings are saved as soon as they are made, so cancel undoes the first group and
 * keeps the second. To tell a saved value from one held in memory, tests read the same folder with
 * a second manager. Failed saves are staged with a folder at the file's path or with a replaced
 * file writer.
 */
#include "fake_pad_source.h"
#include "screen_fixture.h"

#include "input/action_names.h"

#include "recording_log.h"
#include "screens/settings_screen.h"
#include "settings/config_error.h"
#include "settings/widgets/key_bind_popup.h"
#include "settings/widgets/pad_bind_popup.h"
#include "sound/mix_levels.h"
#include "ui_settings.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using screens::SettingsScreen;
using screens_test::ScreenWorld;
using settings::KeyBindPopup;

// Each test works on a screen built by open(), over a ScreenWorld that stays the same through
// several visits.
class SettingsScreenTest : public testing::Test {
protected:
    // Can be called again to visit the screen anew. The spy is replaced along with the screen, so
    // finished->count() covers the latest visit, and it is in place before enter() so that nothing
    // emitted there is missed. Passing false leaves the screen without a KeyBindManager.
    SettingsScreen& open(bool with_key_binds = true) {
        screen = std::make_unique<SettingsScreen>(world.settings.get(), &world.action_map,
                                                  with_key_binds ? world.key_binds.get() : nullptr);
        finished = std::make_unique<QSignalSpy>(screen.get(), &SettingsScreen::finished);
        screen->enter();
        return *screen;
    }

    [[nodiscard]] QStringList labels() const {
        QStringList texts;
        for (const auto& key : screen->key_buttons()) {
            texts.append(key.button->text());
        }
        return texts;
    }

    // Finds the button by its action's name, so tests do not depend on the order of the buttons. A
    // missing action is recorded as a failure and gives null.
    QPushButton* button_of(const char* action) const {
        for (const auto& key : screen->key_buttons()) {
            if (QLatin1String(key.action) == QLatin1String(action)) {
                return key.button;
            }
        }
        ADD_FAILURE() << "no button for " << action;
        return nullptr;
    }

    // Sends the event straight to the widget, so neither focus nor an active window is needed. It
    // is handled before press() returns. The repeat flag imitates the further presses of a key
    // held down.
    static void press(QWidget* target, int key, bool repeat = false) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), repeat);
        QCoreApplication::sendEvent(target, &event);
    }

    // Presses the action's button and then the key in the popup.
    void rebind(const char* action, int key) {
        button_of(action)->click();
        // An ASSERT in a helper returns from the helper alone; the test that called it goes on
        // with the failure recorded.
        ASSERT_NE(screen->key_bind_popup(), nullptr);
        ASSERT_TRUE(screen->key_bind_popup()->isVisible());
        press(screen->key_bind_popup(), key);
    }

    // Comes before the screen, which holds raw pointers to the world's settings, action map and
    // key bindings and so has to be destroyed first.
    ScreenWorld world;
    std::unique_ptr<SettingsScreen> screen;
    std::unique_ptr<QSignalSpy> finished;
};

// An action without a key reads "未绑定" rather than "?", which said nothing
// about what the player can do.
TEST_F(SettingsScreenTest, TenLabelsNameTheBoundKeys) {
    // Done before open(), so the first labels already have to cope with an action that has no key.
    world.action_map.action_erase_events(QStringLiteral("cycle_target_next"));
    open();
    EXPECT_EQ(labels(), (QStringList{"上 [W]", "下 [S]", "左 [A]", "右 [D]", "炸弹 [U]", "拆弹 [I]",
                                     "宣誓 [J]", "起疑 [K]", "上个目标 [O]", "下个目标 [未绑定]"}));
}

TEST_F(SettingsScreenTest, RebindingTakesTheKeyAndRelabelsBothActions) {
    open();
    rebind("oath", Qt::Key_I);
    EXPECT_EQ(world.key_name("oath"), QStringLiteral("I"));
    EXPECT_EQ(button_of("oath")->text(), QStringLiteral("宣誓 [I]"));
    EXPECT_EQ(button_of("defuse")->text(), QStringLiteral("拆弹 [未绑定]"));
    EXPECT_FALSE(screen->key_bind_popup()->isVisible());
    EXPECT_TRUE(screen->pending_action().isEmpty());
    // One popup serves every button.
    KeyBindPopup* popup = screen->key_bind_popup();
    rebind("move_up", Qt::Key_T);
    EXPECT_EQ(screen->key_bind_popup(), popup);
    EXPECT_EQ(button_of("move_up")->text(), QStringLiteral("上 [T]"));
}

TEST_F(SettingsScreenTest, BlockedAndRepeatedKeysLeaveThePopupWaiting) {
    open();
    button_of("place_bomb")->click();
    KeyBindPopup* popup = screen->key_bind_popup();
    // Neither key may be bound. Escape does not close the popup either, so the player can still
    // press another key.
    for (const int key : {int(Qt::Key_Escape), int(Qt::Key_F5)}) {
        press(popup, key);
        EXPECT_TRUE(popup->isVisible());
    }
    // G itself is allowed; it is refused here because it comes as a repeat, as from a key held
    // since before the popup opened.
    press(popup, Qt::Key_G, /*repeat=*/true);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(world.key_name("place_bomb"), QStringLiteral("U"));
    EXPECT_EQ(button_of("place_bomb")->text(), QStringLiteral("炸弹 [U]"));
    // A modifier alone is a key like any other; Tab too.
    press(popup, Qt::Key_Tab);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(button_of("place_bomb")->text(), QStringLiteral("炸弹 [Tab]"));
}

TEST_F(SettingsScreenTest, ClosingThePopupBindsNothingNowOrLater) {
    open();
    button_of("suspicion")->click();
    KeyBindPopup* popup = screen->key_bind_popup();
    QSignalSpy closed(popup, &KeyBindPopup::closed_without_key);
    popup->findChild<QPushButton*>(QStringLiteral("CloseBtn"))->click();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(screen->pending_action().isEmpty());
    // A key arriving afterwards, even straight from the popup, binds nothing.
    emit popup->key_selected(Qt::Key_G);
    EXPECT_EQ(world.key_name("suspicion"), QStringLiteral("K"));
    // The bindings file is first written when something is bound, so its absence shows that
    // nothing was saved.
    EXPECT_FALSE(QFileInfo::exists(world.key_binds->config_path()));
    EXPECT_EQ(button_of("suspicion")->text(), QStringLiteral("起疑 [K]"));
}

TEST_F(SettingsScreenTest, WithoutRebindingTheLabelsAreSetAgainAndNothingBinds) {
    open(/*with_key_binds=*/false);
    // The popup still opens and takes the key, as rebind() asserts on the way, but without a
    // KeyBindManager there is nothing to bind it with.
    rebind("oath", Qt::Key_G);
    EXPECT_EQ(world.key_name("oath"), QStringLiteral("J"));
    EXPECT_EQ(button_of("oath")->text(), QStringLiteral("宣誓 [J]"));
    EXPECT_TRUE(screen->pending_action().isEmpty());
}

TEST_F(SettingsScreenTest, FirstVisitShowsTheFallbackAndConfirmStoresIt) {
    open();
    const QString shown = screen->ui().NicknameEdit->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("玩家#")));
    // The prefix is three characters long, which leaves four for the part that differs between
    // players.
    EXPECT_EQ(shown.size(), 7);
    // Showing the fallback does not store it; until confirm the player counts as having no name.
    EXPECT_FALSE(world.settings->has_player_nickname_configured());
    screen->ui().ConfirmBtn->click();
    EXPECT_EQ(finished->count(), 1);
    EXPECT_TRUE(world.settings->has_player_nickname_configured());
    // This manager is made without the seeded source, so a matching name must have come from the
    // file.
    settings::SettingsManager reread(world.data_dir.path());
    EXPECT_EQ(reread.get_player_nickname(), shown);
}

TEST_F(SettingsScreenTest, AFailedSaveIsPrintedAndTheScreenStillLeaves) {
    open();
    screen->ui().NicknameEdit->setText(QStringLiteral("阿花"));
    // A folder where the file should be: the save cannot write it.
    ASSERT_TRUE(QDir(world.data_dir.path()).mkpath(QStringLiteral("settings.cfg")));
    QSignalSpy failed(screen.get(), &SettingsScreen::save_failed);
    // Created just before confirm, so the list compared below holds the lines of this one save.
    test_support::RecordingLog log;
    screen->ui().ConfirmBtn->click();
    EXPECT_EQ(log.lines,
              (QStringList{QStringLiteral("保存设置失败: %1")
                               .arg(settings::error_code(settings::ConfigError::cannot_write)),
                           QStringLiteral("[设置] ") + settings::save_failure_sentence(
                                                           settings::ConfigError::cannot_write)}));
    EXPECT_EQ(finished->count(), 1);
    ASSERT_EQ(failed.count(), 1);
    // The first argument of the first emission, which is the full sentence meant for the player.
    EXPECT_EQ(failed.first().first().toString(),
              QStringLiteral("设置未能保存：%1")
                  .arg(settings::save_failure_sentence(settings::ConfigError::cannot_write)));
    // Kept in memory for the rest of the run.
    EXPECT_EQ(world.settings->get_player_nickname(), QStringLiteral("阿花"));
}

// The counterpart of the failed save: finished comes alone, without save_failed.
TEST_F(SettingsScreenTest, ASavedConfirmSaysNothing) {
    open();
    QSignalSpy failed(screen.get(), &SettingsScreen::save_failed);
    screen->ui().ConfirmBtn->click();
    EXPECT_EQ(failed.count(), 0);
    EXPECT_EQ(finished->count(), 1);
}

TEST_F(SettingsScreenTest, ARebindingThatCannotBeSavedSaysSoAndStillHolds) {
    open();
    const QString hint = screen->ui().KeysHint->text();
    // This first rebinding succeeds and creates the file, which gives the later failure something
    // to be compared with.
    rebind("oath", Qt::Key_P);
    EXPECT_EQ(screen->ui().KeysHint->text(), hint) << "a saved rebinding keeps the hint";
    // A folder where the file should be: the next save cannot write it.
    ASSERT_TRUE(QFile::remove(world.key_binds->config_path()));
    ASSERT_TRUE(QDir(world.data_dir.path()).mkpath(QStringLiteral("keybinds.cfg")));
    // The failure lines it logs are expected; they go to a sink of their own.
    const test_support::RecordingLog failure_lines;
    rebind("defuse", Qt::Key_T);
    EXPECT_EQ(screen->ui().KeysHint->text(),
              QStringLiteral("按键设置未能保存：%1")
                  .arg(settings::save_failure_sentence(settings::ConfigError::cannot_write)));
    // The role property marks the hint as an error, besides the changed text.
    EXPECT_EQ(screen->ui().KeysHint->property("role").toString(), QStringLiteral("error"));
    EXPECT_EQ(button_of("defuse")->text(), QStringLiteral("拆弹 [T]"));
    // The new key works for this run although it did not reach the disk.
    EXPECT_EQ(world.key_name("defuse"), QStringLiteral("T"));
}

TEST_F(SettingsScreenTest, ConfirmStoresTheTrimmedFieldOrKeepsTheCurrentName) {
    // Spaces at the ends go and the one inside stays. A field with nothing left after trimming
    // does not erase the name already stored.
    const struct {
        const char* name;
        QString typed;
        QString stored;
    } cases[] = {
        {"trimmed", QStringLiteral("  小 明  "), QStringLiteral("小 明")},
        {"blank_keeps_current", QStringLiteral("   "), QStringLiteral("老王")},
        {"empty_keeps_current", QString(), QStringLiteral("老王")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stores the starting name again in each pass, so that one case does not see the name the
        // case before it saved.
        world.configure_nickname(QStringLiteral("老王"));
        open();
        EXPECT_EQ(screen->ui().NicknameEdit->text(), QStringLiteral("老王"));
        screen->ui().NicknameEdit->setText(c.typed);
        screen->ui().ConfirmBtn->click();
        settings::SettingsManager reread(world.data_dir.path());
        EXPECT_EQ(reread.get_player_nickname(), c.stored);
    }
}

TEST_F(SettingsScreenTest, APastedLongNameKeepsItsFirstTwelveCharacters) {
    open();
    QInputMethodEvent paste;
    // The field opens with the fallback name in it, which would take up part of the twelve places.
    screen->ui().NicknameEdit->clear();
    // The text has 19 characters: a space, ten numerals and eight more. The first twelve are the
    // space, the numerals and one more, so the cut counts the leading space. Confirm trims
    // afterwards, which leaves a stored name of eleven.
    paste.setCommitString(QStringLiteral(" 一二三四五六七八九十甲乙丙丁戊己庚辛"));
    QCoreApplication::sendEvent(screen->ui().NicknameEdit, &paste);
    EXPECT_EQ(screen->ui().NicknameEdit->text(), QStringLiteral(" 一二三四五六七八九十甲"));
    EXPECT_EQ(screen->ui().NicknameEdit->cursorPosition(), 12);
    screen->ui().ConfirmBtn->click();
    EXPECT_EQ(world.settings->get_player_nickname(), QStringLiteral("一二三四五六七八九十甲"));
}

TEST_F(SettingsScreenTest, CancelDropsTheNameButKeepsARebinding) {
    world.configure_nickname(QStringLiteral("老王"));
    open();
    rebind("place_bomb", Qt::Key_G);
    screen->ui().NicknameEdit->setText(QStringLiteral("新名字"));
    // Escape in the name field acts as cancel: the screen finishes and the typed name is dropped.
    QTest::keyClick(screen->ui().NicknameEdit, Qt::Key_Escape);
    EXPECT_EQ(finished->count(), 1);
    EXPECT_EQ(world.settings->get_player_nickname(), QStringLiteral("老王"));
    EXPECT_EQ(world.key_name("place_bomb"), QStringLiteral("G"));
    // Saved at once: a fresh manager on the same folder applies it.
    input::InputActionMap fresh_map;
    input::add_default_actions(fresh_map);
    // The constructor applies the saved file to the map it is given, so the defaults have to be in
    // the map beforehand. G in place of the default U then shows that the file was read.
    settings::KeyBindManager reloaded(fresh_map, world.data_dir.path());
    EXPECT_EQ(input::InputUtil::get_action_key_name(fresh_map, QStringLiteral("place_bomb")),
              QStringLiteral("G"));
    // Opening again shows the current keys.
    open();
    EXPECT_EQ(button_of("place_bomb")->text(), QStringLiteral("炸弹 [G]"));
}

TEST_F(SettingsScreenTest, EnterInTheNameFieldConfirms) {
    open();
    screen->ui().NicknameEdit->setText(QStringLiteral("回车"));
    QTest::keyClick(screen->ui().NicknameEdit, Qt::Key_Return);
    EXPECT_EQ(finished->count(), 1);
    EXPECT_EQ(world.settings->get_player_nickname(), QStringLiteral("回车"));
}

// Stands in for the mixer: what was applied, and each sample cue.
class RecordingMix final : public sound::MixControl {
public:
    void apply(const sound::MixLevels& levels) override {
        // The whole history is kept, so a test can check that nothing was applied as well as what
        // came last.
        applied.push_back(levels);
        _levels = levels;
    }
    [[nodiscard]] sound::MixLevels levels() const override { return _levels; }
    void play_sample_cue() override { ++sample_cues; }

    std::vector<sound::MixLevels> applied;
    int sample_cues = 0;

private:
    sound::MixLevels _levels;
};

class SoundLevelsTest : public SettingsScreenTest {
protected:
    // The mix is attached after enter(), when the stored levels are already on the sliders.
    SettingsScreen& open_with_mix() {
        SettingsScreen& shown = open();
        shown.set_mix_control(&mix);
        return shown;
    }
    [[nodiscard]] QSlider* effects() const { return screen->ui().EffectsVolumeSlider; }
    [[nodiscard]] QSlider* music() const { return screen->ui().MusicVolumeSlider; }
    [[nodiscard]] QCheckBox* muted() const { return screen->ui().SoundMutedCheck; }

    RecordingMix mix;
};

TEST_F(SoundLevelsTest, StoredLevelsAreShownAndMovesAreHeardAtOnce) {
    // Two different values, so that sliders wired to each other's setting would be noticed.
    world.settings->set_effects_volume(40);
    world.settings->set_music_volume(70);
    ASSERT_EQ(world.settings->save(), 0);
    open_with_mix();
    EXPECT_EQ(effects()->value(), 40);
    EXPECT_EQ(music()->value(), 70);
    EXPECT_EQ(screen->ui().EffectsVolumeValue->text(), QStringLiteral("40%"));
    EXPECT_TRUE(mix.applied.empty()) << "showing the stored levels changes nothing";

    // One arrow key is one step of 5, from 40 to 45, and reaches the mixer once with the music
    // level unchanged.
    QTest::keyClick(effects(), Qt::Key_Right);
    ASSERT_EQ(mix.applied.size(), 1U);
    EXPECT_EQ(mix.applied.back(), (sound::MixLevels{45, 70, false}));
    EXPECT_EQ(screen->ui().EffectsVolumeValue->text(), QStringLiteral("45%"));
    music()->setValue(20);
    EXPECT_EQ(mix.applied.back(), (sound::MixLevels{45, 20, false}));
    muted()->click();
    EXPECT_EQ(mix.applied.back(), (sound::MixLevels{45, 20, true}));
    // While the sound is muted the slider cannot be moved, yet its level of 45 is still passed
    // along with the mute.
    EXPECT_FALSE(effects()->isEnabled());
    // Nothing is stored before confirm.
    EXPECT_EQ(world.settings->get_effects_volume(), 40);
}

TEST_F(SoundLevelsTest, LettingGoOfTheEffectsSliderPlaysOneSampleCue) {
    open_with_mix();
    // The signal is emitted by hand in place of a mouse drag. The cue belongs to letting go, so
    // that a drag does not play one for each value it passes.
    emit effects()->sliderReleased();
    EXPECT_EQ(mix.sample_cues, 1);
    emit music()->sliderReleased();
    EXPECT_EQ(mix.sample_cues, 1) << "the music slider plays no effect";
}

TEST_F(SoundLevelsTest, ConfirmStoresAndSavesTheLevelsCancelPutsTheStoredOnesBack) {
    open_with_mix();
    effects()->setValue(30);
    screen->ui().ConfirmBtn->click();
    EXPECT_EQ(world.settings->get_effects_volume(), 30);
    settings::SettingsManager next_run(world.data_dir.path());
    EXPECT_EQ(next_run.get_effects_volume(), 30);

    open_with_mix();
    // Drops what the first visit applied, so the last entry must come from this one.
    mix.applied.clear();
    effects()->setValue(90);
    muted()->click();
    screen->ui().CancelBtn->click();
    EXPECT_EQ(finished->count(), 1);
    ASSERT_FALSE(mix.applied.empty());
    // Cancel sends the stored levels to the mixer again: 30 from the first confirm, music at 100,
    // which this test leaves alone, and the mute taken back.
    EXPECT_EQ(mix.applied.back(), (sound::MixLevels{30, 100, false}));
    EXPECT_EQ(world.settings->get_effects_volume(), 30);
    EXPECT_FALSE(world.settings->get_sound_muted());
}

TEST_F(SettingsScreenTest, AnActionLeftWithoutAKeyShowsUnboundAndCanBeBound) {
    open();
    // A chain of taken keys: place_bomb takes J from oath, oath then takes L from
    // cycle_target_next, and suspicion takes L from oath. That leaves place_bomb with J, suspicion
    // with L, and oath and cycle_target_next with nothing.
    rebind("place_bomb", Qt::Key_J);
    rebind("oath", Qt::Key_L);
    rebind("suspicion", Qt::Key_L);
    const struct {
        const char* action;
        const char* label;
        bool unbound;
    } rows[] = {
        {"place_bomb", "炸弹 [J]", false}, {"oath", "宣誓 [未绑定]", true},
        {"suspicion", "起疑 [L]", false},  {"cycle_target_next", "下个目标 [未绑定]", true},
        {"defuse", "拆弹 [I]", false},
    };
    // Run before and after the restart with the same rows. The unbound property is checked beside
    // the text because it is set separately from it.
    const auto expect_rows = [&](const char* when) {
        for (const auto& row : rows) {
            EXPECT_EQ(button_of(row.action)->text(), QString::fromUtf8(row.label))
                << when << ": " << row.action;
            EXPECT_EQ(button_of(row.action)->property("unbound").toBool(), row.unbound)
                << when << ": " << row.action;
        }
    };
    expect_rows("in the run");

    // The next start, with the defaults and the saved file: the same keys,
    // the same two actions without one.
    screen.reset();
    world.key_binds.reset();
    // The map still holds this run's keys. Emptying it and adding the defaults gives the state of
    // a fresh start, so the rows can come out right only through the saved file.
    for (const char* action : input::ACTIONS) {
        world.action_map.erase_action(QString::fromLatin1(action));
    }
    input::add_default_actions(world.action_map);
    // Lays the saved bindings over the defaults. An action saved without a key must not get its
    // default key back here.
    world.key_binds =
        std::make_unique<settings::KeyBindManager>(world.action_map, world.data_dir.path());
    open();
    expect_rows("after a restart");

    rebind("oath", Qt::Key_P);
    EXPECT_EQ(button_of("oath")->text(), QStringLiteral("宣誓 [P]"));
    EXPECT_FALSE(button_of("oath")->property("unbound").toBool());
    EXPECT_EQ(world.key_name("oath"), QStringLiteral("P"));
}

// The settings file cannot be written: a confirmed nickname holds for the
// run, and coming back to the screen shows it together with a notice that
// it is not saved; once a save succeeds the notice goes.
TEST_F(SettingsScreenTest, ANicknameThatCouldNotBeSavedIsShownAsUnsavedUntilItIs) {
    world.configure_nickname(QStringLiteral("旧名字"));
    bool writable = false;
    // Installed after configure_nickname(), whose save has to succeed. The lambda holds writable
    // by reference, so changing the variable later is enough to let saves through.
    world.settings->set_file_writer([&](const QString& path, const QByteArray& bytes) {
        return writable ? settings::write_file_atomically(path, bytes)
                        : settings::ConfigError::cannot_write;
    });
    open();
    EXPECT_FALSE(screen->ui().UnsavedNotice->isVisibleTo(screen.get()));
    screen->ui().NicknameEdit->setText(QStringLiteral("新名字"));
    // The failure lines it logs are expected; they go to a sink of their own.
    const test_support::RecordingLog failure_lines;
    screen->ui().ConfirmBtn->click();
    EXPECT_EQ(finished->count(), 1);

    // A new screen on the same store: the name comes from memory, and the notice must come from
    // the store too, as the earlier screen is gone.
    open();
    EXPECT_EQ(screen->ui().NicknameEdit->text(), QStringLiteral("新名字"));
    EXPECT_TRUE(screen->ui().UnsavedNotice->isVisibleTo(screen.get()));
    EXPECT_EQ(screen->ui().UnsavedNotice->text(),
              QString::fromUtf8(settings::SettingsManager::UNSAVED_SETTINGS_NOTICE));
    EXPECT_EQ(world.settings->get_player_nickname(), QStringLiteral("新名字"));

    writable = true;
    // The field is not edited this time. Confirming must still write the name, although it equals
    // the one in memory, because the file still has the old one.
    screen->ui().ConfirmBtn->click();
    open();
    EXPECT_EQ(screen->ui().NicknameEdit->text(), QStringLiteral("新名字"));
    EXPECT_FALSE(screen->ui().UnsavedNotice->isVisibleTo(screen.get()));
    settings::SettingsManager next_start(world.data_dir.path());
    EXPECT_EQ(next_start.get_player_nickname(), QStringLiteral("新名字"));
}

// Tests the controller part of the screen with a fake pad whose plugging and presses the test
// triggers. Actions are bound to pad buttons apart from their keys.
class PadSectionTest : public SettingsScreenTest {
protected:
    SettingsScreen& open_with_pad() {
        SettingsScreen& shown = open();
        // This pad is separate from the one in ScreenWorld and is given to the screen after
        // enter(). It starts unplugged.
        shown.set_pad_source(&pad);
        return shown;
    }
    screens_test::FakePadSource pad;
};

TEST_F(PadSectionTest, WithoutAControllerTheButtonsShowTheBindingsButWait) {
    open_with_pad();
    EXPECT_EQ(screen->ui().PadOathBtn->text(), QStringLiteral("宣誓 [A]"));
    EXPECT_EQ(screen->ui().PadMoveUpBtn->text(), QStringLiteral("上 [十字键上]"));
    EXPECT_FALSE(screen->ui().PadOathBtn->isEnabled());
    EXPECT_TRUE(screen->ui().PadHint->text().startsWith(QStringLiteral("未连接手柄")));
    // Plugging in updates the open screen directly; there is no need to visit it again.
    pad.plug(true);
    EXPECT_TRUE(screen->ui().PadOathBtn->isEnabled());
    EXPECT_FALSE(screen->ui().PadHint->text().contains(QStringLiteral("未连接")));
}

// The pressed button is bound and saved at once; the action that had it is
// left without one and says so; the menus do not act on the press meanwhile.
TEST_F(PadSectionTest, APressedButtonIsBoundAndTheActionThatHadItShowsUnbound) {
    open_with_pad();
    pad.plug(true);
    screen->ui().PadPlaceBombBtn->click();
    settings::PadBindPopup* popup = screen->pad_section().popup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVisible());
    // While the popup waits, the source is capturing, so the press goes to the binding and not to
    // the menus.
    EXPECT_TRUE(pad.is_capturing());
    // The A button belongs to oath by default, so this press takes it away from there, as happens
    // with keys.
    pad.press(input::PadButton::a);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(pad.is_capturing());
    EXPECT_EQ(screen->ui().PadPlaceBombBtn->text(), QStringLiteral("炸弹 [A]"));
    EXPECT_EQ(screen->ui().PadOathBtn->text(), QStringLiteral("宣誓 [未绑定]"));
    EXPECT_TRUE(screen->ui().PadOathBtn->property("unbound").toBool());
    // Kept for the next run.
    input::InputActionMap fresh_map;
    input::add_default_actions(fresh_map);
    settings::KeyBindManager reloaded(fresh_map, world.data_dir.path());
    // Looked up from the button's side: after a reload A leads to place_bomb, so the new binding
    // was saved with the press.
    EXPECT_EQ(reloaded.pad_bindings().action_of(input::PadButton::a), QStringLiteral("place_bomb"));
    // A press with no popup binds nothing.
    pad.press(input::PadButton::y);
    // Y still leads to its default action, so the press did not go to the action bound just
    // before.
    EXPECT_EQ(world.key_binds->pad_bindings().action_of(input::PadButton::y),
              QStringLiteral("suspicion"));
}

TEST_F(PadSectionTest, UnpluggingWhileThePopupWaitsClosesItWithoutABinding) {
    open_with_pad();
    pad.plug(true);
    screen->ui().PadOathBtn->click();
    ASSERT_TRUE(screen->pad_section().popup()->isVisible());
    pad.plug(false);
    EXPECT_FALSE(screen->pad_section().popup()->isVisible());
    // With the pending action cleared, a controller plugged in again later does not resume the old
    // request.
    EXPECT_TRUE(screen->pad_section().pending_action().isEmpty());
    EXPECT_FALSE(pad.is_capturing());
    // Compares the complete set of bindings, so a change to some action other than oath would show
    // as well.
    EXPECT_EQ(world.key_binds->pad_bindings(), input::PadBindings::defaults());
}

} // namespace
