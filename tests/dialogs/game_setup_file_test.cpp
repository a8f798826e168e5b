/*
 * Checks the set-up file format and its reader from end to end. FormatGameSetup writes 73 CR LF
 * lines: seven per slot for the first 56, then seven option lines, then ten empty ones.
 * SplitSetupLines and ApplySetupLines read text back onto a set-up already shown, and keep its
 * values wherever a line is missing or unusable. LinesOf and Joined convert between text and line
 * vectors so a test can edit single lines; UnusualSetup and RandomSetup supply states to write,
 * and ExpectUsable holds the limits any read result must meet. The last tests go through real
 * files with LoadGameSetupFile, SaveGameSetupFile and PreferencesFilePath.
 */
#include "dialogs/game_setup_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "rules/fixture_world.h"

namespace {

namespace fs = std::filesystem;

}  // namespace

// Readable failures: the set-up as the file would hold it.
void PrintTo(const GameSetup& setup, std::ostream* out) { *out << "\n" << FormatGameSetup(setup); }
// gtest finds these PrintTo overloads when it prints a failed comparison; the slot form joins its
// seven values with bars, in the order the file holds them.
void PrintTo(const SlotSetup& slot, std::ostream* out) {
    *out << slot.Ticked << "|" << slot.Ideology << "|" << slot.Flag << "|" << slot.Photo << "|" << slot.Name << "|"
         << slot.Type << "|" << slot.Base;
}

