/*
 * Runs whole games between computer generals with no window. RunSelfPlay parses the command line
 * and calls PlaySelfPlayGame once per game, with consecutive seeds. PlaySelfPlayGame installs the
 * headless seams for that one game: an instant pacer, recording map views, a silent status log and
 * a disconnected game link. It then resets a set of shared globals, loads the world, seeds the
 * random generator and deals, and drives PlayNextTurn until a winner, a fault or the turn cap.
 * After every turn CheckGameInvariants scans the shared country and general tables; when the game
 * ends the generator is reseeded from the system.
 */
#include "computer/self_play.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <string_view>
#include <vector>

#include "computer/computer_state.h"
#include "computer/pass_loop.h"
#include "rules/app_state.h"
#include "rules/continent_map_view.h"
#include "rules/game_link.h"
#include "rules/game_state.h"
#include "rules/new_world_deal.h"
#include "rules/pacer.h"
#include "rules/random.h"
#include "rules/sound_options.h"
#include "rules/status_log.h"
#include "rules/window_state.h"
#include "rules/world_data.h"
#include "rules/world_map_view.h"
#include "rules/world_tables.h"

namespace {

// The cap on --turn-cap keeps the 16-bit turn counter well below its limit of 32767, so the cap
// check is always reached before it could overflow.
constexpr int kMostTurns = 30000;  // TurnNumber is 16-bit
constexpr int kDefaultTurnCap = 5000;
constexpr char kUsage[] =
    "usage: zarvania-selfplay --games N --seed S --rules normal|real|conquered [--generals K] [--turn-cap T]";

// Status messages go nowhere, so a headless game writes nothing but the per-game lines of
// RunSelfPlay.
class SilentLog : public StatusLog {
public:
    void LogStatus(const std::string&, const std::string&) override {}
};

// Every seam a headless game touches, installed for one game and put back.
class HeadlessSeams {
public:
    // Each fake is configured first and only then installed. The seams are handed the addresses of
    // these members, so the object must live as long as the game; PlaySelfPlayGame keeps it on its
    // stack for the whole game.
    HeadlessSeams() {
        Pacer_.Records = false;
        Pacer_.WholeWaits = true;
        View_.KeepsHistory = false;
        Continent_.KeepsHistory = false;
        Link_.IsConnected = false;
        InstallPacer(&Pacer_);
        InstallWorldMapView(&View_);
        InstallContinentMapView(&Continent_);
        InstallStatusLog(&Log_);
        InstallGameLink(&Link_);
    }
    // Clears every seam so none keeps the address of a member that is about to be destroyed.
    ~HeadlessSeams() {
        InstallPacer(nullptr);
        InstallWorldMapView(nullptr);
        InstallContinentMapView(nullptr);
        InstallStatusLog(nullptr);
        InstallGameLink(nullptr);
    }
    // A copy would not install anything, yet its destructor would clear the seams the original
    // installed.
    HeadlessSeams(const HeadlessSeams&) = delete;
    HeadlessSeams& operator=(const HeadlessSeams&) = delete;

private:
    InstantPacer Pacer_;
    RecordingWorldMapView View_;
    RecordingContinentMapView Continent_;
    SilentLog Log_;
    FakeGameLink Link_;
};

}  // namespace

// Every seat 1..MaxGenerals is marked out first, so seats left in play by an earlier game in the
// same process do not survive. Seats 1..generals then become computer generals whose ideology,
// photo and flag all equal the seat number. With generals 3, for example, seats 1 to 3 play and
// the rest stay out. The rule flags use -1 for on and 0 for off. Turn, current player and winner
// are zeroed after SetUpNewWorld, so no turn has begun when this returns.
void DealSelfPlayGame(SelfPlayRules rules, int generals) {
    for (int s = 1; s <= MaxGenerals; ++s) Players[s].Status = PlayerOut;
    for (int s = 1; s <= generals; ++s) {
        Player& general = Players[s];
        general.Status = PlayerInPlay;
        general.Name = DefaultGeneralNames[s];
        general.Kind = PlayerKindComputer;
        general.Ideology = static_cast<std::int16_t>(s);
        general.Photo = static_cast<std::int16_t>(s);
        general.Flag = static_cast<std::int16_t>(s);
        general.BaseCountry = 0;
        GeneralNames[s] = general.Name;
    }
    AllowAirSea = 0;
    AllowSurrenders = -1;
    AllowLongTransfers = -1;
    Difficulty = 1;
    RevolutionMode = 0;
    RealWorldMode = rules == SelfPlayRules::RealWorld ? -1 : 0;
    AllConquered = rules == SelfPlayRules::Conquered ? -1 : 0;
    SetUpNewWorld();
    CurrentPlayer = 0;
    TurnNumber = 0;
    Winner = 0;
    GameRunning = -1;
}

