// A hosted game played to its end by two separate programs over loopback
// TCP: the game host and a player who joins it, each the assembled program
// offscreen, driven through its real windows by the journey driver
// (support/journey_driver.cpp). A first joiner goes while his welcome is
// up; the player drops twice during his own turn and comes back each time,
// his program started again, while a stranger under his name is refused.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "rules/fixture_world.h"
#include "rules/game_messages.h"
#include "support/free_port.h"

namespace {
namespace fs = std::filesystem;

std::string Tail(const fs::path& file, std::size_t characters) {
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return text.size() > characters ? text.substr(text.size() - characters) : text;
}

// One program on its own folder (the world data, its profile, its saves),
// answering one command at a time.
class Program {
public:
    Program(std::string name, fs::path folder) : Name(std::move(name)), Folder(std::move(folder)) {
        CopyGeneratedWorld(Folder);
        fs::create_directories(Folder / "config");
        fs::create_directories(Folder / "run");
        fs::permissions(Folder / "run", fs::perms::owner_all, fs::perm_options::replace);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("SDL_AUDIODRIVER", "dummy");
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString((Folder / "config").string()));
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString((Folder / "run").string()));
        Process.setProcessEnvironment(environment);
        Process.setStandardErrorFile(QString::fromStdString((Folder / (Name + ".err")).string()));
        Process.start(JOURNEY_DRIVER, {QString::fromStdString(Folder.string())});
        Process.waitForStarted(10000);
    }
    ~Program() { Kill(); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The reply to `command`, or a "fail" of the test's own when none came
    // within `seconds`.
    std::string Do(const std::string& command, double seconds) {
        Process.write((command + "\n").c_str());
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            if (const std::size_t end = Out.find('\n'); end != std::string::npos) {
                const std::string line = Out.substr(0, end);
                Out.erase(0, end + 1);
                return line;
            }
            const qint64 left = static_cast<qint64>(seconds * 1000.0) - clock.elapsed();
            if (Process.state() != QProcess::Running) return "fail the program has ended";
            if (left <= 0) return "fail no answer within " + std::to_string(seconds) + " s";
            if (Process.waitForReadyRead(static_cast<int>(std::min<qint64>(left, 1000))))
                Out += Process.readAllStandardOutput().toStdString();
        }
    }

    // The line drops: the program is gone at once, without a word.
    void Kill() {
        if (Process.state() == QProcess::NotRunning) return;
        Process.kill();
        Process.waitForFinished(5000);
    }

    std::string Report() {
        std::string report = "---- " + Name + ":\n";
        if (Process.state() == QProcess::Running) {
            report += Do("state", 5) + "\n";
            std::string log = Do("log", 5);
            if (log.size() > 3000) log = "..." + log.substr(log.size() - 3000);
            report += log + "\n";
        }
        return report + "stderr: " + Tail(Folder / (Name + ".err"), 2000) + "\n";
    }

    const std::string Name;
    const fs::path Folder;
    QProcess Process;
    std::string Out;
};

// A logon under `name` from a wire client of the test's own: the host's
// reply.
std::string StrangerLogsOn(int port, const std::string& name) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    if (!socket.waitForConnected(10000)) return "no connection";
    const std::string logon = LogOnRequest(name);
    socket.write(logon.data(), static_cast<qint64>(logon.size()));
    std::string received;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000 && socket.state() == QAbstractSocket::ConnectedState) {
        if (socket.waitForReadyRead(1000)) received += socket.readAll().toStdString();
        const std::size_t at = received.find("XJ4_CNCT~!");
        const std::size_t end = at == std::string::npos ? at : received.find("~@~@", at);
        if (end != std::string::npos) return received.substr(at + 10, end - at - 10);
    }
    return "no reply: " + received;
}

class HostedJourney : public ::testing::Test {
protected:
    HostedJourney() {
        std::random_device random;
        Root = fs::temp_directory_path() / ("zarvania-journey-" + std::to_string(random()));
        fs::create_directories(Root);
    }
    ~HostedJourney() override {
        Programs.clear();
        std::error_code ignored;
        fs::remove_all(Root, ignored);
    }

    Program& Start(const std::string& name, const std::string& folder) {
        Programs.push_back(std::make_unique<Program>(name, Root / folder));
        return *Programs.back();
    }

    // The host's player sets up as a player does: his profile, internet
    // play on `port`, a game of three hosted.
    bool HostsAGameOfThree(Program& host, int port) {
        return Ok(host, "profile Hostman") && Ok(host, "internet " + std::to_string(port)) && Ok(host, "host 3");
    }

