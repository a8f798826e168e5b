// Joining a hosted war from the screen: the assembled program offscreen with
// its own dialogs and modal boxes, driven through the window system, logs on
// over real TCP to a scripted game host on 127.0.0.1.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QPointer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "assembled_program.h"
#include "club/orbal_game_form.h"
#include "club/player_profile.h"
#include "club/room_form.h"
#include "club/seat_keys.h"
#include "club/status_form.h"
#include "dialogs/dialog_chrome.h"
#include "dialogs/modal_box_fixture.h"
#include "dialogs/zarvan_query.h"
#include "worldmap/world_map_menus.h"
#include "platform/push_button.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/saved_game_records.h"
#include "rules/world_map_hits.h"
#include "rules/world_tables.h"
#include "support/files_cannot_grow.h"
#include "support/hosted_games.h"
#include "support/scripted_game_host.h"
#include "support/window_layout_check.h"

namespace {

void CloseWindow(QWidget& window) { window.close(); }

class ProgramJoining : public AssembledProgramTest {
protected:
    ProgramJoining() : AssembledProgramTest(true) {}

    void SetUp() override {
        AssembledProgramTest::SetUp();
        Host.Game = GameBytes(EightGeneralGame(3));
    }

    // The joining player's profile: name, e-mail, password, and the hosts
    // he joined before.
    static void WriteProfile(const std::vector<std::string>& hosts = {}) {
        PlayerProfile profile;
        profile.UserName = "Ann";
        profile.UserEmail = "ann@example.com";
        profile.UserPassword = "s3cret";
        if (!hosts.empty()) profile.HostAddress = hosts.front();
        profile.Hosts = hosts;
        std::string fault;
        ASSERT_TRUE(WritePlayerProfile(profile, fault)) << fault;
    }

    // Internet mode from its button, with the scripted host on the game
    // port and no club server.
    void EnterInternetMode() {
        ClickThroughWindow(Window->ComGameMode);
        ASSERT_EQ(InternetMode, 1);
        GamePort = Host.Port();
        ClubDomain.clear();
        ClubAddress.clear();
    }

    // Connect To Host: `typed` typed into the Game Host box and Continue;
    // then general `pick` (9 the observer) chosen and the welcome closed.
    // `eachWait` runs in every wait of the program meanwhile.
    void Join(int pick, const QString& typed = "127.0.0.1", const std::function<void()>& eachWait = {}) {
        Pacer.OnSlice = [pick, eachWait] {
            AnswerStatusWindow(pick);
            if (eachWait) eachWait();
        };
        const WhileModal dialog(
            "OrbalGameForm",
            [typed](QWidget& window) {
                auto& form = static_cast<OrbalGameForm&>(window);
                QLineEdit* box = form.TextServer->lineEdit();
                // Into the box, all of it selected, and typed over.
                ClickThroughWindow(box);
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(box, typed);
                ClickThroughWindow(form.ComOkay);
            },
            CloseWindow);
        ClickThroughWindow(Window->ComConnect);
        Pacer.OnSlice = nullptr;
    }

    // The status window of the logon, answered as a player answers it.
    static void AnswerStatusWindow(int pick) {
        auto* form = qobject_cast<StatusForm*>(TopLevelWindowNamed("StatusForm"));
        if (!form || !form->isVisible() || !form->ComOkay->isVisible()) return;
        if (form->Face() == GeneralChooserFace) {
            QRadioButton* option = form->Option1[pick - 1];
            QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
        }
        ClickThroughWindow(form->ComOkay);
    }

    int ArrowsShown() const {
        int shown = 0;
        for (QLabel* arrow : {Window->ImageAttackLeft, Window->ImageAttackRight, Window->ImageAttackLeft2,
                              Window->ImageAttackRight2})
            shown += arrow->isVisibleTo(Window) ? 1 : 0;
        return shown;
    }

