/*
 * Stores the host's two logon answers: the game payload replaces the transferred game file, and
 * the status answer is copied into ChosenGeneral.
 */
#include "netplay/transferred_game.h"

#include <cstdint>
#include <span>
#include <string>

#include "rules/fixed_text.h"
#include "rules/internet_state.h"
#include "rules/saved_game.h"
#include "rules/status_log.h"
#include "rules/whole_file.h"

bool StoreTransferredGame(std::string_view payload, std::string& why) {
    const std::string path = TransferredGameFilePath();
    // The payload's characters are viewed in place as bytes, one byte each, without copying.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size());
    std::string fault;
    if (WriteFileReplacing(path, bytes, fault)) return true;
    why = "The game from the host could not be stored in " + std::string(TransferredGameFileName) + ": " + fault + ".";
    LogStatus(why, "Revu:");
    return false;
}

void StorePlayerIndex(std::string_view payload) { ChosenGeneral = std::string(payload); }