namespace {

// The lines of a written set-up, without their CR LF.
std::vector<std::string> LinesOf(const std::string& text) {
    // Splits only at CR LF, so a lone CR or LF stays inside a line. Text whose end lacks CR LF
    // fails the test, and its last piece is dropped. For "a\r\nb\r\n", start moves 0, 3, 6 and the
    // result is {"a", "b"}; empty text gives no lines.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
        if (end == std::string::npos) break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    // Every line, the last included, gets its CR LF, so Joined undoes LinesOf, and an empty vector
    // gives empty text, the content of an empty file.
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    // Binary mode writes CR LF bytes untranslated, and trunc replaces any earlier content.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A set-up unlike the defaults in every value, as the dialog can hold it.
GameSetup UnusualSetup() {
    // Starts from the defaults and overwrites every slot value, so a round trip that drops any
    // field shows up.
    GameSetup setup = DefaultGameSetup(false);
    for (int k = 0; k < SetupSlots; ++k) {
        SlotSetup& slot = setup.Slots[k];
        // Ticks every slot except those with k % 3 == 1, so slots 1, 4 and 7 stay unticked.
        slot.Ticked = k % 3 != 1;
        // Rotating by three keeps the ideologies a permutation, which the reader demands; slot 0
        // gets 3 and slot 5 gets 0.
        slot.Ideology = (k + 3) % SetupSlots;
        slot.Flag = 17 * k + 4;
        slot.Photo = 7 - k;
        slot.Name = "General Nr " + std::to_string(k) + " with a long name";
        slot.Type = k % 2 ? TypeHuman : TypeComputer;
        // Only slot 4 takes the random-country caption, so both kinds of base are written.
        slot.Base = k == 4 ? RandomCountryCaption : "Country " + std::to_string(10 + k);
    }
    // The short-file test copies these option values as what the option lines set; RealWorldMode
    // stays at its default.
    setup.Difficulty = 2;
    setup.RevolutionMode = 1;
    setup.AllConquered = -1;
    setup.AllowAirSea = true;
    setup.AllowSurrenders = false;
    setup.AllowLongTransfers = false;
    return setup;
}

GameSetup RandomSetup(std::mt19937& random) {
    // Draws inclusively from lo to hi from one seeded engine, so a failing round can be replayed.
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    GameSetup setup = DefaultGameSetup(pick(0, 1) == 1);
    // A shuffled 0..7 keeps the ideologies a permutation; an independent pick per slot could make
    // the reader reset them and break the round trip.
    std::array<int, SetupSlots> ideologies{0, 1, 2, 3, 4, 5, 6, 7};
    std::shuffle(ideologies.begin(), ideologies.end(), random);
    static const char* const Types[] = {TypeHuman, TypeComputer, TypeOrbalPlayer};
    for (int k = 0; k < SetupSlots; ++k) {
        SlotSetup& slot = setup.Slots[k];
        slot.Ticked = pick(0, 1) == 1;
        slot.Ideology = ideologies[k];
        slot.Flag = pick(0, MaxFlagNumber);
        slot.Photo = pick(0, MaxPhotoNumber);
        slot.Name.clear();
        // Up to 30 printable ASCII characters, space through tilde, none of them a control byte
        // the reader would drop.
        for (int n = pick(0, 30); n > 0; --n) slot.Name.push_back(static_cast<char>(pick(' ', '~')));
        // Each name then ends in a byte above 0x7F, which the reader has to keep as it is.
        slot.Name += "\xE9";  // é, one byte
        slot.Type = Types[pick(0, 2)];
        // Three draws in four give a numbered country from 1 to 205; the fourth gives the
        // random-country caption.
        slot.Base = pick(0, 3) ? "Country " + std::to_string(pick(1, 205)) : RandomCountryCaption;
    }
    setup.Difficulty = static_cast<std::int16_t>(pick(1, 2));
    setup.RevolutionMode = static_cast<std::int16_t>(pick(0, 2));
    setup.RealWorldMode = static_cast<std::int16_t>(-pick(0, 1));
    // With Real World Simulation on, AllConquered is forced to 0, since the reader refuses the two
    // together and would not give back what was written.
    setup.AllConquered = setup.RealWorldMode ? 0 : static_cast<std::int16_t>(-pick(0, 1));
    setup.AllowAirSea = pick(0, 1) == 1;
    setup.AllowSurrenders = pick(0, 1) == 1;
    setup.AllowLongTransfers = pick(0, 1) == 1;
    return setup;
}

// What the reader must never let through, whatever the file held.
void ExpectUsable(const GameSetup& setup) {
    // Marks each ideology index met; a second mark on the same index means the slots hold no
    // permutation.
    std::array<bool, SetupSlots> held{};
    for (const SlotSetup& slot : setup.Slots) {
        // ASSERT rather than EXPECT: an index outside 0..MaxIdeologyIndex would index outside held
        // a few lines below, so the function returns first.
        ASSERT_GE(slot.Ideology, 0);
        ASSERT_LE(slot.Ideology, MaxIdeologyIndex);
        EXPECT_FALSE(held[slot.Ideology]) << "ideologies form a permutation";
        held[slot.Ideology] = true;
        EXPECT_GE(slot.Flag, 0);
        EXPECT_LE(slot.Flag, MaxFlagNumber);
        EXPECT_GE(slot.Photo, 0);
        EXPECT_LE(slot.Photo, MaxPhotoNumber);
        for (const std::string* text : {&slot.Name, &slot.Type, &slot.Base}) {
            EXPECT_LE(text->size(), 2 * MaxSetupText);
            // Bytes are compared as unsigned, so 0x80 and above pass while anything below 0x20, CR
            // and LF included, fails; such bytes could split a text over several file lines.
            for (char c : *text) EXPECT_GE(static_cast<unsigned char>(c), 0x20);
        }
    }
    EXPECT_TRUE(setup.Difficulty == 1 || setup.Difficulty == 2);
    EXPECT_TRUE(setup.RevolutionMode >= 0 && setup.RevolutionMode <= 2);
    EXPECT_TRUE(setup.RealWorldMode == 0 || setup.RealWorldMode == -1);
    EXPECT_TRUE(setup.AllConquered == 0 || setup.AllConquered == -1);
    EXPECT_FALSE(setup.RealWorldMode && setup.AllConquered) << "Real World Simulation refuses All Conquered";
}

}  // namespace

TEST(GameSetupFile, WritesSeventyThreeLinesWithTheDocumentedBlock) {
    GameSetup setup = DefaultGameSetup(false);
    // Swaps ideologies 0 and 2 between slots 1 and 3, which keeps a permutation and makes slot 1's
    // block differ from its defaults.
    setup.Slots[0].Ideology = 2;
    setup.Slots[2].Ideology = 0;
    setup.Slots[0].Flag = 58;
    setup.Slots[0].Photo = 1;
    const std::vector<std::string> lines = LinesOf(FormatGameSetup(setup));
    ASSERT_EQ(lines.size(), 73u);
    // Slot 1's block is the first seven lines: tick, ideology, flag, photo, name, type and base,
    // in that order.
    const std::vector<std::string> block(lines.begin(), lines.begin() + 7);
    EXPECT_EQ(block, (std::vector<std::string>{" 1", "2", "58", "1", "Player 1", "Human", "~ Random Country ~"}));
    // Slot k's block starts at index 7 * (k - 1), so slot 3 starts at 14 and its type line is
    // index 19.
    EXPECT_EQ(lines[7 * 2], " 0") << "slot 3 is not ticked";
    EXPECT_EQ(lines[7 * 2 + 5], "Computer");
    const std::vector<std::string> options(lines.begin() + 56, lines.begin() + 63);
    EXPECT_EQ(options, (std::vector<std::string>{" 1", " 0", " 0", " 0", " 0", "-1", "-1"}));
    for (int n = 63; n < 73; ++n) EXPECT_EQ(lines[n], "") << "line " << n + 1;
}

TEST(GameSetupFile, NumbersReadAsTheirLeadingNumberRoundedHalfToEven) {
    const struct {
        const char* Line;
        std::optional<long> Value;
    } cases[] = {{" 1", 1},   {"-1", -1},      {"  205", 205},  {"2.5", 2},     {"3.5", 4},   {"7abc", 7},
                 {"+3", 3},   {"0.49", 0},     {"", std::nullopt}, {"text", std::nullopt}, {"-", std::nullopt},
                 {" . ", std::nullopt}, {"99999999999999999999999999", 1000000000000L}};
    // Only a leading number counts, so "7abc" gives 7. Halves round to the even neighbour, 2.5 to
    // 2 and 3.5 to 4. Text with no digits gives no value, and an overlong digit string comes back
    // as 1000000000000, as the last case expects.
    for (const auto& c : cases) EXPECT_EQ(ReadSetupNumber(c.Line), c.Value) << "\"" << c.Line << "\"";
}

TEST(GameSetupFile, WritingAndReadingBackReproducesAnyStateLineForLine) {
    // A fixed seed makes all 200 rounds the same on every run; round 0 uses the hand-built
    // UnusualSetup.
    std::mt19937 random(26);
    for (int round = 0; round < 200; ++round) {
        const GameSetup written = round == 0 ? UnusualSetup() : RandomSetup(random);
        const std::string text = FormatGameSetup(written);
        // Reading onto the defaults means any value the reader skipped would show up as a default
        // and fail the comparison.
        GameSetup read = DefaultGameSetup(false);
        ApplySetupLines(SplitSetupLines(text), read);
        ASSERT_EQ(read, written) << "round " << round;
        // Formatting what was read gives the same text byte for byte, so nothing is altered on the
        // way.
        ASSERT_EQ(FormatGameSetup(read), text);
    }
}

TEST(GameSetupFile, ShortFilesKeepWhatTheirMissingLinesWouldHaveSet) {
    const std::vector<std::string> full = LinesOf(FormatGameSetup(UnusualSetup()));
    // Cuts the full file after 0, 1, 20, 56, 63 or 73 lines: nothing, a single line, part of slot
    // 3, all slots, all options, and the whole file.
    for (const std::size_t count : {0u, 1u, 20u, 56u, 63u, 73u}) {
        SCOPED_TRACE(count);
        GameSetup shown = DefaultGameSetup(false);
        shown.AllowSurrenders = false;  // a value shown before the file was read
        const std::vector<std::string> lines(full.begin(), full.begin() + count);
        ApplySetupLines(SplitSetupLines(Joined(lines)), shown);
        GameSetup expected = DefaultGameSetup(false);
        expected.AllowSurrenders = false;
        const GameSetup source = UnusualSetup();
        // Line n sets field n % 7 of slot n / 7; for n = 19 that is slot index 2, field 5, the
        // type.
        for (std::size_t n = 0; n < count && n < 56; ++n) {
            SlotSetup& slot = expected.Slots[n / 7];
            const SlotSetup& from = source.Slots[n / 7];
            switch (n % 7) {
                case 0: slot.Ticked = from.Ticked; break;
                case 1: slot.Ideology = from.Ideology; break;
                case 2: slot.Flag = from.Flag; break;
                case 3: slot.Photo = from.Photo; break;
                case 4: slot.Name = from.Name; break;
                case 5: slot.Type = from.Type; break;
                case 6: slot.Base = from.Base; break;
            }
        }
        // A half-read set of ideologies is no permutation: all go back.
        if (count > 0 && count < 56)
            for (int k = 0; k < SetupSlots; ++k) expected.Slots[k].Ideology = k;
        if (count >= 63) {
            expected.Difficulty = 2;
            expected.RevolutionMode = 1;
            expected.AllConquered = -1;
            expected.AllowAirSea = true;
            expected.AllowSurrenders = false;
            expected.AllowLongTransfers = false;
        }
        EXPECT_EQ(shown, expected);
        ExpectUsable(shown);
    }
}

TEST(GameSetupFile, OptionLinesFollowTheirButtons) {
    const struct {
        int Line;
        const char* Text;
        std::int16_t Difficulty, Revolutions, RealWorld, Conquered;
    } cases[] = {
        {57, " 2", 2, 1, 0, -1},  {57, "7", 1, 1, 0, -1},   {58, " 2", 1, 2, 0, -1}, {58, " 1", 1, 1, 0, -1},
        {58, " 0", 1, 0, 0, -1},  {58, "-4", 1, 2, 0, -1},  {59, "-1", 1, 1, -1, 0}, {60, " 0", 1, 1, 0, 0},
        {58, "none", 1, 1, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Line) + " \"" + c.Text + "\"");
        GameSetup setup = DefaultGameSetup(false);
        // Revolutions 1 and All Conquered -1 differ from what the changed lines set, so each case
        // shows whether its line was taken.
        setup.RevolutionMode = 1;
        setup.AllConquered = -1;
        std::vector<std::string> lines = LinesOf(FormatGameSetup(setup));
        // c.Line counts from 1 like the file, hence the minus one.
        lines[c.Line - 1] = c.Text;
        GameSetup read = setup;
        ApplySetupLines(SplitSetupLines(Joined(lines)), read);
        EXPECT_EQ(read.Difficulty, c.Difficulty);
        EXPECT_EQ(read.RevolutionMode, c.Revolutions);
        EXPECT_EQ(read.RealWorldMode, c.RealWorld);
        EXPECT_EQ(read.AllConquered, c.Conquered);
    }
    // "-1" on lines 59 and 60: Real World Simulation, and All Conquered refused.
    std::vector<std::string> lines = LinesOf(FormatGameSetup(DefaultGameSetup(false)));
    lines[58] = lines[59] = "-1";
    GameSetup read = DefaultGameSetup(false);
    ApplySetupLines(SplitSetupLines(Joined(lines)), read);
    EXPECT_EQ(read.RealWorldMode, -1);
    EXPECT_EQ(read.AllConquered, 0);
}

