// What the game host does when a line goes or a general changes hands. A
// connection's end (OnDisconnected) frees its slot; a player who leaves a
// general, at any step of his logon or after it, hands him to the computer
// at once and everybody is told (SeatedPlayerLeft). A general who changes
// hands ends his holder's hold in the ledger of holds (HandOver), and what
// the host's own program made for a hold that has ended is set aside
// (SetsAsideOwnNotice). The pause, the conquests a dropped player left
// empty and the host's prompt or notice follow one after the other from
// the event loop. A network event never waits here on
// events that could raise it again, however many players come and go.
#include <QTimer>
#include <algorithm>
#include <array>
#include <vector>

#include "netplay/game_host.h"
#include "netplay/game_host_slots.h"
#include "netplay/online_save.h"
#include "rules/fixed_text.h"
#include "rules/game_link.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/hold_ledger.h"
#include "rules/internet_state.h"
#include "rules/pacer.h"
#include "rules/turn_cycle.h"
#include "rules/window_state.h"
#include "rules/world_tables.h"

using namespace game_host;

void GameHost::OnDisconnected(int id) {
    // One waiting for an id held nothing anybody was told of.
    if (WaitingId(id)) {
        ++Generation[At(id)];
        Link.ForgetConnection(id);
        return;
    }
    if (!ValidId(id)) return;
    ++Generation[At(id)];
    Link.ForgetConnection(id);
    // The id that frees may be room for one whose answer is held.
    HeldAnswerTimer->start();
    ConnectionSlot& slot = SlotOf(id);
    const int playerSlot = slot.PlayerSlot;
    const int g = playerSlot >= 1 && playerSlot <= PlayerCount && playerSlot <= MaxGenerals ? playerSlot : 0;
    const std::string name = SlotName(id);
    const std::int16_t state = slot.State;

    if (state == SlotFree) return;
    if (g == 0 && playerSlot == 9) {
        slot.State = SlotFree;
        Note("User " + name + " Disconnected. ", "Host: " + TrimBlanks(slot.PeerAddress.Text()));
        AnnounceObserver(name, false, name + " Has Left The Game.");
        return;
    }
    // No general chosen: nobody was told of him.
    if (g == 0) {
        slot.State = SlotFree;
        return;
    }
    // A general is a player's from his choice on, whether his logon has
    // ended or not: whenever his line goes, he leaves it like any player.
    SeatedPlayerLeft(id, g);
}

void GameHost::DropConnection(int id) {
    if (!ValidId(id) || !Server.Connected(id)) return;
    Server.Disconnect(id);
    OnDisconnected(id);
}

void GameHost::SeatedPlayerLeft(int id, int g) {
    ConnectionSlot& slot = SlotOf(id);
    const std::string name = SlotName(id);
    Note("User " + name + " Logged Out. ", "Host: " + TrimBlanks(slot.PeerAddress.Text()));
    slot.State = SlotFree;
    ClearSlot(id);
    // A general who surrendered is out of the game: nobody plays him on,
    // and nobody takes him again.
    const bool out = !Tables.InPlay(g);
    // Handed back here, once: a choice of this general in play made from
    // now on seats its chooser, and nothing after undoes it.
    const bool ownClient = Hooks.OwnClientConnected && Hooks.OwnClientConnected();
    const bool takenOver = IsHosting != 0 && ownClient && Winner == 0 &&
                           TrimBlanks(General(g).Name.Text()) != TrimBlanks(UserName);
    // An out general, too, is nobody's on the tables from now on: the name
    // is free for his player's next logon, to watch or take a free general.
    if (takenOver) {
        General(g).Kind = PlayerKindComputer;
        General(g).Name = GeneralNames[At(g)].Trimmed();
    }
    // The computer holds him until someone takes him (or only passes his
    // turn, when he is out); the hosting person's own general is never the
    // computer's.
    HandOver(g, Holds().HolderOf(g) == Holder::HostingPerson ? Holder::HostingPerson : Holder::Computer);
    // Every client gives a general named in "[Now ...]" to the computer:
    // an out general's leave names nobody in his place.
    HostBroadcast(JoinLeaveNotice(out ? name + OutGeneralLeft
                                      : name + " Has Left The Game. [Now " + GeneralNames[At(g)].Trimmed() + "]"));
    BroadcastUserList();
    LeaveFollowUp followUp;
    followUp.General = g;
    followUp.UserName = name;
    followUp.Turn = TurnNumber;
    followUp.Due = CurrentPacer().Now() + LeavePauseSeconds;
    followUp.TakenOver = takenOver;
    followUp.Out = out;
    followUp.Leave = ++Leaves[At(g)];
    QueueFollowUp(std::move(followUp));
}

