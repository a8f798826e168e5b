// What floods of cheap requests cost the game host: many connections from
// many addresses asking for what costs the host far more than it costs
// them. Scripted clients on loopback TCP, the host on the real clock.
#include <sys/inotify.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cstring>
#include <string_view>

#include "game_host_fixture.h"
#include "support/hosted_games.h"
#include "netplay/host_log_lines.h"
#include "platform/qt_pacer.h"

namespace host_test {
namespace {

// Counts the whole writes of one file in a folder: each is written under a
// fresh hidden name (".<name>.XXXXXX"), then renamed over the old one. The
// fresh names keep the system from folding the events together.
class WriteCounter {
public:
    WriteCounter(const std::filesystem::path& folder, const std::string& name) : Aside("." + name + ".") {
        Fd = ::inotify_init1(IN_NONBLOCK);
        ::inotify_add_watch(Fd, folder.c_str(), IN_MOVED_FROM);
    }
    ~WriteCounter() { ::close(Fd); }
    int Count() {
        alignas(inotify_event) char buffer[16384];
        for (ssize_t n; (n = ::read(Fd, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && std::string_view(event->name).starts_with(Aside)) ++Writes;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return Writes;
    }

private:
    int Fd = -1;
    std::string Aside;
    int Writes = 0;
};

class GameHostCosts : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        InstallPacer(&Clock);
    }
    RawClient& Observer(int id, const std::string& name, const std::string& from) {
        RawClient& c = Connect(id, from);
        EXPECT_TRUE(LogOnRaw(c, name, 9)) << name;
        c.Clear();
        return c;
    }
    QtPacer Clock;
};

// Observers on a few addresses ask, all at once and again and again, for
// the game to be saved for a transfer: each is answered, and the game file
// is written once for each change of the game, not once for each asking.
TEST_F(GameHostCosts, GameRequestsFromManyAddressesWriteTheGameOncePerChange) {
    // The program's own save, of a game the load would take.
    Host->Hooks.SaveOnlineGame = nullptr;
    InternetMode = 1;
    const SavedGame game = EightGeneralGame(2);
    Countries = game.Countries;
    TurnNumber = game.TurnNumber;
    Difficulty = game.Difficulty;
    for (int g = 1; g <= MaxGenerals; ++g) {
        Players[g].Photo = game.Players[g].Photo;
        Players[g].Flag = game.Players[g].Flag;
    }
    WriteCounter writes(Folder, "savedorbalgame.003");
    std::vector<RawClient*> observers;
    for (int i = 0; i < 24; ++i)
        observers.push_back(&Observer(1 + i, "watcher" + std::to_string(i), "127.0.0." + std::to_string(10 + i % 3)));
    const int asks = 40;
    std::string requests;
    for (int i = 0; i < asks; ++i) requests += SaveForTransferRequest();
    for (const int change : {1, 2}) {
        SCOPED_TRACE(change);
        for (RawClient* o : observers) o->Send(requests);
        ASSERT_TRUE(AllConfirmed(observers, change * asks));
        EXPECT_EQ(writes.Count(), change) << ::testing::PrintToString(Log.Lines);
        // The game moves on, on the host's tables.
        Host->Tables.Run([] { ++Countries[14].Armies; });
    }
    for (RawClient* o : observers) EXPECT_EQ(o->Socket.state(), QAbstractSocket::ConnectedState);
}

// Bad logons from thirty addresses, each line of them different: the host
// writes a few dozen lines a second whatever their number, and what it
// counted instead stands in the log with its count, so no line is lost.
TEST_F(GameHostCosts, LogLinesFromManyAddressesAreCountedAndWrittenInBatches) {
    constexpr int Addresses = 30;
    constexpr int Logons = 40;
    std::vector<RawClient*> strangers;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < Addresses; ++i) strangers.push_back(&Connect(1 + i, "127.0.0." + std::to_string(10 + i)));
    for (int i = 0; i < Addresses; ++i) {
        std::string logons;
        for (int n = 0; n < Logons; ++n) logons += LogOnRequest("bad<" + std::to_string(i * Logons + n) + ">");
        strangers[static_cast<std::size_t>(i)]->Send(logons);
    }
    ASSERT_TRUE(AllConfirmed(strangers, Logons));
    // A line for each connection, then two for each logon: its attempt and
    // its refusal; the counts come once their second is over.
    const auto stoodFor = [&] {
        int lines = 0;
        for (const std::string& line : Log.Lines) lines += LinesStoodFor(line);
        return lines;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return stoodFor() >= Addresses + 2 * Addresses * Logons; }, kWaitMs))
        << stoodFor();
    const double seconds = clock.elapsed() / 1000.0;
    EXPECT_EQ(stoodFor(), Addresses + 2 * Addresses * Logons);
    const double most = HostLogLines::LinesPerSecond + 2 * HostLogLines::CountedApart + 1;
    EXPECT_LE(static_cast<double>(Log.Lines.size()), most * (seconds + 1))
        << Log.Lines.size() << " lines in " << seconds << " s";
}

// Observers come and go by the dozen: the players are told of them in
// batches, a few messages a second however many, and the last user list
// names who is there.
TEST_F(GameHostCosts, ObserverChurnIsAnnouncedInBatches) {
    RawClient& watcher = Observer(1, "watcher", "127.0.0.2");
    constexpr int Churns = 60;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < Churns; ++i) {
        auto passer = std::make_unique<RawClient>(Server->LocalPort(), "127.0.0." + std::to_string(10 + i % 6));
        ASSERT_TRUE(QTest::qWaitFor([&] { return passer->Socket.state() == QAbstractSocket::ConnectedState; }, kWaitMs));
        ASSERT_TRUE(LogOnRaw(*passer, "passer" + std::to_string(i), 9)) << i;
        // The last two stay.
        if (i >= Churns - 2) Clients.push_back(std::move(passer));
    }
    const auto announced = [&] { return watcher.Count("XJ4_LOGW") + watcher.Count("XJ4_LIST"); };
    const auto lastList = [&] {
        std::string last;
        for (const std::string& m : watcher.Messages())
            if (m.starts_with("XJ4_LIST|")) last = m;
        return last;
    };
    // The last batch names who is there: the last two passers, who came
    // after every other had gone.
    const std::string there = "XJ4_LIST|watcher~!~!passer58~!~!passer59~!~!";
    EXPECT_TRUE(QTest::qWaitFor([&] { return lastList() == there; }, kWaitMs)) << lastList();
    const double seconds = clock.elapsed() / 1000.0;
    // At once a few a second, each with its list; then a batch a second:
    // as many joins and leaves one by one, or one line each, and a list.
    const double most = 2 * ObserverNoticesPerSecond + 2 * ObserversNamedApart + 1;
    EXPECT_LE(announced(), most * (seconds + 1)) << announced() << " in " << seconds << " s";
    EXPECT_EQ(watcher.Socket.state(), QAbstractSocket::ConnectedState);
}

}  // namespace
}  // namespace host_test
