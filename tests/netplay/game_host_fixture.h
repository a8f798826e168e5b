#pragma once
// Loopback fixture of the game host: the real server and host on 127.0.0.1,
// raw scripted clients that write frames and keep what they receive.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <array>
#include <memory>
#include <string>
#include <random>
#include <tuple>
#include <vector>

#include "netplay/game_host.h"
#include "platform/qt_tcp.h"
#include "rules/battle_round.h"
#include "rules/app_state.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/hold_ledger.h"
#include "rules/internet_state.h"
#include "rules/pacer.h"
#include "rules/status_log.h"
#include "rules/window_state.h"
#include "rules/world_tables.h"

namespace host_test {

// How long a test waits for what must come: far longer than anything takes
// on a machine crowded many times over, where the host's answer to one burst
// can take half a minute; a passing test never waits it out.
constexpr int kWaitMs = 60000;

// Waits for `done` as long as `progress` (a count of what has come so far)
// keeps rising: only a stall, nothing more coming for `stallMs`, ends the
// wait early, however long a loaded machine takes for the whole of a burst.
template <class Done, class Progress>
bool WaitWhileComing(Done done, Progress progress, int stallMs = kWaitMs) {
    for (;;) {
        const auto seen = progress();
        if (!QTest::qWaitFor([&] { return done() || progress() != seen; }, stallMs)) return done();
        if (done()) return true;
    }
}

// Lets Qt events run in every slice but moves a clock of its own by the
// slice asked for, so a 20-second wait takes no real time and a test can
// move time on.
class SteppingPacer : public Pacer {
public:
    double Now() override { return Clock; }
    void Slice(double seconds, bool deliverEvents) override {
        if (deliverEvents) QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (seconds <= 0) return;
        // A sliver below the clock's resolution must still move it, or the
        // wait that asked for it never ends.
        const double next = Clock + seconds;
        Clock = next > Clock ? next : std::nextafter(Clock, std::numeric_limits<double>::infinity());
    }
    double Clock = 0;
};

// A raw client: writes what the test says, keeps every message it receives
// as "TAG|payload" in arrival order. `from` is a loopback address of its own
// (127.0.0.2 and on), for a peer that comes from another address.
class RawClient {
public:
    explicit RawClient(int port, const std::string& from = {}) {
        QObject::connect(&Socket, &QTcpSocket::readyRead, [this] {
            const QByteArray bytes = Socket.readAll();
            Received.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            AnswerLinkQuestions();
        });
        if (!from.empty()) Socket.bind(QHostAddress(QString::fromStdString(from)));
        Socket.connectToHost("127.0.0.1", static_cast<quint16>(port));
        Socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }
    void Send(const std::string& text) {
        // The host's own program stamps each notice as it goes out.
        if (OwnProgramSends && OwnProgramSends(*this)) {
            for (std::size_t at = 0, end; (end = text.find(FrameEnd, at)) != std::string::npos;
                 at = end + FrameEnd.size())
                Holds().StampOwnNotice(std::string_view(text).substr(at, end + FrameEnd.size() - at));
        }
        Socket.write(text.data(), static_cast<qint64>(text.size()));
        Socket.flush();
    }
    // Tells the client that is the host's own program.
    static inline std::function<bool(const RawClient&)> OwnProgramSends;
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        std::size_t at = 0;
        for (;;) {
            const std::size_t end = Received.find("~@~@", at);
            if (end == std::string::npos) break;
            const std::string m = Received.substr(at, end - at);
            out.push_back(m.size() >= 22 ? m.substr(12, 8) + "|" + m.substr(22) : m);
            at = end + 4;
        }
        return out;
    }
    int Count(const std::string& tag) const {
        int n = 0;
        for (const std::string& m : Messages()) n += m.rfind(tag, 0) == 0 ? 1 : 0;
        return n;
    }
    // Waits until `n` confirmations have come in all.
    bool WaitConfirms(int n) {
        return QTest::qWaitFor([&] { return Count("XJ4_CONF") >= n; }, kWaitMs);
    }
    void Clear() {
        Received.clear();
        Answered = 0;
    }
    // A ring the host echoes to a logged-on player, and the message its echo
    // makes here: once that has come, so has all the host sent before it.
    std::string SendEcho() {
        const std::string payload = "Heard So Far~!" + std::to_string(++Echoes) + "~!";
        Send(FrameMessage("XJ4_RING", payload));
        return "XJ4_RING|" + payload;
    }
    // The host's question whether the program still runs, answered as an
    // honest program answers it, unless the client plays one that hangs;
    // and the host's offer of a seat key, kept and said so when the client
    // plays a program that keeps them.
    void AnswerLinkQuestions() {
        std::size_t at = Received.find("XJ4_RING~!", Answered);
        for (; at != std::string::npos; at = Received.find("XJ4_RING~!", at + 1)) {
            const std::size_t end = Received.find("~@~@", at);
            if (end == std::string::npos) return;
            Answered = end;
            const std::string payload = Received.substr(at + 10, end - at - 10);
            const auto answer = LinkAnswerTo(payload);
            if (answer && AnswersQuestions) Send(*answer);
            if (const auto offer = ReadSeatKeyOffer(payload); offer && KeepsSeatKeys) {
                SeatKey = offer->Key;
                Send(SeatKeyKept(offer->Token));
            }
        }
    }
    QTcpSocket Socket;
    std::string Received;
    bool AnswersQuestions = true;
    bool KeepsSeatKeys = false;
    std::string SeatKey;  // the last one kept

private:
    std::size_t Answered = 0;
    int Echoes = 0;
};

