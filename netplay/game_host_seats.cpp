// What proves a general's player when he logs on again: not his name, which
// every observer sees, but a key the host gave his program when he took
// the general and his program keeps with its settings. The host keeps only
// what the key hashes to, and nothing of it is ever logged.
#include <sodium.h>

#include "netplay/game_host.h"
#include "netplay/game_host_slots.h"
#include "rules/fixed_text.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"

using namespace game_host;

namespace {

constexpr std::size_t KeyBytes = SeatKeyDigits / 2;

bool SeatGeneral(int g) { return g >= 2 && g <= MaxGenerals; }

// The hash of a key as it travels; false for one that is none.
bool HashOf(std::string_view key, std::array<unsigned char, 32>& hash) {
    std::array<unsigned char, KeyBytes> bytes{};
    std::size_t length = 0;
    if (!IsSeatKey(key) || sodium_hex2bin(bytes.data(), bytes.size(), key.data(), key.size(), nullptr, &length,
                                          nullptr) != 0 || length != bytes.size())
        return false;
    crypto_generichash(hash.data(), hash.size(), bytes.data(), bytes.size(), nullptr, 0);
    sodium_memzero(bytes.data(), bytes.size());
    return true;
}

}  // namespace

GameHost::SeatProof GameHost::ProveSeat(int g, const std::string& name, std::string_view logonPayload) const {
    if (!SeatGeneral(g)) return SeatProof::NoSeat;
    const SeatKey& seat = SeatKeys[At(g)];
    if (!seat.Kept || seat.Player != name) return SeatProof::ByName;
    std::array<unsigned char, 32> hash{};
    if (!HashOf(SeatKeyOfLogon(logonPayload), hash)) return SeatProof::Refused;
    return sodium_memcmp(hash.data(), seat.Hash.data(), hash.size()) == 0 ? SeatProof::ByKey : SeatProof::Refused;
}

void GameHost::OfferSeatKey(int id, int g) {
    if (!SeatGeneral(g) || IsOwnClient(id)) return;
    SeatKey& seat = SeatKeys[At(g)];
    const std::string name = SlotName(id);
    // A new player of the general: what proved the last one proves nobody.
    if (seat.Player != name) {
        seat = SeatKey{};
        seat.Player = name;
    }
    if (seat.Kept || sodium_init() < 0) return;
    std::array<unsigned char, KeyBytes> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    std::array<char, SeatKeyDigits + 1> key{};
    sodium_bin2hex(key.data(), key.size(), bytes.data(), bytes.size());
    sodium_memzero(bytes.data(), bytes.size());
    const std::string_view text(key.data(), SeatKeyDigits);
    if (!HashOf(text, seat.OfferedHash)) return;
    seat.OfferedTo = id;
    seat.OfferedGeneration = Generation[At(id)];
    seat.Token = ++SeatKeyTokens;
    std::string offer = SeatKeyOffer(seat.Token, text);
    sodium_memzero(key.data(), key.size());
    HostSendTo(offer, id);
    sodium_memzero(offer.data(), offer.size());
}

bool GameHost::SeatKeyKeptBy(int id, std::string_view payload) {
    for (int g = 2; g <= MaxGenerals; ++g) {
        SeatKey& seat = SeatKeys[At(g)];
        if (seat.OfferedTo != id || seat.OfferedGeneration != Generation[At(id)] ||
            !SaysSeatKeyKept(payload, seat.Token))
            continue;
        seat.Kept = true;
        seat.Hash = seat.OfferedHash;
        seat.OfferedTo = 0;
        return true;
    }
    return false;
}
