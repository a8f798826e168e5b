/*
 * Drives the headquarters chat window against a loopback club server that runs inside the test.
 * The fixture installs a real-time pacer, scripted message boxes and a recording status log, and
 * points the club settings at the server. It scripts the server to answer each logon with a
 * welcome text, a user list and a host list. Tests open the window through the same global entry
 * points the program uses, push frames from the server, and wait for the transcript, lists and
 * buttons to follow. Every test ends with the window unloaded and a wait for HQOpen to fall to
 * zero.
 */
#include "club/hq_room_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <string>
#include <vector>

#include "club/chat_boxes.h"
#include "club/orbal_game_form.h"
#include "club/player_profile.h"
#include "club_fixture.h"
#include "platform/push_button.h"
#include "platform/qt_pacer.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/status_log.h"
#include "rules/window_state.h"
#include "support/loopback_club_server.h"

namespace {

// Upper bound for each wait on the event loop; the waits return as soon as their condition holds.
constexpr int kWaitMs = 5000;
const std::string kWelcome = "Welcome To Zarvania Headquarters";
// A host row as the list shows it: the host name, then 27 blanks appended whatever the name's
// length, a bar, and the game's title. The third field of the host record is not shown.
const std::string kHostRow = "host1" + std::string(27, ' ') + "|Friday war";

std::string Frame(std::string_view tag, std::string_view payload) { return LoopbackClubServer::Frame(tag, payload); }

// Rows come back in display order. The tests rely on the lists being sorted: amy is shown before
// zed although the server sent zed first.
QStringList Rows(const QListWidget& list) {
    QStringList rows;
    for (int i = 0; i < list.count(); ++i) rows << list.item(i)->text();
    return rows;
}

class HQRoomFormTest : public ClubFixture {
protected:
    void SetUp() override {
        ClubFixture::SetUp();
        InstallPacer(&RealTime);
        InstallModalDriver(&Boxes);
        InstallStatusLog(&Log);
        // Counted in seconds, as the close-during-attempt test compares elapsed milliseconds with
        // 1000 * NetTimeout.
        NetTimeout = 2;
        ClubAddress = "127.0.0.1";
        ClubDomain = "";
        ClubPort = Server.Port();
        MapActivated = 1;
        UserName = "general1";
        UserEmail = "g@example.com";
        UserPassword = "s3cret";
        // The club server greets every logon and sends both lists.
        Server.Script = [this](const LoopbackClubServer::ReceivedFrame& frame) -> std::vector<std::string> {
            // Silent lets a test have the connection accepted but never answered, which produces
            // the no-response failure. Frames other than the logon get no reply.
            if (frame.Tag != "XJ4LOGON" || Silent) return {};
            return {Frame("XJ4_TEXT", kWelcome), Frame("XJ4_LIST", "zed~!1~!amy~!2~!"),
                    Frame("XJ4_LSTH", "host1~!Friday war~!x~!")};
        };
    }
    void TearDown() override {
        // The window is unloaded first and HQOpen is awaited. Deferred deletes then run, so the
        // window is really gone before the opener, driver and log are cleared.
        UnloadHQRoomForm();
        EXPECT_TRUE(QTest::qWaitFor([] { return HQOpen == 0; }, kWaitMs));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        OrbalGameForm::SetHeadquartersOpener({});
        InstallStatusLog(nullptr);
        InstallModalDriver(nullptr);
        MapActivated = 0;
        ClubFixture::TearDown();
    }

    // Opened from the map; waits until the first connect attempt has ended.
    HQRoomForm& Open() {
        // Marking the window as opened from the map starts the connect attempt without a click.
        HQOpenedFromMap = 1;
        ShowHQRoomForm();
        HQRoomForm* form = LoadedHQRoomForm();
        EXPECT_NE(form, nullptr);
        // ComConnect is disabled while an attempt runs, and Activated is set once the window is
        // up. Both together mean the attempt has ended, whether it connected or failed.
        EXPECT_TRUE(QTest::qWaitFor([form] { return form->Activated != 0 && form->ComConnect->isEnabled(); }, kWaitMs));
        return *form;
    }
    HQRoomForm& OpenConnected() {
        HQRoomForm& form = Open();
        // The transcript is printed on failure because it holds the reason the connect failed.
        EXPECT_EQ(form.CurrentState(), HQRoomForm::State::Connected) << Transcript(form).toStdString();
        return form;
    }

    static QString Transcript(const HQRoomForm& form) { return form.TranscriptText(); }
    static bool Holds(const HQRoomForm& form, const std::string& words) {
        return form.TranscriptText().contains(QString::fromStdString(words));
    }
    bool LogHolds(const std::string& words) const {
        for (const std::string& line : Log.Lines)
            if (line.find(words) != std::string::npos) return true;
        return false;
    }
    // Only outgoing chat lines; logons and other tags are left out.
    std::vector<LoopbackClubServer::ReceivedFrame> Texts() const { return Server.FramesTagged("XJ4_TEXT"); }

