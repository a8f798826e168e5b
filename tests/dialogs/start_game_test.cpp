/*
 * Checks that starting a game from a setup turns each ticked slot into a general in play, in slot
 * order, and rebuilds the player and country tables from scratch. Each test edits the fixture's
 * default setup and calls StartNewGame. Some then call BeginLocalGame to see who gets the first
 * turn and how the screen is left. A refused setup must leave every table, the option globals and
 * the preferences file untouched, while a preferences file that cannot be written does not stop
 * the game.
 */
#include "dialogs/start_game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dialogs/game_setup_edits.h"
#include "rules/game_fixture.h"

namespace {

namespace fs = std::filesystem;

class StartGame : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        GameRunning = 0;
        // 7 is neither 0 nor -1, the values StartNewGame is expected to write, so a global it
        // never touched stays recognisable.
        AllowAirSea = AllowSurrenders = AllowLongTransfers = 7;
    }
    void TearDown() override {
        // Clears any local pass hook a test installed, so the next test's BeginLocalGame runs
        // without it.
        SetLocalPassHook({});
        GameRunning = 0;
        GameFixture::TearDown();
    }

    // Read in binary so the file's CRLF line endings survive for the byte comparison with
    // FormatGameSetup.
    std::string Preferences(bool internet) const {
        std::ifstream in(PreferencesFilePath(internet), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The offline default setup; each test changes its slots on this copy before starting.
    GameSetup Setup = DefaultGameSetup(false);
};

}  // namespace

TEST_F(StartGame, EightTickedSlotsGiveEightGeneralsWithTheirSlotValues) {
    for (int k = 0; k < SetupSlots; ++k) {
        SlotSetup& slot = Setup.Slots[k];
        slot.Ticked = true;
        // Slot k becomes general k+1, and ideology, flag and photo come out one above the slot
        // values: slot 0's ideology 2 and flag 30 become 3 and 31 on general 1.
        slot.Ideology = (k + 2) % 8;
        slot.Flag = 30 + k;
        slot.Photo = 7 - k;
        slot.Name = "General " + std::to_string(k);
        // Even slots are human, so odd generals are "h": general 1 (slot 0) is human and general 2
        // (slot 1) is computer.
        slot.Type = k % 2 ? TypeComputer : TypeHuman;
        slot.Base = "Country " + std::to_string(100 + k);
    }
    ASSERT_TRUE(StartNewGame(Setup, false));
    for (int g = 1; g <= 8; ++g) {
        SCOPED_TRACE(g);
        const Player& general = Players[g];
        EXPECT_EQ(general.Status, PlayerInPlay);
        EXPECT_EQ(general.Name.Trimmed(), "General " + std::to_string(g - 1));
        EXPECT_EQ(general.Ideology, (g + 1) % 8 + 1);
        EXPECT_EQ(general.Flag, 30 + g);
        EXPECT_EQ(general.Photo, 9 - g);
        EXPECT_EQ(general.Kind.Text(), g % 2 ? "h" : "c");
        // The base text "Country 100+k" names country 99+g itself, with no shift.
        EXPECT_EQ(general.BaseCountry, 99 + g);
        EXPECT_EQ(Countries[99 + g].Owner, g) << "dealt on his base";
        EXPECT_EQ(Countries[99 + g].Armies, 56);
    }
    // StartNewGame hands no turn over by itself; the view stays busy until BeginLocalGame runs.
    EXPECT_EQ(CurrentPlayer, 0);
    EXPECT_EQ(PlayerCount, 8);
    EXPECT_TRUE(View.Busy);
    EXPECT_EQ(Preferences(false), FormatGameSetup(Setup));
}

