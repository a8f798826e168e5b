/*
 * Drives PushButton with real mouse and key input in a shown window and watches its signals
 * through QSignalSpy. One class serves as push, check and option button, chosen by SetKind. For a
 * check button Value() reads 0 or 1, for an option 0 or -1, and a push button stays at 0. Option
 * buttons exclude one another only within the same option group number.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "platform/push_button.h"

namespace {
// A shown, active window holding the buttons, for real mouse and key input.
struct PushButtonTest : ::testing::Test {
    // Called after the buttons are made, because children added to a window already shown would
    // stay hidden; the wait makes sure input reaches an active window.
    void Show() {
        Window.resize(300, 200);
        Window.show();
        Window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    }
    QWidget Window;
};
}  // namespace

TEST_F(PushButtonTest, MouseRaisesOverPressReleaseAndClick) {
    auto* button = new PushButton("&Okay", &Window);
    button->setGeometry(10, 10, 80, 30);
    Show();
    QSignalSpy over(button, &PushButton::MouseOver);
    QSignalSpy pressed(button, &PushButton::MousePressed);
    QSignalSpy released(button, &PushButton::MouseReleased);
    QSignalSpy clicked(button, &PushButton::Click);

    // Starting outside the button makes the second move an entry, which raises MouseOver once.
    QTest::mouseMove(&Window, QPoint(200, 150));
    QTest::mouseMove(button, QPoint(40, 15));
    EXPECT_EQ(over.count(), 1);

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(pressed.count(), 1);
    // MousePressed carries the mouse button as its first argument.
    EXPECT_EQ(pressed.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(clicked.count(), 1);

    // Any button is a press; only the left one clicks.
    QTest::mouseClick(button, Qt::RightButton);
    ASSERT_EQ(pressed.count(), 2);
    EXPECT_EQ(pressed.at(1).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(clicked.count(), 1);

    button->setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(PushButtonTest, AcceleratorClicksAtOnceWhileEnabledAndVisible) {
    auto* okay = new PushButton("&Okay", &Window);
    auto* cancel = new PushButton(&Window);
    cancel->SetCaption("&Cancel");
    // Without this move both buttons would sit at (0, 0).
    cancel->move(0, 50);
    Show();
    QSignalSpy okayClicked(okay, &PushButton::Click);
    QSignalSpy cancelClicked(cancel, &PushButton::Click);
    QSignalSpy cancelFocus(cancel, &PushButton::GotFocus);

    // Alt with the underlined letter of "&Cancel" clicks that button and also gives it the focus.
    QTest::keyClick(&Window, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(cancelClicked.count(), 1);
    EXPECT_EQ(okayClicked.count(), 0);
    EXPECT_GE(cancelFocus.count(), 1);
    EXPECT_TRUE(cancel->hasFocus());

    okay->setEnabled(false);
    QTest::keyClick(&Window, Qt::Key_O, Qt::AltModifier);
    okay->setEnabled(true);
    okay->hide();
    // Neither a disabled nor a hidden button answers its accelerator; the count checked below
    // covers both presses.
    QTest::keyClick(&Window, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(okayClicked.count(), 0);
    okay->show();
    QTest::keyClick(&Window, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(okayClicked.count(), 1);
    // The caption is returned with its ampersand, as it was set.
    EXPECT_EQ(okay->Caption(), "&Okay");

    // Two buttons on one accelerator: the key only moves the focus.
    okay->SetCaption("&Cancel too");
    // With two captions underlining C, each press only moves the focus between them, so neither
    // click count changes.
    QTest::keyClick(&Window, Qt::Key_C, Qt::AltModifier);
    QTest::keyClick(&Window, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(cancelClicked.count(), 1);
    EXPECT_EQ(okayClicked.count(), 1);
    EXPECT_TRUE(okay->hasFocus() || cancel->hasFocus());
}

TEST_F(PushButtonTest, CheckButtonTicksAndClearsOnClick) {
    auto* check = new PushButton("Allow Air/Sea Invasions", &Window);
    check->SetKind(ButtonKind::Check);
    Show();
    QSignalSpy clicked(check, &PushButton::Click);
    EXPECT_EQ(check->Value(), 0);
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_EQ(check->Value(), 1);
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_EQ(check->Value(), 0);
    EXPECT_EQ(clicked.count(), 2);

    // Only a click raises Click; SetValue changes the value without it.
    check->SetValue(1);
    EXPECT_EQ(check->Value(), 1);
    EXPECT_EQ(clicked.count(), 2);
}

TEST_F(PushButtonTest, OptionButtonsExcludeEachOtherWithinTheirGroup) {
    PushButton* buttons[4];
    for (int i = 0; i < 4; ++i) {
        buttons[i] = new PushButton(QString("Option %1").arg(i), &Window);
        buttons[i]->SetKind(ButtonKind::Option);
        // Buttons 0 and 1 form group 1, buttons 2 and 3 form group 2.
        buttons[i]->SetOptionGroup(i < 2 ? 1 : 2);
        buttons[i]->setGeometry(10, 10 + 40 * i, 100, 30);
    }
    Show();
    buttons[0]->SetValue(-1);
    buttons[2]->SetValue(-1);
    EXPECT_EQ(buttons[0]->Value(), -1);

    QTest::mouseClick(buttons[1], Qt::LeftButton);
    // Choosing button 1 clears button 0 in its own group and leaves group 2's choice alone.
    EXPECT_EQ(buttons[0]->Value(), 0);
    EXPECT_EQ(buttons[1]->Value(), -1);
    EXPECT_EQ(buttons[2]->Value(), -1);

    // Clicking the selected option keeps it selected.
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    EXPECT_EQ(buttons[1]->Value(), -1);

    buttons[3]->SetValue(-1);
    // SetValue(-1) clears the rest of the group just as a click does.
    EXPECT_EQ(buttons[2]->Value(), 0);
    EXPECT_EQ(buttons[1]->Value(), -1);
    // Clearing the only chosen option leaves the group with none chosen.
    buttons[3]->SetValue(0);
    EXPECT_EQ(buttons[3]->Value(), 0);
}

TEST_F(PushButtonTest, PictureShowsAtItsOwnSizeAndCanBeRemoved) {
    // Made on the stack with the window as parent; it is destroyed at the end of the test body,
    // before the window is.
    PushButton button(&Window);
    QImage picture(20, 14, QImage::Format_RGB32);
    picture.fill(Qt::red);
    button.SetPicture(picture);
    EXPECT_FALSE(button.icon().isNull());
    EXPECT_EQ(button.iconSize(), QSize(20, 14));
    EXPECT_EQ(button.Picture(), picture);
    button.SetPicture(QImage());
    EXPECT_TRUE(button.icon().isNull());
    // A push button has no value.
    button.SetValue(1);
    EXPECT_EQ(button.Value(), 0);
}

TEST_F(PushButtonTest, AChosenOptionShowsAFaceClearlyUnlikeTheOthers) {
    auto* chosen = new PushButton("Paint", &Window);
    auto* other = new PushButton("Pins 1", &Window);
    for (PushButton* option : {chosen, other}) {
        option->SetKind(ButtonKind::Option);
        option->resize(100, 24);
    }
    other->move(0, 40);
    Show();
    chosen->SetValue(-1);
    ASSERT_EQ(other->Value(), 0);
    // The face colour where no caption is drawn, away from the border.
    const auto face = [](PushButton* button) { return button->grab().toImage().pixelColor(8, 12); };
    const QColor a = face(chosen);
    const QColor b = face(other);
    // Sum of the three channel differences, at most 765; 90 asks for a plainly visible difference,
    // not a slight shade.
    const int difference = std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    EXPECT_GE(difference, 90) << a.name().toStdString() << " against " << b.name().toStdString();
}
