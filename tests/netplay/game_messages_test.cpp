/*
 * Tests the message catalogue: builders must write byte-exact messages, and readers must take back
 * what builders write while refusing anything no builder writes. A message is a header, an
 * eight-character tag, fields joined by "~!" and the end mark "~@~@". Golden cases pair one
 * builder call with its exact bytes. The other tests round-trip turn starts, feed notice readers
 * both number forms and broken payloads, and check seat keys and tilde-free fields. Builders and
 * readers are free functions, so no state carries from one test to the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rules/game_messages.h"

namespace {

// Every built message except the version refusal starts with this header. That is why each
// expectation below begins with H and the refusal's does not.
const std::string H = "XZARVAN50.0:";

// Name becomes the test's name suffix through the name generator at the end of the instantiation.
// It must therefore be unique and made only of letters, digits and underscores.
struct Golden {
    const char* Name;
    // Built holds the builder's output and Expected the bytes it must equal; a single extra blank
    // or separator fails the case.
    std::string Built;
    std::string Expected;
};

class CatalogueGolden : public ::testing::TestWithParam<Golden> {};

// The whole string is compared at once, so on failure the output shows both messages in full
// rather than the first differing field.
TEST_P(CatalogueGolden, BuildsByteExact) { EXPECT_EQ(GetParam().Built, GetParam().Expected); }

// Points worth seeing in the cases: move and attack numbers each get a leading blank (12 becomes "
// 12"), but surrender numbers do not. Names and hosts are trimmed (" Ann " becomes "Ann"). A seat
// key holding "~!" is dropped to an empty field. PlayerStatusReply(0) and ThinkingNotice("") write
// an empty field. ChatTextMessage splits "~@" into "~ @" so typed text cannot end the message, and
// drops the trailing CRLF. The refusal is written under the header it is given.
INSTANTIATE_TEST_SUITE_P(
    Messages, CatalogueGolden,
    ::testing::Values(
        Golden{"conquest", MoveNotice("XJ4_SUCC", 12, 14, 3, 5, 2), H + "XJ4_SUCC~! 12~! 14~! 3~! 5~! 2~!~@~@"},
        Golden{"surrenderToAll", SurrenderNotice(3, 9), H + "XJ4_SURR~!3~!9~!~@~@"},
        Golden{"pass", PassRequest(), H + "XJ4_PASI~!~@~@"},
        Golden{"confirmation", Confirmation(), H + "XJ4_CONF~!~@~@"},
        Golden{"whoIsOn", WhoIsOnRequest("  Ann "), H + "XJ4_WHON~!~!Ann~@~@"},
        Golden{"relayedChoice", RelayedGeneralChoice("4~!Ann~!~!XJV 5.00~!"), H + "XJ4_IDEA~!4~!Ann~!~!XJV 5.00~!~!~@~@"},
        Golden{"choice", GeneralChoiceNotice(4, " Ann ", "XJV 5.00"), H + "XJ4_IDEA~!4~!Ann~!~!XJV 5.00~!~@~@"},
        Golden{"logon", LogOnRequest(" Ann "), H + "XJ4LOGON~!Ann~!~!~@~@"},
        Golden{"logonWithSeatKey", LogOnRequest("Ann", std::string(64, 'a')),
               H + "XJ4LOGON~!Ann~!" + std::string(64, 'a') + "~!~@~@"},
        Golden{"logonWithNoKey", LogOnRequest("Ann", "a~!b"), H + "XJ4LOGON~!Ann~!~!~@~@"},
        Golden{"seatKeyOffer", SeatKeyOffer(12, std::string(64, 'f')),
               H + "XJ4_RING~!Your Seat Key~!12~!" + std::string(64, 'f') + "~!~@~@"},
        Golden{"seatKeyKept", SeatKeyKept(12), H + "XJ4_RING~!Seat Key Kept~!12~!~@~@"},
        Golden{"attack", AttackNotice(7, 7), H + "XJ4_ATAC~! 7~! 7~!~@~@"},
        Golden{"thinking", ThinkingNotice("In Europe"), H + "XJ4_THIN~!In Europe~@~@"},
        Golden{"notThinking", ThinkingNotice(""), H + "XJ4_THIN~!~@~@"},
        Golden{"statusEmpty", PlayerStatusReply(0), H + "XJ4_PSTA~!~@~@"},
        Golden{"statusGeneral", PlayerStatusReply(5), H + "XJ4_PSTA~!5~@~@"},
        Golden{"userList", UserListNotice({"Ann ", "Bob"}), H + "XJ4_LIST~!Ann~!~!Bob~!~!~@~@"},
        Golden{"whoReply", WhoIsOnReply({"Ann  ", "Bob"}),
               H + "XJ4_WHON~!Current Users Are...\r\n    Ann\r\n    Bob\r\n~@~@"},
        Golden{"chatLine", ChatLine("Ann", "hi"), H + "XJ4_TEXT~!Ann: \r\nhi~@~@"},
        Golden{"privateLine", PrivateLine("Ann", "Bob", "hi"), H + "XJ4_TEXT~!Ann To Bob: \r\nhi~@~@"},
        Golden{"typedChat", ChatTextMessage("a ~@~@ b\r\n"), H + "XJ4_TEXT~!a ~ @~ @ b~@~@"},
        Golden{"privateText", PrivateTextMessage("Bob", "'Ring'"), H + "XJ4_PTXT~!Bob~!'Ring'~@~@"},
        Golden{"toggle", SurrendersToggle(), H + "XJ4_SOKY~! ~!~@~@"},
        Golden{"latin1", ConnectReply("Welcome, Zo\xeb."), H + "XJ4_CNCT~!Welcome, Zo\xeb.~@~@"},
        Golden{"lookUp", LookUpHostRequest(" Ann ", " games.example.org "),
               H + "XJ4_SADD~!Ann~!games.example.org~!~!~!~!~@~@"},
        Golden{"register", RegisterHostRequest("Ann", "a@b.c", "pw"),
               H + "XJ4_RADD~!Ann~!a@b.c~!pw~!~!~!Zarvania V Version 5.0~!~@~@"},
        Golden{"description",
               PostDescriptionRequest("Ann", "a@b.c", "pw", "Fun", {"Democrat", "Monarchist"},
                                      DescriptionOptionsText(-1, 2, 0, 0)),
               H + "XJ4_DESC~!Ann~!a@b.c~!pw~!Fun~!~!Democrat, Monarchist~!All Countries Conquered, Expert Play, No "
                   "Far Transfers, No Player-To-Player Surrenders!~!~@~@"},
        Golden{"descriptionNobody", PostDescriptionRequest("Ann", "e", "p", "d", {}, DescriptionOptionsText(0, 1, -1, -1)),
               H + "XJ4_DESC~!Ann~!e~!p~!d~!~!All Countries Neutral, Normal Play~!~@~@"},
        Golden{"rankingPost", RankingPost("Ann", "e", "p", true, "id~!Ann~!3~!"),
               H + "XJ4_RANK~!Ann~!e~!p~!Host~!~!id~!Ann~!3~!~!Zarvania V Version 5.0~!~@~@"},
        Golden{"hqLogon", HeadquartersLogOn(" Ann", "e ", "p", false), H + "XJ4LOGON~!Ann~!e~!p~!Player~!~!~@~@"},
        Golden{"refusal", VersionRefusal("XZARVAN40.0:"),
               "XZARVAN40.0:XJ4_TEXT~!Zarvania V Version 5.0\r\n\r\nRevu: Sorry, Your Version Of XJV Is Out Of Date "
               "And Not Compatible With This Host.  See Your HELP Menu For Information On Obtaining The Latest "
               "Version Of Zarvania.\r\n~@~@"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The payload ends with one "~!" per field. The relayed form passed to ReadTurnStart carries a
// further empty field, and the reader must accept that. TurnStartPayload then has to give back the
// shorter, unrelayed form.
TEST(Catalogue, TurnStartExampleReadsBackFieldByField) {
    const std::string payload = "3~!17~!0~!30~!15~!2~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!1~!2~!0~!0~!";
    const auto start = ReadTurnStart(payload + "~!");  // as relayed, with its empty field more
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(start->General, 3);
    EXPECT_EQ(start->Turn, 17);
    EXPECT_TRUE(start->Revolted.empty());
    EXPECT_FALSE(start->Loaded);
    EXPECT_EQ(start->CountriesHeld, 30);
    EXPECT_EQ(start->Earned, 15);
    EXPECT_EQ(start->BonusTotal, 2);
    // The six entries are one per continent. Here only the last continent is held, with a bonus of
    // 2, matching the 1 and 2 near the end of the payload.
    EXPECT_EQ(start->ContinentHeld, (std::array<int, 6>{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(start->ContinentBonus, (std::array<int, 6>{0, 0, 0, 0, 0, 2}));
    EXPECT_EQ(start->SurrenderFrom, 0);
    EXPECT_EQ(start->SurrenderTo, 0);
    EXPECT_EQ(TurnStartPayload(*start), payload);
    // The notice wraps the payload with the header, the XJ4_PASS tag and one more "~!" before the
    // end mark, which is exactly the relayed form read above.
    EXPECT_EQ(TurnStartNotice(*start), H + "XJ4_PASS~!" + payload + "~!~@~@");
}

// A loaded start with revolts writes "Loaded" where numbers stood in the first example. Reading it
// back must still give a TurnStart equal to the one written, so TurnStart needs an equality
// operator.
TEST(Catalogue, TurnStartWithRevoltsAndLoadedRoundTrips) {
    TurnStart start;
    start.General = 8;
    start.Turn = 40;
    start.Revolted = {3, 77, 204};
    start.Loaded = true;
    start.Earned = 12;
    start.ContinentHeld = {1, 0, 0, 1, 0, 0};
    start.SurrenderFrom = 2;
    start.SurrenderTo = 9;
    const std::string payload = TurnStartPayload(start);
    EXPECT_EQ(payload, "8~!40~!3~!3~!77~!204~!Loaded~!12~!Loaded~!1~!0~!0~!0~!0~!0~!1~!0~!0~!0~!0~!0~!2~!9~!");
    EXPECT_EQ(ReadTurnStart(payload), start);
}

// Each payload breaks the layout in one way: empty, cut short, a count of 5 revolts followed by
// only two fields, an out-of-range 40000, a 7 where the valid example holds 1, and the valid
// example with one field missing.
TEST(Catalogue, BrokenTurnStartsAreRefused) {
    for (const std::string payload : {"", "9~!1~!0~!", "3~!17~!5~!1~!2~!", "3~!17~!40000~!",
                                      "3~!17~!0~!30~!15~!2~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!7~!2~!0~!0~!",
                                      "3~!17~!0~!30~!15~!2~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!1~!2~!0~!"}) {
        // Streaming the payload names which case failed, since the loop runs them all in one test.
        EXPECT_FALSE(ReadTurnStart(payload).has_value()) << payload;
    }
}

// Readers accept numbers with or without the leading blank the builders write. In the move below,
// " 12" and "3" both read as plain integers.
TEST(Catalogue, NoticeReadersTakeBothNumberFormsAndRefuseRubbish) {
    const auto move = ReadMoveNotice("XJ4_SUCC", " 12~! 14~!3~! 5~! 2~!");
    ASSERT_TRUE(move.has_value());
    EXPECT_EQ(move->CountryA, 12);
    EXPECT_EQ(move->CountryB, 14);
    EXPECT_EQ(move->ArmiesA, 3);
    EXPECT_EQ(move->ArmiesB, 5);
    EXPECT_EQ(move->Count, 2);
    EXPECT_EQ(ReadAttackNotice(" 9~! 8~!"), (std::pair<int, int>{9, 8}));
    EXPECT_EQ(ReadSurrenderNotice("3~!9~!"), (std::pair<int, int>{3, 9}));
    // The last field may come with or without its closing separator.
    EXPECT_EQ(ReadWinnerNotice("3~!"), 3);
    EXPECT_EQ(ReadWinnerNotice("3"), 3);
    EXPECT_EQ(ReadThinkingNotice("In Europe"), "In Europe");
    // A payload of "In " and 15 letters is accepted. The refusal case below uses "In " plus
    // LongestThinkingText - 2 letters, one character past LongestThinkingText, which bounds the
    // length.
    EXPECT_TRUE(ReadThinkingNotice("In " + std::string(15, 'x')).has_value());  // the longest continent's name
    const auto choice = ReadGeneralChoice("9~!Ann~!~!XJV 5.00~!");
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->General, 9);
    EXPECT_EQ(choice->UserName, "Ann");
    EXPECT_EQ(choice->VersionText, "XJV 5.00");
    // An older program sends no version.
    EXPECT_EQ(ReadGeneralChoice("4~!Ann~!~!")->VersionText, "");
    // A relayed choice carries one empty field more than the player's choice, so each reader
    // refuses the other's form (see the cases further down).
    const auto relayed = ReadRelayedGeneralChoice("4~!Ann~!~!XJV 5.00~!~!");
    ASSERT_TRUE(relayed.has_value());
    EXPECT_EQ(relayed->General, 4);
    EXPECT_EQ(relayed->UserName, "Ann");
    // A trailing separator yields a trailing empty field, and a leading one an empty first field.
    // Readers build on this split, so counts include those empties.
    EXPECT_EQ(SplitFields("a~!b~!"), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(SplitFields("~!text"), (std::vector<std::string>{"", "text"}));
}

// What the host refuses no client applies, and the other way round: one
// reader each, refusing anything the builders never write.
TEST(Catalogue, NoticeReadersRefuseWhatNoBuilderWrites) {
    // Each case pairs a description for the failure message with a reader wrapped to return only
    // whether it accepted the payload.
    struct Case {
        const char* What;
        std::function<bool(const std::string&)> Reads;
        std::string Payload;
    };
    // The tag is captured by value, so each move case is judged under its own tag. The XJ4_ATAC
    // case shows that a non-move tag is refused outright.
    const auto move = [](const char* tag) {
        return [tag](const std::string& p) { return ReadMoveNotice(tag, p).has_value(); };
    };
    const auto attack = [](const std::string& p) { return ReadAttackNotice(p).has_value(); };
    const auto surrender = [](const std::string& p) { return ReadSurrenderNotice(p).has_value(); };
    const auto winner = [](const std::string& p) { return ReadWinnerNotice(p).has_value(); };
    const auto thinking = [](const std::string& p) { return ReadThinkingNotice(p).has_value(); };
    const auto choice = [](const std::string& p) { return ReadGeneralChoice(p).has_value(); };
    const auto relayed = [](const std::string& p) { return ReadRelayedGeneralChoice(p).has_value(); };
    // The cases cover extra or missing fields, trailing text, digits followed by junk, fractions,
    // blanks after digits, and values outside the ranges the builders allow.
    const std::vector<Case> cases = {
        {"move: an extra field", move("XJ4_SUCC"), " 12~! 14~! 3~! 5~! 2~! 7~!"},
        {"move: trailing text", move("XJ4_WITH"), " 12~! 14~! 3~! 5~! 2~!x"},
        {"move: leading digits only", move("XJ4_TRAN"), " 12~! 14~! 3x~! 5~! 2~!"},
        {"move: a fraction", move("XJ4_OCCU"), " 12~! 14~! 3.4~! 5~! 2~!"},
        {"move: a blank behind", move("XJ4_ASSI"), " 12~! 0~! 3 ~! 0~! 2~!"},
        {"move: a field missing", move("XJ4_SUCC"), " 12~! 14~! 3~! 5~!"},
        {"move: no giver in a conquest", move("XJ4_SUCC"), " 12~! 0~! 3~! 5~! 2~!"},
        {"move: armies past 99", move("XJ4_TRAN"), " 12~! 14~! 100~! 5~! 2~!"},
        {"move: country past the map", move("XJ4_OCCU"), " 206~! 14~! 3~! 5~! 2~!"},
        {"move: negative count", move("XJ4_WITH"), " 12~! 14~! 3~! 5~!-1~!"},
        {"move: an empty number", move("XJ4_WITH"), " 12~! ~! 3~! 5~! 2~!"},
        {"move: not a move tag", move("XJ4_ATAC"), " 12~! 14~! 3~! 5~! 2~!"},
        {"attack: an extra field", attack, " 9~! 8~! 7~!"},
        {"attack: trailing text", attack, " 9~! 8~!junk"},
        {"attack: leading digits only", attack, " 9a~! 8~!"},
        {"attack: country 0", attack, " 0~! 8~!"},
        {"surrender: an extra field", surrender, "3~!9~!1~!"},
        {"surrender: trailing text", surrender, "3~!9~!x"},
        {"surrender: leading digits only", surrender, "3x~!9~!"},
        {"surrender: to himself", surrender, "3~!3~!"},
        {"surrender: of nobody", surrender, "0~!9~!"},
        {"surrender: to 10", surrender, "3~!10~!"},
        {"surrender: to 0", surrender, "3~!0~!"},
        {"winner: an extra field", winner, "3~!4~!"},
        {"winner: trailing text", winner, "3~!x"},
        {"winner: leading digits only", winner, "3x"},
        {"winner: 9", winner, "9~!"},
        {"thinking: an extra field", thinking, "In Europe~!x"},
        {"thinking: past any continent's name", thinking, "In " + std::string(LongestThinkingText - 2, 'x')},
        {"choice: the general alone", choice, "4"},
        {"choice: a general with no fields behind", choice, "4~!"},
        {"choice: an extra field", choice, "4~!Ann~!~!XJV 5.00~!x~!"},
        {"choice: trailing text", choice, "4~!Ann~!~!XJV 5.00~!x"},
        {"choice: leading digits only", choice, "4x~!Ann~!~!XJV 5.00~!"},
        {"choice: general 10", choice, "10~!Ann~!~!XJV 5.00~!"},
        {"relayed choice: as the player sent it", relayed, "4~!Ann~!~!XJV 5.00~!"},
        {"relayed choice: an observer", relayed, "9~!Ann~!~!XJV 5.00~!~!"},
        {"relayed choice: an extra field", relayed, "4~!Ann~!~!XJV 5.00~!~!~!"},
        {"relayed choice: its last field filled", relayed, "4~!Ann~!~!XJV 5.00~!x~!"},
    };
    // Every case must be refused; a case that is accepted is reported by its description.
    for (const Case& c : cases) EXPECT_FALSE(c.Reads(c.Payload)) << c.What;
}

// A seat key is read only as the host writes it: 64 lowercase hexadecimal
// digits, in an offer of exactly its three fields or a logon's reserved
// field.
TEST(Catalogue, SeatKeysAreReadOnlyAsTheyAreWritten) {
    const std::string key(64, '7');
    // A well-formed offer has exactly the label, the token and the key, each closed by "~!".
    const auto offer = ReadSeatKeyOffer("Your Seat Key~!3~!" + key + "~!");
    ASSERT_TRUE(offer.has_value());
    EXPECT_EQ(offer->Token, 3u);
    EXPECT_EQ(offer->Key, key);
    // The refused offers are: a missing closing separator, a fourth field, an empty token, a key
    // with an uppercase digit, another label, and the kept notice.
    for (const std::string& payload : std::vector<std::string>{"Your Seat Key~!3~!" + key, "Your Seat Key~!3~!" + key + "~!x~!", "Your Seat Key~!~!" + key + "~!",
          "Your Seat Key~!3~!" + key.substr(1) + "A~!", "Are You There?~!3~!", "Seat Key Kept~!3~!"})
        EXPECT_FALSE(ReadSeatKeyOffer(payload).has_value()) << payload;
    // The kept notice only counts for the token it names, so token 4 does not match an offer for
    // 3.
    EXPECT_TRUE(SaysSeatKeyKept("Seat Key Kept~!3~!", 3));
    EXPECT_FALSE(SaysSeatKeyKept("Seat Key Kept~!3~!", 4));
    // A logon's key is taken only when exactly 64 hex digits; a 62-digit key or no key field gives
    // an empty string, not an error.
    EXPECT_EQ(SeatKeyOfLogon("Ann~!" + key + "~!"), key);
    EXPECT_EQ(SeatKeyOfLogon("Ann~!~!"), "");
    EXPECT_EQ(SeatKeyOfLogon("Ann~!" + key.substr(2) + "~!"), "");
    EXPECT_EQ(SeatKeyOfLogon("Ann"), "");
}

// Only typed text may carry "~". Any other field holding even a lone tilde is refused, and the
// empty string is allowed.
TEST(Catalogue, FieldsOtherThanTypedTextMayNotHoldATilde) {
    EXPECT_TRUE(FieldTextAllowed("Ann Smith"));
    EXPECT_TRUE(FieldTextAllowed(""));
    EXPECT_FALSE(FieldTextAllowed("Ann~!"));
    EXPECT_FALSE(FieldTextAllowed("~"));
}

}  // namespace