    QtPacer RealTime;
    ScriptedModalDriver Boxes;
    RecordingStatusLog Log;
    LoopbackClubServer Server;
    bool Silent = false;
};

TEST_F(HQRoomFormTest, ConnectsByItselfLogsOnAndFollowsTheServersMessages) {
    HQRoomForm& form = OpenConnected();
    // -1 marks the window as open.
    EXPECT_EQ(HQOpen, -1);
    ASSERT_EQ(Server.FramesTagged("XJ4LOGON").size(), 1u);
    // The whole logon as it went out: the header, the tag, then name, email, password, role and an
    // empty field, each closed by ~!, then the ~@~@ end marker.
    EXPECT_EQ(Server.Frames[0].Raw, "XZARVAN50.0:XJ4LOGON~!general1~!g@example.com~!s3cret~!Player~!~!~@~@");
    EXPECT_TRUE(Holds(form, "Connecting, Please Wait...\r\n" + kWelcome + "\r\n"));
    EXPECT_EQ(Rows(*form.ListUsers), (QStringList{"amy", "zed"}));
    EXPECT_EQ(Rows(*form.ListHosts), (QStringList{QString::fromStdString(kHostRow)}));
    EXPECT_EQ(form.ComConnect->Caption(), "&Disconnect");
    EXPECT_TRUE(form.ComJoin->isEnabled());
    EXPECT_TRUE(form.ComSend->isEnabled());
    // Opened from the map, the window comes with a visible shadow window.
    EXPECT_TRUE(form.Shadow != nullptr && form.Shadow->isVisible());
    EXPECT_TRUE(form.ComControlMin->isVisible());
    // The logon record carries the password: it never reaches the log.
    for (const std::string& line : Log.Lines) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;

    struct Case {
        const char* Why;
        std::string Message;
        std::string Shown;  // "" nothing new in the transcript
        QStringList Users;
        QStringList Hosts;
    };
    const QStringList hosts{QString::fromStdString(kHostRow)};
    // Cases run in order on one connection, so each row's lists follow from the row before. Bob is
    // added twice, and one leave removes only one row. A leaving guest, matched by its first word,
    // finds no row and changes nothing. A host record cut short after its name shows an empty
    // title, and hosts are sorted.
    const std::vector<Case> cases{
        {"chat line", Frame("XJ4_TEXT", "bob: \r\nhi all"), "bob: \r\nhi all\r\n", {"amy", "zed"}, hosts},
        {"private text shown whole", Frame("XJ4_PTXT", "amy~!psst"), "amy~!psst\r\n", {"amy", "zed"}, hosts},
        {"system text", Frame("XJ4_SYST", "Server going down"), "Revu: Server going down\r\n", {"amy", "zed"}, hosts},
        {"who is on", Frame("XJ4_WHON", "3 users"), "Revu: 3 users\r\n", {"amy", "zed"}, hosts},
        {"entering", Frame("XJ4_LOGW", "bob Has Entered Headquarters"), "", {"amy", "bob", "zed"}, hosts},
        {"entering twice", Frame("XJ4_LOGW", "bob Has Entered Headquarters"), "", {"amy", "bob", "bob", "zed"}, hosts},
        {"leaving removes one row", Frame("XJ4_LOGW", "bob Has Left"), "", {"amy", "bob", "zed"}, hosts},
        {"guest name: first word only", Frame("XJ4_LOGW", "New User Has Left"), "", {"amy", "bob", "zed"}, hosts},
        {"ring", Frame("XJ4_RING", "x"), "", {"amy", "bob", "zed"}, hosts},
        {"unknown tag", Frame("XJ4_ZZZZ", "x"), "", {"amy", "bob", "zed"}, hosts},
        {"user list replaced", Frame("XJ4_LIST", "carl~!9~!"), "", {"carl"}, hosts},
        {"host cut short after its host", Frame("XJ4_LSTH", "h2~!"), "", {"carl"},
         {QString::fromStdString("h2" + std::string(27, ' ') + "|")}},
        {"two hosts, third field never shown", Frame("XJ4_LSTH", "b~!two~!3~!a~!one~!3~!"), "", {"carl"},
         {QString::fromStdString("a" + std::string(27, ' ') + "|one"),
          QString::fromStdString("b" + std::string(27, ' ') + "|two")}},
        {"empty list", Frame("XJ4_LIST", ""), "", {}, {}},
    };
    // The last case empties the host list too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Why);
        const QString before = Transcript(form);
        const std::size_t logged = Log.Lines.size();
        Server.SendToAll(c.Message);
        // Sent straight after the user list, so both arrive before the sync line below.
        if (std::string(c.Why) == "empty list") Server.SendToAll(Frame("XJ4_LSTH", ""));
        if (!c.Shown.empty()) {
            // The test waits for the transcript to grow, then compares only what was appended.
            ASSERT_TRUE(QTest::qWaitFor([&] { return Transcript(form).size() > before.size(); }, kWaitMs));
            EXPECT_EQ(Transcript(form).mid(before.size()).toStdString(), c.Shown);
        } else {
            // A line behind it shows when the message has been handled.
            Server.SendToAll(Frame("XJ4_SYST", "sync"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return Transcript(form).size() > before.size(); }, kWaitMs));
            // Exactly the sync line appended shows that the message itself added nothing to the
            // transcript.
            EXPECT_EQ(Transcript(form), before + "Revu: sync\r\n");
        }
        EXPECT_EQ(Rows(*form.ListUsers), c.Users);
        EXPECT_EQ(Rows(*form.ListHosts), c.Hosts);
        // Each enter or leave notice writes a status log line beginning with "Host: ".
        if (c.Message.find("XJ4_LOGW") != std::string::npos) {
            ASSERT_GT(Log.Lines.size(), logged);
            EXPECT_EQ(Log.Lines.back().rfind("Host: ", 0), 0u) << Log.Lines.back();
        }
    }
    // A LOGW notice that is neither an entry nor a leave line ends with ClubReplyFailed set.
    Server.SendToAll(Frame("XJ4_LOGW", "Latest Version Is 6.0"));
    EXPECT_TRUE(QTest::qWaitFor([] { return ClubReplyFailed != 0; }, kWaitMs));
}

