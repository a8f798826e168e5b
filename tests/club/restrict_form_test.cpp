#include "club/restrict_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTest>

#include <memory>

#include "club_fixture.h"
#include "netplay/game_host_fixture.h"
#include "platform/colour_value.h"
#include "platform/fake_tcp.h"
#include "platform/push_button.h"
#include "rules/access_restrictions.h"
#include "rules/hold_ledger.h"
#include "rules/small_window_state.h"
#include "rules/status_log.h"

namespace {

using host_test::RawClient;
using host_test::SteppingPacer;

void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

// Clicks the centre of the row on the viewport, so the row is selected through the mouse.
void ClickRow(QListWidget* list, int row) {
    const QRect at = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
}

std::vector<std::string> Rows(const QListWidget* list) {
    std::vector<std::string> rows;
    for (int r = 0; r < list->count(); ++r) rows.push_back(list->item(r)->text().toStdString());
    return rows;
}

// Index 0 of AccessRestrictions is not an entry, so the entries start at index 1.
std::vector<std::string> Table() {
    return std::vector<std::string>(AccessRestrictions.begin() + 1, AccessRestrictions.end());
}

// Rebuilds the table with an empty slot 0 and keeps AccessRestrictionCount equal to the number of
// entries.
void SetTable(const std::vector<std::string>& entries) {
    AccessRestrictions.assign(1, "");
    for (const std::string& e : entries) AccessRestrictions.push_back(e);
    AccessRestrictionCount = static_cast<std::int32_t>(entries.size());
}

bool Shown(const QWidget* widget) { return widget->isVisibleTo(widget->window()); }

// The panel over a stand-in world map (its three menu buttons) with the real
// game host listening on 127.0.0.1 and raw clients logging on.
class ControlPanel : public ClubFixture {
protected:
    void SetUp() override {
        ClubFixture::SetUp();
        InstallPacer(&Stepping);
        InstallStatusLog(&Log);
        // General 1 is human and all the others are computer-run.
        for (int s = 1; s <= MaxGenerals; ++s) Enter(s, s == 1 ? PlayerKindHuman : PlayerKindComputer);
        for (int g = 1; g <= MaxGenerals; ++g) GeneralNames[g] = FixtureGeneralNames[g];
        // As the hosting starts: general 1 the hosting person's, the others
        // the computer's until a player takes him.
        Holds().Reset();
        Holds().Seat(1, Holder::HostingPerson);
        for (int g = 2; g <= MaxGenerals; ++g) Holds().Seat(g, Holder::Computer);
        PlayerCount = MaxGenerals;
        NetTimeout = 60;
        IsHosting = -1;
        GameUnderway = -1;
        InternetMode = 1;
        HostAddress = "127.0.0.1";
        UserName = "Alpha";

        // The three buttons carry the menu names the panel disables while it is open and enables
        // again when it closes.
        WorldMap = std::make_unique<QWidget>();
        WorldMap->setObjectName("ContMap");
        for (const char* name : {"ComMenuFile", "ComMenuInternet", "ComMenuHelp"}) {
            auto* button = new PushButton(name, WorldMap.get());
            button->setObjectName(name);
            MenuButtons.push_back(button);
        }
        WorldMap->show();

        Server = std::make_unique<QtTcpServer>();
        Host = std::make_unique<GameHost>(*Server);
        // The connection whose id is OwnId counts as the host's own client. Each game save the
        // host asks for bumps Saves.
        Host->Hooks.IsOwnClientConnection = [this](int id) { return id == OwnId; };
        Host->Hooks.OwnClientConnected = [] { return false; };
        Host->Hooks.SaveOnlineGame = [this] { ++Saves; };
        // Port 0 lets the system pick a free port, which Connect reads back from the server.
        Server->SetLocalPort(0);
        Server->SetListening(true);
        ASSERT_TRUE(Server->Listening());
        // Link is the connection state the panel reads; tests flip it to show the panel with the
        // link down.
        Link.IsConnected = true;
    }
    void TearDown() override {
        // Form is a QPointer, so it is null once the panel has deleted itself. A panel still open
        // is deleted before the clients, host and server it refers to.
        if (Form) delete Form.data();
        Clients.clear();
        Host.reset();
        Server.reset();
        WorldMap.reset();
        InstallStatusLog(nullptr);
        ClubFixture::TearDown();
    }