// Waits until each of `clients` has `n` confirmations, as long as any of them
// keeps getting confirmations: the host may serve a burst from many of them
// one client after another.
inline bool AllConfirmed(const std::vector<RawClient*>& clients, int n) {
    const auto confirmed = [&] {
        int total = 0;
        for (const RawClient* c : clients) total += std::min(c->Count("XJ4_CONF"), n);
        return total;
    };
    const int all = n * static_cast<int>(clients.size());
    return WaitWhileComing([&] { return confirmed() == all; }, confirmed);
}

// One battle as a player's program fights it with honest dice of its own,
// round after round while the attackers can go on: what the defenders and
// the attackers hold at its end, and whether the country was taken.
inline std::tuple<int, int, bool> HonestBattle(const RoundDice& dice, int defenders, int attackers,
                                               std::mt19937_64& random) {
    while (attackers >= 2) {
        const auto a = std::uniform_int_distribution<std::int64_t>(0, dice.AttackerRange - 1)(random);
        const auto d = std::uniform_int_distribution<std::int64_t>(0, dice.DefenderRange - 1)(random);
        if (a > d || (a == d && dice.TieTakesDefender)) {
            if (defenders > 0) --defenders;
            if (defenders == 0) return {0, attackers, true};
        } else {
            --attackers;
        }
    }
    return {defenders, attackers, false};
}

// Logon, general choice and status query of a raw client, each waited for;
// the client is then logged on.
inline bool LogOnRaw(RawClient& c, const std::string& name, int general) {
    const int before = c.Count("XJ4_CONF");
    c.Send(LogOnRequest(name));
    if (!c.WaitConfirms(before + 2)) return false;
    c.Send(GeneralChoiceNotice(general, name, "XJV 5.00"));
    if (!c.WaitConfirms(before + 3)) return false;
    c.Send(PlayerStatusQuery(name));
    return c.WaitConfirms(before + 4);
}