TEST_F(HQRoomFormTest, LogonRecordFollowsTheIdentityAndTheRole) {
    struct Case {
        const char* Why;
        std::string Name, Email, Password, Profile;
        bool Hosting;
        std::string Payload;
        std::string NameAfter;
    };
    std::string sealed, fault;
    // Sealed with the key under this test's config folder, so the profile case can hold the
    // password the way a saved profile does.
    ASSERT_TRUE(ProtectPassword("pp", sealed, fault)) << fault;
    // A trimmed name goes out without its blanks, while UserName keeps them. With no name and no
    // profile, the guest identity is sent and the globals stay empty. A blank name takes the name,
    // email and unsealed password from the profile. Hosting sends Host as the role.
    const std::vector<Case> cases{
        {"known name, trimmed; the rest as it stands", "  general1 ", "", "", "", false, "general1~!~!~!Player~!~!",
         "  general1 "},
        {"no profile: the guest, for this logon only", "", "", "", "", false,
         "New User~!guest@zarvania.invalid~!plovrak~!Player~!~!", ""},
        {"the profile's identity", " ", "", "", "pat\r\npat@example.com\r\n" + sealed + "\r\n", false,
         "pat~!pat@example.com~!pp~!Player~!~!", "pat"},
        {"a hosting program", "general1", "g@x", "pw", "", true, "general1~!g@x~!pw~!Host~!~!", "general1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Why);
        // Each case starts with no profile, or with exactly the text given.
        std::filesystem::remove(ProfileFile());
        if (!c.Profile.empty()) WriteAll(ProfileFile(), c.Profile);
        UserName = c.Name;
        UserEmail = c.Email;
        UserPassword = c.Password;
        // -1 means hosting and 0 means not. It is reset after the loop so later tests see a
        // player.
        IsHosting = c.Hosting ? -1 : 0;
        // Cleared so that only this case's logon is counted.
        Server.Frames.clear();
        HQRoomForm& form = OpenConnected();
        const auto logons = Server.FramesTagged("XJ4LOGON");
        ASSERT_EQ(logons.size(), 1u);
        EXPECT_EQ(logons[0].Payload, c.Payload);
        EXPECT_EQ(UserName, c.NameAfter);
        // A host sees the hot line button in place of Join.
        EXPECT_EQ(form.ComHotLine->isVisible(), c.Hosting);
        EXPECT_EQ(form.ComJoin->isVisible(), !c.Hosting);
        if (std::string(c.Why).find("guest") != std::string::npos) {
            // Never kept anywhere: the profile was created empty and stays so.
            EXPECT_EQ(UserPassword, "");
            EXPECT_EQ(UserEmail, "");
            EXPECT_TRUE(std::filesystem::exists(ProfileFile()));
            EXPECT_EQ(ReadAll(ProfileFile()), "");
        }
        // Each case needs its own window, because the logon is sent only when a window connects.
        UnloadHQRoomForm();
        ASSERT_TRUE(QTest::qWaitFor([] { return HQOpen == 0; }, kWaitMs));
    }
    IsHosting = 0;
}

TEST_F(HQRoomFormTest, TheGuestIdentityIsASetting) {
    QSettings settings;
    settings.setValue("Headquarters/GuestPassword", "other");
    UserName = "";
    UserPassword = "";
    const HeadquartersGuest guest = HeadquartersGuestIdentity();
    // Removed before the last check, so the built-in guest password comes back.
    settings.remove("Headquarters/GuestPassword");
    EXPECT_EQ(guest.UserName, "New User");
    EXPECT_EQ(guest.UserPassword, "other");
    EXPECT_EQ(HeadquartersGuestIdentity().UserPassword, "plovrak");
}

// A listener whose queue is full: connecting to it never completes.
class FullListener {
public:
    FullListener() {
        Fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // Port 0 lets the system choose a free port, which getsockname then reads back. If bind or
        // listen fails, the constructor returns with Port still 0.
        if (::bind(Fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(Fd, 0) != 0) return;
        ::getsockname(Fd, reinterpret_cast<sockaddr*>(&address), &size);
        Port = ntohs(address.sin_port);
        // Non-blocking connects that are never accepted fill the queue of the zero-backlog
        // listener. A later connect to this port is then left pending instead of being refused.
        for (int& filler : Fillers) {
            filler = ::socket(AF_INET, SOCK_STREAM, 0);
            ::fcntl(filler, F_SETFL, O_NONBLOCK);
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), size);
        }
    }
    ~FullListener() {
        for (int filler : Fillers) ::close(filler);
        ::close(Fd);
    }
    int Port = 0;

private:
    int Fd = -1;
    // Sockets that hold the listener's queue for as long as the object lives.
    int Fillers[3] = {-1, -1, -1};
};

