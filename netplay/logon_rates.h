#pragma once
#include <cstddef>
#include <string>
#include <unordered_map>

// How many logons each address, or each name, may start now: InARow in a
// row, then one more every Seconds. The game host keeps one table of
// addresses and one of names.
//
// Only those seen lately are kept: an entry back to its whole rate and not
// marked within ForgetSeconds is as if never seen, and is let go once the
// table is past KeptLightly; past MostKept, however busy they all are, those
// used longest ago go first, never the others. So nobody who floods the
// table with fresh keys resets what it holds for everybody else.
class LogonRates {
public:
    struct Rate {
        double Logons = 0;
        double CountedAt = 0;
        double ToldToWaitAt = -1e18;
        double SilentAt = -1e18;  // a connection of the address went without asking to log on
        double UsedAt = 0;  // last handed out by Of
    };
    static constexpr std::size_t KeptLightly = 1024;
    static constexpr std::size_t MostKept = 4096;

    LogonRates(double inARow, double seconds, double forgetSeconds)
        : InARow(inARow), Seconds(seconds), ForgetSeconds(forgetSeconds) {}

    // The rate of `key` at `now`, brought up to date; kept from now on.
    Rate& Of(const std::string& key, double now);
    // How many logons `key` may start at `now`, keeping nothing for it.
    double LogonsNow(const std::string& key, double now) const;
    // What is kept for `key`; nullptr when nothing is.
    const Rate* Find(const std::string& key) const;
    std::size_t Size() const { return Rates.size(); }

private:
    bool Whole(const Rate& rate, double now) const;
    void MakeRoom(double now);

    double InARow;
    double Seconds;
    double ForgetSeconds;
    std::unordered_map<std::string, Rate> Rates;
};