TEST(GameSetupFile, SlotValuesOutOfRangeOrNotNumbersKeepTheShownValue) {
    const struct {
        int Line;  // within slot 3's block
        const char* Text;
    } cases[] = {{1, "-1"}, {1, " 2"}, {1, "yes"}, {2, "8"},    {2, "-1"}, {2, "Feminist"},
                 {3, "213"}, {3, "-5"}, {3, "x"},   {4, "24"},   {4, "-1"}, {4, "99999999999999999999"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Line) + " \"" + c.Text + "\"");
        GameSetup shown = DefaultGameSetup(false);
        // Slot 3 is ticked and given photo 6, so its lines hold non-default values that a refused
        // line must keep.
        shown.Slots[2].Ticked = true;
        shown.Slots[2].Photo = 6;
        std::vector<std::string> lines = LinesOf(FormatGameSetup(shown));
        // Slot 3's block starts at index 14, and c.Line counts within it from 1.
        lines[14 + c.Line - 1] = c.Text;
        GameSetup read = shown;
        ApplySetupLines(SplitSetupLines(Joined(lines)), read);
        EXPECT_EQ(read, shown);
        ExpectUsable(read);
    }
}

TEST(GameSetupFile, IdeologiesThatAreNoPermutationGoBackToTheSlotsOwn) {
    GameSetup setup = DefaultGameSetup(false);
    // Swapping two slots' ideologies is still a permutation, so it is read as written.
    std::swap(setup.Slots[0].Ideology, setup.Slots[5].Ideology);
    std::vector<std::string> lines = LinesOf(FormatGameSetup(setup));
    GameSetup read = DefaultGameSetup(false);
    ApplySetupLines(SplitSetupLines(Joined(lines)), read);
    EXPECT_EQ(read.Slots[0].Ideology, 5) << "a permutation is kept";

    lines[7 * 3 + 1] = "5";  // slot 4 also holds ideology index 5
    read = DefaultGameSetup(false);
    ApplySetupLines(SplitSetupLines(Joined(lines)), read);
    // A duplicate puts every slot back to ideology k, its own index, rather than choosing which of
    // the two to keep.
    for (int k = 0; k < SetupSlots; ++k) EXPECT_EQ(read.Slots[k].Ideology, k);
    EXPECT_EQ(read.Slots[3].Flag, setup.Slots[3].Flag) << "only the ideologies fall back";
}