    // The id must be the one the server gives this connection, so callers connect in order: id 1,
    // then 2, and so on.
    RawClient& Connect(int id) {
        Clients.push_back(std::make_unique<RawClient>(Server->LocalPort()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return Server->Connected(id); }, host_test::kWaitMs)) << id;
        return *Clients.back();
    }
    // Logs on as general `general` (9 an observer); a general then carries
    // the user's name, as the host's own client makes it on the relay.
    RawClient& LogOn(int id, const std::string& name, int general) {
        RawClient& c = Connect(id);
        c.Send(LogOnRequest(name));
        // Each request waits for the host's confirmation before the next one is sent.
        EXPECT_TRUE(c.WaitConfirms(2)) << name;
        c.Send(GeneralChoiceNotice(general, name, "XJV 5.00"));
        EXPECT_TRUE(c.WaitConfirms(3)) << name;
        c.Send(PlayerStatusQuery(name));
        EXPECT_TRUE(c.WaitConfirms(4)) << name;
        EXPECT_EQ(ConnectionSlots[id].State, SlotLoggedOn) << name;
        // Observers, given as general 9, are not written into Players.
        if (general <= MaxGenerals) {
            Players[general].Name = name;
            Players[general].Kind = PlayerKindHuman;
        }
        return c;
    }
    // The host's own client as general 1, then Bob (general 2, id 2) and the
    // observer Eve (id 3).
    void LogOnTheTable() {
        // OwnId is set before id 1 connects, so the host treats Alpha's connection as its own.
        OwnId = 1;
        LogOn(1, "Alpha", 1);
        LogOn(2, "Bob", 2);
        LogOn(3, "Eve", 9);
    }

    RestrictForm& Open(std::int16_t mode) {
        ControlPanelMode = mode;
        // The panel is built with the link and the host and parented to the map. QPointer tracks
        // it so Closed can see it delete itself.
        Form = RestrictForm::ShowModeless({&Link, Host.get()}, WorldMap.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form));
        return *Form;
    }
    // The panel closed and deleted itself.
    bool Closed() { return QTest::qWaitFor([&] { return Form.isNull(); }, 2000); }
    std::string AccessFile() const { return ReadAll(Folder.Path() / "qzdfiles" / "accessrestrictions.kzd"); }
    bool AccessFileExists() const { return std::filesystem::exists(Folder.Path() / "qzdfiles" / "accessrestrictions.kzd"); }

    SteppingPacer Stepping;
    RecordingStatusLog Log;
    FakeTcpClient Link;
    std::unique_ptr<QWidget> WorldMap;
    std::vector<PushButton*> MenuButtons;
    std::unique_ptr<QtTcpServer> Server;
    std::unique_ptr<GameHost> Host;
    std::vector<std::unique_ptr<RawClient>> Clients;
    QPointer<RestrictForm> Form;
    int OwnId = 0;
    int Saves = 0;
};

// The row a general's player gets in the user list: the name, " - ", the peer address, then
// trailing spaces. Observer rows carry only the name.
const std::string kBobRow = "Bob - 127.0.0.1      ";

}  // namespace