    // The command answered "ok"; `reply` gets the rest of the answer. On a
    // failure every program still running tells what it shows.
    bool Ok(Program& program, const std::string& command, std::string* reply = nullptr, double seconds = 60) {
        const std::string answer = program.Do(command, seconds);
        if (answer.rfind("ok", 0) == 0) {
            if (reply) *reply = answer.size() > 3 ? answer.substr(3) : std::string();
            return true;
        }
        std::string reports;
        for (const auto& p : Programs) reports += p->Report();
        ADD_FAILURE() << program.Name << ": " << command << " -> " << answer << "\n" << reports;
        return false;
    }

    static int Field(const std::string& reply, const std::string& name) {
        const std::size_t at = reply.find(name + "=");
        return at == std::string::npos ? -1 : std::stoi(reply.substr(at + name.size() + 1));
    }

    // A player (back) in the game: his program started on his folder, his
    // general 2 chosen among those offered.
    Program& Join(const std::string& name, int port, std::string& offered) {
        Program& joiner = Start(name, "joiner");
        std::string reply;
        EXPECT_TRUE(Ok(joiner, "profile Joiner"));
        EXPECT_TRUE(Ok(joiner, "internet " + std::to_string(port)));
        EXPECT_TRUE(Ok(joiner, "join 2", &reply));
        const std::size_t at = reply.find("offered=");
        offered = at == std::string::npos ? "" : reply.substr(at + 8, reply.find(' ', at) - at - 8);
        return joiner;
    }

    fs::path Root;
    std::vector<std::unique_ptr<Program>> Programs;
};

