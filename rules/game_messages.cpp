/*
 * Builds and reads the text messages of the game, club and headquarters links. Every message is
 * FrameHeaderText, a tag, FieldEnd, a payload and FrameEnd (FrameMessage). A payload is mostly a
 * list of fields, each followed by FieldEnd (FieldList), which SplitFields cuts back into pieces.
 * Builders trim names and pass typed text through TypedText. Readers check the exact field count
 * with ExactFields and each number's range with ReadWholeField, and give nullopt for anything
 * else.
 */
#include "rules/game_messages.h"

#include <cmath>

#include "rules/fixed_text.h"
#include "rules/number_reading.h"
#include "rules/number_text.h"
#include "rules/world_tables.h"

namespace {

// Bare decimal digits, with a leading '-' for negatives.
std::string Plain(std::int64_t n) { return std::to_string(n); }

std::string Message(std::string_view tag, const std::vector<std::string>& fields) {
    return FrameMessage(tag, FieldList(fields));
}

// Narrows the long bounds to the int ones ReadWholeField takes.
std::optional<int> Whole(const std::string& field, long lo, long hi) {
    return ReadWholeField(field, static_cast<int>(lo), static_cast<int>(hi));
}

// The largest 16-bit signed value: the top of any count or turn read here.
constexpr long kAnyCount = 32767;

// The fields of a payload whose every field ends with "~!": what follows the
// last "~!" is no field.
std::vector<std::string> EndedFields(std::string_view payload) {
    // SplitFields always returns at least one piece, the text after the last separator, so there
    // is always one to drop. For example, "3~!4~!" becomes {"3", "4", ""} and then {"3", "4"}.
    std::vector<std::string> fields = SplitFields(payload);
    fields.pop_back();
    return fields;
}

// Exactly `count` fields, each ended by "~!", nothing behind the last.
std::optional<std::vector<std::string>> ExactFields(std::string_view payload, std::size_t count) {
    std::vector<std::string> fields = SplitFields(payload);
    // With count 2, "a~!b~!" splits into three pieces, the last one empty. A missing final
    // separator, an extra field or text after the last separator fails this test.
    if (fields.size() != count + 1 || !fields.back().empty()) return std::nullopt;
    fields.pop_back();
    return fields;
}

constexpr int kMostArmies = 99;
constexpr int kMostCount = 32767;
// Both values are one past the last general. A general choice uses it for a watcher; a surrender
// uses it for sharing among all.
constexpr int kObserver = MaxGenerals + 1;
constexpr int kSharedByAll = MaxGenerals + 1;

}  // namespace

std::string FrameMessage(std::string_view tag, std::string_view payload) {
    std::string text;
    // The reservation is an estimate; append still grows the string if the tag or header is
    // longer.
    text.reserve(FrameHeaderText.size() + FrameTagLength + 2 + payload.size() + FrameEnd.size());
    text.append(FrameHeaderText).append(tag).append(FieldEnd).append(payload).append(FrameEnd);
    return text;
}

std::string FieldList(const std::vector<std::string>& fields) {
    std::string payload;
    // Every field gets its own FieldEnd, the last one included; an empty list gives an empty
    // payload.
    for (const std::string& field : fields) payload.append(field).append(FieldEnd);
    return payload;
}

// N separators give N+1 pieces, so an empty payload yields one empty field.
std::vector<std::string> SplitFields(std::string_view payload) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = payload.find(FieldEnd, start);
        if (end == std::string_view::npos) {
            fields.emplace_back(payload.substr(start));
            return fields;
        }
        fields.emplace_back(payload.substr(start, end - start));
        // Skips the whole separator, not just its first character.
        start = end + FieldEnd.size();
    }
}

std::string TypedText(std::string_view text) {
    // Only one trailing CRLF is removed, and only when it closes the text.
    if (text.size() >= 2 && text.substr(text.size() - 2) == "\r\n") text.remove_suffix(2);
    std::string safe;
    safe.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        safe += text[i];
        // A space goes after each '~' that is followed by '@', so typed text never carries that
        // pair. For example, "a~@b\r\n" becomes "a~ @b".
        if (text[i] == '~' && i + 1 < text.size() && text[i + 1] == '@') safe += ' ';
    }
    return safe;
}

// Any '~' at all is refused, not only the separator pairs.
bool FieldTextAllowed(std::string_view text) { return text.find('~') == std::string_view::npos; }

