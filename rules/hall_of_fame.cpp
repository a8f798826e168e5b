/*
 * Keeps the ten winners with the fewest casualties in a fixed-size file of ten packed records.
 * HallOfFame reads the file through ReadTable, which always starts from the new table and unpacks
 * whatever whole records it finds. It then places and enters the winner, draws the table, and
 * writes it back only when the winner took a row or the file was missing or empty, never when the
 * file was damaged. ClearHallOfFame removes the file so that the next read starts from the new
 * table.
 */
#include "rules/hall_of_fame.h"

#include <algorithm>
#include <filesystem>

#include "rules/app_state.h"
#include "rules/game_state.h"
#include "rules/number_text.h"
#include "rules/packed_bytes.h"
#include "rules/whole_file.h"
#include "rules/winner_view.h"
#include "rules/fixed_text.h"

namespace {

namespace fs = std::filesystem;

constexpr int WinPicture = 789;
constexpr int BotsPicture = 107;
constexpr std::int32_t White = RgbColour(255, 255, 255);
constexpr std::int32_t Yellow = RgbColour(255, 255, 0);
constexpr double FontSize = 8.25;

// The record of row `row`, counted from 1: row 3 starts at byte 52 and spans HallOfFameRecordSize
// bytes. The caller must pass a row whose whole record lies inside `bytes`, which UnpackHallOfFame
// ensures.
std::span<const std::uint8_t, HallOfFameRecordSize> Record(std::span<const std::uint8_t> bytes, int row) {
    return bytes.subspan(HallOfFameRecordSize * static_cast<std::size_t>(row - 1)).first<HallOfFameRecordSize>();
}

// How the file stood when it was read.
enum class FileState { Whole, MissingOrEmpty, Damaged };

// Resets `table` first, so every outcome leaves rows to draw. A missing or zero-size file is
// MissingOrEmpty. Any other path, one of the wrong size or one that is not a plain file, goes on
// to the exact read of HallOfFameFileSize bytes, whose failure leaves its reason in `fault` and
// gives Damaged.
FileState ReadTable(const std::string& path, HallOfFameTable& table, std::string& fault) {
    table = NewHallOfFameTable();
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) return FileState::MissingOrEmpty;
    if (fs::is_regular_file(status)) {
        const std::uintmax_t size = fs::file_size(path, error);
        if (!error && size == 0) return FileState::MissingOrEmpty;
        // A damaged file still shows the rows it holds whole.
        if (!error && size != HallOfFameFileSize) {
            std::vector<std::uint8_t> bytes;
            std::string ignored;
            // Reads the file at its actual size only to save its whole leading records; this
            // read's error is dropped, and the fault comes from the exact read below.
            if (ReadFileExactly(path, static_cast<std::size_t>(size), bytes, ignored))
                UnpackHallOfFame(bytes, table);
        }
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadFileExactly(path, HallOfFameFileSize, bytes, fault)) return FileState::Damaged;
    UnpackHallOfFame(bytes, table);
    return FileState::Whole;
}

// Row `entered` is printed white and every other row yellow, so with 0 (no entry) all rows are
// yellow.
void DrawTable(const HallOfFameTable& table, int entered) {
    WinnerView& view = CurrentWinnerView();
    view.HideWinLabel();
    view.ClearWinPicture(WinPicture);
    view.ShowBotsPicture(BotsPicture);
    for (int i = 0; i < 3; ++i) view.PrintWinLine({});
    view.SetWinTextColour(White);
    view.SetWinFontSize(FontSize);
    view.PrintWinLine({{25, "Emperors Of Note"}});
    view.SetWinTextColour(Yellow);
    view.PrintWinLine({});
    view.PrintWinLine({{7, "     Name               Recruited  Casualties  Liquidated"}});
    view.PrintWinLine({});
    for (int row = 1; row <= HallOfFameRows; ++row) {
        const HallOfFameEntry& entry = table[row];
        view.SetWinTextColour(row == entered ? White : Yellow);
        view.PrintWinLine({{9, "Gen. " + entry.Name.Trimmed()},
                           {32, NumberText(entry.Recruited)},
                           {42, NumberText(entry.Casualties)},
                           {52, NumberText(entry.Liquidated)}});
    }
}

}  // namespace

std::string HallOfFameFilePath() { return AppPath + "/" + HallOfFameFileName; }

// Every row starts with the same name and zero counters, which IsEmptyHallOfFameRow treats as
// free, so the first winner takes row 1.
HallOfFameTable NewHallOfFameTable() {
    HallOfFameTable table{};
    for (int row = 1; row <= HallOfFameRows; ++row) table[row].Name = "Ardel";
    return table;
}