TEST_F(HostedJourney, AGameOfThreeIsJoinedPlayedDroppedRejoinedAndWonOnBothPrograms) {
    const int port = FreePort();
    ASSERT_NE(port, 0);
    Program& host = Start("host", "host");
    ASSERT_TRUE(HostsAGameOfThree(host, port));
    std::string board;
    ASSERT_TRUE(Ok(host, "arrange", &board));
    const int x = Field(board, "x");

    // A first joiner chooses general 2 and his program goes while it shows
    // him his welcome: the host gives general 2 back to the computer.
    Program& quitter = Start("quitter", "quitter");
    ASSERT_TRUE(Ok(quitter, "profile Quitter"));
    ASSERT_TRUE(Ok(quitter, "internet " + std::to_string(port)));
    ASSERT_TRUE(Ok(quitter, "join 2 hold"));
    ASSERT_TRUE(Ok(host, "wait human=2"));
    quitter.Kill();
    ASSERT_TRUE(Ok(host, "wait computer=2"));

    // The joiner is offered both generals the host does not play, takes
    // general 2, and the host's tables take his choice.
    std::string offered;
    Program* joiner = &Join("joiner", port, offered);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(offered, "23");
    ASSERT_TRUE(Ok(host, "wait human=2"));

    // Start; the turns go round: host, joiner, computer general 3, host.
    ASSERT_TRUE(Ok(host, "pass"));
    std::string state;
    ASSERT_TRUE(Ok(host, "wait turn=1", &state));
    // The turns from here on, counted from the first one.
    const int first = Field(state, "turn");
    const auto turn = [first](int general, int k) {
        return "wait turn=" + std::to_string(general) + " from=" + std::to_string(first + k);
    };
    ASSERT_TRUE(Ok(*joiner, turn(1, 0)));
    ASSERT_TRUE(Ok(host, "okay"));
    std::string move;
    ASSERT_TRUE(Ok(host, "assign", &move));
    const std::string hostMove = "owner=1 armies=" + std::to_string(Field(move, "armies"));
    const std::string hostCountry = "country " + std::to_string(Field(move, "country"));
    EXPECT_GT(Field(move, "assigned"), 0) << move;
    ASSERT_TRUE(Ok(host, "pass"));

    // On the host too the panel of another's turn closes and Disconnect,
    // the menus and the Hot Line stay usable ("wait turn" asks all that).
    ASSERT_TRUE(Ok(*joiner, turn(2, 1)));
    ASSERT_TRUE(Ok(host, turn(2, 1)));
    std::string seen;
    ASSERT_TRUE(Ok(*joiner, hostCountry, &seen));
    EXPECT_EQ(seen, hostMove);
    ASSERT_TRUE(Ok(*joiner, "okay"));
    ASSERT_TRUE(Ok(*joiner, "assign", &move));
    const std::string joinerMove = "owner=2 armies=" + std::to_string(Field(move, "armies"));
    const std::string joinerCountry = "country " + std::to_string(Field(move, "country"));
    ASSERT_TRUE(Ok(*joiner, "pass"));

    ASSERT_TRUE(Ok(host, turn(1, 3)));
    ASSERT_TRUE(Ok(*joiner, turn(1, 3)));
    ASSERT_TRUE(Ok(host, joinerCountry, &seen));
    EXPECT_EQ(seen, joinerMove);
    ASSERT_TRUE(Ok(host, "okay"));
    ASSERT_TRUE(Ok(host, "pass"));

    // The joiner takes general 3's last country: the host accepts the
    // elimination, and both programs have general 3 out.
    ASSERT_TRUE(Ok(*joiner, turn(2, 4)));
    ASSERT_TRUE(Ok(*joiner, "okay"));
    ASSERT_TRUE(Ok(*joiner, "conquer " + std::to_string(x)));
    ASSERT_TRUE(Ok(host, "wait out=3"));
    ASSERT_TRUE(Ok(*joiner, "wait out=3"));
    ASSERT_TRUE(Ok(host, "country " + std::to_string(x), &seen));
    EXPECT_EQ(seen.rfind("owner=2 ", 0), 0u) << seen;

    // He drops during his own turn; "Use Computer" lets the game go on.
    joiner->Kill();
    ASSERT_TRUE(Ok(host, "wait prompt"));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(Ok(host, "answer use"));
    ASSERT_TRUE(Ok(host, turn(1, 5)));
    EXPECT_LT(clock.elapsed(), 15000);
    ASSERT_TRUE(Ok(host, "okay"));
    ASSERT_TRUE(Ok(host, "pass"));
    // The computer plays general 2's next turn too.
    ASSERT_TRUE(Ok(host, turn(1, 7)));

    // A stranger who logs on under his name while he is away, again and
    // again, is refused at once, saying why: only the program the player
    // played from holds the key of his seat.
    for (int i = 0; i < 4; ++i) {
        const std::string reply = StrangerLogsOn(port, "Joiner");
        EXPECT_NE(reply.find("Sorry, This Name Is A Player's Of This Game."), std::string::npos) << reply;
    }

    // He comes back, his program started again, and takes his general
    // again at once: the key his program kept proves him.
    joiner = &Join("joiner back", port, offered);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(offered, "2");
    ASSERT_TRUE(Ok(host, "wait human=2"));
    ASSERT_TRUE(Ok(host, "okay"));
    ASSERT_TRUE(Ok(host, "pass"));

    // He drops in his own turn again, and nobody answers the prompt: after
    // its 20 seconds the computer plays that turn.
    ASSERT_TRUE(Ok(*joiner, turn(2, 8)));
    ASSERT_TRUE(Ok(*joiner, "okay"));
    joiner->Kill();
    ASSERT_TRUE(Ok(host, "wait prompt"));
    clock.restart();
    ASSERT_TRUE(Ok(host, turn(1, 9), nullptr, 60));
    EXPECT_GT(clock.elapsed(), 19000);
    EXPECT_LT(clock.elapsed(), 40000);

    // Back once more; the host gives up to him, and the game has its winner
    // on both programs, each with the winner screen.
    joiner = &Join("joiner back again", port, offered);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(offered, "2");
    ASSERT_TRUE(Ok(host, "wait human=2"));
    ASSERT_TRUE(Ok(host, "okay"));
    ASSERT_TRUE(Ok(host, "surrender 2"));
    ASSERT_TRUE(Ok(host, "wait winner=2"));
    ASSERT_TRUE(Ok(*joiner, "wait winner=2"));
}

