// A hosted game of two near its end, the host being the assembled program
// with its real windows and boxes: the host's own general is played by his
// program as a computer general and holds its last few countries; the
// joiner, an honest scripted player on a connection of his own, holds the
// rest (or, where the computer is the stronger, a ring of thin countries
// around it) and plays each turn. Every turn is given until the game has its
// winner on every machine, whoever wins and however: the joiner by a
// conquest or an invasion of the last country, the computer by taking the
// joiner's last one; no move is refused, and the host's program puts up no
// box nobody expects.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "program_hosting.h"
#include "rules/battle_round.h"
#include "rules/hold_ledger.h"
#include "rules/invasion.h"

namespace {
using namespace hosting_test;

constexpr int Host = 1;
constexpr int Joiner = 2;

// Where the host's last countries lie and who holds the rest.
enum class Layout {
    Scattered,      // the joiner holds the rest and borders every one of them
    LastOneCutOff,  // the last is ringed by nobody's: at first only an invasion reaches it
    AllCutOff,      // every one of them is ringed by nobody's countries
    ThinRing,       // the joiner holds only a thin ring around them, the world is nobody's
};

struct EndCase {
    const char* Name;
    Layout Board;
    int Kept;        // the host's countries, 1 to 4
    int HostArmies;  // on each of them
    int Seed;
};

// A neighbour, which takes in the country across a continent link: what an
// attack from `from` may reach.
bool Borders(int from, int to) {
    if (!IsLoadedCountry(from) || !IsLoadedCountry(to) || from == to) return false;
    const CountryInfo& info = CountryInfos[from];
    for (int n = 1; n <= MaxNeighbours; ++n)
        if (info.Neighbours[n] == to) return true;
    return info.OverseasNeighbour == to;
}

// What the joiner's program hears, message by message ("TAG|payload"),
// read as it comes.
struct Inbox {
    explicit Inbox(host_test::RawClient& raw) : Raw(raw) {}
    // True when something new came.
    bool Read() {
        const std::size_t before = Heard.size();
        for (std::size_t end = Raw.Received.find("~@~@", At); end != std::string::npos;
             end = Raw.Received.find("~@~@", At)) {
            const std::string m = Raw.Received.substr(At, end - At);
            At = end + 4;
            Heard.push_back(m.size() >= 22 ? m.substr(12, 8) + "|" + m.substr(22) : m);
            const std::string& h = Heard.back();
            if (h.rfind("XJ4_CONF", 0) == 0) ++Confirms;
            if (h.rfind("XJ4_PASS|", 0) == 0) OnTurn = std::atoi(h.c_str() + 9);
            if (h.rfind("XJ4_PASS|" + std::to_string(Joiner) + "~!", 0) == 0) ++HisTurns;
            if (OnTurn == Host && h.rfind("XJ4_SUCC|", 0) == 0) ++ComputerConquests;
            if (OnTurn == Host && h.rfind("XJ4_SURR|", 0) == 0) ++ComputerSurrenders;
            if (h.rfind("XJ4_WINR|", 0) == 0) Winners.push_back(h.substr(9));
        }
        return Heard.size() != before;
    }
    std::string Last(std::size_t n) const {
        std::string out;
        for (std::size_t i = Heard.size() > n ? Heard.size() - n : 0; i < Heard.size(); ++i)
            out += Heard[i].substr(0, 200) + "\n";
        return out;
    }
    host_test::RawClient& Raw;
    std::size_t At = 0;
    std::vector<std::string> Heard;
    std::vector<std::string> Winners;
    int Confirms = 0;
    int HisTurns = 0;
    int OnTurn = 0;
    int ComputerConquests = 0;   // its invasions among them
    int ComputerSurrenders = 0;  // notices while it was on turn
};

class ProgramHostedGameEnd : public ProgramHosting, public ::testing::WithParamInterface<EndCase> {
protected:
    ProgramHostedGameEnd() : ProgramHosting(true) {}

