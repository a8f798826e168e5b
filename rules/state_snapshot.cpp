/*
 * Implements the snapshot's queries and registers every program-wide value of the rules with it.
 * Values_ is a std::map keyed by name, so names come out sorted and a second Add under the same
 * name replaces the first. Differences walks this snapshot's values and then the other's, which
 * reports both changed values and names that only one side holds. PutBack restores each value that
 * was taken from a writable variable. To find what a closed game leaves, AddRulesState fills one
 * snapshot at program start and another after the game, and the two are compared.
 */
#include "rules/state_snapshot.h"

#include "rules/app_state.h"
#include "rules/dialog_answers.h"
#include "rules/game_state.h"
#include "rules/hold_ledger.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/small_window_state.h"
#include "rules/sound_options.h"
#include "rules/turn_cycle.h"
#include "rules/window_state.h"
#include "rules/world_tables.h"

// The names come out in sorted order because Values_ is a std::map.
std::vector<std::string> StateSnapshot::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, value] : Values_) names.push_back(name);
    return names;
}

// A value added through the const overload has no source and is skipped, and so is a type that
// cannot be copy-assigned, so only writable variables are restored.
void StateSnapshot::PutBack() const {
    for (const auto& [name, value] : Values_) value->PutBack();
}

// Delegates with an empty exclusion list, so every name takes part.
std::vector<std::string> StateSnapshot::Differences(const StateSnapshot& other) const { return Differences(other, {}); }

std::vector<std::string> StateSnapshot::Differences(const StateSnapshot& other,
                                                    const std::vector<std::string>& left) const {
    std::vector<std::string> out;
    // An exact text match against each entry of left; a name that differs only in case is still
    // compared.
    const auto leftOut = [&left](const std::string& name) {
        for (const std::string& l : left)
            if (l == name) return true;
        return false;
    };
    // First pass: the names held here, each either excluded, missing from other or compared by its
    // own Held type.
    for (const auto& [name, value] : Values_) {
        if (leftOut(name)) continue;
        const auto found = other.Values_.find(name);
        // For example, a value named X held only here gives the line "X: not in the other".
        if (found == other.Values_.end()) {
            out.push_back(name + ": not in the other");
            continue;
        }
        // Against answers empty for equal values and "held as another type" when the same name was
        // added with a different type, so only real differences produce a line.
        if (const std::string what = value->Against(*found->second); !what.empty()) out.push_back(name + ": " + what);
    }
    // Second pass: only the names missing here; names held by both were handled above, so no name
    // is reported twice.
    for (const auto& [name, value] : other.Values_)
        if (!leftOut(name) && !Values_.contains(name)) out.push_back(name + ": only in the other");
    return out;
}

// One line a value, grouped by the header that declares it.
#define ZARVANIA_STATE(name) snapshot.Add(#name, name)