TEST_F(ControlPanel, PlayerFaceShowsTheConnectedGameAndNothingWhileTheLinkIsDown) {
    Players[3].Status = PlayerOut;
    Players[2].Name = "  Bob  ";
    Players[2].Kind = PlayerKindHuman;
    Difficulty = 2;
    RealWorldMode = -1;
    AllConquered = 0;
    RevolutionMode = 1;
    AllowAirSea = -1;
    AllowSurrenders = 0;
    AllowLongTransfers = -1;
    TurnNumber = 17;
    PlayerTurns = 3;
    HostAddress = "host.example.org";

    // Opening sets ControlPanelOpen to -1 and disables every menu button on the map.
    RestrictForm& form = Open(1);
    EXPECT_EQ(ControlPanelOpen, -1);
    for (PushButton* button : MenuButtons) EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_EQ(form.Label6->text(), "Player Game Panel");
    EXPECT_TRUE(Shown(form.FramePlayerPanel));
    EXPECT_FALSE(Shown(form.FrameHostPanel));
    const std::vector<std::pair<QLabel*, const char*>> values = {
        {form.LabelHostName, "host.example.org"}, {form.LabelPlayers, "7"},
        {form.LabelDifficulty, "Expert"},         {form.LabelMode, "Real World Simulation Mode"},
        {form.LabelVictim, "All Countries Neutral"}, {form.LabelRevs, "Show Occupation Armies"},
        {form.LabelInvasions, "Air/Sea Invasions Allowed"}, {form.LabelSurrenders, "Only To All"},
        {form.LabelTransfers, "Skip Transfers Are Allowed"}, {form.LabelMainTurn, "17"},
        {form.LabelPlayerTurn, "3"}};
    for (const auto& [label, text] : values) EXPECT_EQ(label->text().toStdString(), text) << text;
    EXPECT_EQ(form.LabelPrompt[9]->text(), "Current Turn:");
    // Seven generals in play, general 3 out leaves no gap.
    const int top = form.LabelColor[0]->y();
    // Rows are spaced by the label height plus 3 pixels. Index 2 (general 3, out) is hidden, and
    // the rows after it move up one step: index 3 sits 2 steps down and index 7 sits 6 steps down.
    const int step = form.LabelColor[0]->height() + 3;
    const std::vector<std::pair<int, const char*>> shown = {{0, "Alpha"}, {1, "Bob"}, {3, "Delta"}, {7, "Hotel"}};
    for (const auto& [index, name] : shown) {
        EXPECT_TRUE(Shown(form.LabelName[index])) << name;
        // General 2's name, stored as "  Bob  ", shows trimmed.
        EXPECT_EQ(form.LabelName[index]->text().toStdString(), name);
    }
    EXPECT_FALSE(Shown(form.LabelName[2]));
    EXPECT_FALSE(Shown(form.LabelColor[2]));
    EXPECT_TRUE(form.LabelColor[1]->styleSheet().contains(ColourToQt(Players[2].Colour).name()));
    EXPECT_EQ(form.LabelType[1]->text(), " (Human)");
    EXPECT_EQ(form.LabelType[3]->text(), " (Computer)");
    EXPECT_EQ(form.LabelName[3]->y(), top + 2 * step);
    EXPECT_EQ(form.LabelColor[3]->y(), top + 2 * step);
    EXPECT_EQ(form.LabelName[7]->y(), top + 6 * step);

    // Resume closes and deletes the panel and enables the menu again. The player face writes no
    // access file.
    Click(form.ComPlayerResume);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(ControlPanelOpen, 0);
    for (PushButton* button : MenuButtons) EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(AccessFileExists());

    Link.IsConnected = false;
    // With the link down, the prompts remain but every value label is empty and no general rows
    // show.
    RestrictForm& down = Open(1);
    EXPECT_EQ(down.LabelPrompt[0]->text(), "Game Host:");
    for (QLabel* label : {down.LabelHostName, down.LabelPlayers, down.LabelMode, down.LabelMainTurn})
        EXPECT_TRUE(label->text().isEmpty());
    for (int r = 0; r < MaxGenerals; ++r) EXPECT_FALSE(Shown(down.LabelName[r])) << r;
}

TEST_F(ControlPanel, HostFaceListsLoggedOnPlayersButNotTheHostsOwnGeneral) {
    LogOnTheTable();
    // Zed watches; a general renamed after him has no connection of his own.
    LogOn(4, "Zed", 9);
    Players[5].Name = "Zed";
    RestrictForm& form = Open(0);
    EXPECT_EQ(form.Label6->text(), "Host Control Panel");
    EXPECT_TRUE(Shown(form.FrameHostPanel));
    EXPECT_FALSE(Shown(form.FramePlayerPanel));
    EXPECT_EQ(Rows(form.ListUsers), (std::vector<std::string>{kBobRow, "Eve", "Zed"}));
    EXPECT_EQ(LoggedOnPlayerRows(), (std::vector<std::string>{kBobRow, "Eve", "Zed"}));
    // The menu again: the open panel comes forward, no second one.
    EXPECT_EQ(RestrictForm::ShowModeless({&Link, Host.get()}), &form);

    // Selecting rows enables the buttons that need them.
    EXPECT_TRUE(form.ComAddnBoot->isEnabled());
    form.ComboUsers->EditLine->setText("x");  // no row of either list selected
    EXPECT_FALSE(form.ComAddnBoot->isEnabled());
    EXPECT_FALSE(form.ComDelete->isEnabled());
    ClickRow(form.ListUsers, 1);
    EXPECT_TRUE(form.ComAddnBoot->isEnabled());
    EXPECT_TRUE(form.ComBump->isEnabled());
}

