#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Every message of the game link, the club link and the Headquarters link,
// built and read in one place so no other code assembles frames by hand.
// Built messages are the bytes on the wire, and the texts given to builders
// and returned by readers are game text as it is held: one byte a character.
//
// A frame: "XZARVAN50.0:", an 8-character tag, "~!", the payload, "~@~@".
// A payload is fields, each followed by "~!"; some tags end with a free-text
// field that has nothing behind it.

inline constexpr std::string_view FrameHeaderText = "XZARVAN50.0:";
inline constexpr std::string_view FieldEnd = "~!";
inline constexpr std::string_view FrameEnd = "~@~@";
inline constexpr std::size_t FrameTagLength = 8;
// The longest message the game link and the club link take, terminator
// included.
inline constexpr std::size_t LongestLinkMessage = 16000;
// The longest typed text one chat line carries: the game host relays it with
// the sender's and the recipient's names (12 characters each) and its own
// words in front, and the relay must still fit LongestLinkMessage.
inline constexpr std::size_t LongestChatText =
    LongestLinkMessage - (FrameHeaderText.size() + FrameTagLength + FieldEnd.size() + FrameEnd.size()) -
    (12 + std::string_view(" To ").size() + 12 + std::string_view(": \r\n").size());
// The longest "XJ4_THIN" text read: a player sends "" or "In " and a
// continent's name (15 characters at most); it lands in every status line.
inline constexpr std::size_t LongestThinkingText = 64;
// The product text the club server and old programs read.
inline constexpr char ProductVersionText[] = "Zarvania V Version 5.0";

// Header, tag, "~!", payload (wire bytes, as given) and terminator.
std::string FrameMessage(std::string_view tag, std::string_view payload);
// Each field followed by "~!".
std::string FieldList(const std::vector<std::string>& fields);
// The payload's fields, cut at every "~!". The text
// after the last "~!" is the last entry (empty when the payload ends with
// "~!"), so "a~!b~!" gives {"a", "b", ""} and "~!text" gives {"", "text"}.
std::vector<std::string> SplitFields(std::string_view payload);
// Typed text made safe to travel as a field: a trailing CR LF removed and
// every "~@" written "~ @", so it can never end a message early.
std::string TypedText(std::string_view text);
// False for a text that may not stand in a field other than typed text
// (names, e-mail, password, description, host): one holding "~" could end
// its field or its message. Dialogs refuse such texts.
bool FieldTextAllowed(std::string_view text);
// The length of typed text as a chat line carries it on the wire.
std::size_t ChatTextLength(const std::string& typed);

// ---- game link, player to host ----
// `seatKey`, when the program holds one for that host and name (SeatKeyOffer),
// travels in the logon's reserved field.
std::string LogOnRequest(const std::string& userName, const std::string& seatKey = {});
std::string SaveForTransferRequest();
std::string GameTransferRequest(const std::string& userName);
std::string GeneralChoiceNotice(int general, const std::string& userName, const std::string& versionText);
std::string PlayerStatusQuery(const std::string& userName);
std::string PassRequest();
std::string ThinkingNotice(const std::string& where);  // "" or "In " + a continent
std::string AttackNotice(int target, int attacker);
// The five move notices: "XJ4_SUCC", "XJ4_WITH", "XJ4_TRAN", "XJ4_OCCU", "XJ4_ASSI".
std::string MoveNotice(std::string_view tag, int countryA, int countryB, int armiesA, int armiesB, int count);
std::string SurrenderNotice(int from, int to);  // to 9: shared by all
std::string ChatTextMessage(const std::string& typed);
std::string PrivateTextMessage(const std::string& recipient, const std::string& typed);
std::string WhoIsOnRequest(const std::string& userName);

// ---- game link, host to player ----
std::string ConnectReply(const std::string& text);
std::string Confirmation();
std::string ChatLine(const std::string& sender, const std::string& text);
std::string PrivateLine(const std::string& sender, const std::string& recipient, const std::string& text);
std::string WhoIsOnReply(const std::vector<std::string>& userNames);
std::string JoinLeaveNotice(const std::string& text);
std::string UserListNotice(const std::vector<std::string>& userNames);
std::string GameTransfer(std::string_view savedGameBytes);
std::string PlayerStatusReply(int general);  // 0: no general of that name
// A message relayed as received (moves, thinking, surrender, winner).
std::string RelayedMessage(std::string_view tag, std::string_view payload);
// The general choice relayed: the player's payload and one empty field more.
std::string RelayedGeneralChoice(std::string_view payload);
std::string SurrendersToggle();

// The game host asks whether a player's program still runs on its link, on
// "XJ4_RING" with a token of the host's; the program answers at once with
// LinkAnswerTo the question's payload, also a ring, which the host takes
// as the answer and echoes to nobody. A ring that asks nothing is
// answered by no program, so no two rings ever bounce between them.
std::string LinkQuestion(std::uint32_t token);
// The answer to a ring's payload: nothing unless it is the host's question.
std::optional<std::string> LinkAnswerTo(std::string_view ringPayload);
// Whether a ring's payload answers the question of `token`.
bool AnswersLinkQuestion(std::string_view ringPayload, std::uint32_t token);