// Each entry passes the global variable itself, so a non-const global picks the Add overload that
// keeps a pointer and can be put back, and the stringized name makes the key the same as the
// variable's name in the code.
void AddRulesState(StateSnapshot& snapshot) {
    // app_state.h
    ZARVANIA_STATE(AppPath);
    ZARVANIA_STATE(AppClosing);

    // world_tables.h
    ZARVANIA_STATE(CountryInfos);
    ZARVANIA_STATE(Continents);
    ZARVANIA_STATE(IdeologyNames);
    ZARVANIA_STATE(DefaultGeneralNames);
    ZARVANIA_STATE(IdeologyColours);
    // From here on come the live game tables; the turn cycle writes Countries, Players and
    // RevoltTurns, while the descriptions above it are only read there.
    ZARVANIA_STATE(Countries);
    ZARVANIA_STATE(Players);
    ZARVANIA_STATE(GeneralNames);
    ZARVANIA_STATE(RevoltTurns);
    ZARVANIA_STATE(ComputerStage);
    ZARVANIA_STATE(ComputerBase);
    ZARVANIA_STATE(ArmiesEarned);
    ZARVANIA_STATE(OwnedContinentSnapshot);
    ZARVANIA_STATE(AttackHistory);
    ZARVANIA_STATE(TimesConquered);
    ZARVANIA_STATE(AttackableList);
    ZARVANIA_STATE(CountryCount);
    ZARVANIA_STATE(ContinentCount);
    ZARVANIA_STATE(NeutralColour);
    ZARVANIA_STATE(BorderColour);
    ZARVANIA_STATE(IdeologyColour1);
    ZARVANIA_STATE(IdeologyColour2);
    ZARVANIA_STATE(IdeologyColour3);
    ZARVANIA_STATE(IdeologyColour4);
    ZARVANIA_STATE(IdeologyColour5);
    ZARVANIA_STATE(IdeologyColour6);
    ZARVANIA_STATE(IdeologyColour7);
    ZARVANIA_STATE(IdeologyColour8);
    ZARVANIA_STATE(IdeologyShade1);
    ZARVANIA_STATE(IdeologyShade2);
    ZARVANIA_STATE(IdeologyShade3);
    ZARVANIA_STATE(IdeologyShade4);
    ZARVANIA_STATE(IdeologyShade5);
    ZARVANIA_STATE(IdeologyShade6);
    ZARVANIA_STATE(IdeologyShade7);
    ZARVANIA_STATE(IdeologyShade8);

    // game_state.h
    ZARVANIA_STATE(CurrentPlayer);
    // Whole-game values; NextPlayer changes CurrentPlayer, TurnNumber and Winner, and BeginTurn
    // changes NewArmies and TurnStartArmies.
    ZARVANIA_STATE(PlayerCount);
    ZARVANIA_STATE(NewArmies);
    ZARVANIA_STATE(TurnStartArmies);
    ZARVANIA_STATE(TurnNumber);
    ZARVANIA_STATE(Winner);
    ZARVANIA_STATE(SurrenderPending);
    ZARVANIA_STATE(SurrenderFrom);
    ZARVANIA_STATE(SurrenderTo);
    ZARVANIA_STATE(DeposePending);
    ZARVANIA_STATE(GameRunning);
    ZARVANIA_STATE(GameUnderway);
    ZARVANIA_STATE(RevolutionMode);
    ZARVANIA_STATE(RealWorldMode);
    ZARVANIA_STATE(AllConquered);
    ZARVANIA_STATE(Difficulty);
    ZARVANIA_STATE(AllowAirSea);
    ZARVANIA_STATE(AllowSurrenders);
    ZARVANIA_STATE(AllowLongTransfers);
    ZARVANIA_STATE(PlayerTurns);
    ZARVANIA_STATE(ReservedOption);
    ZARVANIA_STATE(ReservedWord1);
    ZARVANIA_STATE(ReservedWord2);
    ZARVANIA_STATE(ReservedWord3);
    ZARVANIA_STATE(InternetMode);
    ZARVANIA_STATE(IsHosting);
    ZARVANIA_STATE(SendRankings);
    ZARVANIA_STATE(DenyNewConnections);
    ZARVANIA_STATE(RankRecords);
    ZARVANIA_STATE(GameId);
    ZARVANIA_STATE(FinishCounter);
    ZARVANIA_STATE(OnlineSaveSlot);
    ZARVANIA_STATE(ObserverMode);
    ZARVANIA_STATE(NetTimeout);
    ZARVANIA_STATE(AckReceived);
    ZARVANIA_STATE(NetMoveAmount);
    ZARVANIA_STATE(NetBlitzOn);

    // internet_state.h
    ZARVANIA_STATE(GamePort);
    // Connection settings and the buffers and flags of the internet link, kept together under
    // their header.
    ZARVANIA_STATE(DefaultGamePort);
    ZARVANIA_STATE(ClubPort);
    ZARVANIA_STATE(ClubDomain);
    ZARVANIA_STATE(ClubAddress);
    ZARVANIA_STATE(ClubDomainList);
    ZARVANIA_STATE(UserName);
    ZARVANIA_STATE(UserEmail);
    ZARVANIA_STATE(UserPassword);
    ZARVANIA_STATE(HostAddress);
    ZARVANIA_STATE(HostReachableAddress);
    ZARVANIA_STATE(LookedUpAddress);
    ZARVANIA_STATE(VersionText);
    ZARVANIA_STATE(MyPlayer);
    ZARVANIA_STATE(ChosenGeneral);
    ZARVANIA_STATE(JustLoaded);
    ZARVANIA_STATE(ClientConnected);
    ZARVANIA_STATE(ClientConnectFailed);
    ZARVANIA_STATE(UserDisconnecting);
    ZARVANIA_STATE(LogonReply);
    ZARVANIA_STATE(LogonReplyText);
    ZARVANIA_STATE(RestoreReceived);
    ZARVANIA_STATE(RestoreNotStored);
    ZARVANIA_STATE(LogonUnderWay);
    ZARVANIA_STATE(LogonLinkLoss);
    ZARVANIA_STATE(ClientReceiveBuffer);
    ZARVANIA_STATE(ClubConnected);
    ZARVANIA_STATE(ClubConnectFailed);
    ZARVANIA_STATE(ClubReplyOk);
    ZARVANIA_STATE(ClubReplyFailed);
    ZARVANIA_STATE(ClubReceiveBuffer);
    ZARVANIA_STATE(GameDescription);
    ZARVANIA_STATE(ConnectionSlots);
    ZARVANIA_STATE(HostReceiveBuffers);
    ZARVANIA_STATE(AccessRestrictions);
    ZARVANIA_STATE(AccessRestrictionCount);
    ZARVANIA_STATE(HQOpen);
    ZARVANIA_STATE(HQReceiveBuffer);
    ZARVANIA_STATE(HQOpenedFromMap);
    ZARVANIA_STATE(HostToJoin);
    ZARVANIA_STATE(GoToHQ);
    ZARVANIA_STATE(RoomFormOpen);
    ZARVANIA_STATE(InternetDialogMode);
    ZARVANIA_STATE(ActivatedOnce);
    ZARVANIA_STATE(StatusFormMode);
    ZARVANIA_STATE(StatusFormOpen);

    // window_state.h
    ZARVANIA_STATE(BlitzOn);
    // Values of the map windows; BlitzOn also decides whether a computer general's turn shows the
    // local panel.
    ZARVANIA_STATE(FastBlast);
    ZARVANIA_STATE(Tater);
    ZARVANIA_STATE(Tatee);
    ZARVANIA_STATE(ContArrowX);
    ZARVANIA_STATE(ContArrowY);
    ZARVANIA_STATE(ShownContinentFirst);
    ZARVANIA_STATE(ShownContinentCountries);
    ZARVANIA_STATE(VideoOption);
    ZARVANIA_STATE(CountMapOpen);
    ZARVANIA_STATE(IntroMusicStopped);
    ZARVANIA_STATE(MapActivated);
    ZARVANIA_STATE(CountMapForceUnload);

    // small_window_state.h
    ZARVANIA_STATE(NoticeMode);
    // The notice and link flags of the small windows, with their two address texts.
    ZARVANIA_STATE(NoticeFormOpen);
    ZARVANIA_STATE(FrontFormOpen);
    ZARVANIA_STATE(WebLinkOpened);
    ZARVANIA_STATE(MusicTrack);
    ZARVANIA_STATE(ControlPanelOpen);
    ZARVANIA_STATE(ControlPanelMode);
    ZARVANIA_STATE(HomePageAddress);
    ZARVANIA_STATE(DataSourceAddress);

    // dialog_answers.h, modal_driver.h
    ZARVANIA_STATE(SaveFormMode);
    // The answers the dialogs leave behind, for both the save and turn forms and the query box.
    ZARVANIA_STATE(SaveFormOk);
    ZARVANIA_STATE(SaveFormChoice);
    ZARVANIA_STATE(TurnFormMode);
    ZARVANIA_STATE(TurnFormOpen);
    ZARVANIA_STATE(RevoltStep);
    ZARVANIA_STATE(SurrenderConfirm);
    ZARVANIA_STATE(QueryAnswer);
    ZARVANIA_STATE(QueryCloseAllowed);
    ZARVANIA_STATE(QueryLeftSaved);

    // sound_options.h, turn_cycle.h
    ZARVANIA_STATE(SoundOff);
    ZARVANIA_STATE(MusicEffectsOff);
    ZARVANIA_STATE(MusicScoreOff);
    ZARVANIA_STATE(ToolTipsOn);
    // RevoltCountry is defined in turn_cycle.cpp; a revolt pass that changes nothing leaves it 0.
    ZARVANIA_STATE(RevoltCountry);

    // hold_ledger.h
    snapshot.Add("TheHoldLedger", TheHoldLedger.Held());
}

#undef ZARVANIA_STATE
