#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "netplay/host_turn_start.h"
#include "netplay/online_turn.h"
#include "netplay/ranking_records.h"
#include "rules/game_fixture.h"
#include "rules/game_link.h"
#include "rules/game_messages.h"
#include "rules/internet_state.h"
#include "rules/new_world_deal.h"
#include "rules/online_turn_view.h"
#include "rules/status_log.h"

namespace {

// The hosting machine alone: its client's sends go straight to the host's
// turn handlers, and the host's broadcasts and relays come back to that
// client.
// Surrender and winner notices are applied by a small stand-in of the
// client's own handling.
class HostLoopLink : public GameLink {
public:
    bool Connected() override { return true; }
    void DisconnectSession(const std::string& prompt) override { Disconnects.push_back(prompt); }
    void ClientSend(const std::string& text) override {
        const std::size_t head = std::string(FrameHeaderText).size();
        const std::string tag = text.substr(head, FrameTagLength);
        const std::string payload =
            text.substr(head + FrameTagLength + 2, text.size() - head - FrameTagLength - 6);
        HostRequestHooks hooks;
        std::vector<std::string> out;
        hooks.Broadcast = [&](const std::string& m) { out.push_back(m); };
        hooks.IsOwnConnection = [](int id) { return id == 1; };
        bool confirmed = true;
        if (tag == "XJ4_PASI")
            confirmed = HandlePassRequest(1, hooks);
        else if (tag == "XJ4_SURR")
            confirmed = HandleSurrenderRequest(1, payload, hooks);
        else if (tag == "XJ4_WINR")
            confirmed = HandleWinnerRequest(1, payload, hooks);
        // The host relays what it acted on, as the game host's table does.
        if (tag != "XJ4_PASI" && confirmed) out.push_back(RelayedMessage(tag, payload));
        for (const std::string& m : out) Deliver(m);
        if (confirmed) AckReceived = -1;
    }
    void Deliver(const std::string& message) {
        Delivered.push_back(message);
        const std::size_t head = std::string(FrameHeaderText).size();
        const std::string tag = message.substr(head, FrameTagLength);
        const std::string payload =
            message.substr(head + FrameTagLength + 2, message.size() - head - FrameTagLength - 6);
        if (tag == "XJ4_PASS") {
            if (!ApplyTurnStart(payload)) ++Unread;
        } else if (tag == "XJ4_SURR") {
            const auto pair = ReadSurrenderNotice(payload);
            if (pair) ApplySurrenderStandIn(pair->first, pair->second);
        } else if (tag == "XJ4_WINR") {
            Winners.push_back(payload);
        }
    }
    static void ApplySurrenderStandIn(int from, int to) {
        std::vector<int> others;
        for (int g = 1; g <= MaxGenerals; ++g)
            if (g != from && Players[g].Status == PlayerInPlay) others.push_back(g);
        std::size_t next = 0;
        for (int k = 1; k <= LoadedCountries(); ++k) {
            CountryState& country = Countries[k];
            if (others.empty() || (country.Owner != from && country.SupportedPlayer != from))
                continue;
            const int receiver = to == 9 ? others[next++ % others.size()] : to;
            if (country.SupportedPlayer == from)
                country.SupportedPlayer = static_cast<std::int16_t>(receiver);
            if (country.Owner != from) continue;
            country.Owner = static_cast<std::int16_t>(receiver);
            country.Colour = Players[receiver].Colour;
        }
        Players[from].Status = PlayerOut;
        SurrenderPending = 0;
        SurrenderFrom = SurrenderTo = 0;
    }
    std::vector<std::string> Delivered, Winners, Disconnects;
    int Unread = 0;
};

class HostedGame : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        LoadWorld(true);
        ResetInternetState();
        ResetRankRecords();
        InstallGameLink(&Link);
        InstallOnlineTurnView(&Panel);
        InstallStatusLog(&Log);
        View.KeepsHistory = false;
        CurrentOnlineTurnHooks() = {};
        CurrentOnlineTurnHooks().Defer = [this](std::function<void()> step) {
            Steps.push_back(step);
        };
        CurrentOnlineTurnHooks().ApplySurrender = [](std::string_view p) {
            if (const auto pair = ReadSurrenderNotice(p))
                HostLoopLink::ApplySurrenderStandIn(pair->first, pair->second);
        };
    }
    void TearDown() override {
        InstallGameLink(nullptr);
        InstallOnlineTurnView(nullptr);
        InstallStatusLog(nullptr);
        CurrentOnlineTurnHooks() = {};
        GameFixture::TearDown();
    }
    HostLoopLink Link;
    RecordingOnlineTurnView Panel;
    RecordingStatusLog Log;
    std::deque<std::function<void()>> Steps;
};

TEST_F(HostedGame, OneHumanAndSevenComputerGeneralsPlayToTheWinner) {
    for (int s = 1; s <= MaxGenerals; ++s) {
        Enter(s, s == 1 ? PlayerKindHuman : PlayerKindComputer);
        Players[s].Name = DefaultGeneralNames[s];
        GeneralNames[s] = Players[s].Name;
    }
    AllowSurrenders = -1;
    AllowLongTransfers = -1;
    SetUpNewWorld();
    InternetMode = 1;
    IsHosting = -1;
    MyPlayer = 1;
    UserName = Players[1].Name.Text();
    OnlineSaveSlot = 1;
    NetBlitzOn = -1;
    BlitzOn = -1;
    GameRunning = -1;
    CurrentPlayer = 0;
    TurnNumber = 0;
    ConnectionSlots[1].State = SlotLoggedOn;
    ConnectionSlots[1].PlayerSlot = 1;
    ConnectionSlots[1].UserName = UserName;
    RecordGeneralChoice(1, UserName);

    // "Start", then the human passes at once whenever his turn comes.
    ASSERT_TRUE(SendConfirmed(PassRequest(), "Passing Turn..."));
    int rounds = 0;
    while (Link.Winners.empty() && rounds++ < 20000) {
        if (!Steps.empty()) {
            const auto step = Steps.front();
            Steps.pop_front();
            step();
        } else if (CurrentPlayer == MyPlayer && Winner == 0) {
            OnlineTurnButtonClicked();
            ASSERT_TRUE(SendConfirmed(PassRequest(), "Passing Turn..."));
        } else {
            break;
        }
    }
    ASSERT_EQ(Link.Winners.size(), 1u) << "turn " << TurnNumber << ", current " << CurrentPlayer;
    EXPECT_TRUE(Link.Disconnects.empty()) << [&] {
        std::string s;
        for (std::size_t i = 0; i < Log.Lines.size(); ++i)
            if (Log.Lines[i].find("Refused") != std::string::npos)
                for (std::size_t j = i > 12 ? i - 12 : 0; j <= i; ++j) s += Log.Lines[j] + "\n";
        return s;
    }();
    EXPECT_EQ(Link.Unread, 0);
    int inPlay = 0;
    for (int g = 1; g <= MaxGenerals; ++g)
        if (Players[g].Status == PlayerInPlay) ++inPlay;
    EXPECT_EQ(inPlay, 1);
    EXPECT_EQ(Link.Winners[0], std::to_string(Winner) + "~!");
    EXPECT_EQ(Link.Delivered.back(), WinnerNoticeMessage(Winner));
    // One human: no ranking turn was ever counted.
    EXPECT_EQ(RankRecords[1].TurnsPlayed, 0);
}

}  // namespace
