/*
 * Drives the game setup edit functions directly on a default offline GameSetup, with no dialog
 * involved. They cover ideology swaps, flags, name checks, photo ticking, type toggling, the full
 * reset, the rule between real-world mode and all-conquered, and the sorted country list. Each
 * test gets a fresh Setup from the fixture.
 */
#include "dialogs/game_setup_edits.h"

#include <gtest/gtest.h>

#include "rules/game_fixture.h"

namespace {

class GameSetupEdits : public GameFixture {
protected:
    GameSetup Setup = DefaultGameSetup(false);
};

}  // namespace

// The swap keeps every ideology held by exactly one slot. The count loop indexes `held` by
// ideology, so ideologies run from 0 to SetupSlots - 1.
TEST_F(GameSetupEdits, ChoosingAnIdeologySwapsItWithTheSlotThatHeldIt) {
    ChooseIdeology(Setup, 2, 5);  // slot 3 takes slot 6's ideology
    EXPECT_EQ(Setup.Slots[2].Ideology, 5);
    EXPECT_EQ(Setup.Slots[5].Ideology, 2);
    ChooseIdeology(Setup, 2, 5);  // its own again: nothing moves
    EXPECT_EQ(Setup.Slots[2].Ideology, 5);
    EXPECT_EQ(Setup.Slots[5].Ideology, 2);
    std::array<int, SetupSlots> held{};
    for (const SlotSetup& slot : Setup.Slots) ++held[slot.Ideology];
    for (int count : held) EXPECT_EQ(count, 1);
    EXPECT_EQ(Setup.Slots[2].Flag, IdeologyFlagBase + 2) << "flags stay";
}

TEST_F(GameSetupEdits, FlagsComeFromACountryOrTheSlotsIdeology) {
    Setup.Slots[3].Ideology = 4;
    ChooseFlag(Setup, 3, 58);
    EXPECT_EQ(Setup.Slots[3].Flag, 58);
    // -1 takes the flag of the slot's ideology, here 209 for ideology 4.
    ChooseFlag(Setup, 3, -1);
    EXPECT_EQ(Setup.Slots[3].Flag, 209);
}

// Names are trimmed first. Fewer than three characters are refused, leaving "Old Name", and the
// two-byte "\xE9\xE9" counts as too short. Blank text gives the default name, and long names are
// kept up to MaxSetupText characters.
TEST_F(GameSetupEdits, NamesAreTrimmedShortOnesRefusedAndBlanksGiveTheDefault) {
    const struct {
        const char* Typed;
        NameChoice Choice;
        const char* Name;
    } cases[] = {{"  Napoleon  ", NameChoice::Taken, "Napoleon"},
                 {"Abc", NameChoice::Taken, "Abc"},
                 {" ab ", NameChoice::Refused, "Old Name"},
                 {"X", NameChoice::Refused, "Old Name"},
                 {"\xE9\xE9", NameChoice::Refused, "Old Name"},
                 {"    ", NameChoice::Default, "Peril L. Port"},
                 {"", NameChoice::Default, "Peril L. Port"},
                 {"A name longer than eighteen characters", NameChoice::Taken,
                  "A name longer than eighteen characters"},
                 {"Jos\xE9 I", NameChoice::Taken, "Jos\xE9 I"}};
    for (const auto& c : cases) {
        Setup.Slots[2].Name = "Old Name";
        EXPECT_EQ(ChooseName(Setup, 2, c.Typed), c.Choice) << c.Typed;
        EXPECT_EQ(Setup.Slots[2].Name, c.Name) << c.Typed;
    }
    EXPECT_EQ(ChooseName(Setup, 2, std::string(100, 'n')), NameChoice::Taken);
    EXPECT_EQ(Setup.Slots[2].Name, std::string(MaxSetupText, 'n')) << "as long as a file's line keeps it";
}

// With the last argument true, the photo moves to the next number no other ticked slot holds. Here
// 4 and 5 are taken, so the slot gets 6. With false, the photo stays as it was.
TEST_F(GameSetupEdits, TickingMovesThePhotoPastThoseOfOtherTickedSlots) {
    Setup.Slots[0].Photo = 4;  // ticked
    Setup.Slots[1].Photo = 5;  // ticked
    Setup.Slots[2].Photo = 4;
    TickSlot(Setup, 2, true, true);
    EXPECT_EQ(Setup.Slots[2].Photo, 6);

    Setup.Slots[3].Photo = 4;
    TickSlot(Setup, 3, true, false);
    EXPECT_EQ(Setup.Slots[3].Photo, 4) << "a file's photo stands";

    Setup.Slots[4].Photo = MaxPhotoNumber;
    Setup.Slots[0].Photo = MaxPhotoNumber;
    TickSlot(Setup, 4, true, true);
    EXPECT_EQ(Setup.Slots[4].Photo, MaxPhotoNumber) << "the last photo ends the search";

    TickSlot(Setup, 4, false, true);
    EXPECT_FALSE(Setup.Slots[4].Ticked);
    EXPECT_EQ(Setup.Slots[4].Photo, MaxPhotoNumber) << "values stay when cleared";
}