    ScriptedGameHost Host;
    BoxAnswerer Answerer;
};

TEST_F(ProgramJoining, InternetModeOffersConnectToHostAndTheGameHostBoxKeepsWhatWasTyped) {
    // An older entry that begins like what the player types.
    WriteProfile({"127.0.0.1:27656"});
    EnterInternetMode();
    EXPECT_EQ(Window->ComConnect->Caption().toStdString(), "Connect To Host");
    Join(9, "127.0.0.1");
    EXPECT_EQ(HostAddress, "127.0.0.1");
    EXPECT_EQ(Host.FramesTagged("XJ4LOGON").size(), 1u);
    EXPECT_EQ(GameRunning, -1);
    EXPECT_EQ(Window->ComConnect->Caption().toStdString(), "Disconnect");
    EXPECT_TRUE(Answerer.Seen.empty()) << Answerer.Seen.front().Text;
}

TEST_F(ProgramJoining, OutsideHisTurnTheJoinerSeesTheHintOfEveryCountryTheMapShows) {
    WriteProfile();
    EnterInternetMode();
    Join(4);
    ASSERT_EQ(GameRunning, -1);
    ASSERT_EQ(MyPlayer, 4);
    ASSERT_EQ(CurrentPlayer, 3);
    ASSERT_FALSE(Window->ContinentImages[1]->isEnabled());
    int shown = 0;
    for (int c = 1; c <= MaxCountries; ++c) {
        const std::string name = CountryInfos[c].Name.Trimmed();
        const QPoint at = LabelPointOf(c);
        // Only the status log of internet play may lie over a country.
        QWidget* under = Window->childAt(at);
        if (under && (under == Window->FrameLog || Window->FrameLog->isAncestorOf(under))) continue;
        QTest::mouseMove(Window->windowHandle(), at);
        const int named = CountryAtWorldPoint(CountryInfos[c].WorldSeeds.X[1], CountryInfos[c].WorldSeeds.Y[1]);
        ASSERT_GT(named, 0) << name;
        EXPECT_EQ(Window->LabelStatusTop->text().toStdString(), CountryInfos[named].Name.Trimmed() + " - 6 Armies")
            << name;
        ++shown;
    }
    EXPECT_GT(shown, MaxCountries - 10);
}

TEST_F(ProgramJoining, TheLastAttackArrowsGoWhenTheHostDropsAndWhenTheGameIsWon) {
    WriteProfile();
    EnterInternetMode();
    Join(9);
    ASSERT_EQ(GameRunning, -1);
    Host.SendToAll("XJ4_ATAC", " 12~! 14~!");
    ASSERT_TRUE(QTest::qWaitFor([this] { return ArrowsShown() == 2; }, 5000));
    Host.DropAll();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Program->Links.GameClient.Connected() && GameRunning == 0; }, 5000));
    EXPECT_EQ(ArrowsShown(), 0) << "after the host went away";

    Join(9);
    ASSERT_EQ(GameRunning, -1);
    Host.SendToAll("XJ4_ATAC", " 12~! 14~!");
    ASSERT_TRUE(QTest::qWaitFor([this] { return ArrowsShown() == 2; }, 5000));
    Host.SendToAll("XJ4_WINR", " 3~!");
    ASSERT_TRUE(QTest::qWaitFor([] { return Winner == 3; }, 5000));
    EXPECT_EQ(GameRunning, 0);
    EXPECT_EQ(ArrowsShown(), 0) << "after the game was won";
}

// "Exit the game?" answered Yes while joined: the program closes its own
// link and ends; the link's going is no link lost, so none of a lost link's
// ending runs first (its second's pause, the game closed, the idle screen):
// only the close request's second of events and the unload's moment.
TEST_F(ProgramJoining, ExitWhileJoinedClosesTheLinkWithoutALostLinksEnding) {
    WriteProfile();
    EnterInternetMode();
    Join(9);
    ASSERT_EQ(GameRunning, -1);
    ASSERT_TRUE(Program->Links.GameClient.Connected());
    // The question is answered Yes as every box here: its first button.
    const ExitSeen exit = ExitFromThePanel(Answerer);
    ASSERT_FALSE(Answerer.Seen.empty());
    EXPECT_TRUE(Answerer.Seen[0].TookInput);
    EXPECT_EQ(exit.Ended, 1);
    EXPECT_FALSE(Program->Links.GameClient.Connected());
    EXPECT_NEAR(exit.Seconds, 1.0 + 0.2, 1e-6);
    const std::string& log = exit.Log;
    EXPECT_NE(log.find("Revu: Shutting Down..."), std::string::npos) << log;
    EXPECT_EQ(log.find("Revu: Disconnected"), std::string::npos) << log;
    EXPECT_EQ(log.find("Revu: Ready."), std::string::npos) << log;
}