TEST_F(HQRoomFormTest, EachConnectFailureIsShownAndLeavesTheWindowIdle) {
    // One second keeps the two cases that wait out the limit short.
    NetTimeout = 1;
    FullListener full;
    struct Case {
        const char* Why;
        std::function<void()> Arrange;
        std::string Text;
    };
    // An empty address with an empty domain leaves nothing to resolve. Refuse makes the server
    // turn connections away. The full listener never completes the connection. Silent accepts the
    // connection but never sends the welcome.
    const std::vector<Case> cases{
        {"nothing resolvable", [] { ClubAddress = ""; }, "Can't Connect.  Couldn't Reach Chat Server."},
        {"refused", [this] { Server.Refuse(); },
         "Can't Connect.  Check Port Setting or Name Server Info In Host Setup."},
        {"no answer to the connection", [&full] { ClubPort = full.Port; }, "Timed Out Waiting For Connection"},
        {"accepted but silent", [this] { Silent = true; }, "Sorry, Chat Server Did Not Respond."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Why);
        // Each case restores a working address, port and listening server first, so only its own
        // Arrange step differs.
        ClubAddress = "127.0.0.1";
        ClubPort = Server.Port();
        Server.Listen();
        Silent = false;
        c.Arrange();
        HQRoomForm& form = Open();
        EXPECT_TRUE(Holds(form, c.Text + "\r\n")) << Transcript(form).toStdString();
        EXPECT_EQ(form.CurrentState(), HQRoomForm::State::Idle);
        EXPECT_FALSE(form.IPPort1.Connected());
        EXPECT_EQ(form.ComConnect->Caption(), "&Connect");
        EXPECT_TRUE(form.ComConnect->isEnabled());
        EXPECT_FALSE(form.ComJoin->isEnabled());
        UnloadHQRoomForm();
        ASSERT_TRUE(QTest::qWaitFor([] { return HQOpen == 0; }, kWaitMs));
    }
}

TEST_F(HQRoomFormTest, AnEmptyAddressFallsBackToTheName) {
    ClubAddress = "";
    ClubDomain = "localhost";
    HQRoomForm& form = Open();
    // The test is skipped rather than failed when the name resolves elsewhere, judged by the
    // window not connecting and the server seeing no connection.
    if (form.CurrentState() != HQRoomForm::State::Connected && Server.Accepted() == 0)
        GTEST_SKIP() << "localhost does not resolve to 127.0.0.1 here";
    EXPECT_EQ(form.CurrentState(), HQRoomForm::State::Connected);
}

