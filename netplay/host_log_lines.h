#pragma once
#include <map>
#include <string>
#include <vector>

// The game host's status lines about what its peers do. A peer that makes
// the host log line after line (a flood of refused requests) must not have
// every line written and the log repainted each time: from one address a
// line already written this second, or any line past the first twenty, is
// counted instead, and the counts are written once the second is over (the
// line again with "(N More)"). A steady flood so writes each of its lines
// twice a second at most.
class HostLogLines {
public:
    // Different lines of one address written in one second at most.
    static constexpr std::size_t LinesPerSecond = 20;
    // Different counted lines of one address kept apart; more are counted
    // together.
    static constexpr std::size_t CountedApart = 16;

    // A line about the peer at `address`, at time `now` (seconds).
    void Write(const std::string& address, const std::string& message, const std::string& prefix, double now);
    // Writes the counts of every address whose second is over.
    void Flush(double now);
    // True while some line is counted and not yet written.
    bool Counting() const;

private:
    struct Counted {
        std::string Message;
        std::string Prefix;
        int Times = 0;
    };
    struct Second {
        double Since = 0;
        std::vector<std::string> Written;  // prefix and message of each line written
        std::vector<Counted> Held;
        int Others = 0;  // counted lines beyond CountedApart
        std::string OthersPrefix;
    };
    // Writes the counts of `second` and starts its next second at `now`;
    // false when nothing was counted in it (the address may be forgotten).
    static bool EndSecond(Second& second, double now);

    std::map<std::string, Second> Seconds;  // by address
};