TEST_F(StartGame, SlotsFiveAndSevenGiveGeneralFiveTheFirstTurn) {
    Setup.Slots[0].Ticked = Setup.Slots[1].Ticked = false;
    Setup.Slots[4].Ticked = Setup.Slots[6].Ticked = true;
    Setup.Slots[4].Type = TypeHuman;
    // Casualties left on general 1 must be wiped, since the table is rebuilt rather than merged.
    Players[1].Casualties = 99;  // left from an earlier game
    ASSERT_TRUE(StartNewGame(Setup, false));
    // With only slots 4 and 6 ticked, generals 5 and 7 play, and every other entry is reset, even
    // those that had no part in this game.
    for (int g : {1, 2, 3, 4, 6, 8}) {
        EXPECT_EQ(Players[g].Status, PlayerOut) << g;
        EXPECT_EQ(Players[g].Name.Trimmed(), "") << "the table is made afresh";
    }
    EXPECT_EQ(Players[1].Casualties, 0);
    BeginLocalGame();
    // Slot 4 was made human, so general 5's turn starts at once and the screen waits on his
    // turn-start panel.
    EXPECT_EQ(CurrentPlayer, 5);
    EXPECT_EQ(TurnNumber, 1) << "counted from the first hand-over";
    EXPECT_EQ(GameRunning, -1);
    EXPECT_EQ(View.MainButtonState, 3);
    EXPECT_FALSE(View.MainMenusEnabled);
    EXPECT_FALSE(View.ContinentsEnabled);
    EXPECT_FALSE(View.LabelStatusBottomVisible);
    EXPECT_GE(View.WorldMapRedraws, 1);
    EXPECT_TRUE(View.ComLocalTurnVisible) << "the human's turn-start panel waits for him";
    EXPECT_FALSE(View.Busy);
}