// The host gives the player's program a key when he takes his general; the
// program keeps it with his settings, sealed, says so, shows it nowhere, and
// sends it with every logon to that host under his name: after the link
// went, and after the program was closed and started again.
TEST_F(ProgramJoining, TheSeatKeyIsKeptWithTheSettingsAndSentOnEveryLogonToItsHost) {
    const std::string key = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    Host.Script = [&key](const ScriptedGameHost::ReceivedFrame& frame, QTcpSocket& socket) {
        if (frame.Tag == "XJ4_IDEA") ScriptedGameHost::Send(socket, SeatKeyOffer(5, key));
        return false;
    };
    WriteProfile();
    EnterInternetMode();
    Join(2);
    ASSERT_EQ(GameRunning, -1);
    const auto rings = [this] {
        std::vector<std::string> payloads;
        for (const auto& frame : Host.FramesTagged("XJ4_RING")) payloads.push_back(frame.Payload);
        return payloads;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rings().empty(); }, 5000));
    EXPECT_EQ(rings(), std::vector<std::string>{"Seat Key Kept~!5~!"});
    EXPECT_EQ(SeatKeyFor("127.0.0.1", GamePort, "Ann"), key);
    const std::filesystem::path file = SeatKeysPath();
    EXPECT_EQ(std::filesystem::status(file).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text.find(key.substr(0, 16)), std::string::npos) << "sealed";
    const auto shown = [&] {
        std::string all = Window->TextWindow->toPlainText().toStdString();
        if (RoomForm* room = LoadedRoomForm()) all += room->TextReceive->toPlainText().toStdString();
        return all;
    };
    EXPECT_EQ(shown().find(key.substr(0, 16)), std::string::npos) << shown();

    const auto lastLogonKey = [this] {
        const auto logons = Host.FramesTagged("XJ4LOGON");
        const std::vector<std::string> fields = logons.back().Fields();
        return fields.size() > 1 ? fields[1] : std::string("(none)");
    };
    EXPECT_EQ(lastLogonKey(), "") << "none before he took a general";
    // The link goes; he connects again.
    Host.DropAll();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Program->Links.GameClient.Connected() && GameRunning == 0; }, 5000));
    Join(2);
    EXPECT_EQ(lastLogonKey(), key);
    // The program closes and starts again on its folder.
    Host.DropAll();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Program->Links.GameClient.Connected() && GameRunning == 0; }, 5000));
    Window = nullptr;
    Program.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ResetSharedProgramState();
    Pacer.StartedUp = false;
    Program = std::make_unique<ProgramAssembly>(Folder.Path().string() + "/");
    ASSERT_TRUE(Program->World.Ok) << Program->World.Message;
    Window = &Program->Window;
    Pacer.StartedUp = true;
    Program->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
    SoundOff = MusicEffectsOff = MusicScoreOff = 1;
    EnterInternetMode();
    Join(2);
    EXPECT_EQ(lastLogonKey(), key);
    EXPECT_EQ(shown().find(key.substr(0, 16)), std::string::npos) << shown();
    // Another host, or another name, is sent none.
    EXPECT_EQ(SeatKeyFor("127.0.0.2", GamePort, "Ann"), "");
    EXPECT_EQ(SeatKeyFor("127.0.0.1", GamePort, "Bob"), "");
}

// A logon under his name while he holds his general: the host holds it and
// asks his old link whether its program still runs. Each program logs what
// the host tells it, in the host's words: the new one while it waits for
// its logon's answer, the old one (a program that hung and wakes) before
// its own word that the link has closed.
TEST_F(ProgramJoining, BothProgramsOfAHeldLogonLogWhatTheHostDoes) {
    const std::string asking = "User Ann Attempted Logon. Asking The Old Link Whether It Still Runs...";
    const auto log = [this] { return Window->TextWindow->toPlainText().toStdString(); };
    const auto at = [&](const std::string& line) { return log().find(line); };
    WriteProfile();
    EnterInternetMode();

    // The old program: seated, it reads the question, then why the host let
    // it go, and the link's end, all at once as a program waking would.
    Join(2);
    ASSERT_EQ(GameRunning, -1);
    const std::string question = LinkQuestion(7);
    Host.SendToAll("XJ4_RING", question.substr(22, question.size() - 26));
    Host.SendToAll("XJ4_LOGW", asking);
    Host.SendToAll("XJ4_LOGW", "Did Not Answer. Connection Closed.");
    Host.DropAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return at("Revu: Disconnected Connection Closed") != std::string::npos; }, 5000))
        << log();
    const std::size_t closed = at("Revu: Disconnected Connection Closed");
    EXPECT_LT(at("Host: " + asking), closed) << log();
    EXPECT_LT(at("Host: Did Not Answer. Connection Closed."), closed) << log();

    // The new program: the host answers its logon only once the old link
    // has had its time, and says so meanwhile.
    Window->TextWindow->clear();
    bool told = false;
    Host.Script = [&](const ScriptedGameHost::ReceivedFrame& frame, QTcpSocket& socket) {
        if (frame.Tag != "XJ4LOGON") return false;
        ScriptedGameHost::Send(socket, ScriptedGameHost::Frame("XJ4_LOGW", asking));
        told = true;
        QPointer<QTcpSocket> link(&socket);
        QTimer::singleShot(0, &Host, [link] {
            if (!link) return;
            ScriptedGameHost::Send(*link,
                                   ScriptedGameHost::Frame("XJ4_LOGW", "The Old Link Did Not Answer. Connection Closed.") +
                                       ScriptedGameHost::Frame("XJ4_CNCT", "Welcome, Ann.") +
                                       ScriptedGameHost::Frame("XJ4_CONF", "") + ScriptedGameHost::Frame("XJ4_CONF", ""));
        });
        return true;
    };
    Join(2);
    ASSERT_TRUE(told);
    ASSERT_EQ(GameRunning, -1) << log();
    const std::size_t welcome = at("Host: Welcome, Ann.");
    ASSERT_NE(welcome, std::string::npos) << log();
    EXPECT_LT(at("Host: " + asking), welcome) << log();
    EXPECT_LT(at("Host: The Old Link Did Not Answer. Connection Closed."), welcome) << log();
    EXPECT_TRUE(Answerer.Seen.empty()) << Answerer.Seen.front().Text;
}