TEST_F(GameSetupEdits, APhotoIsInUseOnlyWhileATickedSlotHoldsIt) {
    EXPECT_TRUE(PhotoInUse(Setup, 0));
    EXPECT_TRUE(PhotoInUse(Setup, 1));
    EXPECT_FALSE(PhotoInUse(Setup, 2)) << "slot 3 is not ticked";
    TickSlot(Setup, 2, true, true);
    EXPECT_TRUE(PhotoInUse(Setup, 2));
}

// Slot 0 always stays Human. Other slots switch between Human and Computer, and lowercase
// "computer" turns into "Human". Online, every slot refuses the toggle and stays OrbalPlayer.
TEST_F(GameSetupEdits, TypesToggleExceptSlotOneAndInInternetPlay) {
    EXPECT_FALSE(ToggleType(Setup, 0, false));
    EXPECT_EQ(Setup.Slots[0].Type, "Human");
    EXPECT_TRUE(ToggleType(Setup, 1, false));
    EXPECT_EQ(Setup.Slots[1].Type, "Human");
    EXPECT_TRUE(ToggleType(Setup, 1, false));
    EXPECT_EQ(Setup.Slots[1].Type, "Computer");
    Setup.Slots[2].Type = "computer";
    EXPECT_TRUE(ToggleType(Setup, 2, false));
    EXPECT_EQ(Setup.Slots[2].Type, "Human");

    GameSetup online = DefaultGameSetup(true);
    for (int k = 0; k < SetupSlots; ++k) {
        EXPECT_FALSE(ToggleType(online, k, true));
        EXPECT_EQ(online.Slots[k].Type, "OrbalPlayer");
    }
}

// The offline reset restores the defaults but keeps the tick of the first two slots, Difficulty
// and AllowAirSea. The online reset drops slot 4's tick too.
TEST_F(GameSetupEdits, ResetAllKeepsTheFirstTwoTicksAndTheOptions) {
    for (int k = 0; k < 5; ++k) {
        TickSlot(Setup, k, true, true);
        Setup.Slots[k].Name = "Changed";
        Setup.Slots[k].Base = "Country 7";
        Setup.Slots[k].Photo = 20;
    }
    Setup.Slots[1].Ticked = false;
    ChooseIdeology(Setup, 0, 6);
    Setup.Slots[3].Type = "Human";
    Setup.Difficulty = 2;
    Setup.AllowAirSea = true;
    GameSetup expected = DefaultGameSetup(false);
    expected.Slots[1].Ticked = false;
    expected.Difficulty = 2;
    expected.AllowAirSea = true;
    ResetAll(Setup, false);
    EXPECT_EQ(Setup, expected);

    GameSetup online = DefaultGameSetup(true);
    online.Slots[4].Ticked = true;
    ResetAll(online, true);
    EXPECT_EQ(online, DefaultGameSetup(true));
}

// Turning on real-world mode clears AllConquered and refuses it until the mode is turned off
// again.
TEST_F(GameSetupEdits, RealWorldSimulationRefusesAllConquered) {
    EXPECT_TRUE(SelectAllConquered(Setup, true));
    EXPECT_EQ(Setup.AllConquered, -1);
    SelectRealWorldMode(Setup, true);
    EXPECT_EQ(Setup.RealWorldMode, -1);
    EXPECT_EQ(Setup.AllConquered, 0);
    EXPECT_FALSE(SelectAllConquered(Setup, true));
    EXPECT_EQ(Setup.AllConquered, 0);
    SelectRealWorldMode(Setup, false);
    EXPECT_TRUE(SelectAllConquered(Setup, true));
    EXPECT_EQ(Setup.AllConquered, -1);
}

// The 205 entries are sorted by trimmed name with case ignored. BaseCountryOf needs the exact
// trimmed name or an exact "Country N" form, so "country 59" and the random caption give 0.
TEST_F(GameSetupEdits, CountriesAreListedAlphabeticallyAndFoundByTheirExactName) {
    CountryInfos[7].Name = "  zanzibar ";
    CountryInfos[8].Name = "Aland";
    const std::vector<CountryEntry> entries = SortedCountryEntries();
    ASSERT_EQ(entries.size(), 205u);
    EXPECT_EQ(entries.front().Name, "Aland");
    EXPECT_EQ(entries.front().Index, 7);
    EXPECT_EQ(entries.back().Name, "zanzibar") << "case does not order the list";
    for (std::size_t i = 1; i < entries.size(); ++i) {
        std::string a = entries[i - 1].Name, b = entries[i].Name;
        for (char& c : a) c = static_cast<char>(std::tolower(c));
        for (char& c : b) c = static_cast<char>(std::tolower(c));
        EXPECT_LE(a, b);
    }
    EXPECT_EQ(BaseCountryOf("zanzibar"), 7);
    EXPECT_EQ(BaseCountryOf("Country 59"), 59);
    EXPECT_EQ(BaseCountryOf("country 59"), 0);
    EXPECT_EQ(BaseCountryOf("Atlantis"), 0);
    EXPECT_EQ(BaseCountryOf(RandomCountryCaption), 0);
}