TEST_F(ControlPanel, AccessListEditsStayInStepWithTheTableAndAreWrittenOnResume) {
    // " padded " is kept as is in the table but shows trimmed in the list.
    SetTable({"10.0.0.9", " padded "});
    RestrictForm& form = Open(0);
    EXPECT_EQ(Rows(form.ComboUsers->List), (std::vector<std::string>{"10.0.0.9", "padded"}));
    // Every Add clears the edit line, even when the text was blank and nothing was added.
    auto type = [&](const char* text) {
        form.ComboUsers->EditLine->setText(text);
        Click(form.ComAdd);
        EXPECT_TRUE(form.ComboUsers->EditLine->text().isEmpty()) << text;
    };
    // Checks the table, the count and the list together, with the list showing " padded " trimmed.
    auto inStep = [&](const std::vector<std::string>& expected, const char* step) {
        EXPECT_EQ(Table(), expected) << step;
        EXPECT_EQ(AccessRestrictionCount, static_cast<std::int32_t>(expected.size())) << step;
        std::vector<std::string> trimmed;
        for (const std::string& e : expected) trimmed.push_back(e == " padded " ? "padded" : e);
        EXPECT_EQ(Rows(form.ComboUsers->List), trimmed) << step;
    };
    type("");
    type("    ");
    inStep({"10.0.0.9", " padded "}, "blank adds nothing");
    type("  192.168.  ");
    // Added text is trimmed and its line breaks are removed: "bad\r\nguy" becomes "badguy".
    type("bad\r\nguy");
    inStep({"10.0.0.9", " padded ", "192.168.", "badguy"}, "added trimmed, one line each");

    Click(form.ComDelete);  // no row selected
    inStep({"10.0.0.9", " padded ", "192.168.", "badguy"}, "delete without a row");
    ClickRow(form.ComboUsers->List, 0);
    EXPECT_TRUE(form.ComDelete->isEnabled());
    Click(form.ComDelete);
    inStep({" padded ", "192.168.", "badguy"}, "first deleted");
    // A deleted row leaves no selection, so Delete is disabled until another row is clicked.
    EXPECT_FALSE(form.ComDelete->isEnabled());
    ClickRow(form.ComboUsers->List, 2);
    Click(form.ComDelete);
    inStep({" padded ", "192.168."}, "last deleted");

    Click(form.ComClose);
    EXPECT_TRUE(Closed());
    // Entries are written as stored, padding included, one per CR LF line.
    EXPECT_EQ(AccessFile(), " padded \r\n192.168.\r\n");
    // The next start-up reads back exactly what was written.
    EXPECT_EQ(ReadAccessRestrictions((Folder.Path() / "qzdfiles" / "accessrestrictions.kzd").string()),
              AccessRestrictions);

    // The only row deleted: an empty file, and no temporary file left beside it.
    SetTable({"solo"});
    RestrictForm& again = Open(0);
    ClickRow(again.ComboUsers->List, 0);
    Click(again.ComDelete);
    EXPECT_EQ(again.ComboUsers->List->count(), 0);
    EXPECT_EQ(AccessRestrictionCount, 0);
    Click(again.ComClose);
    EXPECT_EQ(AccessFile(), "");
    // The folder holds only the access file, so no temporary file was left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path() / "qzdfiles"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ControlPanel, BlankEntriesAreNeverWrittenAndAFailedWriteKeepsTheList) {
    // The empty and whitespace-only entries stay in the table but are skipped when writing, so
    // only a and b reach the file.
    SetTable({"a", "", "   ", "b"});
    RestrictForm& form = Open(0);
    Click(form.ComClose);
    EXPECT_EQ(AccessFile(), "a\r\nb\r\n");

    // The settings folder gone: the list stays in memory and the log says so.
    std::filesystem::remove_all(Folder.Path() / "qzdfiles");
    SetTable({"keep"});
    Click(Open(0).ComClose);
    // The failed save leaves the table as it was and adds a line to the status log.
    EXPECT_EQ(Table(), std::vector<std::string>{"keep"});
    ASSERT_FALSE(Log.Lines.empty());
    EXPECT_NE(Log.Lines.back().find("Access Restrictions Could Not Be Saved"), std::string::npos);
}

