#pragma once
// What the game host's fuzz targets share: how a broken property is told,
// the input read byte by byte, a small world and its first game, a fresh
// input's world, fresh names, the hosting program's settings, and a
// client's view of what the host sent it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "computer/computer_state.h"
#include "netplay/frame_codec.h"
#include "netplay/game_host.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/random.h"
#include "rules/status_log.h"
#include "rules/window_state.h"
#include "rules/world_tables.h"

namespace host_fuzz {

// Names the property that failed, then stops.
#define Check(holds) host_fuzz::CheckAt(holds, __FILE__, __LINE__)
inline void CheckAt(bool holds, const char* file, int line) {
    if (holds) return;
    const char* slash = std::strrchr(file, '/');
    std::fprintf(stderr, "property of %s line %d broken\n", slash != nullptr ? slash + 1 : file, line);
    std::abort();
}

class QuietLog : public StatusLog {
public:
    void LogStatus(const std::string& text, const std::string& prefix) override {
        if (std::getenv("FUZZ_DIFF")) std::fprintf(stderr, "%s %s\n", prefix.c_str(), text.c_str());
    }
};

constexpr int Countries_ = 24;  // four continents of six

// A small world: continents of six countries in a ring, each country
// bordering the next, and each continent's last country bordering the first
// of the next continent.
inline void MakeWorld() {
    CountryCount = Countries_;
    for (int k = 1; k <= MaxContinents; ++k) Continents[k] = ContinentInfo{};
    for (int k = 1; k <= 4; ++k) {
        Continents[k].FirstCountry = static_cast<std::int16_t>(6 * k - 5);
        Continents[k].LastCountry = static_cast<std::int16_t>(6 * k);
        Continents[k].Bonus = static_cast<std::int16_t>(k + 1);
    }
    for (int c = 1; c <= Countries_; ++c) {
        CountryInfo& info = CountryInfos[c];
        info.Name = c == 3 ? "Switzerland" : "Land " + std::to_string(c);
        info.Continent = static_cast<std::int16_t>((c - 1) / 6 + 1);
        const int next = c % Countries_ + 1;
        const int previous = (c + Countries_ - 2) % Countries_ + 1;
        info.Neighbours[1] = static_cast<std::int16_t>(next);
        info.Neighbours[2] = static_cast<std::int16_t>(previous);
        if (CountryInfos[next].Continent != 0 && (c % 6) == 0) info.OverseasNeighbour = static_cast<std::int16_t>(next);
        info.GatewayPaths[1].Steps[1] = static_cast<std::int16_t>(next);
        info.GatewayPaths[1].Steps[2] = static_cast<std::int16_t>(next % Countries_ + 1);
    }
}

inline void FirstGame(std::uint8_t options) {
    PlayerCount = MaxGenerals;
    for (int g = 1; g <= MaxGenerals; ++g) {
        Player& p = Players[g];
        p = Player{};
        p.Name = g == 1 ? "hostman" : g == 2 ? "ann" : g == 3 ? "bob" : "Computer " + std::to_string(g);
        p.Kind = g <= 3 ? "h" : "c";
        p.Status = g <= 5 ? PlayerInPlay : PlayerOut;
        p.Ideology = static_cast<std::int16_t>(g);
        p.Colour = g * 1000;
        GeneralNames[g] = "Computer " + std::to_string(g);
        IdeologyNames[g] = "Ideology" + std::to_string(g);
    }
    for (int c = 1; c <= Countries_; ++c) {
        CountryState& s = Countries[c];
        s.Owner = static_cast<std::int16_t>(c % 6 == 0 ? 0 : c % 5 + 1);
        s.SupportedPlayer = static_cast<std::int16_t>(c % 5 + 1);
        s.OccupationArmies = static_cast<std::int16_t>(2 + c % 3);
        s.Armies = static_cast<std::int16_t>(1 + (c * 7) % 12);
        s.Ideology = s.Owner;
    }
    AllowAirSea = (options & 1) ? -1 : 0;
    AllowLongTransfers = (options & 2) ? -1 : 0;
    RevolutionMode = static_cast<std::int16_t>((options >> 2) % 3);
    RealWorldMode = (options & 16) ? -1 : 0;
    CurrentPlayer = 2;
    TurnNumber = static_cast<std::int16_t>(1 + (options >> 5) * 6);
    NewArmies = TurnStartArmies = static_cast<std::int16_t>(options % 13);
    Winner = 0;
    SurrenderFrom = SurrenderTo = SurrenderPending = 0;
    JustLoaded = 0;
    RevoltTurns = {};
    ComputerStage = {};
    ComputerBase = {};
    AttackHistory = {};
    TimesConquered = {};
    AttackRepeatCount = 0;
    NetMoveAmount = 0;
    BlitzOn = static_cast<std::int16_t>((options & 64) ? -1 : 0);
    NetBlitzOn = -1;
}

// Reads the input one byte at a time; 0 once it is spent.
// The hosting program as both targets run it: "hostman" hosting from
// 10.0.0.1 with no saved game on disk and nobody restricted, its own
// client on connection 1.
inline void HostAsHostman() {
    IsHosting = -1;
    OnlineSaveSlot = 0;
    DenyNewConnections = 0;
    HostAddress = "10.0.0.1";
    UserName = "hostman";
    MyPlayer = 1;
    InternetMode = 1;
    AccessRestrictions.assign(1, "");
    AccessRestrictionCount = 0;
}

inline void OwnClientOnOne(GameHost& host) {
    host.Hooks.IsOwnClientConnection = [](int id) { return id == 1; };
    host.Hooks.OwnClientConnected = [] { return true; };
    host.Hooks.SaveOnlineGame = [] {};
}

// A fresh input's world: the computer's dice the same for the same input,
// nothing of internet play left from the last, the countries as the world
// made them (made once: its data never changes).
inline void FreshWorld() {
    SeedRandomForTest(1);
    ResetInternetState();
    static const bool made = (MakeWorld(), true);
    (void)made;
    for (int c = 0; c <= MaxCountries; ++c) Countries[c] = CountryState{};
}

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : Data(data), Size(size) {}
    bool Left() const { return At < Size; }
    std::uint8_t Next() { return At < Size ? Data[At++] : 0; }
    std::string Piece() {
        const std::size_t length = std::min<std::size_t>(Next(), Size - At);
        std::string piece(reinterpret_cast<const char*>(Data + At), length);
        At += length;
        return piece;
    }

private:
    const std::uint8_t* Data;
    std::size_t Size;
    std::size_t At = 0;
};

