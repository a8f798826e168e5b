/*
 * Plays whole games between computer generals through PlaySelfPlayGame and the RunSelfPlay command
 * line, then checks the board tables those games leave in the shared global state. Before each
 * test the SelfPlay fixture copies the generated world into a temporary program folder, and
 * afterwards it clears the global counts and mode flags a game sets. The recorded games pin the
 * winner, the turn count and a fingerprint of the final tables for fixed seeds. The invariant test
 * writes the globals directly and expects CheckGameInvariants to name each rule it breaks.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "computer/self_play.h"
#include "rules/fixture_world.h"
#include "rules/game_state.h"
#include "rules/world_tables.h"

namespace {

// The committed generated world in a program folder of its own.
class SelfPlay : public ::testing::Test {
protected:
    // Folder is a member, so it already exists when SetUp runs and its path can receive the world.
    void SetUp() override {
        CopyGeneratedWorld(Folder.Path());
    }
    // These globals outlive the fixture; clearing them stops one test's game mode or country count
    // from leaking into the next, including the fixtureless invariant test.
    void TearDown() override {
        CountryCount = 0;
        ContinentCount = 0;
        RealWorldMode = 0;
        AllConquered = 0;
    }

    // Prepends the program name as argv[0], the way main would receive it, and captures both
    // streams so tests can compare whole outputs.
    static int Run(const std::vector<const char*>& arguments, std::string& out, std::string& err) {
        std::vector<const char*> argv{"zarvania-selfplay"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::ostringstream o, e;
        const int status = RunSelfPlay(static_cast<int>(argv.size()), argv.data(), o, e);
        out = o.str();
        err = e.str();
        return status;
    }

    TemporaryProgramFolder Folder;
};

TEST_F(SelfPlay, GamesOfEachRuleSetAndSizeEndWithAWinnerAndSoundTables) {
    const struct {
        SelfPlayRules Rules;
        int Generals;
        std::uint64_t Seed;
    } games[] = {
        {SelfPlayRules::Normal, 8, 1},    {SelfPlayRules::Conquered, 8, 1}, {SelfPlayRules::RealWorld, 8, 2},
        {SelfPlayRules::Normal, 2, 1},    {SelfPlayRules::Normal, 5, 1},
        // Real World games that once ended in a standoff of full borders.
        {SelfPlayRules::RealWorld, 8, 7}, {SelfPlayRules::RealWorld, 2, 24},
        // Games in which two generals once traded a border country for ever:
        // Morocco in Normal Mode, a few Real World borders of two rich ones.
        {SelfPlayRules::Normal, 8, 271828540}, {SelfPlayRules::RealWorld, 8, 5552616},
    };
    // Each game is capped at 5000 turns; it must end with no fault and a winner numbered from 1 to
    // the number of generals.
    for (const auto& g : games) {
        const SelfPlayGame game = PlaySelfPlayGame(g.Rules, g.Generals, g.Seed, 5000);
        EXPECT_EQ(game.Fault, "") << g.Generals << "/" << g.Seed;
        EXPECT_GE(game.Winner, 1);
        EXPECT_LE(game.Winner, g.Generals);
        EXPECT_GT(game.Turns, 0);
        // The winner holds every country that anybody holds.
        for (int c = 1; c <= CountryCount; ++c) {
            // Owner 0 means nobody holds the country, so only held countries must belong to the
            // winner.
            if (Countries[c].Owner != 0) {
                EXPECT_EQ(Countries[c].Owner, game.Winner) << c;
            }
        }
    }
}

TEST_F(SelfPlay, TheSameSeedPlaysTheSameGame) {
    const SelfPlayGame first = PlaySelfPlayGame(SelfPlayRules::Normal, 4, 7, 5000);
    // Copies of the whole tables are taken after the first game so the second game's tables can be
    // compared field for field; equality shows the rules, generals and seed alone decide the game.
    const auto countries = Countries;
    const auto players = Players;
    const SelfPlayGame second = PlaySelfPlayGame(SelfPlayRules::Normal, 4, 7, 5000);
    EXPECT_EQ(first.Winner, second.Winner);
    EXPECT_EQ(first.Turns, second.Turns);
    EXPECT_EQ(countries, Countries);
    EXPECT_EQ(players, Players);
}

// What a game left behind: every country's owner and armies and every
// general's status and recruited count, folded into one number.
std::uint64_t FinalTablesFingerprint() {
    // FNV-1a over 64 bits: each value is split into 8 bytes, lowest first, and each byte is XORed
    // in and then multiplied by the prime.
    std::uint64_t hash = 14695981039346656037ull;
    const auto fold = [&hash](long long value) {
        for (int i = 0; i < 8; ++i) {
            hash ^= static_cast<std::uint64_t>(value >> (8 * i)) & 0xFF;
            hash *= 1099511628211ull;
        }
    };
    // The fold order is countries 1..CountryCount, then generals 1..MaxGenerals; changing the
    // order or the fields folded changes every recorded Tables value.
    for (int c = 1; c <= CountryCount; ++c) {
        fold(Countries[c].Owner);
        fold(Countries[c].Armies);
    }
    for (int g = 1; g <= MaxGenerals; ++g) {
        fold(Players[g].Status);
        fold(Players[g].Recruited);
    }
    return hash;
}

// Normal and All Conquered games as they were played when these were
// recorded: a change in how the computer generals play these modes, or in
// anything their games depend on, shows here.
TEST_F(SelfPlay, NormalAndAllConqueredGamesPlayAsRecorded) {
    const struct {
        SelfPlayRules Rules;
        int Generals;
        std::uint64_t Seed;
        int Winner;
        int Turns;
        std::uint64_t Tables;
    } recorded[] = {
        {SelfPlayRules::Normal, 8, 1, 6, 235, 748865283614808192ull},
        {SelfPlayRules::Normal, 8, 2, 3, 187, 15195548925850137417ull},
        {SelfPlayRules::Normal, 8, 3, 5, 196, 13672826157381448649ull},
        {SelfPlayRules::Normal, 8, 4, 2, 175, 18321429734364215962ull},
        {SelfPlayRules::Normal, 2, 1, 2, 70, 10456078989018891589ull},
        {SelfPlayRules::Normal, 3, 5, 1, 83, 6248802397426358399ull},
        {SelfPlayRules::Normal, 5, 9, 3, 289, 4340541677937057295ull},
        {SelfPlayRules::Conquered, 8, 1, 2, 138, 7902752727517759002ull},
        {SelfPlayRules::Conquered, 8, 2, 5, 174, 14177091738238919386ull},
        {SelfPlayRules::Conquered, 8, 3, 1, 158, 14672495832509444664ull},
        {SelfPlayRules::Conquered, 3, 4, 1, 61, 1573296347867357596ull},
        {SelfPlayRules::Conquered, 5, 6, 3, 98, 214516996542730760ull},
    };
    for (const auto& r : recorded) {
        const SelfPlayGame game = PlaySelfPlayGame(r.Rules, r.Generals, r.Seed, 5000);
        const std::string which = (r.Rules == SelfPlayRules::Normal ? "normal " : "conquered ") +
                                  std::to_string(r.Generals) + " generals, seed " + std::to_string(r.Seed);
        EXPECT_EQ(game.Fault, "") << which;
        EXPECT_EQ(game.Winner, r.Winner) << which;
        EXPECT_EQ(game.Turns, r.Turns) << which;
        // All three must match: a different game could still share the same winner and turn count,
        // but not the same table fingerprint.
        EXPECT_EQ(FinalTablesFingerprint(), r.Tables) << which;
    }
}

TEST_F(SelfPlay, TheCommandLinePrintsAGameLineAndASummary) {
    std::string out, err;
    // Game i is reported with seed 2 + i, so with --seed 3 the two games use seeds 3 and 4.
    EXPECT_EQ(Run({"--games", "2", "--seed", "3", "--rules", "normal", "--generals", "3"}, out, err), 0);
    EXPECT_EQ(err, "");
    std::istringstream lines(out);
    std::string line;
    std::vector<std::string> words;
    for (int i = 1; i <= 2; ++i) {
        ASSERT_TRUE(std::getline(lines, line));
        // rfind with position 0 returns 0 only when the line begins with the expected prefix.
        EXPECT_EQ(line.rfind("game " + std::to_string(i) + " seed " + std::to_string(2 + i) + " winner ", 0), 0u) << line;
        EXPECT_NE(line.find(" turns "), std::string::npos);
        EXPECT_NE(line.find(" ms "), std::string::npos);
    }
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line.rfind("games 2 won 2 median_ms ", 0), 0u) << line;
    EXPECT_NE(line.find(" max_turns "), std::string::npos);
}

TEST_F(SelfPlay, AGameCutOffByTheCapFailsNamingTheGameAndTurn) {
    std::string out, err;
    // A game that reaches the cap without a winner makes the exit status 1, yet the summary is
    // still printed, counting it as not won.
    EXPECT_EQ(Run({"--games", "1", "--seed", "1", "--rules", "conquered", "--turn-cap", "5"}, out, err), 1);
    EXPECT_EQ(err, "game 1 turn 5: the turn cap was reached without a winner\n");
    EXPECT_NE(out.find("games 1 won 0 "), std::string::npos);
}

TEST_F(SelfPlay, ABadArgumentGivesTheUsageAndStatus2) {
    const std::vector<std::vector<const char*>> bad = {
        {},
        {"--games", "1", "--seed", "1"},
        {"--games", "0", "--seed", "1", "--rules", "normal"},
        {"--games", "x", "--seed", "1", "--rules", "normal"},
        {"--games", "1", "--seed", "1", "--rules", "hard"},
        {"--games", "1", "--seed", "1", "--rules", "normal", "--generals", "9"},
        {"--games", "1", "--seed", "1", "--rules", "normal", "--generals", "1"},
        {"--games", "1", "--seed", "1", "--rules", "normal", "--turn-cap", "-3"},
        {"--games", "1", "--seed", "1", "--rules", "normal", "--fast", "1"},
        {"--games", "1", "--seed"},
    };
    // Covers missing options, a game count of 0 or a non-number, unknown rules, 1 or 9 generals, a
    // negative cap, an unknown option and a trailing option with no value: each must give status
    // 2, the usage on err and nothing on out.
    for (const auto& arguments : bad) {
        std::string out, err;
        EXPECT_EQ(Run(arguments, out, err), 2) << arguments.size();
        EXPECT_NE(err.find("usage: zarvania-selfplay --games N --seed S --rules normal|real|conquered"), std::string::npos);
        EXPECT_EQ(out, "");
    }
}

TEST(SelfPlayInvariants, EachBrokenInvariantIsNamed) {
    // All-zero tables pass; each later step breaks one field, checks the message, then restores
    // the field so that only one fault is present at a time.
    CountryCount = MaxCountries;
    Countries.fill({});
    Players.fill({});
    ComputerStage.fill(0);
    ComputerBase.fill(0);
    EXPECT_EQ(CheckGameInvariants(), "");
    Countries[7].Armies = 100;
    EXPECT_EQ(CheckGameInvariants(), "armies of country 7 are 100");
    Countries[7].Armies = 5;
    Countries[7].Owner = 9;
    EXPECT_EQ(CheckGameInvariants(), "owner of country 7 is 9");
    Countries[7].Owner = 3;
    // Owner 3 is in range here, so only the holder's out status is at fault.
    Players[3].Status = PlayerOut;
    EXPECT_EQ(CheckGameInvariants(), "country 7 is held by general 3, who is out");
    Players[3].Status = PlayerInPlay;
    ComputerBase[2] = 206;
    EXPECT_EQ(CheckGameInvariants(), "base of general 2 is 206");
    ComputerBase[2] = 0;
    ComputerStage[4] = -1;
    EXPECT_EQ(CheckGameInvariants(), "stage of general 4 is -1");
    ComputerStage[4] = 0;
    // Clears what this test set, since it has no fixture TearDown to do it.
    Countries.fill({});
    CountryCount = 0;
}

}  // namespace