TEST_F(ControlPanel, AddPlayerPutsTheLoggedOnPlayersNameAndAddressOnTheList) {
    LogOnTheTable();
    struct Case {
        const char* What;
        int Row;  // -1 none
        bool Underway;
        bool StaleLowerSlot;
        bool BobLeft;  // his slot freed after the panel opened
        std::vector<std::string> Added;
    };
    // Row 0 is Bob and row 1 is Eve. Add appends the player's name and address as two entries and
    // clears the edit line only when it added something; otherwise "typed" stays.
    const std::vector<Case> cases = {
        {"a selected general", 0, true, false, false, {"Bob", "127.0.0.1"}},
        {"an observer", 1, true, false, false, {"Eve", "127.0.0.1"}},
        {"no selection", -1, true, false, false, {}},
        {"before play started", 0, false, false, false, {}},
        {"a stale free slot with his name at a lower id", 0, true, true, false, {"Bob", "127.0.0.1"}},
        {"only a free slot carries the name", 0, true, false, true, {}},
    };
    for (const Case& c : cases) {
        // Each case starts from a one-entry table and saves the two slots it may alter, so they
        // can be put back afterwards.
        SetTable({"old"});
        GameUnderway = c.Underway ? -1 : 0;
        const ConnectionSlot bob = ConnectionSlots[2];
        const ConnectionSlot own = ConnectionSlots[1];
        RestrictForm& form = Open(0);
        ASSERT_EQ(Rows(form.ListUsers), (std::vector<std::string>{kBobRow, "Eve"})) << c.What;
        // Slot 1, free but carrying Bob's name, must not stand in for his live slot 2. Once slot 2
        // is also freed, nothing is added.
        if (c.StaleLowerSlot) {
            ConnectionSlots[1].State = SlotFree;
            ConnectionSlots[1].UserName = "Bob";
            ConnectionSlots[1].PeerAddress = "10.6.6.6";
        }
        if (c.BobLeft) ConnectionSlots[2].State = SlotFree;
        if (c.Row >= 0) ClickRow(form.ListUsers, c.Row);
        form.ComboUsers->EditLine->setText("typed");
        Click(form.ComAddnBoot);
        std::vector<std::string> expected = {"old"};
        expected.insert(expected.end(), c.Added.begin(), c.Added.end());
        EXPECT_EQ(Table(), expected) << c.What;
        EXPECT_EQ(Rows(form.ComboUsers->List), expected) << c.What;
        EXPECT_EQ(form.ComboUsers->EditLine->text().isEmpty(), !c.Added.empty()) << c.What;
        // The player stays connected.
        EXPECT_TRUE(Server->Connected(2)) << c.What;
        // The panel is deleted so that the next case opens a fresh one, and the altered slots are
        // restored.
        delete Form.data();
        ConnectionSlots[1] = own;
        ConnectionSlots[2] = bob;
    }
}

