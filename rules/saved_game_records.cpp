/*
 * Converts a saved game and a rank file between their in-memory records and fixed-length byte
 * images. PackSavedGame lays the image out in three fixed regions: a head of country and game
 * words, the general records at PlayersOffset, and a tail of names, revolt turns and options at
 * GeneralNamesOffset. UnpackSavedGame reads the same regions back, then runs every field through a
 * Checker that keeps only the first fault, so callers get one readable reason. The rank file is
 * MaxGenerals + 1 records of RankRecordSize bytes each, checked the same way.
 */
#include "rules/saved_game_records.h"

#include <limits>
#include <string_view>
#include <utility>

#include "rules/general_counters.h"
#include "rules/packed_bytes.h"

namespace {

constexpr int MaxPhotos = 24;
constexpr int MaxFlags = 213;
constexpr std::int32_t MaxColour = 0xFFFFFF;
// Flags in the file are 0 for false and -1 for true; Checker::Flag refuses any other value.
constexpr std::int16_t True = -1;

// The general records sit between the counters before them and the names
// after them; n = 8.
constexpr std::size_t PlayersOffset = 2888 + 4 * MaxGenerals;
// Both offsets are fixed, so the tail and the player records are found at the same place whatever
// the head writer wrote; with eight generals they come to 2920 and 3408.
constexpr std::size_t GeneralNamesOffset = 2888 + 65 * MaxGenerals;

// General g counts from 1, so general 1 sits at PlayersOffset and general 8 at PlayersOffset + 7 x
// PlayerRecordSize; the const overload serves unpacking.
std::span<std::uint8_t, PlayerRecordSize> PlayerBytes(std::span<std::uint8_t> bytes, int g) {
    return bytes.subspan(PlayersOffset + PlayerRecordSize * (g - 1)).first<PlayerRecordSize>();
}
std::span<const std::uint8_t, PlayerRecordSize> PlayerBytes(std::span<const std::uint8_t> bytes, int g) {
    return bytes.subspan(PlayersOffset + PlayerRecordSize * (g - 1)).first<PlayerRecordSize>();
}

// Keeps the first fault found; later checks do nothing once one failed.
class Checker {
public:
    bool Ok() const { return Fault.empty(); }

    // Both bounds are inclusive: Range(99, 0, 99) passes and Range(100, 0, 99) fails with "... is
    // 100, not 0 to 99".
    void Range(std::int32_t value, std::int32_t low, std::int32_t high, std::string_view what) {
        if (Ok() && (value < low || value > high))
            Fail(std::string(what) + " is " + std::to_string(value) + ", not " + std::to_string(low) + " to " +
                 std::to_string(high));
    }
    void NotNegative(std::int32_t value, std::string_view what) {
        if (Ok() && value < 0) Fail(std::string(what) + " is " + std::to_string(value) + ", below 0");
    }
    void Flag(std::int16_t value, std::string_view what) {
        if (Ok() && value != 0 && value != True)
            Fail(std::string(what) + " is " + std::to_string(value) + ", not 0 or -1");
    }
    // Calls after the first failure are ignored, so a file with three bad fields reports only the
    // one checked first.
    void Fail(std::string fault) {
        if (Ok()) Fault = std::move(fault);
    }

