/*
 * Tests a popup that waits for one key press and reports it through key_selected, or emits
 * closed_without_key when it is closed instead. The fixture builds a KeyBindManager on the default
 * actions, shows a Screen and opens the popup over it. press() sends keys to the Screen, not to
 * the popup, so a press the popup takes is missing from the Screen's key_presses counter, while
 * one it lets pass raises it. Signal spies count what was reported. The last test does without the
 * fixture, to run the popup with no manager.
 */
#include "settings/widgets/key_bind_popup.h"

#include "input/default_actions.h"
#include "input/input_action_map.h"
#include "settings/key_bind_manager.h"

#include <QApplication>
#include <QDir>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

using settings::KeyBindManager;
using settings::KeyBindPopup;

// Stands for the settings screen behind the popup: counts the key presses
// that reach it.
class Screen : public QWidget {
public:
    int key_presses = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        ++key_presses;
        event->accept();
    }
};

class KeyBindPopupTest : public testing::Test {
protected:
    void SetUp() override {
        // A failed assertion in SetUp makes googletest skip the test body, so the tests can use
        // the popup without checking again that it opened.
        ASSERT_TRUE(_dir.isValid());
        input::add_default_actions(_map);
        _manager = std::make_unique<KeyBindManager>(_map, _dir.path());
        _screen.resize(640, 480);
        _screen.show();
        _popup = new KeyBindPopup(_manager.get(), &_screen);
        _popup->popup_centered();
        ASSERT_TRUE(_popup->isVisible());
    }

    // A key press as a keyboard makes it, sent to the screen behind.
    void press(int key, quint32 scan_code = 0, bool repeat = false,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, scan_code, 0, 0, QString(), repeat);
        // sendEvent delivers before it returns, so a test can check signals and counters on the
        // next line. The event also passes through the application's event filters before the
        // widget sees it.
        QApplication::sendEvent(&_screen, &event);
    }

    QTemporaryDir _dir;
    input::InputActionMap _map;
    std::unique_ptr<KeyBindManager> _manager;
    // Declared after _manager, so it is destroyed first and takes its child popup with it while
    // the manager still exists.
    Screen _screen;
    KeyBindPopup* _popup = nullptr;
};

TEST_F(KeyBindPopupTest, TheFirstPressIsTakenReportedAndTheWindowHides) {
    QSignalSpy selected(_popup, &KeyBindPopup::key_selected);
    QSignalSpy closed(_popup, &KeyBindPopup::closed_without_key);
    press(Qt::Key_P);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), int{Qt::Key_P});
    EXPECT_FALSE(_popup->isVisible());
    EXPECT_EQ(_screen.key_presses, 0) << "the press was handled by the popup";
    EXPECT_EQ(closed.count(), 0);

    // Hidden, it lets everything pass; shown again, it waits for a new key.
    press(Qt::Key_Q);
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(_screen.key_presses, 1);
    _popup->popup_centered();
    press(Qt::Key_R);
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.at(1).at(0).toInt(), int{Qt::Key_R});
    EXPECT_EQ(_manager->store().is_empty(), true) << "the popup itself binds nothing";
}

TEST_F(KeyBindPopupTest, BlockedKeysGoOnToOtherHandlersAndThePopupKeepsWaiting) {
    QSignalSpy selected(_popup, &KeyBindPopup::key_selected);
    QSignalSpy closed(_popup, &KeyBindPopup::closed_without_key);
    int passed_on = 0;
    for (const int key : KeyBindManager::BLOCKED_KEYS) {
        press(key);
        ++passed_on;
        EXPECT_TRUE(_popup->isVisible()) << std::hex << key;
        // The counter is cumulative: after the third blocked key it must be 3, so a swallowed key
        // shows up here at once.
        EXPECT_EQ(_screen.key_presses, passed_on) << std::hex << key;
    }
    // X11 scan codes of Escape and F1, whatever the key reports.
    press(Qt::Key_Escape, 9);
    // X11 codes are the Linux key codes plus 8: Escape is 1 + 8 = 9 and F1 is 59 + 8 = 67. With
    // Key_unknown, the scan code is all there is to recognise F1 by.
    press(Qt::Key_unknown, 67);
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(_popup->isVisible());

    // Escape sent to the popup itself does not close it either.
    QTest::keyClick(_popup, Qt::Key_Escape);
    EXPECT_TRUE(_popup->isVisible());
    EXPECT_EQ(closed.count(), 0);
}

TEST_F(KeyBindPopupTest, RepeatsReleasesAndOtherInputAreIgnored) {
    QSignalSpy selected(_popup, &KeyBindPopup::key_selected);
    // Auto-repeat comes from a key still held down, perhaps since before the popup opened, so it
    // must not count as the choice.
    press(Qt::Key_P, 0, true);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_P, Qt::NoModifier);
    QApplication::sendEvent(&_screen, &release);
    QTest::mouseClick(&_screen, Qt::LeftButton);
    QTest::mouseClick(_popup, Qt::RightButton);
    // Wheel angles are in eighths of a degree: 120 / 8 = 15 degrees, one notch of an ordinary
    // wheel.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(_popup, &wheel);
    EXPECT_EQ(selected.count(), 0);
    EXPECT_TRUE(_popup->isVisible());

    press(Qt::Key_P);
    ASSERT_EQ(selected.count(), 1) << "the first real press still counts";
}