TEST_F(ControlPanel, BumpDropsTheSelectedLoggedOnPlayerThenSavesAndCloses) {
    LogOnTheTable();
    SetTable({"old"});
    Saves = 0;
    RestrictForm& form = Open(0);
    // A stale free slot of a lower id carries his name too.
    ConnectionSlots[1].State = SlotFree;
    ConnectionSlots[1].UserName = "Bob";
    ClickRow(form.ListUsers, 0);
    // Blitz is ticked before Bump, to show that Bump stores the options too: NetBlitzOn ends at
    // -1.
    Click(form.CheckOrbalBlitz);
    Click(form.ComBump);

    EXPECT_TRUE(Closed());
    EXPECT_EQ(ControlPanelOpen, 0);
    for (PushButton* button : MenuButtons) EXPECT_TRUE(button->isEnabled());
    // The host's disconnect handling ran for Bob's connection, not the stale slot's.
    EXPECT_FALSE(Server->Connected(2));
    EXPECT_TRUE(Server->Connected(1));
    EXPECT_EQ(ConnectionSlots[2].State, SlotFree);
    EXPECT_NE(std::find(Log.Lines.begin(), Log.Lines.end(), "Host: 127.0.0.1 User Bob Logged Out. "), Log.Lines.end())
        << ::testing::PrintToString(Log.Lines);
    // Once the host is done with his leave, the game is saved.
    Stepping.Clock += LeavePauseSeconds + 0.1;
    Host->RunLeaveFollowUps();
    EXPECT_EQ(Saves, 1);
    // Clients are kept in connection order, so index 2 is Eve and index 1 is Bob.
    RawClient& eve = *Clients[2];
    EXPECT_TRUE(QTest::qWaitFor([&] { return eve.Received.find("Bob Has Left The Game.") != std::string::npos; },
                                host_test::kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Clients[1]->Socket.state() == QAbstractSocket::UnconnectedState; }, host_test::kWaitMs));
    EXPECT_EQ(AccessFile(), "old\r\n");
    EXPECT_EQ(NetBlitzOn, -1);
}

TEST_F(ControlPanel, BumpWithoutASelectionOrBeforePlayOnlySavesAndCloses) {
    LogOnTheTable();
    // Once while play is underway with no row selected, and once before play with Bob selected.
    // Either way Bump drops nobody; it writes the list and closes.
    for (const bool underway : {true, false}) {
        GameUnderway = underway ? -1 : 0;
        SetTable({underway ? "first" : "second"});
        RestrictForm& form = Open(0);
        if (!underway) ClickRow(form.ListUsers, 0);
        Click(form.ComBump);
        EXPECT_TRUE(Closed()) << underway;
        EXPECT_TRUE(Server->Connected(2)) << underway;
        EXPECT_EQ(ConnectionSlots[2].State, SlotLoggedOn) << underway;
        EXPECT_EQ(AccessFile(), std::string(underway ? "first" : "second") + "\r\n");
    }
}

TEST_F(ControlPanel, ResumeStoresTheOptionsOnlyWhileTheLinkIsUp) {
    // Option 0 blitz, 1 deny, 2 rankings, -1 none changed.
    for (const bool up : {true, false}) {
        for (int option = -1; option <= 2; ++option) {
            const std::string what = (up ? "up " : "down ") + std::to_string(option);
            // Link up: the options show their stored values and can be changed. Link down: the
            // blitz, deny and user-list controls are disabled, and the options show and store as
            // 0.
            Link.IsConnected = up;
            // Every option set before: a link that is down clears them all.
            NetBlitzOn = DenyNewConnections = SendRankings = -1;
            RestrictForm& form = Open(0);
            EXPECT_EQ(form.CheckOrbalBlitz->isEnabled(), up) << what;
            EXPECT_EQ(form.OptionConnectionsDeny->isEnabled(), up) << what;
            EXPECT_EQ(form.ListUsers->isEnabled(), up) << what;
            EXPECT_TRUE(form.ComboUsers->isEnabled()) << what;
            EXPECT_TRUE(form.ComAdd->isEnabled()) << what;
            EXPECT_EQ(form.CheckOrbalBlitz->Value(), up ? 1 : 0) << what;
            EXPECT_EQ(form.CheckSendRankings->Value(), up ? 1 : 0) << what;
            EXPECT_EQ(form.OptionConnectionsDeny->Value() != 0, up) << what;
            // Flip one option.
            if (option == 0) Click(form.CheckOrbalBlitz);
            // Deny is turned off by choosing the Accept option.
            if (option == 1) Click(form.OptionConnectionsAccept);
            if (option == 2) Click(form.CheckSendRankings);
            Click(form.ComClose);
            ASSERT_TRUE(Closed()) << what;
            // With the link up an untouched option keeps -1. With it down, every option is stored
            // as 0, the one clicked included.
            const std::int16_t kept = up ? -1 : 0;
            EXPECT_EQ(NetBlitzOn, option == 0 ? 0 : kept) << what;
            EXPECT_EQ(DenyNewConnections, option == 1 ? 0 : kept) << what;
            EXPECT_EQ(SendRankings, option == 2 ? 0 : kept) << what;
        }
    }
}