TEST_F(StartGame, RefusedSetUpsDealNothingAndSayWhy) {
    const struct {
        std::vector<int> Ticked;
        std::vector<std::pair<int, const char*>> Bases;
        const char* Words;
    } cases[] = {
        {{}, {}, "No player is ticked"},
        {{3}, {}, "Only one player is ticked"},
        {{0, 2, 5}, {{2, "Country 40"}, {5, "Country 40"}}, "Player 3 and Player 6 both start from Country 40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Words);
        GameSetup setup = DefaultGameSetup(false);
        // Every slot is unticked first, so only the case's own list counts.
        for (SlotSetup& slot : setup.Slots) slot.Ticked = false;
        for (int k : c.Ticked) setup.Slots[k].Ticked = true;
        // In the third case slots 2 and 5, named Player 3 and Player 6 in the message, share one
        // base.
        for (const auto& [k, base] : c.Bases) setup.Slots[k].Base = base;
        // The refusal is matched by substring, and its full text is printed on failure.
        EXPECT_NE(StartGameRefusal(setup).find(c.Words), std::string::npos) << StartGameRefusal(setup);
        // Snapshots taken before the refused start; equality afterwards shows that nothing was
        // dealt.
        const auto countries = Countries;
        const auto players = Players;
        EXPECT_FALSE(StartNewGame(setup, false));
        EXPECT_EQ(Countries, countries);
        EXPECT_EQ(Players, players);
        EXPECT_EQ(AllowAirSea, 7);
        EXPECT_FALSE(fs::exists(PreferencesFilePath(false)));
    }
    // The same base on an unticked slot, or twice random, is no conflict.
    Setup.Slots[0].Base = Setup.Slots[3].Base = "Country 40";
    EXPECT_EQ(StartGameRefusal(Setup), "");
}

TEST_F(StartGame, RecordsTakeTheSlotTextAsTheGameUsesIt) {
    Setup.Slots[0].Name = "Abcdefghijklmnopqrstuvwxy";  // 25 characters
    // The unrecognised type "computer" is taken as human, and the unknown base "Atlantis" as none,
    // so a random base is drawn for general 2.
    Setup.Slots[1].Type = "computer";
    Setup.Slots[1].Base = "Atlantis";
    ASSERT_TRUE(StartNewGame(Setup, false));
    // The game keeps only the first 18 characters of the name, both in the player table and in
    // GeneralNames.
    EXPECT_EQ(Players[1].Name.Text(), "Abcdefghijklmnopqr");
    EXPECT_EQ(GeneralNames[1].Text(), "Abcdefghijklmnopqr");
    EXPECT_NE(Preferences(false).find("Abcdefghijklmnopqrstuvwxy\r\n"), std::string::npos) << "the file keeps it whole";
    EXPECT_EQ(Players[2].Kind.Text(), "h");
    EXPECT_EQ(Players[2].BaseCountry, 0);
    int bases = 0;
    for (int k = 1; k <= MaxCountries; ++k) bases += Countries[k].Owner == 2 ? 1 : 0;
    EXPECT_EQ(bases, 1) << "a random base was drawn";
    // Options map to 0 for off and -1 for on: air-sea is off and surrenders and long transfers are
    // on in the default setup.
    EXPECT_EQ(AllowAirSea, 0);
    EXPECT_EQ(AllowSurrenders, -1);
    EXPECT_EQ(AllowLongTransfers, -1);

    // A second start on the same fixture overwrites the option globals and the difficulty.
    Setup.AllowAirSea = true;
    Setup.Difficulty = 2;
    ASSERT_TRUE(StartNewGame(Setup, false));
    EXPECT_EQ(AllowAirSea, -1);
    EXPECT_EQ(Difficulty, 2);
}

TEST_F(StartGame, APreferencesFileThatCannotBeWrittenDoesNotStopTheGame) {
    // A directory at the preferences path makes the file unwritable, yet general 1 is still dealt
    // his one base country.
    fs::create_directories(fs::path(PreferencesFilePath(false)) / "inside");
    ASSERT_TRUE(StartNewGame(Setup, false));
    EXPECT_EQ(Players[1].Status, PlayerInPlay);
    EXPECT_EQ(CountriesOf(1), 1);
    EXPECT_TRUE(fs::is_directory(PreferencesFilePath(false)));
}

TEST_F(StartGame, AComputerFirstGeneralPlaysThroughTheLocalPass) {
    Setup.Slots[0].Ticked = false;
    Setup.Slots[2].Ticked = true;  // slot 2 (computer) comes first, slot 3 next
    Setup.Slots[2].Type = TypeHuman;
    ASSERT_TRUE(StartNewGame(Setup, false));
    int passes = 0;
    std::int16_t playerAtPass = -1;
    // The hook records who was current when it was called, then moves the turn twice itself.
    SetLocalPassHook([&] {
        ++passes;
        playerAtPass = CurrentPlayer;
        EXPECT_EQ(View.MainButtonState, 3) << "the screen already waits";
        NextPlayer();  // what the pass begins with
        NextPlayer();  // his turn played, the human's begins
    });
    BeginLocalGame();
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(playerAtPass, 0) << "the pass hands over the first turn itself";
    // Starting from player 0, the first NextPlayer gives computer general 2 turn 1, and the second
    // gives human general 3 turn 2.
    EXPECT_EQ(CurrentPlayer, 3);
    EXPECT_EQ(TurnNumber, 2);

    // A human first general only gets his turn.
    Setup.Slots[0].Ticked = true;
    // With slot 0 ticked again, general 1 leads, so the hook is not called and passes stays 1.
    ASSERT_TRUE(StartNewGame(Setup, false));
    BeginLocalGame();
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(CurrentPlayer, 1);
    EXPECT_EQ(TurnNumber, 1);
}

TEST_F(StartGame, WithoutAPassTheComputerFirstGeneralStillGetsTheTurn) {
    Setup.Slots[0].Ticked = false;
    Setup.Slots[2].Ticked = true;
    ASSERT_TRUE(StartNewGame(Setup, false));
    BeginLocalGame();
    // With no hook installed, BeginLocalGame still makes general 2 current, on turn 1.
    EXPECT_EQ(CurrentPlayer, 2);
    EXPECT_EQ(TurnNumber, 1);
}

TEST_F(StartGame, InternetPlayWritesItsOwnPreferencesAndHandsOverNoTurn) {
    InternetMode = 1;
    GameSetup online = DefaultGameSetup(true);
    online.Slots[3].Ticked = true;
    // 42 must be reset to 0 by the deal; since no turn is handed over, GameRunning stays 0.
    TurnNumber = 42;
    GameRunning = 0;
    ASSERT_TRUE(StartNewGame(online, true));
    for (int g : {1, 2, 4}) EXPECT_EQ(Players[g].Kind.Text(), "h") << g;
    EXPECT_EQ(CurrentPlayer, 0);
    EXPECT_EQ(TurnNumber, 0) << "as the deal left it";
    EXPECT_EQ(GameRunning, 0);
    // Only the internet preferences file is written, and the offline one is left absent.
    EXPECT_EQ(Preferences(true), FormatGameSetup(online));
    EXPECT_FALSE(fs::exists(PreferencesFilePath(false)));
    InternetMode = 0;
}
