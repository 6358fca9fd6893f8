/*
 * Checks the order in which Tab reaches the controls of the title menu, the room browser and the
 * settings screen. Each test shows one screen, lets tab_order follow Qt's focus chain from the
 * screen's first_focus, and compares the names it collects with a fixed list. Adding, moving or
 * renaming a control that takes Tab focus therefore means changing a list here.
 */
#include "screen_fixture.h"

#include "screens/room_browser.h"
#include "screens/settings_screen.h"
#include "screens/title_screen.h"
#include "ui_lobby.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using screens_test::ScreenWorld;
using Op = test_support::FakeRoomClient::Operation;

// The object names of the controls that Tab visits, in order, starting at
// first and going round once.
QStringList tab_order(QWidget& screen, QWidget* first) {
    QStringList names;
    QWidget* widget = first;
    do {
        // A control that hands its focus on (a spin box's inner field) is
        // counted once, as its owner.
        if (screen.isAncestorOf(widget) && widget->isVisibleTo(&screen) && widget->isEnabled() &&
            (widget->focusPolicy() & Qt::TabFocus) && widget->focusProxy() == nullptr) {
            // A control without an object name, such as a room row's join button, is listed by its
            // class in round brackets and so still counts.
            names.append(widget->objectName().isEmpty()
                             ? QStringLiteral("(%1)").arg(widget->metaObject()->className())
                             : widget->objectName());
        }
        // The chain is a ring that also holds widgets Tab skips; they are stepped over without a
        // name. The walk ends back at first, which must not be null, or after 64 names if it does
        // not get there.
        widget = widget->nextInFocusChain();
    } while (widget != first && names.size() < 64);
    return names;
}

TEST(KeyboardOrder, TitleMenuTopToBottom) {
    screens::TitleScreen title;
    title.show();
    EXPECT_EQ(tab_order(title, title.first_focus()),
              (QStringList{"EnterLobbyBtn", "GuideBtn", "SettingsBtn", "AboutBtn"}));
}

TEST(KeyboardOrder, RoomBrowserFormThenListThenBack) {
    ScreenWorld world;
    world.configure_nickname(QStringLiteral("小明"));
    screens::RoomBrowser browser(world.services());
    browser.show();
    browser.enter();
    // The rows come with the listing, so it has to complete before the walk. Both rooms have free
    // seats; a full room's button would be disabled and missing from the order.
    ASSERT_TRUE(world.client->succeed_listing(world.client->last_of(Op::list_rooms),
                                              {test_support::FakeRoomClient::listing("a", 0, 2),
                                               test_support::FakeRoomClient::listing("b", 0, 2)}));
    ScreenWorld::settle();
    const QStringList order = tab_order(browser, browser.first_focus());
    // The two "进入" buttons, in the list's order, between RefreshBtn and BackBtn.
    const QStringList expected = {"RoomNameEdit",  "PlayerSpin",    "BotSpin",
                                  "CreateBtn",     "QuickMatchBtn", "RefreshBtn",
                                  "(QPushButton)", "(QPushButton)", "BackBtn"};
    EXPECT_EQ(order, expected) << order.join(QStringLiteral(", ")).toStdString();
}

TEST(KeyboardOrder, SettingsNameSoundDisplayKeysThenConfirmAndCancel) {
    ScreenWorld world;
    screens::SettingsScreen screen(world.settings.get(), &world.action_map, world.key_binds.get());
    screen.show();
    // A full round gives twenty names, well below the 64 at which tab_order cuts the list short.
    EXPECT_EQ(
        tab_order(screen, screen.first_focus()),
        (QStringList{
            "NicknameEdit",    "EffectsVolumeSlider", "MusicVolumeSlider", "SoundMutedCheck",
            "FullscreenCheck", "InterfaceScaleCombo", "ColourVisionCheck", "HazardClarityCheck",
            "MoveUpBtn",       "MoveDownBtn",         "MoveLeftBtn",       "MoveRightBtn",
            "PlaceBombBtn",    "DefuseBtn",           "OathBtn",           "SuspicionBtn",
            "CyclePrevBtn",    "CycleNextBtn",        "ConfirmBtn",        "CancelBtn"}));
}

} // namespace