// Measured after TypedText, so "hi\r\n" counts 2, and each "~@" counts one more.
std::size_t ChatTextLength(const std::string& typed) { return TypedText(typed).size(); }

// ---- game link, player to host ----

std::string LogOnRequest(const std::string& userName, const std::string& seatKey) {
    // The seat key is sent only if it has the key's shape; otherwise its field goes out empty.
    // SeatKeyOfLogon reads the same second field back.
    return Message("XJ4LOGON", {TrimBlanks(userName), IsSeatKey(seatKey) ? seatKey : std::string()});
}

std::string SaveForTransferRequest() { return FrameMessage("XJ4_RES2", ""); }

// The name is followed by an empty second field.
std::string GameTransferRequest(const std::string& userName) { return Message("XJ4_REST", {TrimBlanks(userName), ""}); }

std::string GeneralChoiceNotice(int general, const std::string& userName, const std::string& versionText) {
    // Uses the same payload as GeneralChoicePayload, so ReadGeneralChoice reads it back with its
    // four fields.
    return FrameMessage("XJ4_IDEA", GeneralChoicePayload({general, userName, versionText}));
}

std::string PlayerStatusQuery(const std::string& userName) { return Message("XJ4_PSTA", {TrimBlanks(userName), ""}); }

std::string PassRequest() { return FrameMessage("XJ4_PASI", ""); }

// The place is one unsplit payload; ReadThinkingNotice refuses it if it is too long or holds
// FieldEnd.
std::string ThinkingNotice(const std::string& where) { return FrameMessage("XJ4_THIN", TypedText(where)); }

std::string AttackNotice(int target, int attacker) {
    return Message("XJ4_ATAC", {NumberText(target), NumberText(attacker)});
}

std::string MoveNotice(std::string_view tag, int countryA, int countryB, int armiesA, int armiesB, int count) {
    return Message(tag, {NumberText(countryA), NumberText(countryB), NumberText(armiesA), NumberText(armiesB),
                         NumberText(count)});
}

std::string SurrenderNotice(int from, int to) { return Message("XJ4_SURR", {Plain(from), Plain(to)}); }

std::string ChatTextMessage(const std::string& typed) { return FrameMessage("XJ4_TEXT", TypedText(typed)); }

std::string PrivateTextMessage(const std::string& recipient, const std::string& typed) {
    // The recipient is one ended field; the typed text follows it without a separator.
    return FrameMessage("XJ4_PTXT", FieldList({recipient}) + TypedText(typed));
}

std::string WhoIsOnRequest(const std::string& userName) {
    // An empty first field, then the trimmed name with no FieldEnd after it.
    return FrameMessage("XJ4_WHON", FieldList({""}) + TrimBlanks(userName));
}

// ---- game link, host to player ----

std::string ConnectReply(const std::string& text) { return FrameMessage("XJ4_CNCT", text); }

std::string Confirmation() { return FrameMessage("XJ4_CONF", ""); }

std::string ChatLine(const std::string& sender, const std::string& text) {
    // The sender's line ends in ": " and a CRLF, and the text follows on the next line.
    return FrameMessage("XJ4_TEXT", sender + ": \r\n" + TypedText(text));
}

std::string PrivateLine(const std::string& sender, const std::string& recipient, const std::string& text) {
    return FrameMessage("XJ4_TEXT", sender + " To " + recipient + ": \r\n" + TypedText(text));
}

std::string WhoIsOnReply(const std::vector<std::string>& userNames) {
    std::string text = "Current Users Are...\r\n";
    // Each name goes on its own line, indented four blanks.
    for (const std::string& name : userNames) text += "    " + TrimBlanks(name) + "\r\n";
    return FrameMessage("XJ4_WHON", text);
}

std::string JoinLeaveNotice(const std::string& text) { return FrameMessage("XJ4_LOGW", text); }

std::string UserListNotice(const std::vector<std::string>& userNames) {
    std::vector<std::string> fields;
    for (const std::string& name : userNames) {
        fields.push_back(TrimBlanks(name));
        // Each name is followed by an empty field, so the payload carries two separators per user.
        fields.emplace_back();
    }
    return Message("XJ4_LIST", fields);
}

std::string GameTransfer(std::string_view savedGameBytes) { return FrameMessage("XJ4_REST", savedGameBytes); }