// Ann's key file is cut short on disk, and her key with it. Her program
// says so in its log when it reads the file, before it logs on, and keeps
// every key it could still read; the host refuses her logon under her
// name, and the refusal comes in the game's own box over the world map,
// with why her program holds no key for her there.
TEST_F(ProgramJoining, ADamagedKeyFileIsToldInTheLogAndInTheGamesBoxWithTheRefusal) {
    const auto key = [](char digit) { return std::string(SeatKeyDigits, digit); };
    WriteProfile();
    EnterInternetMode();
    std::string fault;
    // The newest stands first: hers, the oldest, is at the file's end, and
    // the half that is left holds the newest whole.
    ASSERT_TRUE(KeepSeatKey("127.0.0.1", GamePort, "Ann", key('a'), fault)) << fault;
    ASSERT_TRUE(KeepSeatKey("127.0.0.2", GamePort, "Ann", key('b'), fault)) << fault;
    ASSERT_TRUE(KeepSeatKey("127.0.0.3", GamePort, "Ann", key('c'), fault)) << fault;
    {
        std::ifstream in(SeatKeysPath(), std::ios::binary);
        const std::string whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::ofstream out(SeatKeysPath(), std::ios::binary | std::ios::trunc);
        out << whole.substr(0, whole.size() / 2);
    }
    Host.LogonReplies = {SeatKeyRefusal};
    bool overTheMap = false;
    QStringList layoutFaults;
    Answerer.Inspect = [&](QWidget& box) {
        if (!qobject_cast<Zarvan_Query*>(&box)) return;
        overTheMap = Window->frameGeometry().contains(box.frameGeometry());
        WindowLayoutCheck layout;
        layout.Check(box, "refusal");
        layoutFaults = layout.Faults;
    };
    Join(2);

    const std::string noKey =
        "This Program Holds No Readable Seat Key For Ann At 127.0.0.1: Its Seat Key File Could Not Be Read.";
    ASSERT_EQ(Answerer.Seen.size(), 1u);
    EXPECT_EQ(Answerer.Seen[0].Text, std::string(SeatKeyRefusal) + "\n\n" + noKey);
    EXPECT_TRUE(overTheMap) << "the game's own box, over the world map";
    EXPECT_TRUE(layoutFaults.isEmpty()) << layoutFaults.join("\n").toStdString();
    const std::string log = Window->TextWindow->toPlainText().toStdString();
    const std::string read = "Revu: Your Seat Key File " + SeatKeysPath() +
                             " Could Not Be Read Whole: 1 Of Its 2 Lines Is Damaged. The Keys It Could Read Are Kept. " +
                             noKey;
    const std::size_t readAt = log.find(read);
    EXPECT_NE(readAt, std::string::npos) << log;
    EXPECT_LT(readAt, log.find("Revu: Logging Onto Host...")) << log;
    const std::size_t refusedAt = log.find(std::string("Host: ") + SeatKeyRefusal);
    ASSERT_NE(refusedAt, std::string::npos) << log;
    EXPECT_NE(log.find("Revu: " + noKey, refusedAt), std::string::npos) << log;
    EXPECT_EQ(Host.FramesTagged("XJ4LOGON").back().Fields().at(1), "");
    EXPECT_EQ(GameRunning, 0);
    // What could be read is kept.
    EXPECT_EQ(SeatKeyFor("127.0.0.3", GamePort, "Ann"), key('c'));
}

