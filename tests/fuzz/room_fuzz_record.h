#pragma once
// The room fuzz target's own record of each connection, and of the rates
// its logons spend: what the harness saw, kept apart from anything the host
// keeps, so that its properties never restate the code under test.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "netplay/game_host.h"
#include "rules/game_messages.h"

namespace room_fuzz {

constexpr int OwnIds = MaxConnections;
constexpr int AllIds = OwnIds + WaitingConnections;
constexpr std::string_view Busy = "Sorry, Another Player Is Logging On.";
constexpr char WrongKey[] = "00000000000000000000000000000000000000000000000000000000000000ff";

// Where a connection stands in the order, as the harness's record tells
// it: each a bit, a connection whose record cannot tell standing on more.
enum : unsigned {
    Top = 1,  // a general's player, the host's own client
    Watching = 2,  // an observer
    Asking = 4,  // a newcomer who asked: a logon under way, or told to wait
    JustCome = 8,  // never asked, within a logon's round trip of coming
    Low = 16,  // never asked in its time, or gave up
};

enum class Side { Below, At, Above };

// Which side of `limit` an `elapsed` time stands: the host's own
// comparison may fall either way exactly at it.
inline Side Against(double elapsed, double limit) {
    if (std::abs(elapsed - limit) < 1e-9) return Side::At;
    return elapsed < limit ? Side::Below : Side::Above;
}

enum class Answer { None, Wait, Refused, Welcome };

// A general's player's name as the game keeps it, and the seat key his
// program kept for it ("" when none).
struct Seat {
    std::string Player;
    std::string Key;
};

// One connection, by the harness's own record.
struct Conn {
    int Id = 0;  // its id now; 0 once it is gone from the server
    std::string Address;
    double CameAt = 0;
    int CameAs = 0;  // its place among what the host heard
    int FirstAskedAs = 0;  // 0: never asked
    double FirstAskedAt = -1;
    // Its place among the newcomers is its first ask that the rates of its
    // address and name let through: one of its asks from the first to
    // this one. Placed: the record knows no later ask can be it.
    int PlacedBy = 0;
    bool Placed = false;
    // Its last ask came while the record is sure its rates let it through.
    bool RatesLetThrough = false;
    double AskedAt = -1;
    std::string Name;  // its last ask's
    std::string KeySent;
    // Its last ask claimed general `Claim`'s seat by his player's name:
    // with the key kept for it, or with none kept.
    int Claim = 0;
    bool ClaimByKey = false;
    Answer Last = Answer::None;
    bool RefusedSince = false;  // refused, and neither told to wait nor welcomed since
    bool Welcomed = false;
    // Its logon was accepted on a waiting id and moved to one of the 32,
    // and its welcome has not been read yet.
    bool MovedForLogon = false;
    // Its logon asked for the game, and has not ended: its player is in
    // his windows.
    bool GameSent = false;
    bool WelcomedAsPlayer = false;  // its accepted logon claimed a general's seat
    int Step = 0;  // its logon's steps made
    double StepAt = 0;
    int Chose = 0;  // the general its accepted choice took, 9 to watch; 0: none
    bool Ended = false;
    bool PeerGone = false;
    bool Own = false;
    // Its address held as many as it may when it came: the host may let it go.
    bool MaybeBeyondCap = false;
    bool KeepsKeys = false;
    bool AnswersQuestions = true;
    double QuestionAt = -1;  // the host's question whether it runs, unanswered
    // It chose another's general, or none, under a general's player's name.
    bool Misnamed = false;
    std::optional<SeatKeyOfferFields> Offer;  // a seat key offered, not yet kept
    std::size_t Read = 0;  // of what it received
    // Its program's answers, sent once the step is over; a seat key kept,
    // for general `Keeps`.
    struct Out {
        std::string Text;
        int Keeps = 0;
        std::string Key;
    };
    std::vector<Out> Outbox;
};

// A rate of logons (one kept by address, one by name) as the harness
// counts it from the logons it saw spend it: `inARow` in a row, then one
// more every `seconds`. Where it cannot see a spend it counts one more, so
// what it says is left is never more than what is.
class RateRecord {
public:
    RateRecord(double inARow, double seconds) : InARow(inARow), Seconds(seconds) {}
    void Spend(const std::string& key, double now) { Brought(key, now).Left -= 1; }
    void GiveBack(const std::string& key, double now) { Brought(key, now).Left += 1; }
    // Logons `key` surely may start at `now`: the whole of what is left,
    // less a hair for the host's own rounding.
    int SurelyLeft(const std::string& key, double now) const {
        const auto at = Rates.find(key);
        const double left =
            at == Rates.end() ? InARow : std::min(InARow, at->second.Left + (now - at->second.CountedAt) / Seconds);
        return static_cast<int>(std::floor(left - 1e-6));
    }

private:
    struct Rate {
        double Left = 0;
        double CountedAt = 0;
    };
    Rate& Brought(const std::string& key, double now) {
        Rate& rate = Rates.try_emplace(key, Rate{InARow, now}).first->second;
        rate.Left = std::min(InARow, rate.Left + (now - rate.CountedAt) / Seconds);
        rate.CountedAt = now;
        return rate;
    }
    double InARow;
    double Seconds;
    std::map<std::string, Rate> Rates;
};

}  // namespace room_fuzz