    std::string Fault;
};

// Builds names such as "the owner of country 12" for fault messages.
std::string Of(const char* field, const char* table, int index) {
    return std::string("the ") + field + " of " + table + " " + std::to_string(index);
}

// Looks only at the first byte of the one-character kind text.
char KindOf(const FixedText<1>& kind) { return static_cast<char>(kind.Bytes()[0]); }

void CheckPlayer(Checker& check, const Player& player, int g) {
    const char kind = KindOf(player.Kind);
    const bool taken = kind == PlayerKindHuman[0] || kind == PlayerKindComputer[0];
    // Fail does nothing once a fault is kept, so these direct calls need no Ok test of their own.
    if (player.Status != PlayerInPlay && player.Status != PlayerOut)
        check.Fail(Of("status", "general", g) + " is " + std::to_string(player.Status) + ", not 0 or 5");
    // A slot nobody took is blank: no kind and zeros where a general has numbers.
    if (!taken && !(kind == ' ' && player.Status == PlayerOut))
        check.Fail(Of("kind", "general", g) + " is \"" + player.Kind.Text() + "\", not \"h\" or \"c\"");
    // A taken general needs a photo and flag of at least 1; a blank slot may hold 0.
    const int lowest = taken ? 1 : 0;
    // A general who surrendered with nobody to receive him took ideology 0.
    const int lowestIdeology = taken && player.Status == PlayerInPlay ? 1 : 0;
    // Example: a taken general with PlayerOut status and ideology 0 passes, while the same general
    // still in play with ideology 0 fails.
    check.Range(player.Ideology, lowestIdeology, MaxGenerals, Of("ideology", "general", g));
    check.Range(player.Photo, lowest, MaxPhotos, Of("photo", "general", g));
    check.Range(player.Flag, lowest, MaxFlags, Of("flag", "general", g));
    check.Range(player.BaseCountry, 0, MaxCountries, Of("base country", "general", g));
    check.Range(player.Colour, 0, MaxColour, Of("colour", "general", g));
    check.Range(player.Casualties, 0, MaxGeneralCounter, Of("casualties", "general", g));
    check.Range(player.Recruited, 0, MaxGeneralCounter, Of("recruited armies", "general", g));
    check.Range(player.Liquidated, 0, MaxGeneralCounter, Of("liquidated armies", "general", g));
}

void CheckGame(Checker& check, const SavedGame& game) {
    // Element 0 of each table is never checked, since it is never read from the file.
    for (int n = 1; n <= MaxCountries; ++n) {
        const CountryState& country = game.Countries[n];
        check.Range(country.Owner, 0, MaxGenerals, Of("owner", "country", n));
        check.Range(country.Ideology, 1, MaxGenerals, Of("ideology", "country", n));
        check.Range(country.SupportedPlayer, 0, MaxGenerals, Of("supported general", "country", n));
        check.NotNegative(country.OccupationArmies, Of("occupation armies", "country", n));
        check.Range(country.Armies, 0, 99, Of("armies", "country", n));
        check.Range(country.Colour, 0, MaxColour, Of("colour", "country", n));
    }
    check.Range(game.RevolutionMode, 0, 2, "the revolution mode");
    check.Flag(game.RealWorldMode, "the real world mode");
    check.Flag(game.AllConquered, "the all conquered option");
    check.Range(game.CurrentPlayer, 0, MaxGenerals, "the current general");
    check.NotNegative(game.NewArmies, "the new armies");
    // A turn number of 0 is refused; SaveGame turns 0 into 1 before packing so its own saves pass
    // this check.
    check.Range(game.TurnNumber, 1, std::numeric_limits<std::int16_t>::max(), "the turn number");
    // The player count, reserved words and general names are not range-checked here; the count is
    // already tested in UnpackSavedGame before anything else.
    for (int g = 1; g <= MaxGenerals; ++g) {
        check.Range(game.ComputerStage[g], 0, MaxCountries, Of("stage country", "general", g));
        check.Range(game.ComputerBase[g], 0, MaxCountries, Of("base", "general", g));
        CheckPlayer(check, game.Players[g], g);
        check.NotNegative(game.RevoltTurns[g], Of("revolt turn", "general", g));
    }
    check.Flag(game.AllowAirSea, "the air and sea invasions option");
    check.Flag(game.AllowSurrenders, "the surrenders option");
    check.Flag(game.AllowLongTransfers, "the long transfers option");
    check.NotNegative(game.PlayerTurns, "the turns played");
    check.Range(game.Difficulty, 1, 2, "the difficulty");
}

}  // namespace