// Ann's program holds no key for her at this host, each time for a cause of
// its own: her key file was emptied (her program never writes it empty); it
// is longer than her program writes it, a long damaged line first, and what
// was read of it holds no key for her; or the key in her configuration
// folder that sealed it is gone (the folder was lost) and a new one was made
// since, the file itself whole. Her program names the cause in its log as it
// reads the file, and in the game's own box with the host's refusal, which
// she answers with Escape.
TEST_F(ProgramJoining, EachCauseOfAMissingKeyIsToldInTheLogAndInTheGamesBox) {
    const auto key = [](char digit) { return std::string(SeatKeyDigits, digit); };
    WriteProfile();
    EnterInternetMode();
    const std::string path = SeatKeysPath();
    const std::string sealing = ProfileKeyPath();
    const std::string lead = "This Program Holds No Readable Seat Key For Ann At 127.0.0.1: ";
    const std::string longLine(20000, 'x');
    struct Case {
        const char* What;
        std::function<void(const std::string& whole)> Damage;
        // What the log says as the file is read, before the reason given
        // with the refusal; and that reason.
        std::function<std::string(const std::string& whole)> Read;
        std::string Why;
    };
    const Case cases[] = {
        {"emptied", [&](const std::string&) { std::ofstream(path, std::ios::binary | std::ios::trunc); },
         [&](const std::string&) {
             return "Your Seat Key File " + path + " Has Been Emptied: Every Key It Held Is Lost. ";
         },
         "Its Seat Key File Has Been Emptied."},
        {"read in part",
         [&](const std::string& whole) {
             std::ofstream(path, std::ios::binary | std::ios::trunc) << longLine << "\r\n" << whole;
         },
         [&](const std::string& whole) {
             return "Your Seat Key File " + path + " Could Not Be Read Whole (it is " +
                    std::to_string(longLine.size() + 2 + whole.size()) +
                    " bytes long, longer than this program writes it, and only its first 16384 were read). ";
         },
         "Its Seat Key File Is Too Long To Be Read Whole, And What Was Read Holds No Key For That Name."},
        {"sealed with a key that is gone",
         [&](const std::string&) {
             // The configuration folder lost; the player types his password
             // again, which makes a new key.
             std::filesystem::remove_all(std::filesystem::path(sealing).parent_path());
             WriteProfile();
             ASSERT_TRUE(std::filesystem::exists(sealing));
         },
         [](const std::string&) { return std::string(); },
         "The Key That Sealed It Is Gone From " + sealing + ", Which Holds A New One."},
    };
    QStringList layoutFaults;
    Answerer.Inspect = [&](QWidget& box) {
        WindowLayoutCheck layout;
        layout.Check(box, "refusal");
        layoutFaults = layout.Faults;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::filesystem::remove(path);
        std::string fault;
        ASSERT_TRUE(KeepSeatKey("127.0.0.1", GamePort, "Ann", key('a'), fault)) << fault;
        ASSERT_TRUE(KeepSeatKey("127.0.0.2", GamePort, "Ann", key('b'), fault)) << fault;
        std::string whole;
        {
            std::ifstream in(path, std::ios::binary);
            whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        c.Damage(whole);
        ASSERT_FALSE(HasFatalFailure());
        Window->TextWindow->clear();
        Answerer.Seen.clear();
        Answerer.Answers = {BoxAnswerer::Answer::PressEscape};
        layoutFaults.clear();
        Host.LogonReplies = {SeatKeyRefusal};
        Join(2);

        const std::string noKey = lead + c.Why;
        ASSERT_EQ(Answerer.Seen.size(), 1u);
        EXPECT_EQ(Answerer.Seen[0].Text, std::string(SeatKeyRefusal) + "\n\n" + noKey);
        EXPECT_TRUE(layoutFaults.isEmpty()) << layoutFaults.join("\n").toStdString();
        // Escape answered the box: it is gone and the program is idle again.
        ASSERT_TRUE(QTest::qWaitFor([] { return TopLevelWindowNamed("Zarvan_Query") == nullptr; }, 5000));
        EXPECT_EQ(GameRunning, 0);
        const std::string log = Window->TextWindow->toPlainText().toStdString();
        const std::size_t readAt = log.find("Revu: " + c.Read(whole) + noKey);
        EXPECT_NE(readAt, std::string::npos) << log;
        EXPECT_LT(readAt, log.find("Revu: Logging Onto Host...")) << log;
        const std::size_t refusedAt = log.find(std::string("Host: ") + SeatKeyRefusal);
        ASSERT_NE(refusedAt, std::string::npos) << log;
        EXPECT_NE(log.find("Revu: " + noKey, refusedAt), std::string::npos) << log;
        EXPECT_EQ(log.find("Damaged"), std::string::npos) << log;
    }
}

// The user's configuration folder lies 200 characters deep, most of them one
// name too long for any line of a box: from now on the key that seals the
// password and the seat keys is kept there, in the file it returns.
std::string LongConfigurationFolder(const std::filesystem::path& under) {
    const std::string start = (under / "c").string() + "/";
    const std::string folder = start + std::string(200 - start.size(), 'k');
    qputenv("XDG_CONFIG_HOME", folder.c_str());
    return folder;
}

std::string WholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a box's label shows, read against the label's own size, and the box
// on the screen, as a player sees it when the box comes up.
struct BoxSeen {
    bool GameBox = false;
    bool OnScreen = false;
    QStringList Faults;
    void Look(QWidget& box) {
        GameBox = qobject_cast<Zarvan_Query*>(&box) != nullptr;
        OnScreen = box.screen() && box.screen()->availableGeometry().contains(box.frameGeometry());
        WindowLayoutCheck layout;
        layout.Check(box, "message");
        Faults = layout.Faults;
    }
};

// With his configuration folder 200 characters deep, the key that sealed
// Ann's seat key is gone from it and a new one made: the refusal's box names
// the key's file and shows all of it, within the screen.
TEST_F(ProgramJoining, ARefusalNamingALongConfigurationPathShowsItWhole) {
    LongConfigurationFolder(Folder.Path());
    WriteProfile();
    EnterInternetMode();
    std::string fault;
    ASSERT_TRUE(KeepSeatKey("127.0.0.1", GamePort, "Ann", std::string(SeatKeyDigits, 'a'), fault)) << fault;
    std::filesystem::remove_all(std::filesystem::path(ProfileKeyPath()).parent_path());
    WriteProfile();
    ASSERT_GE(ProfileKeyPath().size(), 200u);
    Host.LogonReplies = {SeatKeyRefusal};
    BoxSeen seen;
    Answerer.Inspect = [&seen](QWidget& box) { seen.Look(box); };
    Join(2);

    ASSERT_EQ(Answerer.Seen.size(), 1u);
    EXPECT_EQ(Answerer.Seen[0].Text, std::string(SeatKeyRefusal) +
                                         "\n\nThis Program Holds No Readable Seat Key For Ann At 127.0.0.1: The Key "
                                         "That Sealed It Is Gone From " +
                                         ProfileKeyPath() + ", Which Holds A New One.");
    EXPECT_TRUE(seen.GameBox);
    EXPECT_TRUE(seen.OnScreen);
    EXPECT_TRUE(seen.Faults.isEmpty()) << seen.Faults.join("\n").toStdString();
}

// A profile that cannot be saved is told in the game's own box over the world
// map, naming the file as the game names it, with the system's reason, and
// shown whole: when Connect To Host keeps the host chosen on a disk that
// takes no more, and when the player's set-up cannot keep the key that seals
// his password in a configuration folder 200 characters deep. The settings
// hold: the player joins all the same.
TEST_F(ProgramJoining, AProfileThatCannotBeSavedIsToldInTheGamesBoxOverTheMap) {
    const std::string lead = "Your Orbalon player profile could not be saved to qzdfiles/orbalplayer.kzd: ";
    const std::string rest = ". The settings hold until the program closes.";
    WriteProfile();
    EnterInternetMode();
    const std::string kept = WholeFile(PlayerProfilePath());
    BoxSeen seen;
    bool overTheMap = false;
    Answerer.Inspect = [&](QWidget& box) {
        seen.Look(box);
        overTheMap = Window->frameGeometry().contains(box.frameGeometry());
    };

    // Connect To Host, the disk full as Continue keeps the host chosen.
    bool full = false;
    Pacer.OnSlice = [] { AnswerStatusWindow(9); };
    {
        const WhileModal dialog(
            "OrbalGameForm",
            [&full](QWidget& window) {
                auto& form = static_cast<OrbalGameForm&>(window);
                form.TextServer->setEditText("127.0.0.1");
                const FilesCannotGrow disk;
                full = disk.Limited;
                ClickThroughWindow(form.ComOkay);
            },
            CloseWindow);
        ClickThroughWindow(Window->ComConnect);
    }
    Pacer.OnSlice = nullptr;
    ASSERT_TRUE(full);
    ASSERT_EQ(Answerer.Seen.size(), 1u);
    EXPECT_EQ(Answerer.Seen[0].Text, lead + "it cannot be written (File too large)" + rest);
    EXPECT_TRUE(Answerer.Seen[0].TookInput);
    EXPECT_TRUE(seen.GameBox);
    EXPECT_TRUE(overTheMap);
    EXPECT_TRUE(seen.Faults.isEmpty()) << seen.Faults.join("\n").toStdString();
    EXPECT_EQ(GameRunning, -1) << "joined all the same";
    EXPECT_EQ(HostAddress, "127.0.0.1");
    ClickThroughWindow(Window->ComConnect);  // Disconnect
    ASSERT_EQ(GameRunning, 0);

    // The player's set-up, from the Orbalon menu, with a configuration
    // folder that cannot be made: a file stands where it would be.
    const std::string folder = LongConfigurationFolder(Folder.Path());
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path());
    std::ofstream(folder) << "not a folder";
    Answerer.Seen.clear();
    seen = {};
    overTheMap = false;
    {
        const MenuPick pick(Window->Menus->MenuInternetHost);
        const WhileModal dialog(
            "OrbalGameForm",
            [](QWidget& window) {
                auto& form = static_cast<OrbalGameForm&>(window);
                form.TextInput->setText("Ann");
                form.TextEmail->setText("ann@example.com");
                form.TextPass->setText("n3w5");
                ClickThroughWindow(form.ComOkay);
            },
            CloseWindow);
        ClickThroughWindow(Window->ComMenuInternet);
    }
    ASSERT_EQ(Answerer.Seen.size(), 1u);
    EXPECT_EQ(Answerer.Seen[0].Text,
              lead + "the key that protects the password cannot be kept in " + ProfileKeyPath() + " (Not a directory)" +
                  rest);
    EXPECT_TRUE(seen.GameBox);
    EXPECT_TRUE(seen.OnScreen);
    EXPECT_TRUE(overTheMap);
    EXPECT_TRUE(seen.Faults.isEmpty()) << seen.Faults.join("\n").toStdString();
    EXPECT_EQ(UserPassword, "n3w5") << "the settings hold for this run";
    EXPECT_EQ(WholeFile(PlayerProfilePath()), kept);
}

