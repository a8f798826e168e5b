#include "rules/saved_game.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "rules/app_state.h"
#include "rules/game_state.h"
#include "rules/saved_game_records.h"
#include "rules/status_log.h"
#include "rules/world_map_view.h"
#include "rules/whole_file.h"
#include "rules/world_tables.h"
#include "rules/fixed_text.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int16_t True = -1;

bool IsSaveSlot(std::int16_t slot) { return slot >= FirstSaveSlot && slot <= LastSaveSlot; }

bool InInternetPlay() { return InternetMode == 1; }

std::string SlotPath(const char* prefix, std::int16_t slot) { return AppPath + "/" + prefix + std::to_string(slot); }

SavedGameResult NoSuchSlot(std::int16_t slot) {
    const std::string message = "There is no saved game slot " + std::to_string(slot) + ".";
    return {false, message, message};
}

std::string FileName(const std::string& path) { return fs::path(path).filename().string(); }

SavedGameResult Failure(const char* what, const std::string& path, const char* doing, const std::string& fault) {
    const std::string rest = " cannot be " + std::string(doing) + ": " + fault + ".";
    return {false, std::string(what) + " " + Utf8ToLatin1(path) + rest,
            std::string(what) + " " + Utf8ToLatin1(FileName(path)) + rest};
}

// What this program last wrote to each file, and the file's time after it.
struct WrittenFile {
    std::vector<std::uint8_t> Bytes;
    fs::file_time_type Time;
};
std::map<std::string, WrittenFile>& WrittenFiles() {
    static std::map<std::string, WrittenFile> written;
    return written;
}

// The file holds `content` as this program wrote it, untouched since.
bool AsWritten(const FileContent& content) {
    const auto found = WrittenFiles().find(content.Path);
    if (found == WrittenFiles().end() || found->second.Bytes != content.Bytes) return false;
    std::error_code error;
    const auto size = fs::file_size(content.Path, error);
    if (error || size != content.Bytes.size()) return false;
    const auto time = fs::last_write_time(content.Path, error);
    return !error && time == found->second.Time;
}

void NoteWritten(const std::vector<FileContent>& files) {
    for (const FileContent& content : files) {
        std::error_code error;
        const auto time = fs::last_write_time(content.Path, error);
        if (error) {
            WrittenFiles().erase(content.Path);
        } else {
            WrittenFiles()[content.Path] = {content.Bytes, time};
        }
    }
}

void RemoveIfPresent(const std::string& path) {
    std::error_code ignored;
    if (fs::is_regular_file(path, ignored)) fs::remove(path, ignored);
}

void CaptureGame(SavedGame& game) {
    for (int n = 1; n <= MaxCountries; ++n) {
        CountryState& saved = game.Countries[n];
        const CountryState& live = Countries[n];
        saved.Owner = live.Owner;
        saved.Ideology = live.Ideology;
        saved.SupportedPlayer = live.SupportedPlayer;
        saved.OccupationArmies = live.OccupationArmies;
        saved.Armies = live.Armies;
        saved.Colour = live.Colour;
    }
    game.PlayerCount = PlayerCount;
    game.RevolutionMode = RevolutionMode;
    game.RealWorldMode = RealWorldMode;
    game.AllConquered = AllConquered;
    game.ReservedOption = ReservedOption;
    game.CurrentPlayer = CurrentPlayer;
    game.NewArmies = NewArmies;
    game.TurnNumber = TurnNumber;
    game.ComputerStage = ComputerStage;
    game.ComputerBase = ComputerBase;
    game.ReservedWord1 = ReservedWord1;
    game.Players = Players;
    game.GeneralNames = GeneralNames;
    game.RevoltTurns = RevoltTurns;
    game.AllowAirSea = AllowAirSea;
    game.AllowSurrenders = AllowSurrenders;
    game.AllowLongTransfers = AllowLongTransfers;
    game.PlayerTurns = PlayerTurns;
    game.Difficulty = Difficulty;
    game.ReservedWord2 = ReservedWord2;
    game.ReservedWord3 = ReservedWord3;
}