// A player whose program cannot store the game the host sends (a folder
// stands where it goes, which no write replaces, not even root's) takes
// his general, and is then told in the game's own box that the game did
// not transfer, and why. His program lets go of the host before it tells
// him: while the box is still up, the host sees him leave as any player
// who drops during his logon, his general going back to the computer.
// Then his program is back at internet idle, and joins again once the game
// can be stored.
TEST_F(HostedJourney, AJoinerWhoseGameCannotBeStoredLetsGoAtOnceAndIsToldWhy) {
    const int port = FreePort();
    ASSERT_NE(port, 0);
    Program& host = Start("host", "host");
    ASSERT_TRUE(HostsAGameOfThree(host, port));

    Program& joiner = Start("joiner", "joiner");
    ASSERT_TRUE(Ok(joiner, "profile Joiner"));
    ASSERT_TRUE(Ok(joiner, "internet " + std::to_string(port)));
    ASSERT_TRUE(Ok(joiner, "join 2 hold"));
    ASSERT_TRUE(Ok(host, "wait human=2"));
    // While his welcome is up, before the game comes the second time.
    const fs::path game = joiner.Folder / "qzdfiles" / "tempgame.kzd";
    ASSERT_TRUE(fs::is_regular_file(game));
    fs::remove(game);
    fs::create_directory(game);
    ASSERT_TRUE(Ok(joiner, "welcome"));

    std::string box;
    ASSERT_TRUE(Ok(joiner, "box hold", &box));
    QElapsedTimer shown;
    shown.start();
    const std::string why = "The game from the host could not be stored in qzdfiles/tempgame.kzd: ";
    EXPECT_EQ(box.rfind("Game Did Not Transfer Properly.  Disconnecting.||" + why, 0), 0u) << box;
    // The box is still up: the host has let him go all the same, at once
    // rather than at his logon's time-out.
    ASSERT_TRUE(Ok(host, "wait computer=2 within=10"));
    EXPECT_LT(shown.elapsed(), 1000);
    std::string log;
    ASSERT_TRUE(Ok(host, "log", &log));
    EXPECT_NE(log.find("Joiner Has Left The Game."), std::string::npos) << log;
    EXPECT_EQ(log.find("Timed Out"), std::string::npos) << log;
    std::string state;
    ASSERT_TRUE(Ok(joiner, "state", &state));
    EXPECT_NE(state.find("linked=0"), std::string::npos) << state;
    EXPECT_NE(state.find("Zarvan_Query"), std::string::npos) << "the box is up: " << state;

    ASSERT_TRUE(Ok(joiner, "box"));
    ASSERT_TRUE(Ok(joiner, "wait idle"));
    ASSERT_TRUE(Ok(joiner, "log", &log));
    const std::size_t stored = log.find("Revu: " + why);
    ASSERT_NE(stored, std::string::npos) << log;
    EXPECT_LT(stored, log.find("Revu: Game Did Not Transfer Properly.  Disconnecting.")) << log;
    EXPECT_EQ(log.find("Waiting For Host To Start The Game"), std::string::npos) << "no game set up: " << log;
    EXPECT_EQ(log.find("Can't Send"), std::string::npos) << log;

    // The same program joins again once the game can be stored, and takes
    // his general back: the one his name played.
    fs::remove(game);
    std::string reply;
    ASSERT_TRUE(Ok(joiner, "join 2", &reply));
    EXPECT_EQ(reply.rfind("offered=2 ", 0), 0u) << reply;
    ASSERT_TRUE(Ok(host, "wait human=2"));
    ASSERT_TRUE(Ok(host, "pass"));
    ASSERT_TRUE(Ok(joiner, "wait turn=1"));
}

// The host disconnects at the game's end, while the player who gave up to
// him still has the winner screen up: his program sends nothing more and
// says nothing of sending on the link that has gone, and its log keeps the
// order in which things came.
TEST_F(HostedJourney, AJoinerWhoseHostDisconnectsAtTheGamesEndSendsNothingMore) {
    const int port = FreePort();
    ASSERT_NE(port, 0);
    Program& host = Start("host", "host");
    ASSERT_TRUE(Ok(host, "profile Hostman") && Ok(host, "internet " + std::to_string(port)) && Ok(host, "host 2"));
    std::string offered;
    Program& joiner = Join("joiner", port, offered);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(Ok(host, "wait human=2"));

    ASSERT_TRUE(Ok(host, "pass"));
    std::string state;
    ASSERT_TRUE(Ok(host, "wait turn=1", &state));
    const int first = Field(state, "turn");
    ASSERT_TRUE(Ok(host, "okay"));
    ASSERT_TRUE(Ok(host, "pass"));
    ASSERT_TRUE(Ok(joiner, "wait turn=2 from=" + std::to_string(first + 1)));
    ASSERT_TRUE(Ok(joiner, "okay"));
    ASSERT_TRUE(Ok(joiner, "surrender 1"));
    ASSERT_TRUE(Ok(joiner, "wait winner=1"));
    ASSERT_TRUE(Ok(host, "wait winner=1"));

    ASSERT_TRUE(Ok(host, "closewinner"));
    ASSERT_TRUE(Ok(host, "disconnect"));
    ASSERT_TRUE(Ok(joiner, "wait unlinked"));
    ASSERT_TRUE(Ok(joiner, "closewinner"));
    ASSERT_TRUE(Ok(joiner, "wait idle"));
    std::string log;
    ASSERT_TRUE(Ok(joiner, "log", &log));
    EXPECT_EQ(log.find("Passing Turn..."), std::string::npos) << log;
    EXPECT_EQ(log.find("Can't Send"), std::string::npos) << log;
    // Nothing of the game is told after the lost link's end.
    const std::size_t ready = log.rfind("Revu: Ready.");
    ASSERT_NE(ready, std::string::npos) << log;
    EXPECT_EQ(log.find("Host:", ready), std::string::npos) << log;
}

}  // namespace
