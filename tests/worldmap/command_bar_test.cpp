// The world map's command bar in its seven screen states.
#include <gtest/gtest.h>

#include <QEvent>
#include <map>
#include <string>

#include <QTest>

#include "platform/fake_tcp.h"
#include "platform/push_button.h"
#include "rules/game_state.h"
#include "worldmap/command_bar.h"
#include "worldmap/cont_map.h"

namespace {

// Counts every Enabled and Visible write that reaches a control.
class WriteCounter : public QObject {
public:
    int Writes = 0;

protected:
    // Counts enable changes and explicit show or hide writes; returning false lets every event
    // carry on to the control as if no filter were there.
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::EnabledChange || type == QEvent::ShowToParent || type == QEvent::HideToParent) ++Writes;
        return false;
    }
};

// Each row checks one property, visibility or enabled, of one named control across all seven bar
// states.
struct Row {
    const char* Button;
    bool Visibility;  // else Enabled
    const char* States;  // states 1..7: T, F, h (hosting) or n (not hosting)
};

// The state table, as the bar shows it.
const Row Table[] = {
    {"ComPass", false, "FFFTFFF"},
    {"ComHotLine", false, "TTTTTTT"},      {"ComHotLine", true, "FTFFTTT"},
    {"ComNewLocalGame", false, "TTFTTTT"}, {"ComNewLocalGame", true, "TFTTFFF"},
    {"ComHelp", false, "TTFTTTT"},
    {"ComSurrender", false, "TTFTFTF"},
    {"ComBlitz", false, "TTTTTTT"},        {"ComBlitz", true, "TFTTFFF"},
    {"ComWeb", false, "TTTTTTT"},          {"ComWeb", true, "FTFFTTT"},
    {"ComGameMode", false, "TTFTFTF"},
    {"ComHost", false, "FnFFFFF"},         {"ComHost", true, "FTFFnnn"},
    {"ComHQ", false, "TTTTTTT"},           {"ComHQ", true, "FFFFhhh"},
    {"ComConnect", false, "TTTTFTT"},      {"ComConnect", true, "FTFFTTT"},
    {"ComTerror", false, "TTFTTTT"},       {"ComTerror", true, "TFTTFFF"},
};

// 'T' is always wanted and 'h' or 'n' depend on hosting; 'F' and any other letter give false. For
// example ComHost visibility in the fifth state is 'n', so the button is shown with IsHosting 0
// and hidden with -1.
bool Want(char code, bool hosting) {
    return code == 'T' || (code == 'h' && hosting) || (code == 'n' && !hosting);
}

// States are read with States[state - 1], so the loop from ButtonsNoGame to ButtonsNetOtherTurn
// has to cover exactly the seven letters of each row.
TEST(CommandBar, EveryStateShowsItsTableBothWaysOfHosting) {
    ContMap window;
    for (std::int16_t hosting : {0, -1}) {
        // IsHosting is a global that SetMainButtons reads, so it is set before each pass over the
        // states and put back to 0 at the end.
        IsHosting = hosting;
        for (int state = ButtonsNoGame; state <= ButtonsNetOtherTurn; ++state) {
            SCOPED_TRACE("state " + std::to_string(state) + (hosting ? " hosting" : ""));
            SetMainButtons(window, state);
            for (const Row& row : Table) {
                auto* button = window.findChild<QWidget*>(row.Button);
                ASSERT_NE(button, nullptr) << row.Button;
                const bool want = Want(row.States[state - 1], hosting != 0);
                if (row.Visibility) {
                    // isHidden reports the button's own hidden flag, so the check holds even
                    // though this window is never shown.
                    EXPECT_EQ(!button->isHidden(), want) << row.Button << " visible";
                } else {
                    // isEnabledTo(parent) reads only the button's own enabled flag, so a disabled
                    // ancestor cannot make a row fail.
                    EXPECT_EQ(button->isEnabledTo(button->parentWidget()), want) << row.Button << " enabled";
                }
            }
        }
    }
    IsHosting = 0;
}

TEST(CommandBar, TheSameStateAgainWritesNothing) {
    ContMap window;
    WriteCounter counter;
    // One filter object watches every control in the table, so the total covers the whole bar.
    for (const Row& row : Table) window.findChild<QWidget*>(row.Button)->installEventFilter(&counter);
    for (int state = ButtonsNoGame; state <= ButtonsNetOtherTurn; ++state) {
        SetMainButtons(window, state);
        const int writes = counter.Writes;
        // Setting the same state a second time has to leave the count unchanged, so SetMainButtons
        // may write only the properties whose value differs.
        SetMainButtons(window, state);
        EXPECT_EQ(counter.Writes, writes) << state;
    }
    // Moving to another state does write.
    SetMainButtons(window, ButtonsLocalTurn);
    const int writes = counter.Writes;
    SetMainButtons(window, ButtonsNetBusy);
    EXPECT_GT(counter.Writes, writes);
}

// The record uses -1 for true and 0 for false. With hosting on, NetBusy's HQ letter 'h' gives -1
// and its Host visibility letter 'n' gives 0; with hosting off, that 'n' gives -1.
TEST(CommandBar, RecordFollowsTheTableAndAStateOutsideFillsNothing) {
    IsHosting = -1;
    const MainButtonState busy = GetMainButtonState(ButtonsNetBusy);
    EXPECT_EQ(busy.HQVisible, -1);
    EXPECT_EQ(busy.HostVisible, 0);
    EXPECT_EQ(busy.ConnectEnabled, 0);
    EXPECT_EQ(busy.HostEnabled, 0);
    IsHosting = 0;
    EXPECT_EQ(GetMainButtonState(ButtonsNetBusy).HostVisible, -1);
    // 0 and 8 fall just outside the states 1 to 7, and each must come back as a default record.
    EXPECT_EQ(GetMainButtonState(0), MainButtonState{});
    EXPECT_EQ(GetMainButtonState(8), MainButtonState{});
}

// The window's own client is swapped for a fake so the test can control the link, and it is put
// back before the window is destroyed.
TEST(CommandBar, HostAWarIsPressedOnlyWithNoLinkAndRunsItsHook) {
    ContMap window;
    IsHosting = 0;
    int opened = 0;
    window.HostAWar = [&] { ++opened; };
    FakeTcpClient link;
    TcpClientControl* own = window.IPPort1;
    window.IPPort1 = &link;
    window.show();
    SetMainButtons(window, ButtonsInternetIdle);
    ASSERT_TRUE(window.ComHost->isEnabled());
    // A real mouse click must reach the HostAWar hook exactly once while the button is enabled.
    QTest::mouseClick(window.ComHost, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    // Even in the same bar state, a connected link disables Host; the table letters alone do not
    // settle this.
    link.IsConnected = true;
    SetMainButtons(window, ButtonsInternetIdle);
    EXPECT_FALSE(window.ComHost->isEnabled());
    window.IPPort1 = own;
}

TEST(CommandBar, MenusSwitchTogetherOnAnyNonZeroFlag) {
    ContMap window;
    // The sequence 0, -1, 0, 1 turns the menus on and off again, and shows that 1 enables them
    // just as -1 does.
    for (std::int16_t flag : {0, -1, 0, 1}) {
        EnableMainMenus(window, flag);
        for (QWidget* menu : {static_cast<QWidget*>(window.ComMenuFile), static_cast<QWidget*>(window.ComMenuInternet),
                              static_cast<QWidget*>(window.ComMenuHelp)})
            EXPECT_EQ(menu->isEnabled(), flag != 0);
    }
}

}  // namespace