void GameHost::HandOver(int g, Holder to) {
    if (!IsGeneralSlot(g)) return;
    // Taken from the computer in the middle of its turn on him, or of the
    // occupations for him after a drop: his player plays on from the game
    // the host relayed, and so does this program's own client, whatever
    // the computer had fought or sent and the host had not relayed yet.
    if (Holds().ActUnderWay(g)) Tables.GiveOwnTablesTheBoard();
    Holds().ChangeHands(g, to);
}

bool GameHost::SetsAsideOwnNotice(int id, std::string_view tag, std::string_view payload) {
    if (!IsOwnClient(id)) return false;
    const OwnNotice notice = Holds().ReadOwnNotice(tag, payload);
    // Every send of this program is stamped as it goes out: one that was
    // not is judged as any notice, and told.
    if (notice == OwnNotice::Unstamped)
        Note("[ERROR] Own Notice " + std::string(tag) + " Came Without Its Stamp. ", Peer(id));
    if (notice != OwnNotice::HoldEnded) return false;
    // Made for a hold that ended before it arrived (the computer's, whose
    // general his player took meanwhile, and who may have passed the turn
    // on since): confirmed, so the link stands; relayed to nobody, carried
    // out on no table.
    Confirm(id);
    return true;
}

void GameHost::QueueFollowUp(LeaveFollowUp followUp) {
    // The newest word about a general stands, in its time, for an older one
    // not yet shown: players who take a general and leave, again and again,
    // queue one notice, not one each time.
    const auto older = std::find_if(FollowUps.begin(), FollowUps.end(),
                                    [&](const LeaveFollowUp& queued) { return queued.General == followUp.General; });
    if (older != FollowUps.end()) {
        // A leave still to be told asks about his turn anyway.
        if (followUp.OfferAgain && !older->OfferAgain) return;
        followUp.Due = std::min(followUp.Due, older->Due);
        FollowUps.erase(older);
    }
    // The general on turn waits for the host's answer: his prompt goes
    // before the notices about the others.
    if (followUp.General == CurrentPlayer) {
        FollowUps.push_front(std::move(followUp));
    } else {
        FollowUps.push_back(std::move(followUp));
    }
    if (!FollowUpTimer->isActive()) FollowUpTimer->start();
}

bool GameHost::LeaveFollowUpPendingFor(int g) const {
    return (Shown && Shown->Of.General == g) ||
           std::any_of(FollowUps.begin(), FollowUps.end(),
                       [g](const LeaveFollowUp& followUp) { return followUp.General == g; });
}

void GameHost::RunLeaveFollowUps() {
    // A follow-up may wait (the own client's occupation waits for its
    // confirmation), and this timer may come round meanwhile.
    if (RunningFollowUps) return;
    RunningFollowUps = true;
    NextLeaveFollowUpStep();
    RunningFollowUps = false;
}

void GameHost::NextLeaveFollowUpStep() {
    // One step a turn of the event loop: what an answer set going (the
    // computer playing the dropped turn) starts from there, not inside the
    // next window's showing.
    const double now = CurrentPacer().Now();
    if (Shown) {
        const bool answered = Hooks.DisconnectPromptAnswered && Hooks.DisconnectPromptAnswered(Shown->Prompt);
        if (!answered && now - Shown->Since < DisconnectPromptSeconds) return;
        const ShownWindow done = *Shown;
        Shown.reset();
        EndFollowUp(done);
        return;
    }
    if (FollowUps.empty()) {
        FollowUpTimer->stop();
        return;
    }
    if (now < FollowUps.front().Due) return;
    // An occupation for a dropped player is a notice of this program's own
    // client: it waits while another of its notices waits for its
    // confirmation, or a computer turn of its own is under way.
    const LeaveFollowUp& front = FollowUps.front();
    const bool occupies = !front.OfferAgain && front.TakenOver && front.General == CurrentPlayer;
    if (occupies && !Holds().OwnProgramFree()) return;
    if (OwnClientBehindOn(front.General)) return;
    const LeaveFollowUp followUp = FollowUps.front();
    FollowUps.pop_front();
    StartFollowUp(followUp);
}