TEST(GameSetupFile, HostileTextIsBoundedAndKeepsTheFileAtSeventyThreeLines) {
    std::vector<std::string> lines = LinesOf(FormatGameSetup(DefaultGameSetup(false)));
    lines[4] = std::string(5000, 'N');  // slot 1's name
    lines[5] = "Hu\x01man\tX";  // control characters in slot 1's type
    lines[6] = "Base\rSplit";  // a lone CR in slot 1's base
    GameSetup read = DefaultGameSetup(false);
    ApplySetupLines(SplitSetupLines(Joined(lines)), read);
    EXPECT_EQ(read.Slots[0].Name, std::string(MaxSetupText, 'N'));
    // Control bytes are removed, not replaced, so the type closes up to "HumanX".
    EXPECT_EQ(read.Slots[0].Type, "HumanX");
    // The lone CR did not end the line, since the base kept "Split"; it is then dropped like any
    // other control byte.
    EXPECT_EQ(read.Slots[0].Base, "BaseSplit");
    EXPECT_EQ(LinesOf(FormatGameSetup(read)).size(), 73u);

    read.Slots[1].Name = "Two\r\nLines";
    EXPECT_EQ(LinesOf(FormatGameSetup(read)).size(), 73u) << "a name never adds a line";

    std::mt19937 random(2026);
    for (int round = 0; round < 300; ++round) {
        // Each fuzz round has up to 3000 bytes: three in ten are line feeds, three in ten are the
        // digits 3, 4 or 5, and the rest are any byte from the engine.
        std::string bytes(std::uniform_int_distribution<int>(0, 3000)(random), '\0');
        for (char& b : bytes) {
            const int pick = std::uniform_int_distribution<int>(0, 9)(random);
            b = pick < 3 ? '\n' : pick < 6 ? static_cast<char>('0' + pick) : static_cast<char>(random());
        }
        GameSetup fuzzed = DefaultGameSetup(false);
        // No input may yield a set-up outside the limits, or one that formats to anything other
        // than 73 lines.
        ApplySetupLines(SplitSetupLines(bytes), fuzzed);
        ExpectUsable(fuzzed);
        ASSERT_EQ(LinesOf(FormatGameSetup(fuzzed)).size(), 73u);
    }
}