std::vector<std::uint8_t> PackSavedGame(const SavedGame& game) {
    // The vector starts zero-filled, so any bytes the writers leave untouched stay 0 in the file.
    std::vector<std::uint8_t> bytes(SavedGameFileSize);
    const std::span<std::uint8_t> all(bytes);
    // This writer is limited to the head region, which ends where the player records begin.
    PackedWriter head(all.first(PlayersOffset));
    for (int n = 1; n <= MaxCountries; ++n) {
        const CountryState& country = game.Countries[n];
        head.PutInt16(country.Owner);
        head.PutInt16(country.Ideology);
        head.PutInt16(country.SupportedPlayer);
        head.PutInt16(country.OccupationArmies);
        head.PutInt16(country.Armies);
        head.PutInt32(country.Colour);
    }
    head.PutInt16(game.PlayerCount);
    head.PutInt16(game.RevolutionMode);
    head.PutInt16(game.RealWorldMode);
    head.PutInt16(game.AllConquered);
    head.PutInt16(game.ReservedOption);
    head.PutInt16(game.CurrentPlayer);
    head.PutInt16(game.NewArmies);
    head.PutInt16(game.TurnNumber);
    for (int g = 1; g <= MaxGenerals; ++g) head.PutInt16(game.ComputerStage[g]);
    for (int g = 1; g <= MaxGenerals; ++g) head.PutInt16(game.ComputerBase[g]);
    head.PutInt16(game.ReservedWord1);

    // Each record is packed into its own fixed slice, not streamed after the head.
    for (int g = 1; g <= MaxGenerals; ++g) PackPlayer(game.Players[g], PlayerBytes(all, g));

    PackedWriter tail(all.subspan(GeneralNamesOffset));
    for (int g = 1; g <= MaxGenerals; ++g) tail.PutText(game.GeneralNames[g]);
    for (int g = 1; g <= MaxGenerals; ++g) tail.PutInt16(game.RevoltTurns[g]);
    tail.PutInt16(game.AllowAirSea);
    tail.PutInt16(game.AllowSurrenders);
    tail.PutInt16(game.AllowLongTransfers);
    tail.PutInt16(game.PlayerTurns);
    tail.PutInt16(game.Difficulty);
    tail.PutInt16(game.ReservedWord2);
    tail.PutInt16(game.ReservedWord3);
    return bytes;
}

bool UnpackSavedGame(std::span<const std::uint8_t> bytes, SavedGame& game, std::string& fault) {
    // The general count comes first: it says how long the file must be, and
    // the tables hold eight generals, however many a file claims.
    if (bytes.size() >= SavedPlayerCountOffset + 2) {
        PackedReader count(bytes.subspan(SavedPlayerCountOffset, 2));
        const std::int16_t generals = count.GetInt16();
        if (generals != MaxGenerals) {
            fault = "it holds " + std::to_string(generals) + " generals, not " + std::to_string(MaxGenerals);
            return false;
        }
    }
    // This length test also covers files too short to hold the count, which skip the test above.
    if (bytes.size() != SavedGameFileSize) {
        fault = "it is " + std::to_string(bytes.size()) + " bytes long, not " + std::to_string(SavedGameFileSize);
        return false;
    }

    PackedReader head(bytes.first(PlayersOffset));
    // Each country is reset before filling, so fields the file does not hold come back as defaults
    // and nothing remains from an earlier use of the same record.
    game.Countries[0] = CountryState{};
    for (int n = 1; n <= MaxCountries; ++n) {
        CountryState& country = game.Countries[n];
        country = CountryState{};
        country.Owner = head.GetInt16();
        country.Ideology = head.GetInt16();
        country.SupportedPlayer = head.GetInt16();
        country.OccupationArmies = head.GetInt16();
        country.Armies = head.GetInt16();
        country.Colour = head.GetInt32();
    }
    game.PlayerCount = head.GetInt16();
    game.RevolutionMode = head.GetInt16();
    game.RealWorldMode = head.GetInt16();
    game.AllConquered = head.GetInt16();
    game.ReservedOption = head.GetInt16();
    game.CurrentPlayer = head.GetInt16();
    game.NewArmies = head.GetInt16();
    game.TurnNumber = head.GetInt16();
    // Element 0 of every table is zeroed the same way, although the file holds no data for it.
    game.ComputerStage[0] = 0;
    game.ComputerBase[0] = 0;
    for (int g = 1; g <= MaxGenerals; ++g) game.ComputerStage[g] = head.GetInt16();
    for (int g = 1; g <= MaxGenerals; ++g) game.ComputerBase[g] = head.GetInt16();
    game.ReservedWord1 = head.GetInt16();

    game.Players[0] = Player{};
    for (int g = 1; g <= MaxGenerals; ++g) game.Players[g] = UnpackPlayer(PlayerBytes(bytes, g));

    PackedReader tail(bytes.subspan(GeneralNamesOffset));
    game.GeneralNames[0] = FixedText<18>{};
    game.RevoltTurns[0] = 0;
    for (int g = 1; g <= MaxGenerals; ++g) tail.GetText(game.GeneralNames[g]);
    for (int g = 1; g <= MaxGenerals; ++g) game.RevoltTurns[g] = tail.GetInt16();
    game.AllowAirSea = tail.GetInt16();
    game.AllowSurrenders = tail.GetInt16();
    game.AllowLongTransfers = tail.GetInt16();
    game.PlayerTurns = tail.GetInt16();
    game.Difficulty = tail.GetInt16();
    game.ReservedWord2 = tail.GetInt16();
    game.ReservedWord3 = tail.GetInt16();

    // The record is filled before the check, so on a false return `game` holds unchecked values;
    // callers unpack into a scratch record and copy it only after success.
    Checker check;
    CheckGame(check, game);
    fault = check.Fault;
    return check.Ok();
}