TEST_F(HQRoomFormTest, ServerCloseReconnectAndCloseDuringTheAttempt) {
    HQRoomForm& form = OpenConnected();
    // The server goes in the middle of a message.
    Server.SendToAll(std::string(LoopbackClubServer::Header) + "XJ4_TEXT~!cut off here");
    // Waiting until the partial message is buffered makes the drop come after it has arrived.
    ASSERT_TRUE(QTest::qWaitFor([] { return !HQReceiveBuffer.empty(); }, kWaitMs));
    Server.DropAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.CurrentState() == HQRoomForm::State::Idle; }, kWaitMs));
    EXPECT_TRUE(Holds(form, std::string(29, '*') + "\r\nDisconnected From Headquarters!\r\n"));
    EXPECT_EQ(form.ListUsers->count(), 0);
    EXPECT_EQ(form.ListHosts->count(), 0);
    EXPECT_EQ(form.ComConnect->Caption(), "&Connect");
    EXPECT_TRUE(form.ComResume->isEnabled());

    // Reconnecting waits for a fresh text: the first connection's do not count.
    NetTimeout = 1;
    Silent = true;
    QTest::mouseClick(form.ComConnect, Qt::LeftButton);
    // The click returns only after the attempt ends, so the count can be checked straight away:
    // the first connection plus this one.
    EXPECT_EQ(Server.Accepted(), 2);
    EXPECT_TRUE(Holds(form, "Sorry, Chat Server Did Not Respond.\r\n"));
    EXPECT_EQ(form.CurrentState(), HQRoomForm::State::Idle);
    Silent = false;
    QTest::mouseClick(form.ComConnect, Qt::LeftButton);
    EXPECT_EQ(form.CurrentState(), HQRoomForm::State::Connected);
    // The first connection, the silent attempt and this one each sent a logon.
    EXPECT_EQ(Server.FramesTagged("XJ4LOGON").size(), 3u);
    // What the old connection left unfinished does not spoil the new one.
    EXPECT_FALSE(Holds(form, "cut off"));
    EXPECT_TRUE(Transcript(form).endsWith(QString::fromStdString("\r\n" + kWelcome + "\r\n")));

    // The toggle disconnects: the window's own close leaves the rest alone.
    QTest::mouseClick(form.ComConnect, Qt::LeftButton);
    EXPECT_EQ(form.CurrentState(), HQRoomForm::State::Idle);
    EXPECT_FALSE(form.IPPort1.Connected());
    // The server notices its side closing only a little later, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Server.OpenConnections() == 0; }, kWaitMs));

    // Closed while it waits for the first text: the attempt ends at once.
    NetTimeout = 20;
    Silent = true;
    QElapsedTimer clock;
    clock.start();
    // The timer fires during the click's blocking wait, which must keep the event loop running for
    // the unload to take place.
    QTimer::singleShot(300, [] { UnloadHQRoomForm(); });
    QTest::mouseClick(form.ComConnect, Qt::LeftButton);
    // Ending well inside the 20-second limit shows that the close cut the wait short.
    EXPECT_LT(clock.elapsed(), 1000 * NetTimeout);
    EXPECT_EQ(HQOpen, 0);
    EXPECT_EQ(LoadedHQRoomForm(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Server.OpenConnections() == 0; }, kWaitMs));
}

TEST_F(HQRoomFormTest, SendingTakesTheBoxTextWithOneClosingLineEnd) {
    HQRoomForm& form = OpenConnected();
    struct Case {
        const char* Why;
        QString Box;
        std::function<void()> Send;
        const char* Wire;  // nullptr: nothing sent
    };
    const auto click = [&] { QTest::mouseClick(form.ComSend, Qt::LeftButton); };
    const auto enter = [&] { QTest::keyClick(form.TextToSend, Qt::Key_Return); };
    const auto doubleClick = [&] {
        // A single click on the first row comes before the double click on that same user.
        form.ListUsers->setCurrentRow(0);
        const QRect row = form.ListUsers->visualItemRect(form.ListUsers->item(0));
        QTest::mouseClick(form.ListUsers->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(form.ListUsers->viewport(), Qt::LeftButton, {}, row.center());
    };
    // Each case gives the box text, how it is sent, and the payload expected. Surplus line ends
    // are cut down to one, and a lone line end sends an empty payload. Each ~@ is broken by a
    // blank so the end marker never appears, and blanks alone send nothing.
    const std::vector<Case> cases{
        {"the first text, by Enter", form.TextToSend->toPlainText(), enter, "Type Messages Here"},
        {"one closing line end only", "two\n\n", click, "two\r\n"},
        {"a lone line end is an empty line", "\n", click, ""},
        {"double-click on a user", "hello", doubleClick, "hello"},
        {"the end marker cannot be typed", "a~@~@b", click, "a~ @~ @b"},
        {"blanks only", "   ", click, nullptr},
    };
    // Active, so the focus can be seen going back to the message box.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Why);
        const std::size_t sent = Texts().size();
        form.TextToSend->setPlainText(c.Box);
        c.Send();
        if (c.Wire) {
            // Waits for one more frame of any kind, then checks that it was a chat text.
            ASSERT_TRUE(Server.WaitForFrames(Server.Frames.size() + 1));
            ASSERT_EQ(Texts().size(), sent + 1);
            EXPECT_EQ(Texts().back().Payload, c.Wire);
        } else {
            // No frame is expected, so a short fixed wait stands in for its absence.
            QTest::qWait(50);
            EXPECT_EQ(Texts().size(), sent);
            EXPECT_TRUE(Transcript(form).endsWith("Revu: Nothing To Send!\r\n\r\n"));
        }
        // In every case, sent or not, the box ends empty and holds the focus.
        EXPECT_EQ(form.TextToSend->toPlainText(), "");
        EXPECT_TRUE(form.TextToSend->hasFocus());
    }

    // Not connected: the notice, and the typed text waits in the box.
    QTest::mouseClick(form.ComConnect, Qt::LeftButton);
    form.TextToSend->setPlainText("keep me");
    QTest::mouseClick(form.ComSend, Qt::LeftButton);
    EXPECT_TRUE(Transcript(form).endsWith("Revu: Can't Send, Not Connected.\r\n\r\n"));
    EXPECT_EQ(form.TextToSend->toPlainText(), "keep me");
}

