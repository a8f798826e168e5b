/*
 * Exercises the chat room window through the club fixture: loading and unloading the form, the
 * frames its send, ring and who steps put on the wire, the message box length limit, the edit
 * menu, the ring that brings the room forward, and the keep-alive driven by its timer. SetUp
 * installs the room and chat hooks, and TearDown removes them and everything else it installed, so
 * each test starts with no room loaded. Tests that need a wire call ConnectToHost first, which
 * installs a real game link to a loopback server. ExpectReceived then compares the bytes that
 * server collected.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <string>
#include <vector>

#include "club/chat_boxes.h"
#include "club/room_form.h"
#include "club_fixture.h"
#include "netplay/game_links.h"
#include "netplay/keep_alive.h"
#include "netplay/room_chat.h"
#include "platform/fake_tcp.h"
#include "platform/push_button.h"
#include "platform/qt_tcp.h"
#include "rules/game_link.h"
#include "rules/game_messages.h"
#include "rules/internet_state.h"
#include "rules/sound_options.h"
#include "rules/window_state.h"

namespace {

// Upper bound for each wait on sockets or windows, so a broken step fails the test instead of
// hanging it.
constexpr int kWaitMs = 5000;

class RoomFormTest : public ClubFixture {
protected:
    // The base fixture is set up first. The hooks are then handed out by address, so the Hooks
    // member must outlive every room the test loads.
    void SetUp() override {
        ClubFixture::SetUp();
        ResetKeepAlive();
        SetRoomFormHooks(Hooks);
        InstallRoomChatHooks(&Hooks);
    }
    void TearDown() override {
        // Cleared before the unload because, with RoomFormOpen at -1, closing the room only hides
        // it. At 0 the room is closed for good, as the end of the second test shows.
        RoomFormOpen = 0;
        UnloadRoom();
        // Runs the room's deferred deletion now, so the form is gone before the hooks and game
        // link it may still reach are uninstalled.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        InstallRoomChatHooks(nullptr);
        InstallGameLink(nullptr);
        InstallKeepAliveClients(nullptr, nullptr);
        // The link is destroyed only after InstallGameLink(nullptr), so no installed pointer is
        // ever left dangling.
        Link.reset();
        ResetKeepAlive();
        CountMapOpen = 0;
        ClubFixture::TearDown();
    }

    // A loopback server in the game host's place, the game link connected
    // to it on a port chosen free now.
    void ConnectToHost() {
        // Port 0 lets the system pick a free port. LocalPort() then reports it to the client
        // below.
        Server.SetLocalPort(0);
        Server.SetListening(true);
        ASSERT_TRUE(Server.Listening());
        int serverId = 0;
        // The first accepted connection is expected to get id 1, and the wait below relies on
        // that.
        Server.OnConnected = [&](int id, int, const std::string&) { serverId = id; };
        // Chunks are appended as they arrive, so a frame split across reads is compared whole.
        Server.OnDataIn = [this](int, const std::string& text) { Received += text; };
        bool connected = false;
        // The client reports "OK" as its description once the connection is up.
        Client.OnConnected = [&](int, const std::string& description) { connected = description == "OK"; };
        Client.SetRemoteHost("127.0.0.1");
        Client.SetRemotePort(Server.LocalPort());
        Client.SetConnected(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return connected && serverId == 1; }, kWaitMs));
        // The link is built and installed only after both ends see the connection, so the room's
        // first send has a live socket.
        Link = std::make_unique<ClientGameLink>(Client);
        InstallGameLink(Link.get());
    }

    // Waits until `expected` has arrived, then compares all that arrived.
    void ExpectReceived(const std::string& expected) {
        (void)QTest::qWaitFor([&] { return Received.size() >= expected.size(); }, kWaitMs);
        // For an empty `expected` the wait returns at once, and these 20 ms are all that check
        // nothing was sent.
        QTest::qWait(20);  // nothing more may follow
        EXPECT_EQ(Received, expected);
        Received.clear();
    }

    // Picks the list row the room treats as the addressee. nullptr clears both the selection and
    // the current item, so no row counts as chosen.
    static void Select(RoomForm& room, const char* user) {
        if (!user) {
            room.ListUsers->clearSelection();
            room.ListUsers->setCurrentItem(nullptr);
            return;
        }
        const auto found = room.ListUsers->findItems(user, Qt::MatchExactly);
        // Names must match one row exactly. A leading space, as in " Ann", makes a different name.
        ASSERT_EQ(found.size(), 1) << user;
        room.ListUsers->setCurrentItem(found.front());
    }

    RoomChatHooks Hooks;
    QtTcpServer Server;
    QtTcpClient Client;
    std::unique_ptr<ClientGameLink> Link;
    // Everything the loopback server has read since the last ExpectReceived.
    std::string Received;
};

// Merely showing text loads the room without showing it. RoomFormOpen becomes -1, and the list
// holds only the everybody row.
TEST_F(RoomFormTest, TouchingTheRoomLoadsItHiddenAndOnlyItsButtonsHideIt) {
    ASSERT_EQ(LoadedRoomForm(), nullptr);
    ShowRoomText("Bob: \r\nhello");
    RoomForm* room = LoadedRoomForm();
    ASSERT_NE(room, nullptr);
    EXPECT_FALSE(room->isVisible());
    EXPECT_EQ(RoomFormOpen, -1);
    EXPECT_EQ(room->Users(), std::vector<std::string>{RoomEverybody});
    // Each shown text is stored with CRLF line ends plus a blank line after it.
    EXPECT_EQ(room->TranscriptText(), "Bob: \r\nhello\r\n\r\n");
    EXPECT_EQ(room->TextToSend->toPlainText(), "Type Messages Here\n");
    EXPECT_TRUE(room->Timer1->isActive());
    // The room's timer ticks every 60000 ms from the moment it loads.
    EXPECT_EQ(room->Timer1->interval(), 60000);

    // Four ways out of the room. Each hides it but keeps the same loaded form and its transcript.
    const std::vector<std::pair<const char*, std::function<void()>>> hiders{
        {"Resume", [room] { QTest::mouseClick(room->ComResume, Qt::LeftButton); }},
        {"Resume Game", [room] { room->MenuFileLeave->trigger(); }},
        {"close button", [room] { QTest::mouseClick(room->ComControlExit, Qt::LeftButton); }},
        {"window close", [room] { room->close(); }},
    };
    for (const auto& [name, hide] : hiders) {
        SCOPED_TRACE(name);
        ShowRoomForm();
        // The window must be exposed before checking that the transcript scrolls to its end and
        // the message box has focus.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(room));
        EXPECT_TRUE(room->TextReceive->textCursor().atEnd());
        EXPECT_EQ(room->focusWidget(), room->TextToSend);
        hide();
        EXPECT_FALSE(room->isVisible());
        EXPECT_EQ(LoadedRoomForm(), room);
        EXPECT_EQ(room->TranscriptText(), "Bob: \r\nhello\r\n\r\n");
    }
}

TEST_F(RoomFormTest, AnUnloadTakesTheTranscriptAndTheNextTouchLoadsAFreshRoom) {
    SetRoomUsers({"Bob", "Ann"});
    ShowRoomText("Bob: \r\nhello");
    QPointer<RoomForm> first = LoadedRoomForm();
    // Users come back sorted after the everybody row, though they were set as Bob, Ann.
    EXPECT_EQ(first->Users(), (std::vector<std::string>{RoomEverybody, "Ann", "Bob"}));
    UnloadRoomForm();
    EXPECT_EQ(LoadedRoomForm(), nullptr);
    EXPECT_EQ(RoomFormOpen, -1);  // only the shutdown clears it
    // The unload deletes the form later. Only after the posted deletions run does the guarded
    // pointer go null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    // Touching the room again loads a fresh form. The old users and transcript are not carried
    // over.
    AddRoomUser("Carl");
    RoomForm* fresh = LoadedRoomForm();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->TranscriptText(), "");
    EXPECT_EQ(fresh->Users(), (std::vector<std::string>{RoomEverybody, "Carl"}));
    // The replacement keeps its leading space. Removing the everybody row is ignored, because the
    // first row always stays.
    ReplaceRoomUser("Carl", " Ann");
    RemoveRoomUser(RoomEverybody);  // the first row stays
    EXPECT_EQ(RoomUsers(), (std::vector<std::string>{RoomEverybody, " Ann"}));

    // A logon hides the room and empties its boxes.
    ShowRoomText("Bob: \r\nhello");
    fresh->TextToSend->setPlainText("typed");
    ShowRoomForm();
    HideRoomForm();
    ClearRoomTexts();
    EXPECT_FALSE(fresh->isVisible());
    EXPECT_EQ(fresh->TranscriptText(), "");
    EXPECT_EQ(fresh->TextToSend->toPlainText(), "");

    // The shutdown clears RoomFormOpen and closes the room for good.
    RoomFormOpen = 0;
    fresh->close();
    EXPECT_EQ(LoadedRoomForm(), nullptr);
}

// One row of the send table: which row to select, which button to press, what to type, and what
// must follow.
struct SendCase {
    const char* Name;
    const char* User;  // nullptr: no row selected
    bool Ring;
    const char* Typed;  // as in the box, "\n" a line end
    // An empty frame makes ExpectReceived check that nothing reached the server.
    std::string Frame;  // empty: nothing sent
    const char* Notice;  // what the transcript gains, or nullptr
    // What the message box must hold after the click. Rings to a user leave the typed text in
    // place.
    const char* BoxAfter;
};

TEST_F(RoomFormTest, TheSendStepsPutExactlyTheseFramesOnTheWire) {
    ConnectToHost();
    SetRoomUsers({"Ann", "Bob"});
    RoomForm& room = LoadRoomForm();
    // Every frame sent through the link starts with this head, taken as it stands.
    const std::string head = "XZARVAN50.0:";
    // Traced: "hello\n" loses its one trailing line end, while "two\n\n" keeps one as "\r\n".
    // Typed "~@" goes out as "~ @", so it cannot end the frame. Boxes holding only blanks count as
    // empty.
    const std::vector<SendCase> cases{
        {"no row, send", nullptr, false, "hello", head + "XJ4_TEXT~!hello~@~@", nullptr, ""},
        {"everybody, one line end dropped", RoomEverybody, false, "hello\n", head + "XJ4_TEXT~!hello~@~@", nullptr,
         ""},
        {"everybody, two line ends keep one", RoomEverybody, false, "two\n\n", head + "XJ4_TEXT~!two\r\n~@~@",
         nullptr, ""},
        {"a user, send", "Ann", false, "hi there", head + "XJ4_PTXT~!Ann~!hi there~@~@", nullptr, ""},
        {"a user, ring", "Ann", true, "hi there", head + "XJ4_PTXT~!Ann~!'Ring'~@~@", nullptr, "hi there"},
        {"a user, ring, empty box", "Bob", true, "", head + "XJ4_PTXT~!Bob~!'Ring'~@~@", nullptr, ""},
        {"everybody, ring with text", RoomEverybody, true, "hello", head + "XJ4_TEXT~!hello~@~@", nullptr, "hello"},
        {"everybody, ring, empty", RoomEverybody, true, "", "", "Revu: Can't Ring Everybody!\r\n\r\n", ""},
        {"no row, ring, blanks", nullptr, true, "   ", "", "Revu: Can't Ring Everybody!\r\n\r\n", ""},
        {"no row, send, empty", nullptr, false, "", "", "Revu: Nothing To Send!\r\n\r\n", ""},
        {"a user, send, blanks", "Ann", false, "  ", "", "Revu: Nothing To Send!\r\n\r\n", ""},
        {"typed frame end cannot end the frame", nullptr, false, "a~@~@b", head + "XJ4_TEXT~!a~ @~ @b~@~@",
         nullptr, ""},
    };
    // All cases share one room. Select resets the row each time, so no case depends on the one
    // before.
    for (const SendCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Select(room, c.User);
        room.TextToSend->setPlainText(c.Typed);
        const QString before = room.TranscriptText();
        QTest::mouseClick(c.Ring ? room.ComRing : room.ComSend, Qt::LeftButton);
        ExpectReceived(c.Frame);
        EXPECT_EQ(room.TranscriptText(), before + (c.Notice ? c.Notice : ""));
        EXPECT_EQ(room.TextToSend->toPlainText(), c.BoxAfter);
        // Whatever the button did, no ring may remain pending after the click.
        EXPECT_EQ(room.RingPending, 0);
    }

    // A double-click on a user rings him; Who? asks with an empty first field.
    room.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&room));
    room.TextToSend->setPlainText("keep me");
    Select(room, "Bob");
    const QRect row = room.ListUsers->visualItemRect(room.ListUsers->currentItem());
    // A single click first makes the row current, then the double-click rings that user.
    QTest::mouseClick(room.ListUsers->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(room.ListUsers->viewport(), Qt::LeftButton, {}, row.center());
    ExpectReceived(head + "XJ4_PTXT~!Bob~!'Ring'~@~@");
    EXPECT_EQ(room.TextToSend->toPlainText(), "keep me");
    // The padded name goes out trimmed, as "Carl", after an empty first field.
    UserName = "  Carl ";
    QTest::mouseClick(room.ComWhos, Qt::LeftButton);
    ExpectReceived(head + "XJ4_WHON~!~!Carl~@~@");

    // Enter sends from the message box and from the list; Ctrl+Enter breaks
    // the line.
    Select(room, nullptr);
    room.TextToSend->setPlainText("first");
    room.TextToSend->setFocus();
    room.TextToSend->moveCursor(QTextCursor::End);
    // Ctrl+Return only breaks the line, which then goes out as "\r\n". Plain Return sends.
    QTest::keyClick(room.TextToSend, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(room.TextToSend, "second");
    EXPECT_EQ(room.TextToSend->toPlainText(), "first\nsecond");
    QTest::keyClick(room.TextToSend, Qt::Key_Return);
    ExpectReceived(head + "XJ4_TEXT~!first\r\nsecond~@~@");
    room.TextToSend->setPlainText("from the list");
    // Enter on the user list sends the message box, with no row selected here.
    QTest::keyClick(room.ListUsers, Qt::Key_Enter);
    ExpectReceived(head + "XJ4_TEXT~!from the list~@~@");
}

TEST_F(RoomFormTest, TheMessageBoxTakesNoMoreThanOneChatLineCarries) {
    ConnectToHost();
    SetRoomUsers({"Ann"});
    RoomForm& room = LoadRoomForm();
    const auto wireLength = [&room] {
        return ChatTextLength(ChatTextFromBox(room.TextToSend->toPlainText()).toStdString());
    };
    // A paste of more than fits is cut to what fits.
    room.TextToSend->clear();
    // 20000 characters pasted at once are cut to LongestChatText.
    room.TextToSend->insertPlainText(QString(20000, 'p'));
    EXPECT_EQ(static_cast<std::size_t>(room.TextToSend->toPlainText().size()), LongestChatText);
    // Line ends and typed frame ends grow on the wire; the box counts them so.
    room.TextToSend->setPlainText(QString("~@\n").repeated(8000));
    EXPECT_LE(wireLength(), LongestChatText);
    EXPECT_GT(wireLength(), LongestChatText - 5);
    room.TextToSend->setPlainText("short");
    EXPECT_EQ(room.TextToSend->toPlainText(), "short");

    // The longest line goes out whole, and the host's relay of it, with the
    // longest names, still fits what a link takes.
    const std::string longest(LongestChatText, 'q');
    room.TextToSend->setPlainText(QString::fromStdString(longest));
    Select(room, "Ann");
    QTest::mouseClick(room.ComSend, Qt::LeftButton);
    ExpectReceived(PrivateTextMessage("Ann", longest));
    // Twelve-character names stand for the longest names. The private relay then fills
    // LongestLinkMessage exactly, and the public one stays below it.
    EXPECT_EQ(PrivateLine("abcdefghijkl", "mnopqrstuvwx", longest).size(), LongestLinkMessage);
    EXPECT_LT(ChatLine("abcdefghijkl", longest).size(), LongestLinkMessage);
}

// No ConnectToHost here, so no game link is installed. Every send and ring only adds a notice and
// keeps the typed text.
TEST_F(RoomFormTest, WithoutTheLinkNothingGoesAndTheTypedTextStays) {
    RoomForm& room = LoadRoomForm();
    SetRoomUsers({"Ann"});
    for (const bool ring : {false, true}) {
        for (const char* user : {static_cast<const char*>(nullptr), "Ann"}) {
            SCOPED_TRACE(std::string(ring ? "ring " : "send ") + (user ? user : "none"));
            room.TextToSend->setPlainText("still here");
            Select(room, user);
            const QString before = room.TranscriptText();
            QTest::mouseClick(ring ? room.ComRing : room.ComSend, Qt::LeftButton);
            EXPECT_EQ(room.TranscriptText(), before + "Revu: Can't Send, Not Connected.\r\n\r\n");
            EXPECT_EQ(room.TextToSend->toPlainText(), "still here");
            EXPECT_EQ(room.RingPending, 0);
        }
    }
    const QString before = room.TranscriptText();
    // Who? without a link adds nothing to the transcript.
    QTest::mouseClick(room.ComWhos, Qt::LeftButton);
    EXPECT_EQ(room.TranscriptText(), before);
}

TEST_F(RoomFormTest, TheEditMenuCopiesPastesAndSwitchesFonts) {
    RoomForm& room = LoadRoomForm();
    QMenu* popped = nullptr;
    // The popup hook records which menu would open instead of running it. So MenuEditOpening is
    // called by hand below to refresh the enabled and checked states.
    room.PopUp = [&](QMenu& menu, const QPoint&) { popped = &menu; };
    ShowRoomText("Bob: \r\nhello");
    QTest::mouseClick(room.ComMenuFile, Qt::LeftButton);
    EXPECT_EQ(popped, room.MenuFile);

    // With the clipboard empty and nothing selected, both Copy and Paste start disabled.
    QApplication::clipboard()->clear();
    QTest::mouseClick(room.ComMenuEdit, Qt::LeftButton);
    EXPECT_EQ(popped, room.MenuEdit);
    EXPECT_FALSE(room.MenuEditCopy->isEnabled());
    EXPECT_FALSE(room.MenuEditPaste->isEnabled());
    EXPECT_FALSE(room.MenuEditFont->isChecked());
    EXPECT_FALSE(room.MenuEditFixed->isChecked());

    QTextCursor cursor = room.TextReceive->textCursor();
    cursor.setPosition(0);
    // Selects the first three characters of the transcript, "Bob".
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    room.TextReceive->setTextCursor(cursor);
    room.MenuEditOpening();
    ASSERT_TRUE(room.MenuEditCopy->isEnabled());
    room.MenuEditCopy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "Bob");
    // Copying also clears the transcript selection.
    EXPECT_FALSE(room.TextReceive->textCursor().hasSelection());
    room.TextReceive->selectAll();
    room.MenuEditCopy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), room.TextReceive->toPlainText());

    room.TextToSend->setPlainText("say: ");
    room.TextToSend->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText("pasted");
    room.MenuEditOpening();
    ASSERT_TRUE(room.MenuEditPaste->isEnabled());
    room.MenuEditPaste->trigger();
    EXPECT_EQ(room.TextToSend->toPlainText(), "say: pasted");

    // The font item toggles both boxes between 14 and 8.25 points.
    room.MenuEditFont->trigger();
    EXPECT_EQ(room.TextReceive->font().pointSizeF(), 14);
    EXPECT_EQ(room.TextToSend->font().pointSizeF(), 14);
    room.MenuEditOpening();
    EXPECT_TRUE(room.MenuEditFont->isChecked());
    room.MenuEditFont->trigger();
    EXPECT_EQ(room.TextToSend->font().pointSizeF(), 8.25);

    // The fixed item switches both boxes between RoomFonts.Fixed and RoomFonts.Text.
    RoomFonts.Fixed = "Courier New";
    RoomFonts.Text = "Arial";
    room.MenuEditFixed->trigger();
    EXPECT_EQ(room.TextReceive->font().family(), "Courier New");
    EXPECT_EQ(room.TextToSend->font().family(), "Courier New");
    room.MenuEditOpening();
    EXPECT_TRUE(room.MenuEditFixed->isChecked());
    room.MenuEditFixed->trigger();
    EXPECT_EQ(room.TextReceive->font().family(), "Arial");
}

// The main window, its minimized shadow and a focus button stand in for the game's windows through
// the hooks.
TEST_F(RoomFormTest, ARingRestoresTheGameAndShowsTheRoomWithItsSound) {
    QWidget main;
    main.setGeometry(100, 100, 300, 200);
    QWidget shadow;
    QPushButton focus(&main);
    Hooks.MainWindow = &main;
    Hooks.MainShadow = &shadow;
    Hooks.MainFocus = &focus;
    main.show();
    shadow.showMinimized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const QRect place = main.geometry();
    UserName = "Ann";
    // A ring addressed to UserName restores the shadow and leaves the main window visible, in
    // place and not on top. It also shows the room and plays one sound.
    ShowRoomText("Bob To Ann: \r\n'Ring'");
    EXPECT_FALSE(shadow.windowState() & Qt::WindowMinimized);
    ASSERT_NE(main.windowHandle(), nullptr);
    EXPECT_FALSE(main.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(main.geometry(), place);
    RoomForm* room = LoadedRoomForm();
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->isVisible());
    EXPECT_EQ(Sound.Waves, std::vector<int>{105});
    EXPECT_EQ(room->TranscriptText(), "Bob To Ann: \r\n'Ring'\r\n\r\n");

    // Sounds off: the room still comes, silently.
    room->hide();
    // With sounds off, the ring still shows the room but records no sound.
    SoundOff = 1;
    Sound.Waves.clear();
    ShowRoomText("Bob To Ann: \r\n'Ring'");
    EXPECT_TRUE(room->isVisible());
    EXPECT_TRUE(Sound.Waves.empty());
}

TEST_F(RoomFormTest, TheRoomsMinuteTimerRunsTheKeepAlive) {
    // Fake clients record lookups and the keep-alive flag instead of touching the network.
    FakeGameLink link;
    InstallGameLink(&link);
    FakeTcpClient gameClient;
    FakeTcpClient lookUp;
    lookUp.Resolutions["first.invalid"] = "10.1.1.1";
    KeepAliveHosts[1] = "first.invalid";
    InstallKeepAliveClients(&gameClient, &lookUp);
    // The keep-alive runs only in this mode. It is reset at the end so later tests are unaffected.
    InternetMode = 1;
    RoomForm& room = LoadRoomForm();
    // Ticks are called directly. Twelve do nothing, and the thirteenth resolves host 1 and keeps
    // the timer running.
    for (int tick = 0; tick < 12; ++tick) room.TimerTick();
    EXPECT_TRUE(lookUp.Calls.empty());
    room.TimerTick();
    EXPECT_EQ(lookUp.RemoteHost(), "10.1.1.1");
    EXPECT_EQ(KeepAliveHostIndex, 1);
    EXPECT_TRUE(room.Timer1->isActive());

    // Activating the room switches the game link's own option on.
    room.show();
    // Activation switches the keep-alive option on the game client, possibly after a queued event,
    // hence the wait.
    room.activateWindow();
    (void)QTest::qWaitFor([&] { return gameClient.KeepAlive; }, 1000);
    EXPECT_TRUE(gameClient.KeepAlive);
    InternetMode = 0;
}

}  // namespace