TEST_F(KeyBindPopupTest, KeysAreReportedByTheirPlaceOnTheKeyboard) {
    struct Row {
        const char* what;
        quint32 scan_code;
        int key;
        Qt::KeyboardModifiers modifiers;
        int reported;
    };
    // Scan code 25 is the W place of a US keyboard, so Key_W is expected although the layout says
    // Z; rows with scan code 0 fall back on the Qt key. Shift and Control are not added to the
    // result, but the keypad bit is: 0x34 | 0x20000000 = 0x20000034, which keeps keypad 4 apart
    // from the 4 in the digit row.
    const Row rows[] = {
        {"AZERTY W place", 25, Qt::Key_Z, Qt::NoModifier, Qt::Key_W},
        {"a modifier alone", 0, Qt::Key_Shift, Qt::ShiftModifier, Qt::Key_Shift},
        {"left Control by scan code", 37, Qt::Key_Control, Qt::ControlModifier, Qt::Key_Control},
        {"keypad digit", 0, Qt::Key_4, Qt::KeypadModifier,
         Qt::Key_4 | static_cast<int>(Qt::KeypadModifier)},
    };
    for (const Row& row : rows) {
        QSignalSpy selected(_popup, &KeyBindPopup::key_selected);
        press(row.key, row.scan_code, false, row.modifiers);
        ASSERT_EQ(selected.count(), 1) << row.what;
        EXPECT_EQ(selected.at(0).at(0).toInt(), row.reported) << row.what;
        // A reported press hides the popup, so without this the next row's key would pass to the
        // screen and its count would stay 0.
        _popup->popup_centered();
    }
}

TEST_F(KeyBindPopupTest, TheCloseControlAndTheWindowsCloseReportNoKey) {
    QSignalSpy selected(_popup, &KeyBindPopup::key_selected);
    QSignalSpy closed(_popup, &KeyBindPopup::closed_without_key);
    auto* close_button = _popup->findChild<QPushButton*>("CloseBtn");
    ASSERT_NE(close_button, nullptr);
    QTest::mouseClick(close_button, Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(_popup->isVisible());

    _popup->popup_centered();
    EXPECT_TRUE(_popup->close());
    // One more than after the button: each way of closing must emit the signal exactly once.
    EXPECT_EQ(closed.count(), 2);
    EXPECT_FALSE(_popup->isVisible());

    // Closed, a key press binds nothing.
    press(Qt::Key_P);
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(_screen.key_presses, 1);
}

TEST_F(KeyBindPopupTest, ShowsCentredOverItsScreenWithReadableChineseText) {
    const QPoint popup_centre = _popup->frameGeometry().center();
    const QPoint screen_centre = _screen.frameGeometry().center();
    // QRect::center() gives whole pixels, so each axis can be off by one; manhattanLength() adds
    // both axes.
    EXPECT_LE((popup_centre - screen_centre).manhattanLength(), 2)
        << "popup centre " << popup_centre.x() << "," << popup_centre.y() << ", screen centre "
        << screen_centre.x() << "," << screen_centre.y();

    for (QLabel* label : _popup->findChildren<QLabel*>()) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        QTextLayout layout(label->text(), label->font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        int missing = 0;
        for (const QGlyphRun& run : layout.glyphRuns()) {
            // Glyph index 0 is a font's "missing glyph", so this counts the characters that would
            // show as empty boxes.
            missing += static_cast<int>(run.glyphIndexes().count(0));
        }
        EXPECT_EQ(missing, 0) << label->objectName().toStdString();
        // A wrapped label's height depends on the width it was given, so its plain size hint would
        // not tell whether the text fits.
        const int needed =
            label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        EXPECT_LE(needed, label->height()) << "cut off: " << label->objectName().toStdString();
        if (!label->wordWrap()) {
            EXPECT_LE(label->sizeHint().width(), label->width())
                << "cut off: " << label->objectName().toStdString();
        }
    }

    const QString pictures = QStringLiteral(CLIENT_BINARY_DIR "/pictures");
    ASSERT_TRUE(QDir().mkpath(pictures));
    EXPECT_TRUE(_popup->grab().save(pictures + "/key_bind_popup.png"));
}

TEST(KeyBindPopupWithoutManager, NoKeyIsBlocked) {
    QWidget screen;
    screen.show();
    // Declared after its parent, so it is destroyed first and leaves the parent's child list; the
    // other order would make the parent delete a stack object.
    KeyBindPopup popup(nullptr, &screen);
    popup.popup_centered();
    QSignalSpy selected(&popup, &KeyBindPopup::key_selected);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&screen, &escape);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), int{Qt::Key_Escape});
}

} // namespace