TEST_F(HQRoomFormTest, JoinFromTheMapSendsTheNoticeHidesItsEchoAndCloses) {
    HQRoomForm& form = OpenConnected();
    // Without a selection, and without hosts: a message each, nothing else.
    QTest::mouseClick(form.ComJoin, Qt::LeftButton);
    // Emptying the hosts brings up the second message.
    Server.SendToAll(Frame("XJ4_LSTH", ""));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.ListHosts->count() == 0; }, kWaitMs));
    QTest::mouseClick(form.ComJoin, Qt::LeftButton);
    ASSERT_EQ(Boxes.Messages.size(), 2u);
    EXPECT_EQ(Boxes.Messages[0].Text, "You Must Select A Host To Join First!");
    EXPECT_EQ(Boxes.Messages[1].Text,
              "There Are Currently No Host Games To Join. Check Back Later Or Host A Game Yourself If You Wish...");
    EXPECT_EQ(form.CurrentState(), HQRoomForm::State::Connected);

    // The server echoes every line to everybody.
    Server.Script = [](const LoopbackClubServer::ReceivedFrame& frame) -> std::vector<std::string> {
        if (frame.Tag != "XJ4_TEXT") return {};
        return {Frame("XJ4_TEXT", "general1: " + frame.Payload)};
    };
    Server.SendToAll(Frame("XJ4_LSTH", "host1~!Friday war~!x~!"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.ListHosts->count() == 1; }, kWaitMs));
    form.ListHosts->setCurrentRow(0);
    // A QPointer, because Join closes the window and it may already be deleted.
    QPointer<HQRoomForm> alive(&form);
    QTest::mouseClick(form.ComJoin, Qt::LeftButton);
    // The join notice is the only chat line sent.
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].Payload, "Joining the game hosted by host1.");
    EXPECT_EQ(HostToJoin, "host1");
    EXPECT_EQ(HQOpen, 0);
    // If the window still exists, its transcript must not show the echoed notice.
    if (alive) {
        EXPECT_FALSE(alive->TranscriptText().contains("Joining the game hosted"));
    }
}

TEST_F(HQRoomFormTest, JoinInTheModalWindowReturnsTheHostToThePlayerDialog) {
    // The player dialog's Host button now opens the window modally, with the dialog as its parent.
    OrbalGameForm::SetHeadquartersOpener([](QWidget* parent) { ShowHQRoomFormModal(parent); });
    InternetDialogMode = ChooseHostFace;
    OrbalGameForm dialog;
    dialog.show();
    // Inside the modal window: wait for the hosts, pick one, join.
    bool joined = false;
    // Queued so it runs inside the modal loop that the click below starts. It waits for the host
    // list, then joins.
    QTimer::singleShot(0, [&] {
        HQRoomForm* form = nullptr;
        (void)QTest::qWaitFor([&] {
            form = LoadedHQRoomForm();
            return form && form->ListHosts->count() == 1;
        }, kWaitMs);
        if (!form) return;
        // Opened modally, the window has no minimise button and no shadow.
        EXPECT_FALSE(form->ComControlMin->isVisible());
        EXPECT_EQ(form->Shadow, nullptr);
        form->ListHosts->setCurrentRow(0);
        QTest::mouseClick(form->ComJoin, Qt::LeftButton);
        joined = true;
    });
    // Returns only once the modal window has closed.
    QTest::mouseClick(dialog.ComHost, Qt::LeftButton);
    EXPECT_TRUE(joined);
    EXPECT_EQ(HostToJoin, "host1");
    EXPECT_EQ(HostAddress, "host1");
    EXPECT_EQ(HQOpen, 0);

    // Resume instead: nothing chosen, the dialog stays.
    OrbalGameForm again;
    again.show();
    // Resume closes the modal window without choosing a host.
    QTimer::singleShot(0, [&] {
        HQRoomForm* form = nullptr;
        (void)QTest::qWaitFor([&] { return (form = LoadedHQRoomForm()) && form->Activated != 0; }, kWaitMs);
        if (form) QTest::mouseClick(form->ComResume, Qt::LeftButton);
    });
    QTest::mouseClick(again.ComHost, Qt::LeftButton);
    EXPECT_EQ(HostToJoin, "");
    EXPECT_TRUE(again.isVisible());
}