// Element 0 of the tables stays as it is; PopIndex and Wealth keep the
// values the world load derived.
void ApplyGame(const SavedGame& game) {
    for (int n = 1; n <= MaxCountries; ++n) {
        const CountryState& saved = game.Countries[n];
        CountryState& live = Countries[n];
        live.Owner = saved.Owner;
        live.Ideology = saved.Ideology;
        live.SupportedPlayer = saved.SupportedPlayer;
        live.OccupationArmies = saved.OccupationArmies;
        live.Armies = saved.Armies;
        live.Colour = saved.Colour;
    }
    PlayerCount = game.PlayerCount;
    RevolutionMode = game.RevolutionMode;
    RealWorldMode = game.RealWorldMode;
    AllConquered = game.AllConquered;
    ReservedOption = game.ReservedOption;
    CurrentPlayer = game.CurrentPlayer;
    NewArmies = game.NewArmies;
    TurnNumber = game.TurnNumber;
    ReservedWord1 = game.ReservedWord1;
    for (int g = 1; g <= MaxGenerals; ++g) {
        ComputerStage[g] = game.ComputerStage[g];
        ComputerBase[g] = game.ComputerBase[g];
        Players[g] = game.Players[g];
        GeneralNames[g] = game.GeneralNames[g];
        RevoltTurns[g] = game.RevoltTurns[g];
    }
    AllowAirSea = game.AllowAirSea;
    AllowSurrenders = game.AllowSurrenders;
    AllowLongTransfers = game.AllowLongTransfers;
    PlayerTurns = game.PlayerTurns;
    Difficulty = game.Difficulty;
    ReservedWord2 = game.ReservedWord2;
    ReservedWord3 = game.ReservedWord3;
}

// A general's colour is his ideology's; a slot without one keeps what it had.
// The countries keep their saved colours, so a neutral one stays neutral.
void RebuildGeneralColours() {
    for (int g = 1; g <= PlayerCount && g <= MaxGenerals; ++g) {
        const std::int16_t ideology = Players[g].Ideology;
        if (ideology >= 1 && ideology <= MaxGenerals) Players[g].Colour = IdeologyColours[ideology];
    }
}

}  // namespace

std::string SavedGameFilePath(std::int16_t slot) {
    if (slot == TransferredGameSlot) return TransferredGameFilePath();
    return SlotPath(InInternetPlay() ? InternetSavedGamePrefix : LocalSavedGamePrefix, slot);
}

std::string RankInfoFilePath(std::int16_t slot) { return SlotPath(RankInfoFilePrefix, slot); }

std::string TransferredGameFilePath() { return AppPath + "/" + TransferredGameFileName; }

SavedGameResult SaveGame(std::int16_t slot) {
    if (!IsSaveSlot(slot)) return NoSuchSlot(slot);
    const std::string path = SavedGameFilePath(slot);
    if (TurnNumber == 0) TurnNumber = 1;

    auto game = std::make_unique<SavedGame>();
    CaptureGame(*game);
    FileContent saved{path, PackSavedGame(*game)};
    // The rank file goes with the game: both are replaced, or neither is,
    // so a failed save never pairs the old game with the new rankings.
    const bool internet = InInternetPlay();
    const std::string rankPath = RankInfoFilePath(slot);
    std::optional<FileContent> ranked;
    if (internet && SendRankings != 0) {
        RankRecords[0].GameId = GameId;
        RankRecords[0].TurnsPlayed = FinishCounter;
        ranked = FileContent{rankPath, PackRankInfoFile(RankRecords)};
    }
    // A hosted game is saved whenever anybody asks: the files are written
    // (and flushed) once each time the game changes, not each time asked.
    // What was written passed the checks below then.
    if (AsWritten(saved) && (!ranked || AsWritten(*ranked))) {
        if (internet && !ranked) RemoveIfPresent(rankPath);
        return {true, {}, {}};
    }

    // A game the load would refuse is not written: the slot keeps its last
    // good save instead.
    auto check = std::make_unique<SavedGame>();
    std::string fault;
    if (!UnpackSavedGame(saved.Bytes, *check, fault)) return Failure("The game", path, "saved", fault);
    // A ranking the load would refuse costs the rankings, never the game.
    std::vector<FileContent> files;
    if (ranked) {
        auto ranks = std::make_unique<std::array<RankInfo, MaxGenerals + 1>>();
        if (UnpackRankInfoFile(ranked->Bytes, *ranks, fault)) {
            files.push_back(std::move(*ranked));
        } else {
            LogStatus("The rankings were not saved with the game: " + fault + ".", "Revu:");
        }
    }
    const bool ranksWritten = !files.empty();
    files.push_back(std::move(saved));
    std::size_t failed = 0;
    if (!WriteFilesReplacing(files, failed, fault)) {
        for (const FileContent& content : files) WrittenFiles().erase(content.Path);
        const bool rankAtFault = files[failed].Path == rankPath;
        return Failure(rankAtFault ? "The rank file" : "The saved game", files[failed].Path, "saved", fault);
    }
    NoteWritten(files);
    // A rank file belongs only beside a save made with its rankings; an
    // older one would credit this game with another game's rankings.
    if (internet && !ranksWritten) RemoveIfPresent(rankPath);
    return {true, {}, {}};
}