    void SetUp() override {
        ProgramHosting::SetUp();
        EnterInternetModeAsHost();
        HostANewGame(2);
        ASSERT_NE(IsHosting, 0);
        AllowAirSea = -1;
        Raw = std::make_unique<host_test::RawClient>(GamePort, "127.0.0.2");
        ASSERT_TRUE(Raw->Socket.waitForConnected(host_test::kWaitMs));
        ASSERT_TRUE(host_test::LogOnRaw(*Raw, "joiner", Joiner));
        ASSERT_TRUE(
            QTest::qWaitFor([] { return Players[Joiner].Kind.Text() == "h"; }, host_test::kWaitMs));
        In = std::make_unique<Inbox>(*Raw);
        In->Read();
    }
    void TearDown() override {
        Watchdog.stop();
        if (Raw) Raw->Socket.abort();
        ProgramHosting::TearDown();
    }

    const HostBoard& Board() const { return Program->Links.Host.Tables.Board(); }

    // The board of the case, on the program's tables and the host's.
    void ArrangeTheBoard(const EndCase& k) {
        const int n = LoadedCountries();
        std::vector<int> kept;
        for (int c = 7; c <= n && static_cast<int>(kept.size()) < k.Kept; c += 41)
            kept.push_back(c);
        const auto isKept = [&](int c) {
            return std::find(kept.begin(), kept.end(), c) != kept.end();
        };
        const auto nextToKept = [&](int c, bool onlyCutOff) {
            for (std::size_t i = 0; i < kept.size(); ++i) {
                const bool cutOff = k.Board == Layout::AllCutOff || k.Board == Layout::ThinRing ||
                                    (k.Board == Layout::LastOneCutOff && i + 1 == kept.size());
                if ((cutOff || !onlyCutOff) && (Borders(c, kept[i]) || Borders(kept[i], c)))
                    return true;
            }
            return false;
        };
        for (int c = 1; c <= n; ++c) {
            if (isKept(c)) {
                GiveCountry(c, Host, k.HostArmies);
            } else if (k.Board == Layout::ThinRing) {
                if (nextToKept(c, false)) {
                    GiveCountry(c, Joiner, 4 + c % 6);
                } else {
                    GiveCountry(c, 0, 2);
                    Countries[c].Colour = NeutralColour;
                }
            } else if (nextToKept(c, true)) {
                GiveCountry(c, 0, 2 + c % 3);
                Countries[c].Colour = NeutralColour;
            } else {
                GiveCountry(c, Joiner, 5);
            }
        }
        // The host's own general is the computer's: his program plays it.
        Holds().Seat(Host, Holder::Computer);
        Players[Host].Kind = PlayerKindComputer;
        Program->Links.Host.Tables.TakeFromGame();
    }

    // Runs `step` with the host's board in the shared tables, as the joiner's
    // program holds the game (no event runs meanwhile).
    template <class Step>
    auto OnTheHostsBoard(Step step) {
        HostBoard view = Board();
        view.SwapWithGame();
        auto result = step();
        view.SwapWithGame();
        return result;
    }

    // One battle as the joiner's program fights it, with dice of its own:
    // what the two countries hold at its end, and whether it was taken.
    std::tuple<int, int, bool> Fight(int target, int from) {
        const RoundDice dice = OnTheHostsBoard([&] {
            return BattleRoundDice(static_cast<std::int16_t>(target),
                                   static_cast<std::int16_t>(from));
        });
        return host_test::HonestBattle(dice, Board().Countries[target].Armies, Board().Countries[from].Armies, Dice);
    }

    int HostCountries() const {
        int left = 0;
        for (int c = 1; c <= LoadedCountries(); ++c)
            left += Board().Countries[c].Owner == Host ? 1 : 0;
        return left;
    }

    // The host country the joiner reaches by land where he stands best, and
    // his strongest country next to it; {0, 0} when none.
    std::pair<int, int> Reach() const {
        const HostBoard& b = Board();
        std::pair<int, int> best{0, 0};
        int margin = 0;
        for (int c = 1; c <= LoadedCountries(); ++c) {
            if (b.Countries[c].Owner != Host) continue;
            for (int m = 1; m <= LoadedCountries(); ++m) {
                if (b.Countries[m].Owner != Joiner || !Borders(m, c)) continue;
                const int by = b.Countries[m].Armies - b.Countries[c].Armies;
                if (best.first == 0 || by > margin) {
                    best = {c, m};
                    margin = by;
                }
            }
        }
        return best;
    }