TEST_F(HQRoomFormTest, TheShadowHidesAndShowsTheWindowAndUnloadClosesTheLink) {
    HQRoomForm& form = OpenConnected();
    // Minimising goes through the shadow, which hides the window along with it.
    QTest::mouseClick(form.ComControlMin, Qt::LeftButton);
    EXPECT_TRUE(form.Shadow->windowState() & Qt::WindowMinimized);
    EXPECT_FALSE(form.isVisible());
    // Restoring the shadow shows the window again.
    form.Shadow->setWindowState(form.Shadow->windowState() & ~Qt::WindowMinimized);
    EXPECT_TRUE(form.isVisible());

    // The HQ button with the shadow minimised: restored, window shown.
    QTest::mouseClick(form.ComControlMin, Qt::LeftButton);
    ASSERT_FALSE(form.isVisible());
    // ShowHQRoomForm reuses the loaded window rather than making a new one.
    ShowHQRoomForm();
    EXPECT_EQ(LoadedHQRoomForm(), &form);
    EXPECT_FALSE(form.Shadow->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(form.isVisible());

    // Closing the shadow by itself leaves the window open.
    form.Shadow->close();
    EXPECT_TRUE(form.Shadow->isVisible());

    QElapsedTimer clock;
    clock.start();
    // Exit unloads the window within 3 seconds, and the server then sees the connection close.
    QTest::mouseClick(form.ComControlExit, Qt::LeftButton);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(HQOpen, 0);
    EXPECT_EQ(LoadedHQRoomForm(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Server.OpenConnections() == 0; }, kWaitMs));
}

TEST_F(HQRoomFormTest, TheHostsLogonReplacesAnOpenWindowWithAFreshOne) {
    HQRoomForm& first = OpenConnected();
    QPointer<HQRoomForm> old(&first);
    // Cleared to show that the logon path sets it back to 1.
    HQOpenedFromMap = 0;
    ShowHQRoomFormAfterLogon();
    HQRoomForm* fresh = LoadedHQRoomForm();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old.data());
    // The old window is either deleted or marked unloaded.
    EXPECT_TRUE(!old || old->Unloaded());
    EXPECT_EQ(HQOpen, -1);
    EXPECT_EQ(HQOpenedFromMap, 1);
    EXPECT_NE(fresh->Shadow, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fresh->CurrentState() == HQRoomForm::State::Connected; }, kWaitMs));
    // One logon from each window.
    EXPECT_EQ(Server.FramesTagged("XJ4LOGON").size(), 2u);
}

TEST_F(HQRoomFormTest, TranscriptKeepsItsLimitsAndChimes) {
    HQRoomForm& form = Open();
    struct Limit {
        const char* Why;
        int Before, Length;
        bool Cut, Alone;
    };
    // With 5000 characters shown and 7500 arriving, only the last 4000 old ones stay, ahead of the
    // new text and its line end. Text of 9500 replaces everything, with no line end and no chime.
    // 100 plus 50 is appended whole.
    for (const Limit& c : std::vector<Limit>{{"fits", 100, 50, false, false},
                                              {"past the limit: the last 4000 kept", 5000, 7500, true, false},
                                              {"too long alone: replaces all", 3000, 9500, false, true}}) {
        SCOPED_TRACE(c.Why);
        const QString before(c.Before, 'a');
        const std::string text(static_cast<std::size_t>(c.Length), 'b');
        form.SetTranscriptText(before);
        Sound.Waves.clear();
        form.ShowChatText(text);
        QString expected = QString::fromStdString(text);
        if (c.Alone) {
            EXPECT_EQ(Transcript(form), expected);
            EXPECT_TRUE(Sound.Waves.empty());
            continue;
        }
        expected = (c.Cut ? before.right(4000) : before) + expected + "\r\n";
        EXPECT_EQ(Transcript(form), expected);
        // Each line shown plays wave 104 once.
        EXPECT_EQ(Sound.Waves, std::vector<int>{104});
    }
    SoundOff = 1;
    Sound.Waves.clear();
    form.ShowChatText("quiet");
    EXPECT_TRUE(Sound.Waves.empty());
    SoundOff = 0;

    // The echo of this user's own join notice is dropped; others' are shown.
    form.SetTranscriptText("");
    // general1 is the UserName, so only that user's own echo is hidden.
    form.ShowChatText("general1: Joining the game hosted by h.");
    form.ShowChatText("bob: Joining the game hosted by h.");
    EXPECT_EQ(Transcript(form), "bob: Joining the game hosted by h.\r\n");
}

