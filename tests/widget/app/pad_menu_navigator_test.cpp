/*
 * Sends controller buttons to a navigator that sits over a real main window, then checks which
 * widget has the focus and which screen is current. The fixture shows and activates the window
 * first, and each press is followed by settle() before the test looks at the result. A flag shared
 * with the navigator's callback stands for a match being played, which is how one test checks that
 * the buttons then leave the menus alone.
 */
#include "app/main_window.h"
#include "app/pad_menu_navigator.h"
#include "platform/clock.h"
#include "screens/guide_screen.h"
#include "screens/screen_manager.h"
#include "screens/settings_screen.h"
#include "screens/title_screen.h"
#include "ui_settings.h"
#include "ui_title.h"

#include "screens/screen_fixture.h"

#include <QApplication>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

using input::PadButton;
using screens_test::ScreenWorld;

// The program's window on its title menu, and a navigator over it as main()
// makes one.
class PadMenus : public testing::Test {
protected:
    PadMenus() : window(world.services(), app::MatchServices{clock}) {
        window.show();
        // QApplication::focusWidget() answers only for the active window, so without this the
        // focus checks would see null.
        QApplication::setActiveWindow(&window);
        ScreenWorld::settle();
    }

    // Gives null when the current screen is of another type, which is how the tests tell the
    // screens apart.
    template <typename T> T* current() {
        return qobject_cast<T*>(window.screens().current_screen());
    }
    void press(PadButton button) {
        navigator.button_pressed(button);
        ScreenWorld::settle();
    }

    // The window is built from the world's services and the clock, so both must be declared before
    // it.
    ScreenWorld world;
    platform::ManualClock clock;
    app::MainWindow window;
    bool in_play = false;
    // The callback reads in_play at the time it is called, so a test can change the flag after the
    // navigator exists.
    app::PadMenuNavigator navigator{[this] { return in_play; }};
};

TEST_F(PadMenus, DpadMovesTheFocusAPressesAndBGoesBack) {
    auto* title = current<screens::TitleScreen>();
    ASSERT_NE(title, nullptr);
    title->ui().SettingsBtn->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), title->ui().SettingsBtn);
    press(PadButton::dpad_down);
    const QWidget* below = QApplication::focusWidget();
    EXPECT_NE(below, title->ui().SettingsBtn);
    press(PadButton::dpad_up);
    EXPECT_EQ(QApplication::focusWidget(), title->ui().SettingsBtn);

    press(PadButton::a);
    auto* settings = current<screens::SettingsScreen>();
    ASSERT_NE(settings, nullptr) << "A pressed the focused button";
    // Left and right move a focused slider as the arrow keys do.
    QSlider* effects = settings->ui().EffectsVolumeSlider;
    effects->setFocus();
    const int before = effects->value();
    press(PadButton::dpad_left);
    EXPECT_LT(effects->value(), before);

    press(PadButton::b);
    EXPECT_NE(current<screens::TitleScreen>(), nullptr) << "B went back";
}

TEST_F(PadMenus, WhileAMatchIsPlayedTheButtonsAreLeftToTheGame) {
    auto* title = current<screens::TitleScreen>();
    ASSERT_NE(title, nullptr);
    title->ui().SettingsBtn->setFocus();
    in_play = true;
    // The settings button has the focus, so an A that reached the menus would leave the title, and
    // a down would move the focus.
    press(PadButton::a);
    press(PadButton::dpad_down);
    EXPECT_NE(current<screens::TitleScreen>(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), title->ui().SettingsBtn);
}

} // namespace
