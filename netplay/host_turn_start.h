#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/game_messages.h"

// How the game host starts an internet turn: it alone decides the next
// general, the revolts, the earnings and a forced surrender, on its own
// tables, and every client takes its values as they come (online_turn.h).
// These rules are the internet game's own; the local turn start
// (rules/turn_cycle.h) differs on purpose in the revolt interval, the
// one-country limit of revolts, the forced surrender and the split of the
// earnings into base and bonus.

// Hands `current` on to the next general in play. It stays as it is when the
// search comes back to him (he is the only one left) or finds nobody. Then
// `count` grows by the generals not out and `winner` is the only one of
// them, else 0.
void NextActiveGeneral(std::int16_t& current, std::int16_t& winner, std::int16_t& count);

// The host's revolt check of general `g` when it is due: every country he
// holds whose people support another general and whose armies are below its
// occupation armies goes back to that general with 5 armies, as long as he
// held two countries or more when the check began. Revolted countries are
// appended to `revolted` in rising order.
void HostRevoltCheck(int g, std::vector<int>& revolted);

// Schedules the next revolt check of `g`: 1 to 3 x `doubleCount` turns
// after the current turn (the caller passes twice the generals in play).
void ScheduleHostRevoltCheck(int g, int doubleCount);

// The forced surrender of a weak general after turn 16: `g` with fewer than
// two countries and fewer than 15 armies in his highest-numbered one gives up
// to a general drawn among the others in play. False when he is not weak
// enough or nobody else is in play (then `to` is 0).
bool DecideForcedSurrender(int g, std::int16_t& to);

// One turn start on the host: hands the turn on, counts it, updates the
// ranking statistics, runs the revolts, computes the earnings and decides a
// forced surrender, changing the host's tables; returns the turn start that
// every client applies. SurrenderFrom and SurrenderTo are 0 afterwards.
TurnStart HostComputeTurnStartFields();
// The same, as the payload of "XJ4_PASS" (every field followed by "~!").
std::string HostComputeTurnStart();

// ---- the host's handling of the turn requests ----
// The game host's request table calls these for a logged-on sender's
// "XJ4_PASI"/"XJ4_PASS", "XJ4_SURR" and "XJ4_WINR" (host_turn_requests.h
// connects them). A true result means the request was acted on: the host
// then relays a surrender or winner notice to every logged-on client, and
// the sender gets "XJ4_CONF" last. A refused request sends nothing and logs
// one "Host:" line.
struct HostRequestHooks {
    // HostBroadcast: the message to every logged-on slot, in order.
    std::function<void(const std::string& message)> Broadcast;
    // HostSendTo: the message to one connection.
    std::function<void(const std::string& message, int id)> SendTo;
    // True for the connection of the host's own client.
    std::function<bool(int id)> IsOwnConnection;
    // A surrender the turn start forced, once everything is sent: the host
    // carries it out on its own tables, as every client does.
    std::function<void(int from, int to)> ForcedSurrender;
};

// A pass from the current general's connection or the host's own: computes
// the turn start and broadcasts "XJ4_PASS" with it; once the game has a
// winner it is only confirmed. A forced surrender in it gets the
// surrender's ranking bookkeeping; when one general is left, the pointer is
// restored and "XJ4_WINR" with him follows. The first pass of a resumed
// game from the host's own client while another general is on turn is its
// "Start": the board steps back one general first, as that client did, and
// the saved general's turn starts with his saved bank. Any other pass ends
// the resumed turn: the next one starts with its earnings.
bool HandlePassRequest(int id, const HostRequestHooks& hooks);
// A surrender from the current general's connection (of his own general, or
// of a general who holds no country left, to him) or the host's own, of a
// general in play to another one in play or to 9 (all): ranking bookkeeping
// and report, before the host relays the notice.
bool HandleSurrenderRequest(int id, std::string_view payload, const HostRequestHooks& hooks);
// After a surrender's relay: when it leaves one general in play, his
// report when he is human, and "XJ4_WINR" with him to every client.
void AnnounceWinnerAfterSurrender(std::string_view payload, const HostRequestHooks& hooks);
// A winner only when the host's tables show exactly that general in play:
// his report when he is human, before the host relays the notice.
bool HandleWinnerRequest(int id, std::string_view payload, const HostRequestHooks& hooks);
// The winner notice as the host sends it.
std::string WinnerNoticeMessage(int general);
