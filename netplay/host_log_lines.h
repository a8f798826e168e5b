#pragma once
#include <string>
#include <vector>

// The game host's status lines about what its peers do. Peers that make the
// host log line after line (a flood of refused requests, bad logons from
// many addresses) must not have every line written and the log repainted
// each time: of all the host's lines, those of one second are written as
// they come up to LinesPerSecond; a line already written that second, and
// every line past those, is counted instead, and the counts are written
// together once the second is over. A counted line that was written that
// second is written again with "(N More)"; one that was not is written
// plainly, followed by "(N More)" for its repeats. Past CountedApart
// different counted lines the rest is one "N More Lines Not Shown." So a
// line stands for itself, a "(N More)" line for N more of the line before
// it, and the host writes at most 2 CountedApart + LinesPerSecond + 1
// lines a second, however many peers and addresses.
class HostLogLines {
public:
    static constexpr std::size_t LinesPerSecond = 20;
    static constexpr std::size_t CountedApart = 8;

    // A line at time `now` (seconds).
    void Write(const std::string& message, const std::string& prefix, double now);
    // Writes the counts once their second is over.
    void Flush(double now);
    // True while some line is counted and not yet written.
    bool Counting() const { return !Held.empty() || Others > 0; }

private:
    struct Counted {
        std::string Message;
        std::string Prefix;
        int Times = 0;
        bool Written = false;  // written plainly this second
    };
    // Writes the counts and starts the next second at `now`.
    void EndSecond(double now);

    double Since = 0;
    std::vector<std::string> Written;  // prefix and message of each line written this second
    std::vector<Counted> Held;
    int Others = 0;  // counted lines beyond CountedApart
};