namespace {

// Turns off the internet mode, sound and music, and clears pending surrenders, deposals and new
// armies, so one game does not inherit these from the game played before it in the same process.
void ResetGameState() {
    InternetMode = 0;
    BlitzOn = -1;
    SoundOff = 1;
    MusicEffectsOff = 1;
    MusicScoreOff = 1;
    AppClosing = false;
    SurrenderPending = 0;
    SurrenderFrom = 0;
    SurrenderTo = 0;
    DeposePending = 0;
    NewArmies = 0;
    // A fresh program: each game depends on its seed alone.
    AttackRepeatCount = 0;
}

// The whole text must be one base-10 integer within [low, high]. Empty text, a leading sign or
// space, trailing characters ("12x" stops at 'x'), overflow or an out-of-range value all return
// false and leave `value` untouched.
bool ParseNumber(std::string_view text, long long low, long long high, long long& value) {
    long long parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc{} || end != text.data() + text.size() || parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

// Formats with two decimals, e.g. 3.14159 becomes "3.14".
std::string Fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

// Returns the first broken rule it finds, checking countries in order and then generals, or ""
// when every rule holds. Owners are range-checked before Players is indexed with them; owner 0 (no
// owner) skips the in-play check.
std::string CheckGameInvariants() {
    const int countries = LoadedCountries();
    for (int c = 1; c <= countries; ++c) {
        const CountryState& state = Countries[c];
        if (state.Armies < 0 || state.Armies > 99)
            return "armies of country " + std::to_string(c) + " are " + std::to_string(state.Armies);
        if (state.Owner < 0 || state.Owner > MaxGenerals)
            return "owner of country " + std::to_string(c) + " is " + std::to_string(state.Owner);
        if (state.Owner > 0 && Players[state.Owner].Status != PlayerInPlay)
            return "country " + std::to_string(c) + " is held by general " + std::to_string(state.Owner) +
                   ", who is out";
    }
    for (int g = 1; g <= MaxGenerals; ++g) {
        if (ComputerStage[g] < 0 || ComputerStage[g] > countries)
            return "stage of general " + std::to_string(g) + " is " + std::to_string(ComputerStage[g]);
        if (ComputerBase[g] < 0 || ComputerBase[g] > countries)
            return "base of general " + std::to_string(g) + " is " + std::to_string(ComputerBase[g]);
    }
    return "";
}

// The seams are installed before the world loads, so the load also runs headless. A failed load
// returns at once with only Fault set. The clock starts after the load, so Milliseconds covers the
// deal and the play only.
SelfPlayGame PlaySelfPlayGame(SelfPlayRules rules, int generals, std::uint64_t seed, int turnCap) {
    SelfPlayGame game;
    HeadlessSeams seams;
    ResetGameState();
    const WorldDataResult loaded = InitWorldData();
    if (!loaded.Ok) {
        game.Fault = loaded.Message;
        return game;
    }
    // Out-of-range inputs are pulled in rather than rejected: generals 0 becomes 1, and a turn cap
    // of 40000 becomes 30000.
    generals = std::clamp(generals, 1, static_cast<int>(MaxGenerals));
    turnCap = std::clamp(turnCap, 1, kMostTurns);
    SeedRandomForTest(seed);

    const auto start = std::chrono::steady_clock::now();
    DealSelfPlayGame(rules, generals);
    // The invariant check comes before the win check, so a winning turn that broke a table is
    // reported as a fault and Winner stays 0. Any result other than a win or a played computer
    // turn is a fault. The cap is tested last, so a win on the capping turn still counts as a win.
    for (;;) {
        const PassResult result = PlayNextTurn();
        game.Turns = TurnNumber;
        const std::string broken = CheckGameInvariants();
        if (!broken.empty()) {
            game.Fault = "turn " + std::to_string(TurnNumber) + ": " + broken;
            break;
        }
        if (result == PassResult::GameWon) {
            game.Winner = Winner;
            break;
        }
        if (result != PassResult::ComputerTurnPlayed) {
            game.Fault = "turn " + std::to_string(TurnNumber) + ": the pass loop stopped without a winner";
            break;
        }
        if (TurnNumber >= turnCap) {
            game.Fault = "turn " + std::to_string(TurnNumber) + ": the turn cap was reached without a winner";
            break;
        }
    }
    game.Milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Runs only after play. Reseeding from the system keeps later play in the process off the test
    // seed.
    GameRunning = 0;
    SeedRandomFromSystem();
    return game;
}

// Options come in name/value pairs. --games, --seed and --rules are required; --generals defaults
// to 8 and the turn cap to 5000. Every game is played even after one faults; any fault makes the
// status 1, while any argument error prints the usage and returns 2 before a game is played.
int RunSelfPlay(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    // -1 marks "not given" for games and seed, since their accepted ranges start at 1 and 0.
    long long games = -1, seed = -1, generals = 8, turnCap = kDefaultTurnCap;
    SelfPlayRules rules = SelfPlayRules::Normal;
    bool rulesGiven = false;
    const auto bad = [&](const std::string& why) {
        err << "zarvania-selfplay: " << why << "\n" << kUsage << "\n";
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        // A name without a value fails here before it is looked up, so even an unknown last name
        // is reported as a missing value.
        if (i + 1 >= argc) return bad("missing value for " + std::string(name));
        const std::string_view value = argv[++i];
        bool ok = true;
        if (name == "--games") {
            ok = ParseNumber(value, 1, 100000, games);
        } else if (name == "--seed") {
            // The seed is read as a signed number and cast to unsigned later; game offsets are
            // added in unsigned arithmetic, which wraps rather than overflows.
            ok = ParseNumber(value, 0, INT64_MAX, seed);
        } else if (name == "--generals") {
            ok = ParseNumber(value, 2, MaxGenerals, generals);
        } else if (name == "--turn-cap") {
            ok = ParseNumber(value, 1, kMostTurns, turnCap);
        } else if (name == "--rules") {
            rulesGiven = true;
            if (value == "normal") {
                rules = SelfPlayRules::Normal;
            } else if (value == "real") {
                rules = SelfPlayRules::RealWorld;
            } else if (value == "conquered") {
                rules = SelfPlayRules::Conquered;
            } else {
                ok = false;
            }
        } else {
            return bad("unknown argument " + std::string(name));
        }
        if (!ok) return bad("bad value for " + std::string(name) + ": " + std::string(value));
    }
    if (games < 0 || seed < 0 || !rulesGiven) return bad("--games, --seed and --rules are required");

    std::vector<double> times;
    int won = 0, maxTurns = 0, status = 0;
    for (long long i = 1; i <= games; ++i) {
        // Game i uses seed + i - 1: with --seed 10 --games 3 the seeds are 10, 11 and 12.
        const std::uint64_t gameSeed = static_cast<std::uint64_t>(seed) + static_cast<std::uint64_t>(i - 1);
        const SelfPlayGame game = PlaySelfPlayGame(rules, static_cast<int>(generals), gameSeed, static_cast<int>(turnCap));
        out << "game " << i << " seed " << gameSeed << " winner " << game.Winner << " turns " << game.Turns << " ms "
            << Fixed(game.Milliseconds) << "\n";
        if (!game.Fault.empty()) {
            err << "game " << i << " " << game.Fault << "\n";
            status = 1;
        }
        if (game.Winner > 0) ++won;
        // Faulted and unfinished games count toward the longest game too.
        maxTurns = std::max<int>(maxTurns, game.Turns);
        times.push_back(game.Milliseconds);
    }
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    // times is never empty, because games is at least 1. For example, [5,7,9] gives 7 and
    // [5,7,9,11] gives (7+9)/2 = 8.
    const double median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2.0;
    out << "games " << games << " won " << won << " median_ms " << Fixed(median) << " max_turns " << maxTurns << "\n";
    return status;
}