bool IsEmptyHallOfFameRow(const HallOfFameEntry& row) { return row.Casualties < 1 && row.Recruited < 1; }

// Scans from the top. With casualties 2, 4 and 7 in rows 1 to 3, a winner with 5 gets row 3, and
// one with 4 gets row 2, above the equal holder. Returns 0 only when all ten rows are held with
// fewer casualties than his.
int HallOfFamePlace(const HallOfFameTable& table, std::int32_t casualties) {
    for (int row = 1; row <= HallOfFameRows; ++row)
        if (table[row].Casualties >= casualties || IsEmptyHallOfFameRow(table[row])) return row;
    return 0;
}

void EnterHallOfFame(HallOfFameTable& table, int place, const Player& winner) {
    // Place 0, from a full table, enters nobody.
    if (place < 1 || place > HallOfFameRows) return;
    // Copies from the bottom up so that no row is overwritten before it moves; row 10's old entry
    // is lost.
    for (int row = HallOfFameRows; row > place; --row) table[row] = table[row - 1];
    HallOfFameEntry& entry = table[place];
    // The first 14 bytes of his name as it is stored, Latin-1.
    entry.Name.SetBytes(std::span(winner.Name.Bytes()).first<14>());
    entry.Casualties = winner.Casualties;
    entry.Recruited = winner.Recruited;
    entry.Liquidated = winner.Liquidated;
}

// Writes rows 1 to 10 in order, each as one record of name, casualties, recruited and liquidated,
// into a buffer sized for exactly ten records.
std::vector<std::uint8_t> PackHallOfFame(const HallOfFameTable& table) {
    std::vector<std::uint8_t> bytes(HallOfFameFileSize);
    PackedWriter out(bytes);
    for (int row = 1; row <= HallOfFameRows; ++row) {
        out.PutText(table[row].Name);
        out.PutInt32(table[row].Casualties);
        out.PutInt32(table[row].Recruited);
        out.PutInt32(table[row].Liquidated);
    }
    return bytes;
}

void UnpackHallOfFame(std::span<const std::uint8_t> bytes, HallOfFameTable& table) {
    // Counts only whole records, capped at ten: 70 bytes give two rows and the 18 bytes left are
    // ignored.
    const auto whole = static_cast<int>(std::min<std::size_t>(bytes.size() / HallOfFameRecordSize, HallOfFameRows));
    for (int row = 1; row <= whole; ++row) {
        PackedReader in(Record(bytes, row));
        HallOfFameEntry& entry = table[row];
        in.GetText(entry.Name);
        entry.Casualties = in.GetInt32();
        entry.Recruited = in.GetInt32();
        entry.Liquidated = in.GetInt32();
    }
}

// A nonzero `viewOnly` only shows the table.
HallOfFameResult HallOfFame(std::int16_t viewOnly) {
    const std::string path = HallOfFameFilePath();
    HallOfFameTable table;
    std::string fault;
    const FileState state = ReadTable(path, table, fault);

    HallOfFameResult result;
    if (viewOnly == 0 && IsGeneralSlot(Winner)) {
        const Player& winner = Players[Winner];
        result.Place = HallOfFamePlace(table, winner.Casualties);
        EnterHallOfFame(table, result.Place, winner);
    }
    // The table is drawn even from a damaged file, with the winner entered in the drawn copy.
    DrawTable(table, result.Place);

    // A damaged file is never overwritten, so whatever it held stays on disk; the winner's row is
    // shown but not kept.
    if (state == FileState::Damaged) {
        result.Ok = false;
        result.Message =
            "The hall of fame " + ProgramFileName(path) + " cannot be used: " + fault + ". It was left as it was.";
        return result;
    }
    // A view of a whole file, or a winner who placed nowhere, writes nothing. A missing or empty
    // file is created with the new table even when only viewing.
    if (state == FileState::MissingOrEmpty || result.Place > 0) {
        if (!WriteFileReplacing(path, PackHallOfFame(table), fault)) {
            result.Ok = false;
            result.Message = "The hall of fame " + ProgramFileName(path) + " cannot be written: " + fault + ".";
        }
    }
    return result;
}

void ClearHallOfFame() {
    const std::string path = HallOfFameFilePath();
    std::error_code error;
    // symlink_status looks at the name itself, so a link, even one to a plain file, is not a
    // regular file here and is left alone; errors go to `error` and are ignored.
    if (fs::is_regular_file(fs::symlink_status(path, error))) fs::remove(path, error);
}