// A name nobody has used in this input: the `n`th.
inline std::string NewName(int n) {
    std::string name = "new";
    for (int k = 0; k < 3; ++k, n /= 26) name += static_cast<char>('a' + n % 26);
    return name;
}

// How many whole frames of `tag` the text holds.
inline int Frames(std::string_view text, std::string_view tag) {
    int n = 0;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find(FrameEnd, at);
        if (end == std::string_view::npos) return n;
        const std::string_view frame = text.substr(at, end - at);
        if (frame.size() >= 20 && frame.substr(12, 8) == tag) ++n;
        at = end + FrameEnd.size();
    }
}

// What a client's receive steps make of what the host sent it: anything it
// would throw away breaks the property.
class ClientView : public FrameSink {
public:
    void Take(std::string_view piece) { ReceivePiece(Buffer, piece, LongestLinkMessage, *this); }
    void TooLarge() override { Check(false); }
    void Foreign(std::string_view) override { Check(false); }
    void ForeignMessage(std::string_view) override { Check(false); }
    void Dispatch(std::string_view, std::string_view) override {}
    void Failed(std::string_view, std::string_view) override { Check(false); }
    ReceiveBuffer Buffer;
    std::size_t Read = 0;  // of what the server handed over for this connection
};

}  // namespace host_fuzz