bool GameHost::StillDropped(const LeaveFollowUp& followUp) const {
    const int g = followUp.General;
    const bool ownClient = Hooks.OwnClientConnected && Hooks.OwnClientConnected();
    return IsHosting != 0 && ownClient && Winner == 0 && CurrentPlayer == g && TurnNumber == followUp.Turn &&
           followUp.Leave == Leaves[At(g)] && Holds().HolderOf(g) == Holder::Computer;
}

bool GameHost::OwnClientBehindOn(int g) const {
    if (!Tables.Taken() || !IsGeneralSlot(g) || !Hooks.OwnClientConnected || !Hooks.OwnClientConnected()) return false;
    const HostBoard& board = Tables.Board();
    return board.Winner == 0 && board.CurrentPlayer == g && board.Status[At(g)] != General(g).Status;
}

namespace {

// The host's notice of a leave on another's turn, or of an out general's.
std::string LeaveNoticeText(const std::string& user, bool out) {
    if (out)
        return "General " + user +
               " has left the game. Having surrendered, his/her general is out of the game: no computer player "
               "will be inserted in his/her place, and nobody can take it back.";
    return "General " + user +
           " has been disconnected. A computer player will be inserted in his/her place, but he/she can "
           "reconnect at any time during gameplay.";
}

}  // namespace

void GameHost::StartFollowUp(const LeaveFollowUp& followUp) {
    const int g = followUp.General;
    const std::string& user = followUp.UserName;
    if (followUp.OfferAgain || (followUp.TakenOver && g == CurrentPlayer)) {
        if (!followUp.OfferAgain) {
            if (Hooks.BringWorldMapForward) Hooks.BringWorldMapForward();
            OccupyLeftConquests(g);
        }
        // He may have come back and taken his general meanwhile.
        if (StillDropped(followUp)) {
            if (General(g).Status == PlayerInPlay) {
                ShowWindow(2,
                           "General " + user +
                               " has been disconnected. If you'd like to continue the game using a computer player "
                               "in his/her place, click 'Use Computer'. If you'd like to wait for General " +
                               user + " to reconnect, press 'Wait' and wait for reconnection.",
                           followUp);
                return;
            }
            // Out of the game (he surrendered in his turn and left before
            // he passed it): there is nothing left to play and nobody else
            // could pass it, so the computer passes it at once, as it passes
            // the turn of any general who is out, and the host is told that
            // he left and his general is out.
            if (Hooks.PlayDroppedTurn) Hooks.PlayDroppedTurn();
            if (!followUp.OfferAgain) {
                ShowWindow(3, LeaveNoticeText(user, true), followUp);
                return;
            }
        }
    } else if (followUp.TakenOver) {
        if (Hooks.BringWorldMapForward) Hooks.BringWorldMapForward();
        // A notice that the computer plays him on (or that he is out),
        // unless someone has taken his general since.
        if (Holds().HolderOf(g) == Holder::Computer) {
            ShowWindow(3, LeaveNoticeText(user, followUp.Out), followUp);
            return;
        }
    }
    ShownWindow none;
    none.Of = followUp;
    EndFollowUp(none);
}

void GameHost::ShowWindow(std::int16_t face, const std::string& text, const LeaveFollowUp& followUp) {
    StatusFormMode = face;
    ShownWindow shown;
    shown.Face = face;
    shown.Of = followUp;
    shown.Since = CurrentPacer().Now();
    if (!Hooks.ShowDisconnectPrompt) {
        // Nobody to ask: as if nobody answered.
        EndFollowUp(shown);
        return;
    }
    shown.Prompt = Hooks.ShowDisconnectPrompt(face, text);
    Shown = shown;
}