// The host closes the joiner's connection before his logon (as a full host
// turns a stranger away at the door) or during it. His program starts
// nothing on the closed link, says in its log why the logon ended, and
// tells him in the game's own box with the failure of the step it had
// reached, as every failure of the logon does; then it is back at internet
// idle, ready to connect again.
TEST_F(ProgramJoining, AJoinerWhoseConnectionTheHostClosesIsToldInTheGamesBox) {
    const std::string closed = "The Connection To The Game Host Was Closed Before The Logon Was Done.";
    const std::string hostSilent = "Host Did Not Respond.  Disconnecting.";
    const std::string notTransferred = "Game Did Not Transfer Properly.  Disconnecting.";
    struct Case {
        const char* When;
        const char* ClosedOn;  // the request the host closes on; empty: at once
        std::string Failure;
        std::vector<std::string> Sent;
    };
    const Case cases[] = {
        {"at once", "", hostSilent, {}},
        {"on his logon", "XJ4LOGON", hostSilent, {"XJ4LOGON"}},
        {"on the game's transfer", "XJ4_REST", notTransferred, {"XJ4LOGON", "XJ4_RES2", "XJ4_REST"}},
    };
    WriteProfile();
    EnterInternetMode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.When);
        Host.Frames.clear();
        Host.CloseAtOnce = std::string(c.ClosedOn).empty();
        const std::string closedOn = c.ClosedOn;
        Host.Script = [closedOn](const ScriptedGameHost::ReceivedFrame& frame, QTcpSocket& socket) {
            if (frame.Tag != closedOn) return false;
            socket.disconnectFromHost();
            return true;
        };
        Window->TextWindow->clear();
        Answerer.Seen.clear();
        // Closed at once, the close is in before the program takes its next
        // step after the connect, as it is when the host's word comes first.
        Join(2, "127.0.0.1", [this] {
            if (Host.CloseAtOnce && ClientConnected != 0 && Program->Links.GameClient.Connected()) {
                EXPECT_TRUE(QTest::qWaitFor([this] { return !Program->Links.GameClient.Connected(); }, 5000));
            }
        });

        ASSERT_EQ(Answerer.Seen.size(), 1u);
        EXPECT_EQ(Answerer.Seen[0].Text, c.Failure + "\n\n" + closed);
        EXPECT_TRUE(Answerer.Seen[0].TookInput);
        EXPECT_EQ(Host.Tags(), c.Sent);
        const std::string log = Window->TextWindow->toPlainText().toStdString();
        const auto at = [&log](const std::string& line) { return log.find(line); };
        const std::size_t gone = at("Revu: Disconnected Connection Closed");
        ASSERT_NE(gone, std::string::npos) << log;
        EXPECT_LT(gone, at("Revu: " + closed)) << log;
        EXPECT_LT(at("Revu: " + closed), at("Revu: " + c.Failure)) << log;
        EXPECT_LT(at("Revu: " + c.Failure), at("Revu: Goodbye, Ann")) << log;
        EXPECT_EQ(at("Revu: Ready."), std::string::npos) << log;
        EXPECT_EQ(at("Can't Send"), std::string::npos) << log;
        if (c.Sent.empty()) {
            EXPECT_EQ(at("Logging Onto Host"), std::string::npos) << log;
        }
        // Internet idle.
        EXPECT_EQ(GameRunning, 0);
        EXPECT_FALSE(Program->Links.GameClient.Connected());
        EXPECT_EQ(Window->ComConnect->Caption().toStdString(), "Connect To Host");
        EXPECT_TRUE(Window->ComConnect->isEnabled());
        EXPECT_TRUE(Window->ComMenuInternet->isEnabled());
    }
}

