#include "rules/hold_ledger.h"

#include <algorithm>

#include "rules/game_link.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/pacer.h"

namespace {
// Stamps of notices the host has not read: a few at a time in play. Past
// this the oldest go (the host never reads notices of a link that went).
constexpr std::size_t MostStamps = 256;

std::size_t At(int g) { return static_cast<std::size_t>(g); }
}  // namespace

bool IsHoldersNotice(std::string_view tag) {
    return tag == "XJ4_ATAC" || tag == "XJ4_SUCC" || tag == "XJ4_WITH" || tag == "XJ4_TRAN" || tag == "XJ4_OCCU" ||
           tag == "XJ4_ASSI" || tag == "XJ4_SURR" || tag == "XJ4_PASI" || tag == "XJ4_PASS";
}

HoldLedger& Holds() {
    static HoldLedger ledger;
    return ledger;
}

HoldLedger::Act::Act(ActKind kind, int g)
    : Kind(kind), For(IsGeneralSlot(g) ? Holds().Of(g) : Hold{}), Turn(TurnNumber) {
    Holds().Frames_.push_back(this);
}

HoldLedger::Act::~Act() {
    HoldLedger& ledger = Holds();
    std::vector<const Act*>& frames = ledger.Frames_;
    if (!frames.empty() && frames.back() == this) frames.pop_back();
    // What it wrote of a stage or base after its hold ended, through what
    // it held from before, is not the next holder's.
    if (For.General != 0 && !ledger.Stands(For)) ledger.ForgetKept(For.General);
    ledger.WakeIfFree();
}

bool HoldLedger::Act::Stands() const {
    return For.General == 0 ||
           (Holds().Stands(For) && CurrentPlayer == For.General && TurnNumber == Turn);
}

HoldLedger::Events::Events() { Holds().Frames_.push_back(nullptr); }

HoldLedger::Events::~Events() {
    std::vector<const Act*>& frames = Holds().Frames_;
    if (!frames.empty() && frames.back() == nullptr) frames.pop_back();
}

void HoldLedger::Reset() {
    HandOvers_.fill(0);
    Holders_.fill(Holder::Nobody);
    Waiting_.clear();
    Stamps_.clear();
}

void HoldLedger::Seat(int g, Holder who) {
    if (IsGeneralSlot(g)) Holders_[At(g)] = who;
}

void HoldLedger::ForgetKept(int g) {
    ComputerStage[At(g)] = 0;
    ComputerBase[At(g)] = 0;
}

void HoldLedger::ChangeHands(int g, Holder to) {
    if (!IsGeneralSlot(g)) return;
    ++HandOvers_[At(g)];
    Holders_[At(g)] = to;
    ForgetKept(g);
    // An act for him that is waiting ends its wait's slice now, not after
    // the other events of that slice.
    const bool acting = std::any_of(Frames_.begin(), Frames_.end(),
                                    [g](const Act* act) { return act && act->For.General == g; });
    if (acting) CurrentPacer().EndSlice();
}

Hold HoldLedger::Of(int g) const {
    if (!IsGeneralSlot(g)) return {};
    return {static_cast<std::int16_t>(g), HandOvers_[At(g)]};
}

Holder HoldLedger::HolderOf(int g) const { return IsGeneralSlot(g) ? Holders_[At(g)] : Holder::Nobody; }

bool HoldLedger::Stands(const Hold& hold) const {
    return hold.General == 0 || (IsGeneralSlot(hold.General) && HandOvers_[At(hold.General)] == hold.Since);
}

const HoldLedger::Act* HoldLedger::Actor() const { return Frames_.empty() ? nullptr : Frames_.back(); }

bool HoldLedger::ActorEnded() const {
    const Act* actor = Actor();
    return actor && !actor->Stands();
}

bool HoldLedger::ActUnderWay() const {
    return std::any_of(Frames_.begin(), Frames_.end(), [](const Act* act) { return act != nullptr; });
}

bool HoldLedger::ActUnderWay(int g) const {
    return std::any_of(Frames_.begin(), Frames_.end(),
                       [g](const Act* act) { return act && act->For.General == g && act->Stands(); });
}

bool HoldLedger::OwnProgramFree() const { return !ActUnderWay() && !ConfirmedSendUnderWay(); }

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
    steps.swap(Waiting_);
    for (const auto& step : steps) step();
}

void HoldLedger::StampOwnNotice(const std::string& text) {
    constexpr std::size_t TagAt = FrameHeaderText.size();
    if (IsHosting == 0 || text.size() < TagAt + FrameTagLength) return;
    if (!IsHoldersNotice(std::string_view(text).substr(TagAt, FrameTagLength))) return;
    const Act* actor = Actor();
    Stamps_.emplace_back(text, actor ? actor->For : Of(MyPlayer));
    if (Stamps_.size() > MostStamps) Stamps_.pop_front();
}

bool HoldLedger::OwnNoticeStands(std::string_view tag, std::string_view payload) {
    if (!IsHoldersNotice(tag)) return true;
    const std::string text = FrameMessage(tag, payload);
    const auto stamp = std::find_if(Stamps_.begin(), Stamps_.end(),
                                    [&](const std::pair<std::string, Hold>& s) { return s.first == text; });
    // Not sent through the rules (made by hand): nobody's hold to end.
    if (stamp == Stamps_.end()) return true;
    const Hold hold = stamp->second;
    // Those before it never reached the host.
    Stamps_.erase(Stamps_.begin(), stamp + 1);
    return Stands(hold);
}