void PackRankInfo(const RankInfo& rank, std::span<std::uint8_t, RankRecordSize> out) {
    PackedWriter w(out);
    w.PutText(rank.UserName);
    w.PutText(rank.Kind);
    w.PutInt16(rank.TurnsPlayed);
    w.PutInt16(rank.MostHumans);
    w.PutInt16(rank.FinishPosition);
    w.PutInt16(rank.Winner);
    w.PutText(rank.GameId);
    w.PutText(rank.ReservedText);
}

RankInfo UnpackRankInfo(std::span<const std::uint8_t, RankRecordSize> in) {
    PackedReader r(in);
    RankInfo rank;
    r.GetText(rank.UserName);
    r.GetText(rank.Kind);
    rank.TurnsPlayed = r.GetInt16();
    rank.MostHumans = r.GetInt16();
    rank.FinishPosition = r.GetInt16();
    rank.Winner = r.GetInt16();
    r.GetText(rank.GameId);
    r.GetText(rank.ReservedText);
    return rank;
}

// Record 0 leads the file at offset 0, followed by the records of generals 1 to MaxGenerals, each
// RankRecordSize bytes further on.
std::vector<std::uint8_t> PackRankInfoFile(const std::array<RankInfo, MaxGenerals + 1>& ranks) {
    std::vector<std::uint8_t> bytes(RankInfoFileSize);
    for (int k = 0; k <= MaxGenerals; ++k)
        PackRankInfo(ranks[k], std::span(bytes).subspan(RankRecordSize * k).first<RankRecordSize>());
    return bytes;
}

bool UnpackRankInfoFile(std::span<const std::uint8_t> bytes, std::array<RankInfo, MaxGenerals + 1>& ranks,
                        std::string& fault) {
    // Only an exact length is accepted, since the records sit at fixed multiples of
    // RankRecordSize.
    if (bytes.size() != RankInfoFileSize) {
        fault = "it is " + std::to_string(bytes.size()) + " bytes long, not " + std::to_string(RankInfoFileSize);
        return false;
    }
    Checker check;
    // Every record is unpacked into `ranks` even after a fault, so the array is only usable when
    // true is returned.
    for (int k = 0; k <= MaxGenerals; ++k) {
        RankInfo& rank = ranks[k];
        rank = UnpackRankInfo(bytes.subspan(RankRecordSize * k).first<RankRecordSize>());
        // Fault messages count records from 1, so array element 0 is reported as record 1.
        const int record = k + 1;
        const char kind = KindOf(rank.Kind);
        // Only human generals appear in the rank records: a kind of "h" or a blank is accepted,
        // and a computer kind is refused.
        if (kind != PlayerKindHuman[0] && kind != ' ')
            check.Fail(Of("kind", "record", record) + " is \"" + rank.Kind.Text() + "\", not \"h\" or blank");
        check.NotNegative(rank.TurnsPlayed, Of("turns played", "record", record));
        check.Range(rank.MostHumans, 0, MaxGenerals, Of("most humans", "record", record));
        check.NotNegative(rank.FinishPosition, Of("finish position", "record", record));
        check.Flag(rank.Winner, Of("winner flag", "record", record));
    }
    fault = check.Fault;
    return check.Ok();
}