// The host answers the logon, welcome or refusal, and closes the link at
// once, as a full host turns a newcomer away: the answer and the close come
// together. The log tells them in the order they came, the answer first,
// then the close and the failure of the step the logon had reached.
TEST_F(ProgramJoining, AnAnswerThatCameBeforeTheCloseIsLoggedBeforeIt) {
    const std::string closed = "The Connection To The Game Host Was Closed Before The Logon Was Done.";
    struct Case {
        const char* Reply;
        std::string Failure;
        std::string Box;
    };
    const Case cases[] = {
        {"Welcome, Ann.", "Game Did Not Transfer Properly.  Disconnecting.",
         "Game Did Not Transfer Properly.  Disconnecting.\n\n" + closed},
        {"Sorry, The Game Is Full.", "", "Sorry, The Game Is Full."},
    };
    WriteProfile();
    EnterInternetMode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Reply);
        const std::string reply = c.Reply;
        bool closing = false;
        Host.Script = [reply, &closing](const ScriptedGameHost::ReceivedFrame& frame, QTcpSocket& socket) {
            if (frame.Tag != "XJ4LOGON") return false;
            const std::string confirm = ScriptedGameHost::Frame("XJ4_CONF", "");
            ScriptedGameHost::Send(socket, ScriptedGameHost::Frame("XJ4_CNCT", reply) + confirm + confirm);
            socket.disconnectFromHost();
            closing = true;
            return true;
        };
        Window->TextWindow->clear();
        Answerer.Seen.clear();
        // One slice of the program's wait takes both, as the real pacer's
        // slice of a few milliseconds does when they come together.
        Join(2, "127.0.0.1", [this, &closing] {
            if (!closing) return;
            closing = false;
            EXPECT_TRUE(QTest::qWaitFor([this] { return !Program->Links.GameClient.Connected(); }, 5000));
        });

        ASSERT_EQ(Answerer.Seen.size(), 1u);
        EXPECT_EQ(Answerer.Seen[0].Text, c.Box);
        const std::string log = Window->TextWindow->toPlainText().toStdString();
        const auto at = [&log](const std::string& line) { return log.find(line); };
        const std::size_t answer = at("Host: " + reply);
        const std::size_t gone = at("Revu: Disconnected Connection Closed");
        ASSERT_NE(answer, std::string::npos) << log;
        ASSERT_NE(gone, std::string::npos) << log;
        EXPECT_LT(answer, gone) << log;
        if (!c.Failure.empty()) {
            EXPECT_LT(gone, at("Revu: " + closed)) << log;
            EXPECT_LT(at("Revu: " + closed), at("Revu: " + c.Failure)) << log;
        }
        EXPECT_LT(gone, at("Revu: Goodbye, Ann")) << log;
        EXPECT_EQ(at("Revu: Ready."), std::string::npos) << log;
        EXPECT_EQ(at("Can't Send"), std::string::npos) << log;
        EXPECT_EQ(GameRunning, 0);
        EXPECT_EQ(Window->ComConnect->Caption().toStdString(), "Connect To Host");
        EXPECT_TRUE(Window->ComConnect->isEnabled());
    }
}

}  // namespace