    // The joiner sends `message` and waits for its confirmation; false (and
    // Stop says why) when none came.
    bool Send(const std::string& message, const char* what) {
        const int want = In->Confirms + 1;
        Raw->Send(message);
        const bool confirmed = WaitPassingTime(
            [&] {
                In->Read();
                return In->Confirms >= want || !Stalled.empty();
            },
            120000);
        if (confirmed && Stalled.empty()) return true;
        if (Stop.empty()) Stop = std::string("no confirmation of the joiner's ") + what;
        return false;
    }

    bool Won() {
        In->Read();
        return !In->Winners.empty();
    }

    // His conquest of `target` is followed, as his program does it, by the
    // surrender of the host's general when it was the last of his, then by
    // the occupation.
    bool AfterHisConquest(int target, int from, bool invasion, int landed) {
        if (HostCountries() == 0) {
            if (!Send(SurrenderNotice(Host, Joiner), "surrender")) return false;
            Ended = invasion ? "joiner by an invasion" : "joiner by a conquest";
            // An invaded country is his at once; a conquered one he moves
            // into, the game won or not.
            if (invasion) return false;
        }
        if (invasion)
            return Send(MoveNotice("XJ4_TRAN", target, 0, landed, 0, landed),
                        "invasion's acknowledgement");
        const int attackers = Board().Countries[from].Armies;
        return Send(MoveNotice("XJ4_OCCU", target, from, 1, attackers - 1, 1), "occupation");
    }

    // The joiner's turn: an invasion of the weakest host country when none is
    // in reach by land and his bank allows it; else his bank next to the host
    // country he reaches; every host country in reach attacked until it
    // falls or he cannot go on; then Pass.
    void JoinersTurn() {
        const HostBoard& b = Board();
        if (Reach().second == 0) {
            int weakest = 0;
            for (int c = 1; c <= LoadedCountries(); ++c)
                if (b.Countries[c].Owner == Host &&
                    (weakest == 0 || b.Countries[c].Armies < b.Countries[weakest].Armies))
                    weakest = c;
            const int bank = b.NewArmies;
            if (weakest != 0 && bank > 0 && bank == b.TurnStartArmies &&
                bank >= b.Countries[weakest].Armies + 1) {
                const int defenders = b.Countries[weakest].Armies;
                const bool sea =
                    !IsLandLocked(CountryInfos[weakest].Name.Text()) && Dice() % 2 == 0;
                const InvasionLanding landing =
                    LandInvasion(bank - defenders, sea ? SeaInvasion : AirInvasion);
                if (!Send(AttackNotice(weakest, weakest), "invasion")) return;
                if (!Send(MoveNotice("XJ4_SUCC", weakest, weakest, landing.Landed, landing.Landed,
                                     defenders + landing.Lost),
                          "invasion's landing"))
                    return;
                ++Invasions;
                if (!AfterHisConquest(weakest, weakest, true, landing.Landed) || Won()) return;
            }
        } else {
            // His bank first where he attacks, then on his other countries
            // next to the host's, up to 99 each.
            std::vector<int> fronts{Reach().second};
            for (int m = 1; m <= LoadedCountries(); ++m)
                for (int c = 1; c <= LoadedCountries(); ++c)
                    if (m != fronts.front() && b.Countries[m].Owner == Joiner &&
                        b.Countries[c].Owner == Host && Borders(m, c)) {
                        fronts.push_back(m);
                        break;
                    }
            for (const int from : fronts) {
                const int armies = std::min(99, b.Countries[from].Armies + b.NewArmies);
                if (armies > b.Countries[from].Armies &&
                    !Send(MoveNotice("XJ4_ASSI", from, 0, armies, 0,
                                     armies - b.Countries[from].Armies),
                          "assignment"))
                    return;
            }
        }
        // Some turns he attacks a little, some a lot.
        const int most = 1 + static_cast<int>(Dice() % 12);
        for (int attacks = 0; attacks < most && !Won(); ++attacks) {
            const auto [target, from] = Reach();
            if (from == 0 || Board().Countries[from].Armies < 2) break;
            if (!Send(AttackNotice(target, from), "attack")) return;
            const auto [defenders, attackers, taken] = Fight(target, from);
            const int lost = Board().Countries[from].Armies - attackers;
            if (!taken) {
                if (!Send(MoveNotice("XJ4_WITH", target, from, defenders, attackers, lost),
                          "withdrawal"))
                    return;
                continue;
            }
            if (!Send(MoveNotice("XJ4_SUCC", target, from, 0, attackers, lost), "conquest")) return;
            if (!AfterHisConquest(target, from, false, 0) || Won()) return;
        }
        if (!Won()) Send(PassRequest(), "pass");
    }