void GameHost::EndFollowUp(const ShownWindow& shown) {
    const LeaveFollowUp& followUp = shown.Of;
    bool wait = false;
    if (shown.Prompt != 0) {
        wait = shown.Face == 2 && Hooks.DisconnectPromptWaitChosen && Hooks.DisconnectPromptWaitChosen(shown.Prompt);
        if (Hooks.UnloadDisconnectPrompt) Hooks.UnloadDisconnectPrompt(shown.Prompt);
    }
    // "Use Computer", or no answer in time, lets the computer play his turn
    // at once; "Wait" keeps it for him and asks again later, until he has
    // taken his general back or the turn has moved on.
    if (shown.Face == 2 && StillDropped(followUp)) {
        if (!wait) {
            if (Hooks.PlayDroppedTurn) Hooks.PlayDroppedTurn();
        } else if (Hooks.RunLater) {
            Hooks.RunLater(DroppedTurnReofferSeconds, [this, followUp] {
                LeaveFollowUp again = followUp;
                again.OfferAgain = true;
                again.Due = CurrentPacer().Now();
                QueueFollowUp(std::move(again));
            });
        }
    }
    if (followUp.OfferAgain) return;
    if (CountMapOpen != 0 && Hooks.BringContinentMapForward) Hooks.BringContinentMapForward();
    if (IsHosting != 0 && GameUnderway != 0) {
        if (Hooks.SaveOnlineGame) {
            Hooks.SaveOnlineGame();
        } else {
            ::SaveOnlineGame();
        }
    }
}

// The player of the general on turn dropped while a country he took this turn
// still held no army (he was asked how many to move in): the host's own
// client occupies it from the country the attack came from, as any
// occupation, so no machine keeps a country held by nobody's armies,
// whoever plays the turn on. It puts in what the country's people need not
// to revolt, as far as that country can give while keeping one: his
// conquest stays his. When that country was its former owner's last, the
// host's own client first sends his surrender, as the player's continent
// window would have: he is out at once, and a game so won is won.
void GameHost::OccupyLeftConquests(int g) {
    if (!Hooks.SendFromOwnClient || Holds().HolderOf(g) != Holder::Computer) return;
    std::vector<std::string> notices;
    Tables.Run([&] {
        if (CurrentPlayer != g) return;
        const TurnMoves& moves = Tables.Moves();
        const auto left = [&](int c) {
            return moves.ConqueredFrom[At(c)] != 0 && Countries[c].Owner == g &&
                   Countries[c].Armies == 0;
        };
        // The surrenders first: the people of a beaten general support
        // his conqueror from then on, and ask nothing of him.
        std::array<bool, MaxGenerals + 1> beaten{};
        for (int c = 1; c <= LoadedCountries(); ++c) {
            if (!left(c)) continue;
            const int former = moves.TakenFrom[At(c)];
            const auto holdsNone = [former] {
                for (int k = 1; k <= LoadedCountries(); ++k)
                    if (Countries[k].Owner == former) return false;
                return true;
            };
            if (IsGeneralSlot(former) && former != g && !beaten[At(former)] &&
                General(former).Status == PlayerInPlay && holdsNone()) {
                beaten[At(former)] = true;
                notices.push_back(SurrenderNotice(former, g));
            }
        }
        // What each attacking country holds once the occupations before
        // this one have left it.
        std::array<std::int16_t, MaxCountries + 1> held{};
        for (int c = 1; c <= LoadedCountries(); ++c) held[At(c)] = Countries[c].Armies;
        for (int c = 1; c <= LoadedCountries(); ++c) {
            if (!left(c)) continue;
            const int from = moves.ConqueredFrom[At(c)];
            std::int16_t& giver = held[static_cast<std::size_t>(from)];
            if (Countries[from].Owner != g || giver < 2) continue;
            const int home = Countries[c].SupportedPlayer;
            const bool beatenPeople = IsGeneralSlot(home) && beaten[static_cast<std::size_t>(home)];
            const int needed = beatenPeople ? 1 : ArmiesAgainstRevolt(c, g);
            const int armies = std::min<int>(needed, giver - 1);
            giver = static_cast<std::int16_t>(giver - armies);
            notices.push_back(MoveNotice("XJ4_OCCU", c, from, armies, giver, armies));
        }
    });
    // Back and holding his general again meanwhile, he occupies what is
    // left himself: the host sets aside what comes after.
    const HoldLedger::Act occupying(g);
    for (const std::string& notice : notices)
        if (!occupying.Stands() || !Hooks.SendFromOwnClient(notice)) break;
}