namespace {

enum class RankFileUse { WhenHosting, ForHosting };

SavedGameResult LoadSlot(std::int16_t slot, RankFileUse use) {
    if (!IsSaveSlot(slot) && slot != TransferredGameSlot) return NoSuchSlot(slot);
    const std::string path = SavedGameFilePath(slot);

    // Read and check everything before any table changes. The transferred
    // game came from a peer: it gets no less checking than our own files.
    std::vector<std::uint8_t> bytes;
    std::string fault;
    auto game = std::make_unique<SavedGame>();
    if (!ReadFileExactly(path, SavedGameFileSize, bytes, fault) || !UnpackSavedGame(bytes, *game, fault))
        return Failure("The saved game", path, "loaded", fault);

    const bool internetSlot = InInternetPlay() && slot != TransferredGameSlot;
    const bool forHosting = use == RankFileUse::ForHosting || IsHosting != 0;
    const std::string rankPath = RankInfoFilePath(slot);
    std::unique_ptr<std::array<RankInfo, MaxGenerals + 1>> ranks;
    std::error_code error;
    // A damaged rank file costs the rankings, never the game.
    if (internetSlot && forHosting && fs::exists(rankPath, error)) {
        std::vector<std::uint8_t> rankBytes;
        ranks = std::make_unique<std::array<RankInfo, MaxGenerals + 1>>();
        if (!ReadFileExactly(rankPath, RankInfoFileSize, rankBytes, fault) ||
            !UnpackRankInfoFile(rankBytes, *ranks, fault)) {
            LogStatus("The game was loaded without its rankings: the rank file " + Utf8ToLatin1(FileName(rankPath)) +
                          " cannot be used: " + fault + ".",
                      "Revu:");
            ranks.reset();
        }
    }

    ApplyGame(*game);
    RebuildGeneralColours();
    if (ranks) {
        RankRecords = *ranks;
        GameId = RankRecords[0].GameId.Text();
        FinishCounter = RankRecords[0].TurnsPlayed;
        SendRankings = True;
    } else if (use == RankFileUse::ForHosting) {
        // Whatever another game left in the records is not this game's.
        RankRecords.fill(RankInfo{});
        GameId.clear();
        FinishCounter = 0;
    }
    // Only now that the game is loaded: a failed load keeps the rank file.
    // A game loaded to host keeps it beside the game until the next save
    // writes it anew.
    if (internetSlot && use != RankFileUse::ForHosting) RemoveIfPresent(rankPath);

    if (InternetMode != 0) {
        GameUnderway = True;
    } else {
        CurrentWorldMapView().RedrawWorldMap();
        GameUnderway = 0;
    }
    return {true, {}, {}};
}

}  // namespace

SavedGameResult LoadGame(std::int16_t slot) { return LoadSlot(slot, RankFileUse::WhenHosting); }

SavedGameResult LoadHostedGame(std::int16_t slot) {
    if (!InInternetPlay() || !IsSaveSlot(slot)) return NoSuchSlot(slot);
    return LoadSlot(slot, RankFileUse::ForHosting);
}