    // What the host's program shows and holds when the game stopped giving
    // turns.
    std::string StallReport() const {
        std::string out =
            "host's board: general " + std::to_string(Board().CurrentPlayer) + " on turn " +
            std::to_string(Board().TurnNumber) + ", winner " + std::to_string(Board().Winner) +
            "; the program: general " + std::to_string(CurrentPlayer) + ", winner " +
            std::to_string(Winner) + ", host general kind '" + Players[Host].Kind.Text() +
            "'; the joiner holds " + std::to_string(LoadedCountries() - HostCountries()) +
            ", the host " + std::to_string(HostCountries()) + "\nwindows up:";
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                out +=
                    " " + w->objectName().toStdString() + "(" + w->metaObject()->className() + ")";
        if (QWidget* modal = QApplication::activeModalWidget())
            out += "\nmodal: " + modal->objectName().toStdString();
        out += "\nthe joiner heard last:\n" + In->Last(12);
        const std::string log = Window ? Window->TextWindow->toPlainText().toStdString() : "";
        out += "log:\n" + log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
        return out;
    }

    // Notes a stall (nothing heard from the host for a long while, no
    // winner) even while the program sits in a loop of its own, and ends
    // that loop's window so the test comes back.
    void WatchForStalls() {
        Quiet.start();
        Watchdog.setInterval(250);
        QObject::connect(&Watchdog, &QTimer::timeout, [this] {
            if (In->Read()) Quiet.start();
            if (!In->Winners.empty() || !Stalled.empty() || Quiet.elapsed() < 90000) return;
            Stalled = StallReport();
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        });
        Watchdog.start();
    }