std::string PlayerStatusReply(int general) {
    // A general below 1 gives an empty payload instead of a number.
    return FrameMessage("XJ4_PSTA", general >= 1 ? Plain(general) : std::string());
}

std::string RelayedMessage(std::string_view tag, std::string_view payload) { return FrameMessage(tag, payload); }

std::string RelayedGeneralChoice(std::string_view payload) {
    // Adds one FieldEnd to the relayed payload. A four-field choice therefore arrives with five
    // fields, the fifth empty, as ReadRelayedGeneralChoice requires.
    return FrameMessage("XJ4_IDEA", std::string(payload) + std::string(FieldEnd));
}

// One field holding a single blank.
std::string SurrendersToggle() { return Message("XJ4_SOKY", {" "}); }

namespace {
constexpr std::string_view LinkQuestionWords = "Are You There?";
constexpr std::string_view LinkAnswerWords = "Here.";
}  // namespace

std::string LinkQuestion(std::uint32_t token) {
    // Two fields: the fixed words, then the token in decimal.
    return Message("XJ4_RING", {std::string(LinkQuestionWords), std::to_string(token)});
}

std::optional<std::string> LinkAnswerTo(std::string_view ringPayload) {
    const auto f = ExactFields(ringPayload, 2);
    // The token must be 1 to 10 digits, enough for any 32-bit value. It is echoed as received,
    // leading zeros included.
    const std::string& token = f ? (*f)[1] : std::string();
    if (!f || (*f)[0] != LinkQuestionWords || token.empty() || token.size() > 10 ||
        token.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return Message("XJ4_RING", {std::string(LinkAnswerWords), (*f)[1]});
}

bool AnswersLinkQuestion(std::string_view ringPayload, std::uint32_t token) {
    // An exact text match, so the token must be written as to_string writes it, with no leading
    // zeros.
    return ringPayload == std::string(LinkAnswerWords) + std::string(FieldEnd) + std::to_string(token) +
                              std::string(FieldEnd);
}

namespace {
constexpr std::string_view SeatKeyOfferWords = "Your Seat Key";
constexpr std::string_view SeatKeyKeptWords = "Seat Key Kept";

// At most 9 digits, so stoul's result (at most 999,999,999) always fits a uint32_t.
bool IsToken(std::string_view token) {
    return !token.empty() && token.size() <= 9 && token.find_first_not_of("0123456789") == std::string_view::npos;
}
}  // namespace

bool IsSeatKey(std::string_view text) {
    // Exactly SeatKeyDigits characters of lowercase hex; uppercase letters are refused.
    return text.size() == SeatKeyDigits && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::string SeatKeyOffer(std::uint32_t token, std::string_view key) {
    return Message("XJ4_RING", {std::string(SeatKeyOfferWords), std::to_string(token), std::string(key)});
}

std::optional<SeatKeyOfferFields> ReadSeatKeyOffer(std::string_view ringPayload) {
    const auto f = ExactFields(ringPayload, 3);
    if (!f || (*f)[0] != SeatKeyOfferWords || !IsToken((*f)[1]) || !IsSeatKey((*f)[2])) return std::nullopt;
    // Three fields are required: the offer words, a token and a key of the right shape.
    return SeatKeyOfferFields{static_cast<std::uint32_t>(std::stoul((*f)[1])), (*f)[2]};
}

std::string SeatKeyKept(std::uint32_t token) {
    return Message("XJ4_RING", {std::string(SeatKeyKeptWords), std::to_string(token)});
}

bool SaysSeatKeyKept(std::string_view ringPayload, std::uint32_t token) {
    return ringPayload == std::string(SeatKeyKeptWords) + std::string(FieldEnd) + std::to_string(token) +
                              std::string(FieldEnd);
}

// Reads the second field of a logon payload, as LogOnRequest places it. The result is empty unless
// that field has the key's shape.
std::string SeatKeyOfLogon(std::string_view payload) {
    const std::vector<std::string> fields = SplitFields(payload);
    return fields.size() >= 2 && IsSeatKey(fields[1]) ? fields[1] : std::string();
}

std::string VersionRefusal(std::string_view peerHeader) {
    // Framed with the header the peer sent, not FrameHeaderText, and closed with FrameEnd.
    std::string text(peerHeader);
    text += "XJ4_TEXT";
    text += FieldEnd;
    text += ProductVersionText;
    text += "\r\n\r\n"
            "Revu: Sorry, Your Version Of XJV Is Out Of Date And Not Compatible With This Host.  See Your HELP "
            "Menu For Information On Obtaining The Latest Version Of Zarvania.\r\n";
    text += FrameEnd;
    return text;
}

std::string TurnStartPayload(const TurnStart& start) {
    // The layout is general, turn, revolt count, one field per revolted country, then held,
    // earned, bonus, six flag-and-bonus pairs and the surrender pair. Two revolts make 3 + 2 + 3 +
    // 12 + 2 = 22 fields. Held and bonus read "Loaded" for a loaded game.
    std::vector<std::string> fields{Plain(start.General), Plain(start.Turn), Plain(start.Revolted.size())};
    for (const int country : start.Revolted) fields.push_back(Plain(country));
    fields.push_back(start.Loaded ? "Loaded" : Plain(start.CountriesHeld));
    fields.push_back(Plain(start.Earned));
    fields.push_back(start.Loaded ? "Loaded" : Plain(start.BonusTotal));
    for (std::size_t c = 0; c < 6; ++c) {
        fields.push_back(Plain(start.ContinentHeld[c]));
        fields.push_back(Plain(start.ContinentBonus[c]));
    }
    fields.push_back(Plain(start.SurrenderFrom));
    fields.push_back(Plain(start.SurrenderTo));
    return FieldList(fields);
}

std::string TurnStartNotice(const TurnStart& start) {
    // The extra FieldEnd leaves one more empty piece after EndedFields; ReadTurnStart never reads
    // past the surrender pair, so that piece is not checked.
    return FrameMessage("XJ4_PASS", TurnStartPayload(start) + std::string(FieldEnd));
}

std::optional<TurnStart> ReadTurnStart(std::string_view payload) {
    const std::vector<std::string> fields = EndedFields(payload);
    std::size_t next = 0;
    // Returns nullptr once the fields run out; each number read then fails instead of reading past
    // the end.
    const auto field = [&]() -> const std::string* { return next < fields.size() ? &fields[next++] : nullptr; };
    const auto number = [&](long lo, long hi) -> std::optional<int> {
        const std::string* f = field();
        return f ? Whole(*f, lo, hi) : std::nullopt;
    };
    TurnStart start;
    const auto general = number(1, 8);
    const auto turn = number(-32768, kAnyCount);
    const auto revolts = number(0, 32767);
    if (!general || !turn || !revolts) return std::nullopt;
    start.General = *general;
    start.Turn = *turn;
    // Every revolt needs a field of its own, plus the 17 fields that follow.
    if (static_cast<std::size_t>(*revolts) + 17 > fields.size() - next) return std::nullopt;
    // The check counts the 17 fields that follow as held, earned, bonus, six flag-and-bonus pairs
    // and the surrender's two. With 2 revolts, at least 19 fields must remain after the first
    // three.
    for (int i = 0; i < *revolts; ++i) {
        const auto country = number(0, kAnyCount);
        if (!country) return std::nullopt;
        start.Revolted.push_back(*country);
    }
    const std::string* held = field();
    // A held field of "Loaded" marks a loaded game; CountriesHeld is then left at its default.
    start.Loaded = held != nullptr && *held == "Loaded";
    if (!start.Loaded) {
        const auto count = held ? Whole(*held, 0, kAnyCount) : std::nullopt;
        if (!count) return std::nullopt;
        start.CountriesHeld = *count;
    }
    const auto earned = number(-32768, kAnyCount);
    if (!earned) return std::nullopt;
    start.Earned = *earned;
    const std::string* bonus = field();
    if (!bonus) return std::nullopt;
    // A bonus of "Loaded" is accepted only when held also said "Loaded"; otherwise it must be a
    // number.
    if (!start.Loaded || *bonus != "Loaded") {
        const auto total = Whole(*bonus, -32768, kAnyCount);
        if (!total) return std::nullopt;
        start.BonusTotal = *total;
    }
    for (std::size_t c = 0; c < 6; ++c) {
        const auto flag = number(0, 1);
        const auto amount = number(-32768, kAnyCount);
        if (!flag || !amount) return std::nullopt;
        start.ContinentHeld[c] = *flag;
        start.ContinentBonus[c] = *amount;
    }
    const auto from = number(0, 8);
    // The receiver may be 9, the whole field's sharing among all; the giver stops at 8.
    const auto to = number(0, 9);
    if (!from || !to) return std::nullopt;
    start.SurrenderFrom = *from;
    start.SurrenderTo = *to;
    return start;
}

std::string RankingReport(const RankingReportFields& r) {
    // A literal "0" field sits between Recruited and the options, and the program's version closes
    // the list.
    return Message("XJ4_RANK", {r.GameId, TrimBlanks(r.UserName), Plain(r.TurnsPlayed), Plain(r.FinishPosition),
                                Plain(r.MostHumans), r.WinnerOrName, Plain(r.Destroyed), Plain(r.Lost),
                                Plain(r.Recruited), "0", Plain(r.AllConqueredOption), Plain(r.DifficultyOption),
                                Plain(r.RevolutionOption), Plain(r.FarTransfersOption), Plain(r.SurrendersOption),
                                ProductVersionText});
}

// ---- readers ----

std::optional<int> ReadWholeField(std::string_view field, int lo, int hi) {
    // Leading blanks are skipped, but trailing ones are refused as non-digits. An empty field, or
    // a lone "-", gives nullopt; " -12" reads as -12.
    std::size_t i = field.find_first_not_of(' ');
    if (i == std::string_view::npos) return std::nullopt;
    const bool negative = field[i] == '-';
    if (negative) ++i;
    if (i == field.size()) return std::nullopt;
    long long value = 0;
    // Digits stop adding once the value passes a million, so a long digit run cannot overflow. It
    // still fails any range that tops out below that.
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (c < '0' || c > '9') return std::nullopt;
        // Past any range a field may have: no need to read on exactly.
        if (value < 1000000) value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    if (value < lo || value > hi) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<MoveNoticeFields> ReadMoveNotice(std::string_view tag, std::string_view payload) {
    // Only XJ4_TRAN and XJ4_ASSI may name country 0 as the second country; the other three tags
    // need 1..MaxCountries there.
    const bool noGiver = tag == "XJ4_TRAN" || tag == "XJ4_ASSI";
    if (!noGiver && tag != "XJ4_SUCC" && tag != "XJ4_WITH" && tag != "XJ4_OCCU") return std::nullopt;
    const auto f = ExactFields(payload, 5);
    if (!f) return std::nullopt;
    const auto a = ReadWholeField((*f)[0], 1, MaxCountries);
    const auto b = ReadWholeField((*f)[1], noGiver ? 0 : 1, MaxCountries);
    const auto armiesA = ReadWholeField((*f)[2], 0, kMostArmies);
    const auto armiesB = ReadWholeField((*f)[3], 0, kMostArmies);
    const auto count = ReadWholeField((*f)[4], 0, kMostCount);
    if (!a || !b || !armiesA || !armiesB || !count) return std::nullopt;
    return MoveNoticeFields{*a, *b, *armiesA, *armiesB, *count};
}

std::optional<std::pair<int, int>> ReadAttackNotice(std::string_view payload) {
    const auto f = ExactFields(payload, 2);
    if (!f) return std::nullopt;
    const auto target = ReadWholeField((*f)[0], 1, MaxCountries);
    const auto attacker = ReadWholeField((*f)[1], 1, MaxCountries);
    if (!target || !attacker) return std::nullopt;
    return std::pair{*target, *attacker};
}

std::optional<std::pair<int, int>> ReadSurrenderNotice(std::string_view payload) {
    const auto f = ExactFields(payload, 2);
    if (!f) return std::nullopt;
    const auto from = ReadWholeField((*f)[0], 1, MaxGenerals);
    const auto to = ReadWholeField((*f)[1], 1, kSharedByAll);
    // Sharing among all is one past MaxGenerals. A general surrendering to himself is refused.
    if (!from || !to || *from == *to) return std::nullopt;
    return std::pair{*from, *to};
}

std::optional<int> ReadWinnerNotice(std::string_view payload) {
    // One trailing FieldEnd is dropped if present, so both "7~!" and "7" read as 7.
    if (payload.ends_with(FieldEnd)) payload.remove_suffix(FieldEnd.size());
    return ReadWholeField(payload, 1, MaxGenerals);
}

std::optional<std::string> ReadThinkingNotice(std::string_view payload) {
    // Refuses a payload longer than LongestThinkingText or one holding a separator; an empty one
    // is accepted.
    if (payload.size() > LongestThinkingText || payload.find(FieldEnd) != std::string_view::npos) return std::nullopt;
    return std::string(payload);
}

std::string GeneralChoicePayload(const GeneralChoiceFields& choice) {
    // Four fields, the third always empty.
    return FieldList({Plain(choice.General), TrimBlanks(choice.UserName), "", choice.VersionText});
}

std::optional<GeneralChoiceFields> ReadGeneralChoice(std::string_view payload) {
    auto f = ExactFields(payload, 4);
    // A payload without the version field is also taken, and its version is then empty. The
    // general may be one past the last slot, a watcher.
    if (!f) f = ExactFields(payload, 3);
    if (!f) return std::nullopt;
    const auto general = ReadWholeField((*f)[0], 1, kObserver);
    if (!general) return std::nullopt;
    return GeneralChoiceFields{*general, (*f)[1], f->size() == 4 ? (*f)[3] : std::string()};
}

std::optional<GeneralChoiceFields> ReadRelayedGeneralChoice(std::string_view payload) {
    // Exactly five fields with an empty fifth, as RelayedGeneralChoice builds them. A watcher's
    // number is refused here.
    const auto f = ExactFields(payload, 5);
    if (!f || !(*f)[4].empty()) return std::nullopt;
    const auto general = ReadWholeField((*f)[0], 1, MaxGenerals);
    if (!general) return std::nullopt;
    return GeneralChoiceFields{*general, (*f)[1], (*f)[3]};
}

// ---- club link ----

std::string RegisterHostRequest(const std::string& userName, const std::string& email, const std::string& password) {
    // Two empty fields come before the version.
    return Message("XJ4_RADD",
                   {TrimBlanks(userName), TrimBlanks(email), TrimBlanks(password), "", "", ProductVersionText});
}

std::string LookUpHostRequest(const std::string& userName, const std::string& host) {
    return Message("XJ4_SADD", {TrimBlanks(userName), TrimBlanks(host), "", "", ""});
}

std::string PostDescriptionRequest(const std::string& userName, const std::string& email,
                                   const std::string& password, const std::string& description,
                                   const std::vector<std::string>& ideologies, const std::string& options) {
    std::vector<std::string> fields{TrimBlanks(userName), TrimBlanks(email), TrimBlanks(password),
                                    TrimBlanks(description), ""};
    // The ideology field is present only when the list is not empty, so the options field moves up
    // one place without it.
    if (!ideologies.empty()) {
        std::string names;
        for (const std::string& name : ideologies) names += name + ", ";
        // Drops the ", " left after the last name, e.g. "A, B, " becomes "A, B".
        names.resize(names.size() - 2);
        fields.push_back(TrimBlanks(names));
    }
    fields.push_back(TrimBlanks(options));
    return Message("XJ4_DESC", fields);
}

std::string DescriptionOptionsText(int allConquered, int difficulty, int allowLongTransfers, int allowSurrenders) {
    // Difficulty 0 or 1 reads Normal, any other value Expert. For example, (1, 2, 0, 1) gives "All
    // Countries Conquered, Expert Play, No Far Transfers".
    std::string text = allConquered != 0 ? "All Countries Conquered" : "All Countries Neutral";
    text += difficulty == 1 || difficulty == 0 ? ", Normal Play" : ", Expert Play";
    if (allowLongTransfers == 0) text += ", No Far Transfers";
    if (allowSurrenders == 0) text += ", No Player-To-Player Surrenders!";
    return text;
}

std::string RankingPost(const std::string& userName, const std::string& email, const std::string& password,
                        bool host, std::string_view reportPayload) {
    std::string payload =
        FieldList({TrimBlanks(userName), TrimBlanks(email), TrimBlanks(password), host ? "Host" : "Player", ""});
    // The report payload is appended whole and closed by one FieldEnd, then the version follows as
    // its own field.
    payload.append(reportPayload).append(FieldEnd);
    payload += FieldList({ProductVersionText});
    return FrameMessage("XJ4_RANK", payload);
}

// ---- Headquarters link ----

std::string HeadquartersLogOn(const std::string& userName, const std::string& email, const std::string& password,
                              bool host) {
    // The same tag as the game link's logon, but with five fields: name, email, password, role and
    // an empty one.
    return Message("XJ4LOGON",
                   {TrimBlanks(userName), TrimBlanks(email), TrimBlanks(password), host ? "Host" : "Player", ""});
}
