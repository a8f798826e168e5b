/*
 * Implements the ledger that records, for each general, who holds him and a hand-over count that
 * dates each hold. An act registers on construction as the newest of a linked list and as the
 * current actor. On destruction it unlinks, drops the computer's kept stage and base if its hold
 * ended, and runs the steps queued for a free program. ConfirmationAwaited counts pending
 * confirmations the same way, and stamps queue each holder's notice with its hold so that
 * ReadOwnNotice can match them oldest first.
 */
#include "rules/hold_ledger.h"

#include "rules/game_messages.h"

namespace {
std::size_t At(int g) { return static_cast<std::size_t>(g); }
}  // namespace

HoldLedger TheHoldLedger;

bool IsHoldersNotice(std::string_view tag) {
    return tag == "XJ4_ATAC" || tag == "XJ4_SUCC" || tag == "XJ4_WITH" || tag == "XJ4_TRAN" || tag == "XJ4_OCCU" ||
           tag == "XJ4_ASSI" || tag == "XJ4_SURR" || tag == "XJ4_PASI" || tag == "XJ4_PASS";
}

// Only an act for a general slot joins the list: it links above the newest act and becomes the
// actor, remembering the actor it displaced.
HoldLedger::Act::Act(int g) : For(IsGeneralSlot(g) ? Holds().Of(g) : Hold{}), Turn(TurnNumber) {
    if (For.General == 0) return;
    HoldLedger& ledger = Holds();
    Below = ledger.Newest_;
    ledger.Newest_ = this;
    Outer = ledger.Actor_;
    ledger.Actor_ = this;
}

HoldLedger::Act::~Act() {
    if (For.General == 0) return;
    HoldLedger& ledger = Holds();
    // Acts end in the order opposite to their start; a test may hold one
    // longer.
    if (ledger.Actor_ == this) ledger.Actor_ = Outer;
    // Walks the links by address, so an act is unlinked wherever it sits, head or middle, without
    // a special case.
    for (Act** link = &ledger.Newest_; *link != nullptr; link = &(*link)->Below) {
        if (*link != this) continue;
        *link = Below;
        break;
    }
    // What it wrote of a stage or base after its hold ended, through what
    // it held from before, is not the next holder's.
    if (!ledger.Stands(For)) ledger.ForgetKept(For.General);
    ledger.WakeIfFree();
}

HoldLedger::ConfirmationAwaited::ConfirmationAwaited() { ++Holds().ConfirmationsAwaited_; }

HoldLedger::ConfirmationAwaited::~ConfirmationAwaited() {
    HoldLedger& ledger = Holds();
    --ledger.ConfirmationsAwaited_;
    ledger.WakeIfFree();
}

// Acts, waits and awaited confirmations are left as they are, since their destructors still unlink
// and count down.
void HoldLedger::Reset() {
    HandOvers_.fill(0);
    Holders_.fill(Holder::Nobody);
    HostingPersons_ = 0;
    Waiting_.clear();
    Stamps_.clear();
}

void HoldLedger::Seat(int g, Holder who) {
    if (!IsGeneralSlot(g)) return;
    Holders_[At(g)] = who;
    if (who == Holder::HostingPerson) HostingPersons_ = static_cast<std::int16_t>(g);
}

void HoldLedger::ForgetKept(int g) {
    ComputerStage[At(g)] = 0;
    ComputerBase[At(g)] = 0;
}

// Raising the count ends every hold taken before it: a hold with Since 2 fails Stands once the
// count reaches 3.
void HoldLedger::ChangeHands(int g, Holder to) {
    if (!IsGeneralSlot(g)) return;
    ++HandOvers_[At(g)];
    Holders_[At(g)] = to;
    ForgetKept(g);
}

Hold HoldLedger::Of(int g) const {
    if (!IsGeneralSlot(g)) return {};
    return {static_cast<std::int16_t>(g), HandOvers_[At(g)]};
}

Holder HoldLedger::HolderOf(int g) const { return IsGeneralSlot(g) ? Holders_[At(g)] : Holder::Nobody; }

bool HoldLedger::ActUnderWay(int g) const {
    for (const Act* act = Newest_; act != nullptr; act = act->Below)
        if (act->For.General == g && act->Stands()) return true;
    return false;
}

void HoldLedger::WhenOwnProgramFree(std::function<void()> step) {
    if (OwnProgramFree()) {
        step();
        return;
    }
    Waiting_.push_back(std::move(step));
}

void HoldLedger::WakeIfFree() {
    if (Waiting_.empty() || !OwnProgramFree()) return;
    std::vector<std::function<void()>> steps;
    // The queue is emptied before the steps run, so a step queued while they run waits for a later
    // wake instead of joining this loop.
    steps.swap(Waiting_);
    for (const auto& step : steps) step();
}

void HoldLedger::StampOwnNotice(std::string_view text) {
    constexpr std::size_t TagAt = FrameHeaderText.size();
    if (text.size() < TagAt + FrameTagLength) return;
    if (!IsHoldersNotice(text.substr(TagAt, FrameTagLength))) return;
    // With no actor, the notice is stamped with the hold of the hosting person's own general.
    Stamps_.push_back({std::string(text), Actor_ ? Actor_->For : Of(HostingPersons_)});
}

OwnNotice HoldLedger::ReadOwnNotice(std::string_view tag, std::string_view payload) {
    if (!IsHoldersNotice(tag)) return OwnNotice::Stands;
    // Another text than the oldest stamp's: a notice that never passed the
    // stamping, or a stamped send that never went out. The stamp waits for
    // its own notice.
    if (Stamps_.empty() || Stamps_.front().Text != FrameMessage(tag, payload)) return OwnNotice::Unstamped;
    // A matched stamp is consumed even when its hold has ended.
    const Hold hold = Stamps_.front().For;
    Stamps_.erase(Stamps_.begin());
    return Stands(hold) ? OwnNotice::Stands : OwnNotice::HoldEnded;
}