// A program that logs on, takes `general` (9: watches) and leaves at once,
// again and again, each step taken when the host's answer comes in,
// whatever loop runs events then, `cycles` times (0: no end); each time from
// the address and under the name `from` and `name` give for its count. Told
// to wait its turn, it leaves and comes back all the same.
class TakeAndLeave {
public:
    TakeAndLeave(int port, int general, int cycles, std::function<std::string(int)> from,
                 std::function<std::string(int)> name)
        : Port(port), General(general), Left(cycles), From(std::move(from)), Name(std::move(name)) {
        Open();
    }
    ~TakeAndLeave() {
        if (Socket) Socket->disconnect();
    }
    int Cycles = 0;  // logged on and left
    int ToldToWait = 0;

private:
    void Open() {
        Socket = std::make_unique<QTcpSocket>();
        QTcpSocket* raw = Socket.get();
        raw->bind(QHostAddress(QString::fromStdString(From(Opened))));
        const std::string name = Name(Opened++);
        Received.clear();
        QObject::connect(raw, &QTcpSocket::connected, [this, raw, name] {
            raw->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            const std::string logon =
                LogOnRequest(name) + GeneralChoiceNotice(General, name, "XJV 5.00") + PlayerStatusQuery(name);
            raw->write(logon.data(), static_cast<qint64>(logon.size()));
        });
        QObject::connect(raw, &QTcpSocket::readyRead, [this, raw] {
            Received += raw->readAll().toStdString();
            int confirms = 0;
            for (std::size_t at = Received.find("XJ4_CONF"); at != std::string::npos; at = Received.find("XJ4_CONF", at + 1))
                ++confirms;
            const bool waiting = Received.find("Sorry") != std::string::npos;
            if (!waiting && confirms < 4) return;
            ++(waiting ? ToldToWait : Cycles);
            raw->disconnect();
            raw->abort();
            QTimer::singleShot(0, raw, [this] {
                Socket.release()->deleteLater();
                if (Left == 0 || Opened < Left) Open();
            });
        });
        Socket->connectToHost("127.0.0.1", static_cast<quint16>(Port));
    }
    int Port;
    int General;
    int Left;
    std::function<std::string(int)> From;
    std::function<std::string(int)> Name;
    int Opened = 0;
    std::unique_ptr<QTcpSocket> Socket;
    std::string Received;
};

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetInternetState();
        InstallPacer(&Pacer);
        InstallStatusLog(&Log);
        SavedAppPath = AppPath;
        Folder = std::filesystem::temp_directory_path() /
                 ("zarvania_host_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        AppPath = Folder.string();
        NetTimeout = 60;
        PlayerCount = 8;
        CurrentPlayer = 2;
        Winner = 0;
        GameUnderway = 0;
        IsHosting = -1;
        DenyNewConnections = 0;
        OnlineSaveSlot = 3;
        HostAddress = "10.9.9.9";
        UserName = "hostman";
        CountMapOpen = 0;
        for (int g = 1; g <= 8; ++g) {
            Players[g] = Player{};
            Players[g].Name = "Computer " + std::to_string(g);
            Players[g].Kind = "c";
            Players[g].Status = 0;
            Players[g].Ideology = static_cast<std::int16_t>(g);
            GeneralNames[g] = "Computer " + std::to_string(g);
            IdeologyNames[g] = "Ideology" + std::to_string(g);
            RankRecords[g] = RankInfo{};
        }
        Players[1].Name = "hostman";
        Players[1].Kind = "h";
        // As the hosting starts: the host's own general is the hosting
        // person's, every other one the computer's until a player takes him.
        Holds().Seat(1, Holder::HostingPerson);
        for (int g = 2; g <= 8; ++g) Holds().Seat(g, Holder::Computer);
        AccessRestrictions.assign(1, "");
        AccessRestrictionCount = 0;

        Server = std::make_unique<QtTcpServer>();
        Host = std::make_unique<GameHost>(*Server);
        Host->Hooks.IsOwnClientConnection = [this](int id) { return id == OwnId; };
        RawClient::OwnProgramSends = [this](const RawClient& c) { return OwnId != 0 && IdOf(c) == OwnId; };
        Host->Hooks.OwnClientConnected = [this] { return OwnConnected; };
        Host->Hooks.SaveOnlineGame = [this] { ++Saves; };
        Host->Hooks.ShowDisconnectPrompt = [this](std::int16_t face, const std::string& text) {
            Prompts.push_back(std::to_string(face) + "|" + text);
            PromptShownAt = Pacer.Clock;
            return static_cast<int>(Prompts.size());
        };
        Host->Hooks.DisconnectPromptAnswered = [this](int) { return PromptAnswered; };
        Host->Hooks.DisconnectPromptWaitChosen = [this](int) { return PromptWaitChosen; };
        Host->Hooks.PlayDroppedTurn = [this] { ++DroppedTurnsPlayed; };
        Host->Hooks.RunLater = [this](double seconds, std::function<void()> step) {
            Later.emplace_back(seconds, std::move(step));
        };
        Host->Hooks.UnloadDisconnectPrompt = [this](int) {
            ++Unloads;
            PromptUnloadedAt = Pacer.Clock;
        };
        Server->SetLocalPort(0);
        Server->SetListening(true);
        ASSERT_TRUE(Server->Listening());
    }
    void TearDown() override {
        if (SavedInfos) {
            CountryInfos = *SavedInfos;
            Countries = *SavedCountries;
            CountryCount = SavedCountryCount;
        }
        NewArmies = TurnStartArmies = 0;
        RawClient::OwnProgramSends = nullptr;
        Clients.clear();
        Host.reset();
        Server.reset();
        InstallPacer(nullptr);
        InstallStatusLog(nullptr);
        AppPath = SavedAppPath;
        std::filesystem::remove_all(Folder);
        ResetInternetState();
    }

    // A new raw client, connected and seen by the host as connection `id`.
    // Each arrives a second after the last, as players do: the host counts a
    // line repeated from one address within its second instead of writing it.
    RawClient& Connect(int id, const std::string& from = {}) {
        Pacer.Clock += 1.0;
        Clients.push_back(std::make_unique<RawClient>(Server->LocalPort(), from));
        EXPECT_TRUE(QTest::qWaitFor([&] { return Server->Connected(id); }, kWaitMs)) << id;
        return *Clients.back();
    }

    // The host's id of the connection of `c`; 0 while it has none.
    int IdOf(const RawClient& c) const {
        for (int s = 1; s <= MaxConnections; ++s)
            if (Server->Connected(s) && Server->RemotePort(s) == c.Socket.localPort()) return s;
        return 0;
    }
    // The host holds the connection of `c`: with an id of its own, or
    // waiting for one.
    bool HostHolds(const RawClient& c) const {
        for (int s = 1; s <= HostConnectionIds; ++s)
            if (Server->Connected(s) && Server->RemotePort(s) == c.Socket.localPort()) return true;
        return false;
    }
    // A new raw client, connected and seen by the host under whatever id.
    RawClient& ConnectAny(const std::string& from = {}) {
        Pacer.Clock += 1.0;
        Clients.push_back(std::make_unique<RawClient>(Server->LocalPort(), from));
        RawClient& c = *Clients.back();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return c.Socket.state() == QAbstractSocket::ConnectedState && HostHolds(c); }, kWaitMs));
        return c;
    }

    // Waits until the host holds no connection at all.
    bool WaitAllClosed() const {
        return QTest::qWaitFor(
            [&] {
                for (int s = 1; s <= MaxConnections; ++s)
                    if (Server->Connected(s)) return false;
                return true;
            },
            kWaitMs);
    }

    // Logon, general choice and status query; the client is then logged on.
    void LogOn(RawClient& c, const std::string& name, int general) { ASSERT_TRUE(LogOnRaw(c, name, general)) << name; }

    // The host's own client (general 1), ann (general 2) and bob (general 3),
    // people, and the observer eve, on connections 1 to 4, all logged on.
    void SeatOwnClientTwoPlayersAndObserver() {
        OwnId = 1;
        Own = &Connect(1);
        LogOn(*Own, "hostman", 1);
        Ann = &Connect(2);
        LogOn(*Ann, "ann", 2);
        Bob = &Connect(3);
        LogOn(*Bob, "bob", 3);
        Eve = &Connect(4);
        LogOn(*Eve, "eve", 9);
        for (int g : {2, 3}) Players[g].Kind = "h";
        Players[2].Name = "ann";
        Players[3].Name = "bob";
    }

    // Lets `seconds` pass on the host's clock in small steps, the host's
    // follow-ups of leaves running as they fall due, as its timer runs them.
    void PassTime(double seconds) {
        constexpr double Step = 0.05;
        for (double passed = 0; passed < seconds; passed += Step) {
            Pacer.Clock += Step;
            Host->RunLeaveFollowUps();
        }
    }

    // Sends `text` for what must not come. From a connection that has passed
    // the logon checks a question follows it, which the host answers only
    // once it has done all that `text` made it do, however slowly it runs;
    // the answer is taken out of what the connection received. Any other
    // connection's text is given a moment.
    void SendAndSettle(RawClient& c, const std::string& text) {
        const int id = IdOf(c);
        const std::int16_t state = id == 0 ? SlotFree : ConnectionSlots[static_cast<std::size_t>(id)].State;
        if (state == SlotFree) {
            c.Send(text);
            QTest::qWait(60);
            return;
        }
        const std::string question = WhoIsOnRequest("");
        const std::string answer = std::string(FrameHeaderText) + "XJ4_WHON~!";
        const int before = c.Count("XJ4_WHON");
        c.Send(text + question);
        // A text that cost the connection its link leaves the question
        // unanswered.
        const bool answered = QTest::qWaitFor(
            [&] { return c.Count("XJ4_WHON") > before || c.Socket.state() != QAbstractSocket::ConnectedState; },
            kWaitMs);
        EXPECT_TRUE(answered) << "the host did not get round to a question";
        const std::size_t at = c.Received.rfind(answer);
        const std::size_t end = at == std::string::npos ? at : c.Received.find("~@~@", at);
        if (c.Count("XJ4_WHON") > before && end != std::string::npos) c.Received.erase(at, end + 4 - at);
    }

    std::vector<std::string> LogLines() const { return Log.Lines; }
    // How many lines the host's log stands for: the host counts lines it
    // would write too often and writes the counts once their second is
    // over, "<line> (N More)" or "N More Lines Not Shown.".
    static int LinesStoodFor(const std::string& line) {
        const auto number = [&](std::size_t at) { return std::atoi(line.c_str() + at); };
        if (line.ends_with(" More)")) {
            const std::size_t open = line.rfind(" (");
            if (open != std::string::npos) return number(open + 2);
        }
        if (line.ends_with(" More Lines Not Shown.")) return number(line.find(' ') + 1);
        return 1;
    }
    // How often the host logged `line`, written or counted.
    int TimesLogged(const std::string& line) const {
        int times = 0;
        for (const std::string& l : Log.Lines) {
            if (l == line) ++times;
            if (l.starts_with(line + " (") && l.ends_with(" More)")) times += LinesStoodFor(l);
        }
        return times;
    }
    bool Logged(const std::string& line) const { return TimesLogged(line) > 0; }
    // A line the host counted instead of writing it comes once its second
    // is over.
    bool WaitLogged(const std::string& line) const {
        return QTest::qWaitFor([&] { return Logged(line); }, kWaitMs);
    }

    // A small board on which the general on turn (2) may move: he holds 14
    // (20 armies) and 13 (5), general 5 holds 12 (3); 12 and 13 each border
    // 14; 10 new armies, none placed. The host's tables take it.
    void SetUpSmallBoard() {
        if (!SavedInfos) {
            SavedInfos = std::make_unique<std::array<CountryInfo, MaxCountries + 1>>(CountryInfos);
            SavedCountries = std::make_unique<std::array<CountryState, MaxCountries + 1>>(Countries);
            SavedCountryCount = CountryCount;
        }
        CountryCount = MaxCountries;
        for (int c = 1; c <= MaxCountries; ++c) {
            CountryInfos[c] = CountryInfo{};
            CountryInfos[c].Continent = 1;
            Countries[c] = CountryState{};
        }
        CountryInfos[14].Neighbours[1] = 12;
        CountryInfos[14].Neighbours[2] = 13;
        CountryInfos[12].Neighbours[1] = 14;
        CountryInfos[13].Neighbours[1] = 14;
        const auto hold = [](int c, int general, int armies) {
            Countries[c].Owner = static_cast<std::int16_t>(general);
            Countries[c].Armies = static_cast<std::int16_t>(armies);
        };
        hold(14, 2, 20);
        hold(13, 2, 5);
        hold(12, 5, 3);
        NewArmies = TurnStartArmies = 10;
        Host->Tables.TakeFromGame();
    }

    SteppingPacer Pacer;
    RecordingStatusLog Log;
    std::unique_ptr<QtTcpServer> Server;
    std::unique_ptr<GameHost> Host;
    std::vector<std::unique_ptr<RawClient>> Clients;
    std::filesystem::path Folder;
    std::string SavedAppPath;
    int OwnId = 0;
    RawClient* Own = nullptr;
    RawClient* Ann = nullptr;
    RawClient* Bob = nullptr;
    RawClient* Eve = nullptr;
    bool OwnConnected = true;
    int Saves = 0;
    std::vector<std::string> Prompts;
    bool PromptAnswered = false;
    bool PromptWaitChosen = false;
    int DroppedTurnsPlayed = 0;
    std::vector<std::pair<double, std::function<void()>>> Later;
    int Unloads = 0;
    double PromptShownAt = -1;
    double PromptUnloadedAt = -1;
    std::unique_ptr<std::array<CountryInfo, MaxCountries + 1>> SavedInfos;
    std::unique_ptr<std::array<CountryState, MaxCountries + 1>> SavedCountries;
    std::int16_t SavedCountryCount = 0;
};

}  // namespace host_test
