// Notices of the game host applied on a player's program with the real world
// map window and the real "Flash!" notice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include "dialogs/notice_form.h"
#include "netplay/client_dispatch.h"
#include "rules/internet_state.h"
#include "rules/small_window_state.h"
#include "world_map_fixture.h"

namespace {

class ClientNoticesWindow : public WorldMapWindowTest {
protected:
    // Order matters here: the window is laid out and shown before any notice arrives, and every
    // general is marked out so only general 2 (Bravo) plays, attacking country 12 held by general
    // 3.
    void SetUp() override {
        WorldMapWindowTest::SetUp();
        LoadFixtureWorld();
        Window->LayOutFromBitmaps();
        Window->show();
        InternetMode = 1;
        PlayerCount = MaxGenerals;
        for (int g = 1; g <= MaxGenerals; ++g) Players[g].Status = PlayerOut;
        Enter(2, PlayerKindHuman, 3, 4);
        Players[2].Name = "Bravo";
        CurrentPlayer = 2;
        Countries[12].Owner = 3;
        Countries[12].Armies = 9;
        // Both the form and the pacer time are recorded as ShowNotice returns, so ClosedAt tells
        // how much pacer time passed while the notice held control; it stays -1 if no notice was
        // shown.
        Dispatch.Hooks.Windows.ShowNotice = [this](std::int16_t mode, const std::string& text, double limit) {
            Shown = ShowNotice(mode, QString::fromStdString(text), limit);
            ClosedAt = Pacer.Now();
        };
    }
    // The form is deleted here because the tests never close it, and the shared globals are reset
    // so the next test starts clean.
    void TearDown() override {
        delete Shown.data();
        UserName.clear();
        NoticeFormOpen = 0;
        WorldMapWindowTest::TearDown();
    }

    ClientDispatch Dispatch;
    // Becomes null by itself if the form is destroyed elsewhere, so tests can check it without
    // dangling.
    QPointer<NoticeForm> Shown;
    double ClosedAt = -1.0;
};

TEST_F(ClientNoticesWindow, AnotherGeneralsInvasionShowsTheFlashWindowForThreeAndAHalfSeconds) {
    UserName = "Alpha";
    Dispatch.Receive("XJ4_SUCC", " 12~! 12~! 4~! 4~! 6~!");
    ASSERT_TRUE(Shown);
    EXPECT_EQ(Shown->windowTitle(), "Flash!");
    EXPECT_EQ(Shown->Label1->text(), "General Bravo Has Invaded Country 12...");
    EXPECT_EQ(NoticeMode, 4);
    EXPECT_EQ(NoticeFormOpen, 0);
    // Pacer time is measured from zero here, so the window closed after about 3.5 seconds, within
    // a tolerance of 0.06.
    EXPECT_NEAR(ClosedAt, 3.5, 0.06);
    EXPECT_FALSE(Shown->isVisible());
    EXPECT_EQ(Window->LabelStatusBottom->text(), "Bravo INVADED Country 12 Losing 6 Armies");
    // Ownership moves to the current general whether or not a notice is shown; the next test
    // checks the same.
    EXPECT_EQ(Countries[12].Owner, 2);
}

TEST_F(ClientNoticesWindow, TheInvadersOwnProgramShowsNoFlashWindow) {
    // The user name matches the invading general's name, so the notice hook must never run and
    // pacer time must not advance.
    UserName = "Bravo";
    const double before = Pacer.Now();
    Dispatch.Receive("XJ4_SUCC", " 12~! 12~! 4~! 4~! 6~!");
    EXPECT_FALSE(Shown);
    EXPECT_EQ(Pacer.Now(), before);
    EXPECT_EQ(Countries[12].Owner, 2);
}

TEST_F(ClientNoticesWindow, AttackNoticeShowsItsTextAndArrowsAndTheNextMoveHidesThem) {
    Dispatch.Receive("XJ4_ATAC", " 12~! 14~!");
    EXPECT_EQ(Window->LabelStatusBottom->text(), "Attacking Country 12 From Country 14");
    int shown = 0;
    const auto arrows = {Window->ImageAttackLeft, Window->ImageAttackRight, Window->ImageAttackLeft2,
                         Window->ImageAttackRight2};
    // isVisibleTo is checked against the window, so the result depends only on each arrow's own
    // visibility and not on the desktop.
    for (QLabel* arrow : arrows) shown += arrow->isVisibleTo(Window.get()) ? 1 : 0;
    // An attack shows one pair of arrows out of the four.
    EXPECT_EQ(shown, 2);
    Dispatch.Receive("XJ4_WITH", " 12~! 14~! 9~! 1~! 3~!");
    for (QLabel* arrow : arrows) EXPECT_FALSE(arrow->isVisibleTo(Window.get()));
    EXPECT_EQ(Window->LabelStatusBottom->text(), "Bravo Withdrew From Country 12 After Losing 3 Armies");
}

}  // namespace