TEST(GameSetupFile, LoadingCreatesAMissingFileAndRestoresThePictureDefaults) {
    TemporaryProgramFolder folder;
    const fs::path path = folder.Path() / "setup.qzd";
    GameSetup shown = UnusualSetup();
    // A missing file is created empty. Reading it changes only the pictures, which
    // RestoreDefaultPictures also resets in expected.
    LoadGameSetupFile(path.string(), shown);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);
    GameSetup expected = UnusualSetup();
    RestoreDefaultPictures(expected);
    EXPECT_EQ(shown, expected) << "an empty file changes nothing but the pictures";

    // Once the file holds a full set-up, loading it reproduces that set-up exactly.
    WriteBytes(path, FormatGameSetup(UnusualSetup()));
    GameSetup loaded = DefaultGameSetup(false);
    LoadGameSetupFile(path.string(), loaded);
    EXPECT_EQ(loaded, UnusualSetup());

    // A folder in the file's place reads as nothing.
    GameSetup untouched = UnusualSetup();
    LoadGameSetupFile(folder.Path().string(), untouched);
    // expected still has its pictures reset, so a folder in the file's place resets them too and
    // changes nothing else.
    EXPECT_EQ(untouched, expected);
}

TEST(GameSetupFile, SavingReplacesTheFileAndAFailedWriteLeavesNothingBehind) {
    TemporaryProgramFolder folder;
    const fs::path path = folder.Path() / "preferences.kzd";
    std::string fault;
    // The first save creates the file and the second must replace it whole; fault carries the
    // reason whenever a save fails.
    ASSERT_TRUE(SaveGameSetupFile(path.string(), DefaultGameSetup(false), fault)) << fault;
    ASSERT_TRUE(SaveGameSetupFile(path.string(), UnusualSetup(), fault)) << fault;
    EXPECT_EQ(ReadBytes(path), FormatGameSetup(UnusualSetup()));

    // A folder in the file's place cannot be replaced: refused, with no
    // temporary file left over and the other file untouched.
    const fs::path blocked = folder.Path() / "blocked.qzd";
    // The blocking folder gets an entry inside, so it is not empty.
    fs::create_directories(blocked / "inside");
    EXPECT_FALSE(SaveGameSetupFile(blocked.string(), DefaultGameSetup(false), fault));
    EXPECT_FALSE(fault.empty());
    std::vector<std::string> names;
    // Lists the folder to show that the refused save left no other file; the names are sorted
    // because directory order is unspecified.
    for (const auto& entry : fs::directory_iterator(folder.Path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"blocked.qzd", "preferences.kzd"}));
    EXPECT_EQ(ReadBytes(path), FormatGameSetup(UnusualSetup()));
}

TEST(GameSetupFile, PreferencesFilesLieInTheSettingsFolderOfTheirMode) {
    TemporaryProgramFolder folder;
    // Both paths start from the TemporaryProgramFolder's path; internet mode changes only the file
    // name.
    EXPECT_EQ(PreferencesFilePath(false), folder.Path().string() + "/qzdfiles/preferences.kzd");
    EXPECT_EQ(PreferencesFilePath(true), folder.Path().string() + "/qzdfiles/orbalpreferences.kzd");
}
