/*
 * Checks the fixed-length text field used for game records, blank trimming, Latin-1 and UTF-8
 * conversion, RGB colour packing and the row and column bounds of the attack-history table. Each
 * test builds a value and compares it with literal expectations.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "rules/fixed_text.h"
#include "rules/world_tables.h"

namespace {

TEST(FixedText, NewFieldIsBlankAndShowsEmpty) {
    const FixedText<5> field;
    // A new field holds N blanks, which Trimmed strips down to the empty string.
    EXPECT_EQ(field.Text(), "     ");
    EXPECT_EQ(field.Trimmed(), "");
}

TEST(FixedText, AssignCutsAndFillsToTheFieldLength) {
    struct Case {
        std::string Given;
        std::string Held;
    };
    const Case cases[] = {
        {"", "     "},
        {"ab", "ab   "},
        {"abcde", "abcde"},
        {"abcdefgh", "abcde"},
        {"  x  y  ", "  x  "},
    };
    for (const auto& c : cases) {
        FixedText<5> field;
        // Assignment cuts to five bytes and then pads with blanks, so "abcdefgh" holds "abcde" and
        // "ab" gains three blanks; leading blanks are kept.
        field = c.Given;
        EXPECT_EQ(field.Text(), c.Held) << c.Given;
    }
}

TEST(FixedText, HoldsGameTextByteForByte) {
    // Game text is Latin-1 in memory as on disk: a character is one byte.
    FixedText<6> field("Cura\xE7" "ao");
    EXPECT_EQ(field.Bytes()[4], 0xE7);
    // Seven source bytes go into six, so the last one is cut, while the 0xE7 byte is held
    // unchanged.
    EXPECT_EQ(field.Text(), "Cura\xE7" "a");
    EXPECT_EQ(field.Trimmed(), "Cura\xE7" "a");
}

TEST(FixedText, TrimmedDropsTrailingBlanksAndNuls) {
    const std::uint8_t raw[4] = {'a', ' ', 0, ' '};
    FixedText<4> field;
    field.SetBytes(raw);
    EXPECT_EQ(field.Trimmed(), "a");
}

TEST(TrimBlanks, DropsBlanksAtBothEndsAndNulsAtTheEndOnly) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"   ", ""},
        {"  Jos\xe9 Luis  ", "Jos\xe9 Luis"},
        {std::string("Ann \0\0", 6), "Ann"},
        {"\tAnn\r\n", "\tAnn\r\n"},  // only blanks are trimmed
    };
    for (const auto& [text, trimmed] : cases) EXPECT_EQ(TrimBlanks(text), trimmed) << text;
}

TEST(Latin1, RoundTripsEveryByte) {
    std::string all;
    // Byte 0 is left out, so the round trip covers bytes 1 through 255.
    for (int i = 1; i < 256; ++i) all += static_cast<char>(i);
    EXPECT_EQ(Utf8ToLatin1(Latin1ToUtf8(all)), all);
}

TEST(Latin1, FileNamesOutsideLatin1GetQuestionMarksAndBrokenUtf8NeverOverruns) {
    EXPECT_EQ(Utf8ToLatin1("a\u20ACb\U0001F600c"), "a?b?c");
    // A lead byte at the end, a stray continuation byte and an overlong slash.
    EXPECT_EQ(Utf8ToLatin1(std::string("\xC3" "x" "\x80" "\xC0\xAF", 5)), "?x??");
}

TEST(Colours, RedIsTheLowestByte) {
    // Red is the lowest byte, green the next and blue the third: 255 + 256*255 + 65536*126.
    EXPECT_EQ(RgbColour(255, 255, 126), 255 + 256 * 255 + 65536 * 126);
    EXPECT_EQ(ColourRed(RgbColour(1, 2, 3)), 1);
    EXPECT_EQ(ColourGreen(RgbColour(1, 2, 3)), 2);
    EXPECT_EQ(ColourBlue(RgbColour(1, 2, 3)), 3);
}

TEST(AttackHistoryTable, RowsRunFromMinusOneToSixAndRefuseOthers) {
    AttackHistoryTable table;
    // Rows -1 and 6 are the two ends of the accepted range; columns run from 0 to 2.
    table(-1, 0) = 7;
    table(6, 2) = 9;
    EXPECT_EQ(table(-1, 0), 7);
    EXPECT_EQ(table(6, 2), 9);
    EXPECT_EQ(table(0, 0), 0);
    EXPECT_THROW(table(7, 1), std::out_of_range);
    EXPECT_THROW(table(-2, 1), std::out_of_range);
    EXPECT_THROW(table(1, 3), std::out_of_range);
    // After Clear the table must equal a default-constructed one.
    table.Clear();
    EXPECT_EQ(table, AttackHistoryTable{});
}

}  // namespace