// When a player takes a general, the game host offers his program a seat
// key on "XJ4_RING", with a token of the host's; a program that keeps it
// with its settings answers at once with SeatKeyKept, also a ring, and from
// then on sends it in the logon's reserved field whenever it logs on to that
// host under that name: the key, not the name every observer sees, proves
// him that general's player. A program that does not know the offer ignores
// it, as every ring that asks it nothing, and goes on proving itself by its
// name alone.
// A key as it travels: SeatKeyDigits lowercase hexadecimal digits.
inline constexpr std::size_t SeatKeyDigits = 64;
bool IsSeatKey(std::string_view text);
std::string SeatKeyOffer(std::uint32_t token, std::string_view key);
struct SeatKeyOfferFields {
    std::uint32_t Token = 0;
    std::string Key;
};
// The offer a ring's payload makes; nothing for any other ring.
std::optional<SeatKeyOfferFields> ReadSeatKeyOffer(std::string_view ringPayload);
std::string SeatKeyKept(std::uint32_t token);
// Whether a ring's payload says the key of the offer `token` is kept.
bool SaysSeatKeyKept(std::string_view ringPayload, std::uint32_t token);
// The seat key a logon's payload carries; empty when its reserved field
// holds none.
std::string SeatKeyOfLogon(std::string_view payload);
// The host's refusal of a logon under a general's player's name without the
// key his program kept.
inline constexpr char SeatKeyRefusal[] =
    "Sorry, This Name Is A Player's Of This Game. Only The Program He Played From May Log On Under It.";

// The version refusal, framed with an older peer's own header.
std::string VersionRefusal(std::string_view peerHeader);

// The turn start of "XJ4_PASS".
struct TurnStart {
    int General = 0;
    int Turn = 0;
    std::vector<int> Revolted;  // rising order
    bool Loaded = false;  // the first turn start after the host loaded a game
    int CountriesHeld = 0;
    int Earned = 0;  // base armies; with Loaded the bank as loaded
    int BonusTotal = 0;
    std::array<int, 6> ContinentHeld{};  // 1 or 0 for continents 1..6
    std::array<int, 6> ContinentBonus{};
    int SurrenderFrom = 0;
    int SurrenderTo = 0;
    bool operator==(const TurnStart&) const = default;
};
// The host's payload (every field followed by "~!").
std::string TurnStartPayload(const TurnStart& start);
// The relayed message, with its one empty field more.
std::string TurnStartNotice(const TurnStart& start);
// Nothing when a field is missing or out of its range.
std::optional<TurnStart> ReadTurnStart(std::string_view payload);

// The 16 fields of "XJ4_RANK", numbers plain.
struct RankingReportFields {
    std::string GameId;  // as stored, not trimmed
    std::string UserName;
    int TurnsPlayed = 0;
    int FinishPosition = 0;
    int MostHumans = 0;
    std::string WinnerOrName;  // "XJV Game Winner" or the general's name
    std::int32_t Destroyed = 0;
    std::int32_t Lost = 0;
    std::int32_t Recruited = 0;
    int AllConqueredOption = 0;
    int DifficultyOption = 1;
    int RevolutionOption = 0;
    int FarTransfersOption = 0;
    int SurrendersOption = 0;
};
std::string RankingReport(const RankingReportFields& report);

// ---- readers of the notices ----
// One strict reading of every notice a player sends, the same on the game
// host and on each client, so the host relays only what every client
// applies. A payload is read only when it is what the builders above write:
// the exact number of fields, each ended by "~!" and nothing behind the
// last, numbers whole (blanks before, an optional minus, digits and nothing
// else) and in their range.

// A whole number field in `lo`..`hi`; nothing for anything else ("12a",
// "1.5", "", "12 ").
std::optional<int> ReadWholeField(std::string_view field, int lo, int hi);

struct MoveNoticeFields {
    int CountryA = 0;
    int CountryB = 0;
    int ArmiesA = 0;
    int ArmiesB = 0;
    int Count = 0;
};
// The five move notices by tag: countries 1..205 (B may be 0 only for a
// transfer or an assignment), armies 0..99, count 0..32767.
std::optional<MoveNoticeFields> ReadMoveNotice(std::string_view tag, std::string_view payload);
// Target and attacker, countries 1..205.
std::optional<std::pair<int, int>> ReadAttackNotice(std::string_view payload);
// The surrendering general 1..8 and the receiver 1..8 or 9 (all), not himself.
std::optional<std::pair<int, int>> ReadSurrenderNotice(std::string_view payload);
// The winner 1..8: the number alone, or as one field.
std::optional<int> ReadWinnerNotice(std::string_view payload);
// The thinking text: one last field, nothing cut into it.
std::optional<std::string> ReadThinkingNotice(std::string_view payload);
struct GeneralChoiceFields {
    int General = 0;  // 1..8, 9 an observer
    std::string UserName;
    std::string VersionText;  // empty from an older program
};
// A player's choice: general, user name, reserved and version label (an
// older program leaves out the version).
std::optional<GeneralChoiceFields> ReadGeneralChoice(std::string_view payload);
// The payload of a choice: general, user name, the empty reserved field and
// the version label, each ended by "~!".
std::string GeneralChoicePayload(const GeneralChoiceFields& choice);
// The choice as the host relays it: general 1..8 and one empty field more.
std::optional<GeneralChoiceFields> ReadRelayedGeneralChoice(std::string_view payload);

// ---- club link ----
std::string RegisterHostRequest(const std::string& userName, const std::string& email, const std::string& password);
std::string LookUpHostRequest(const std::string& userName, const std::string& host);
// `ideologies`: the ideology names of the generals in play; none leaves the
// field out altogether.
std::string PostDescriptionRequest(const std::string& userName, const std::string& email,
                                   const std::string& password, const std::string& description,
                                   const std::vector<std::string>& ideologies, const std::string& options);
std::string DescriptionOptionsText(int allConquered, int difficulty, int allowLongTransfers, int allowSurrenders);
// `reportPayload`: the 16 fields as received, with their own "~!".
std::string RankingPost(const std::string& userName, const std::string& email, const std::string& password,
                        bool host, std::string_view reportPayload);

// ---- Headquarters link ----
std::string HeadquartersLogOn(const std::string& userName, const std::string& email, const std::string& password,
                              bool host);