    BoxAnswerer Answerer;
    std::unique_ptr<host_test::RawClient> Raw;
    std::unique_ptr<Inbox> In;
    std::mt19937_64 Dice;
    QTimer Watchdog;
    QElapsedTimer Quiet;
    std::string Stalled, Stop, Ended;
    int Invasions = 0;
};

// A run with --gtest_repeat=N plays each case on N seeds: its own, then
// 1000 more each time.
TEST_P(ProgramHostedGameEnd, EveryTurnIsGivenUntilTheGameHasItsWinnerOnEveryMachine) {
    const EndCase& k = GetParam();
    static std::map<std::string, int> played;
    const int seed = k.Seed + 1000 * played[k.Name]++;
    Dice.seed(static_cast<std::uint64_t>(seed));
    SeedRandomForTest(static_cast<std::uint64_t>(seed));
    RevolutionMode = static_cast<std::int16_t>(seed % 3);
    RealWorldMode = seed % 4 == 3 ? -1 : 0;
    ArrangeTheBoard(k);
    ASSERT_FALSE(HasFatalFailure());

    // The winner screen, answered as a player answers it.
    bool winnerShown = false;
    const WhileModal winnerScreen(
        "TurnForm",
        [&](QWidget& window) {
            winnerShown = true;
            auto& form = static_cast<TurnForm&>(window);
            // A click on the picture ends it, as Okay does.
            Click(form.ImageWin);
            if (form.isVisible() && form.ComOkayWin->isVisible()) Click(form.ComOkayWin);
            EXPECT_FALSE(form.isVisible()) << "the winner screen stayed up after its answer";
        },
        CloseWindow);
    WatchForStalls();
    // "Start": the host's own general has the first turn, the computer's.
    In->Read();
    const int givenBefore = In->HisTurns;
    Click(Window->ComPass);
    int turns = 0;
    for (; turns < 60 && Stop.empty(); ++turns) {
        // His next turn, counted from the start: the waits of his last turn
        // may have heard the computer's whole turn and his next one begin.
        if (!WaitPassingTime(
                [&] {
                    In->Read();
                    return !In->Winners.empty() || !Stalled.empty() ||
                           (In->HisTurns > givenBefore + turns && Board().CurrentPlayer == Joiner);
                },
                600000)) {
            Stop = "no turn given in 10 minutes";
            break;
        }
        if (!Stalled.empty()) {
            Stop = "no turn given";
            break;
        }
        if (!In->Winners.empty()) break;
        JoinersTurn();
        if (!Stalled.empty() && Stop.empty()) Stop = "stalled in the joiner's turn";
    }
    Watchdog.stop();
    if (Stop.empty() && In->Winners.empty())
        std::printf("[ seed %d ] still going at the cap, the joiner holding %d\n", seed,
                    LoadedCountries() - HostCountries());
    ASSERT_EQ(Stop, "") << "seed " << seed << ", after " << turns << " turns of the joiner\n"
                        << (Stalled.empty() ? StallReport() : Stalled);
    ASSERT_EQ(In->Winners.size(), 1u)
        << "seed " << seed << ": no winner after " << turns << " turns of the joiner\n"
        << StallReport();
    const int winner = std::stoi(In->Winners[0]);
    if (winner == Host) Ended = "computer";
    // The host's general lost his last country without a battle (a revolt):
    // the turn start told his surrender.
    const auto named = std::find_if(In->Heard.begin(), In->Heard.end(), [](const std::string& h) {
        return h.rfind("XJ4_WINR|", 0) == 0;
    });
    if (Ended.empty() && named != In->Heard.begin() && std::prev(named)->rfind("XJ4_PASS|", 0) == 0)
        Ended = "joiner at a turn start";
    EXPECT_EQ(winner, HostCountries() > 0 ? Host : Joiner) << StallReport();
    // The winner on every machine: the host's tables, its program and its
    // winner screen.
    EXPECT_EQ(Board().Winner, winner);
    EXPECT_TRUE(
        WaitPassingTime([&] { return Winner == winner && winnerShown; }, host_test::kWaitMs))
        << StallReport();
    EXPECT_EQ(LogText().find("Refused"), std::string::npos) << LogText();
    EXPECT_TRUE(Answerer.Seen.empty()) << Answerer.Seen.front().Text;
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w->isModal()) << w->objectName().toStdString() << " left up";
    RecordProperty("ended", Ended);
    RecordProperty("joiner_turns", turns);
    RecordProperty("invasions", Invasions);
    RecordProperty("computer_conquests", In->ComputerConquests);
    std::printf(
        "[ seed %d ] %s after %d turns of the joiner, %d invasions, the computer's conquests %d, "
        "surrenders %d\n",
        seed, Ended.c_str(), turns, Invasions, In->ComputerConquests, In->ComputerSurrenders);
}

const EndCase EndCases[] = {
    {"OneCountryScattered", Layout::Scattered, 1, 5, 1},
    {"FourCountriesScattered", Layout::Scattered, 4, 12, 2},
    {"TwoStrongCountriesScattered", Layout::Scattered, 2, 99, 10},
    {"FourStrongCountriesScattered", Layout::Scattered, 4, 45, 11},
    {"TwoCountriesLastCutOff", Layout::LastOneCutOff, 2, 3, 3},
    {"ThreeCountriesLastCutOff", Layout::LastOneCutOff, 3, 8, 4},
    {"OneCountryCutOff", Layout::AllCutOff, 1, 4, 5},
    {"ThreeCountriesCutOff", Layout::AllCutOff, 3, 6, 6},
    {"StrongComputerInAThinRing", Layout::ThinRing, 2, 60, 7},
    {"StrongerComputerInAThinRing", Layout::ThinRing, 3, 99, 8},
    {"OneStrongCountryInAThinRing", Layout::ThinRing, 1, 80, 9},
};

INSTANTIATE_TEST_SUITE_P(Ends, ProgramHostedGameEnd, ::testing::ValuesIn(EndCases),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                             return std::string(info.param.Name);
                         });

}  // namespace