TEST_F(HQRoomFormTest, EditMenuCopiesPastesAndSwitchesFonts) {
    HQRoomForm& form = Open();
    QMenu* popped = nullptr;
    // PopUp is replaced to record which menu would appear, instead of showing it.
    form.PopUp = [&](QMenu& menu, const QPoint&) { popped = &menu; };
    QTest::mouseClick(form.ComMenuEdit, Qt::LeftButton);
    EXPECT_EQ(popped, form.MenuEdit);
    QTest::mouseClick(form.ComMenuFile, Qt::LeftButton);
    EXPECT_EQ(popped, form.MenuFile);

    form.SetTranscriptText("first line\r\nsecond");
    form.TextReceive->selectAll();
    // Opening sets the items' enabled state from the selection and the clipboard, so it is called
    // before each check.
    form.EditMenu->Opening();
    ASSERT_TRUE(form.MenuEditCopy->isEnabled());
    form.MenuEditCopy->trigger();
    // The transcript's \r\n reaches the clipboard as a plain \n, and copying clears the selection.
    EXPECT_EQ(QApplication::clipboard()->text(), "first line\nsecond");
    EXPECT_FALSE(form.TextReceive->textCursor().hasSelection());
    QTextCursor part = form.TextReceive->textCursor();
    part.setPosition(0);
    // Selecting the first five characters copies only those.
    part.setPosition(5, QTextCursor::KeepAnchor);
    form.TextReceive->setTextCursor(part);
    form.MenuEditCopy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "first");

    form.TextToSend->setPlainText("say ");
    form.TextToSend->moveCursor(QTextCursor::End);
    form.EditMenu->Opening();
    ASSERT_TRUE(form.MenuEditPaste->isEnabled());
    // Paste inserts at the cursor, which was moved to the end.
    form.MenuEditPaste->trigger();
    EXPECT_EQ(form.TextToSend->toPlainText(), "say first");
    QApplication::clipboard()->clear();
    form.EditMenu->Opening();
    EXPECT_FALSE(form.MenuEditPaste->isEnabled());
    // With an empty clipboard, Paste is disabled and triggering it changes nothing.
    form.MenuEditPaste->trigger();
    EXPECT_EQ(form.TextToSend->toPlainText(), "say first");

    // Both boxes switch together between 8.25 and 14 points, and the item shows as checked while
    // the large size is on.
    EXPECT_DOUBLE_EQ(form.TextReceive->font().pointSizeF(), 8.25);
    form.MenuEditFont->trigger();
    EXPECT_DOUBLE_EQ(form.TextReceive->font().pointSizeF(), 14);
    EXPECT_DOUBLE_EQ(form.TextToSend->font().pointSizeF(), 14);
    form.EditMenu->Opening();
    EXPECT_TRUE(form.MenuEditFont->isChecked());
    form.MenuEditFont->trigger();
    EXPECT_DOUBLE_EQ(form.TextToSend->font().pointSizeF(), 8.25);

    // The fixed font switches the same way between RoomFonts.Fixed and RoomFonts.Text.
    form.MenuEditFixed->trigger();
    EXPECT_EQ(form.TextReceive->font().family(), QString::fromStdString(RoomFonts.Fixed));
    EXPECT_EQ(form.TextToSend->font().family(), QString::fromStdString(RoomFonts.Fixed));
    form.MenuEditFixed->trigger();
    EXPECT_EQ(form.TextReceive->font().family(), QString::fromStdString(RoomFonts.Text));
}

TEST_F(HQRoomFormTest, AFloodWithoutEndMarkerIsDroppedAndTheLinkStays) {
    HQRoomForm& form = OpenConnected();
    // 1100 * 1024 = 1126400 bytes of z with no end marker, more than the buffer may hold.
    Server.SendToAll(std::string(LoopbackClubServer::Header) + "XJ4_TEXT~!" + std::string(1100 * 1024, 'z'));
    // Whatever of the flood is still on its way is dropped with it, up to
    // the message that follows.
    Server.SendToAll(Frame("XJ4_TEXT", "after the flood"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Holds(form, "after the flood"); }, kWaitMs));
    // The receive buffer stays within 1024 * 1024 = 1048576 bytes even though 1126400 were sent.
    EXPECT_LE(HQReceiveBuffer.Text.size(), std::size_t{1024 * 1024});
    EXPECT_FALSE(Holds(form, "zzzz"));
    // The flood is dropped without closing the connection.
    EXPECT_EQ(form.CurrentState(), HQRoomForm::State::Connected);
}

}  // namespace
