#pragma once
// The game as a program on a hosted game holds it, beside the host's
// tables, for the hosting tests that compare them. Header only.
#include <string>
#include <utility>
#include <vector>

#include "netplay/host_tables.h"
#include "rules/world_tables.h"

namespace hosting_test {

// The game as a program holds it, as far as the host's tables hold it too.
struct Seen {
    std::vector<std::pair<int, int>> Countries;  // owner and armies
    std::vector<int> Status;
    int Current = 0;
    int Turn = 0;
    int Bank = 0;
    bool operator==(const Seen&) const = default;
};

inline Seen SeenIn(const HostBoard& board) {
    Seen seen;
    for (int c = 1; c <= LoadedCountries(); ++c) seen.Countries.emplace_back(board.Countries[c].Owner, board.Countries[c].Armies);
    for (int g = 1; g <= MaxGenerals; ++g) seen.Status.push_back(board.Status[g]);
    seen.Current = board.CurrentPlayer;
    seen.Turn = board.TurnNumber;
    seen.Bank = board.NewArmies;
    return seen;
}

inline std::string Differences(const Seen& a, const Seen& b) {
    std::string out;
    for (std::size_t i = 0; i < a.Countries.size() && i < b.Countries.size(); ++i)
        if (a.Countries[i] != b.Countries[i])
            out += " country " + std::to_string(i + 1) + ": " + std::to_string(a.Countries[i].first) + "/" +
                   std::to_string(a.Countries[i].second) + " vs " + std::to_string(b.Countries[i].first) + "/" +
                   std::to_string(b.Countries[i].second);
    if (a.Status != b.Status) out += " status";
    if (a.Current != b.Current) out += " current " + std::to_string(a.Current) + " vs " + std::to_string(b.Current);
    if (a.Turn != b.Turn) out += " turn " + std::to_string(a.Turn) + " vs " + std::to_string(b.Turn);
    if (a.Bank != b.Bank) out += " bank " + std::to_string(a.Bank) + " vs " + std::to_string(b.Bank);
    return out;
}

// The tag and payload of a message as the raw client keeps it.
inline std::pair<std::string, std::string> TagAndPayload(const std::string& message) {
    const std::size_t bar = message.find('|');
    return {message.substr(0, bar), bar == std::string::npos ? std::string() : message.substr(bar + 1)};
}

}  // namespace hosting_test
