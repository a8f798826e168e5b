#pragma once
#include <cstddef>
#include <string>
#include <unordered_map>

// How many logons each address, or each name, may start now: InARow in a
// row, then one more every Seconds. The game host keeps one table of
// addresses and one of names.
//
// An entry is busy while it tells more than a fresh one would: its logons
// not yet back to InARow, or marked (told to wait, a silent connection)
// within ForgetSeconds. A busy entry is never let go, however many new keys
// come, so no flood of fresh keys resets what it holds; an idle one is as if
// never seen. The idle ones are let go together whenever the table has grown
// by half its size (KeptLightly at least) since they last were, so each new
// key costs a constant share of that. What bounds the table is what can be
// busy at once: for the addresses, those whose connections reached the host
// within ForgetSeconds; for the names, the logons that their addresses'
// rates let start, or be told to wait, within it.
class LogonRates {
public:
    struct Rate {
        double Logons = 0;
        double CountedAt = 0;
        double ToldToWaitAt = -1e18;
        double SilentAt = -1e18;  // a connection of the address went without asking to log on
    };
    static constexpr std::size_t KeptLightly = 1024;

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
    // The idle entries are let go once the table reaches this size.
    std::size_t LetGoAt = KeptLightly;
};

// The address that a peer's connections and logons are counted under: an
// IPv4 address as it is, an IPv4-mapped IPv6 address as its IPv4 address,
// any other IPv6 address as its /64 ("2001:db8:0:1::/64"), which a provider
// hands one line whole. Text that is no address stays as it is.
std::string CountedAddress(const std::string& peer);
