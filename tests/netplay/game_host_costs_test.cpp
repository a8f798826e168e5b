// What floods of cheap requests cost the game host: many connections from
// many addresses asking for what costs the host far more than it costs
// them. Scripted clients on loopback TCP, the host on the real clock.
#include <sys/inotify.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cstring>

#include "game_host_fixture.h"
#include "support/hosted_games.h"
#include "platform/qt_pacer.h"

namespace host_test {
namespace {

// Counts the files renamed into a folder under one name: each is a whole
// write of that file (written aside, then renamed over the old one).
class RenameCounter {
public:
    RenameCounter(const std::filesystem::path& folder, std::string name) : Name(std::move(name)) {
        Fd = ::inotify_init1(IN_NONBLOCK);
        ::inotify_add_watch(Fd, folder.c_str(), IN_MOVED_TO);
    }
    ~RenameCounter() { ::close(Fd); }
    int Count() {
        alignas(inotify_event) char buffer[16384];
        for (ssize_t n; (n = ::read(Fd, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && Name == event->name) ++Renames;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return Renames;
    }

private:
    int Fd = -1;
    std::string Name;
    int Renames = 0;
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
    RenameCounter writes(Folder, "savedorbalgame.003");
    std::vector<RawClient*> observers;
    for (int i = 0; i < 24; ++i)
        observers.push_back(&Observer(1 + i, "watcher" + std::to_string(i), "127.0.0." + std::to_string(10 + i % 3)));
    const int asks = 40;
    std::string requests;
    for (int i = 0; i < asks; ++i) requests += SaveForTransferRequest();
    for (const int change : {1, 2}) {
        SCOPED_TRACE(change);
        for (RawClient* o : observers) o->Send(requests);
        for (RawClient* o : observers) ASSERT_TRUE(o->WaitConfirms(change * asks)) << o->Count("XJ4_CONF");
        EXPECT_EQ(writes.Count(), change) << ::testing::PrintToString(Log.Lines);
        // The game moves on.
        ++Countries[14].Armies;
    }
    for (RawClient* o : observers) EXPECT_EQ(o->Socket.state(), QAbstractSocket::ConnectedState);
}

}  // namespace
}  // namespace host_test
