#pragma once
#include <cstddef>
#include <string>
#include <unordered_map>

// How many logons each address, or each name, may start now: InARow in a
// row, then one more every Seconds. The game host keeps one table of
// addresses and one of names.
//
// An entry is busy while it tells more than a fresh one would: its logons
// not yet back to InARow, or told to wait within ForgetSeconds. A busy entry
// is never let go, however many new keys come, so no flood of fresh keys
// resets what it holds; an idle one is as if never seen. Each new key looks
// at the next few entries in turn and lets go of the idle ones among them,
// so the idle ones go as the table is used, a few at a time. The table holds
// KeptAtMost entries at most and grows only as far as it is used: no step of
// its upkeep sweeps it whole, and no growth moves more than KeptAtMost
// entries. With every entry it holds busy, a new key finds
// no room (Of gives none) until some are idle again: whoever logs on under
// it waits, and nobody's rate is reset.
class LogonRates {
public:
    struct Rate {
        double Logons = 0;
        double CountedAt = 0;
        double ToldToWaitAt = -1e18;
    };
    static constexpr std::size_t KeptAtMost = 16384;
    // Entries a new key looks at, and at most as many again as that times
    // LooksWhenFull while the table is full.
    static constexpr int LooksPerNewKey = 2;
    static constexpr int LooksWhenFull = 32;

    LogonRates(double inARow, double seconds, double forgetSeconds);
    LogonRates(const LogonRates&) = delete;
    LogonRates& operator=(const LogonRates&) = delete;

    // The rate of `key` at `now`, brought up to date; kept from now on.
    // nullptr when the table is full of busy entries and has none for it.
    Rate* Of(const std::string& key, double now);
    // How many logons `key` may start at `now`, keeping nothing for it.
    double LogonsNow(const std::string& key, double now) const;
    // What is kept for `key`; nullptr when nothing is.
    const Rate* Find(const std::string& key) const;
    std::size_t Size() const { return Rates.size(); }

private:
    bool Whole(const Rate& rate, double now) const;
    // Looks at up to `looks` entries from where the last look ended,
    // letting go of the idle ones.
    void LookOn(int looks, double now);

    double InARow;
    double Seconds;
    double ForgetSeconds;
    std::unordered_map<std::string, Rate> Rates;
    // The next entry to look at; the looks start again from the first when
    // the table grows, which moves its entries.
    std::unordered_map<std::string, Rate>::iterator Next;
};

// The address that a peer's connections and logons are counted under: an
// IPv4 address as it is, an IPv4-mapped IPv6 address as its IPv4 address,
// any other IPv6 address as its /64 ("2001:db8:0:1::/64"), which a provider
// hands one line whole. Text that is no address stays as it is.
std::string CountedAddress(const std::string& peer);
