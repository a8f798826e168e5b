/*
 * Exercises the chunked, deadline-bound sends of the game, club and host links, and the sends that
 * wait for the host's confirmation, against fake sockets, a fake game link and a pacer whose clock
 * advances only when a wait slices time. Each fixture installs its pacer, status log and, where
 * used, game link before a test, then uninstalls them and resets the shared internet state after
 * it, so no global leaks into the next test. Results are read back from the fakes: the pieces a
 * socket was handed, the text it accepted, the lines logged, the messages sent and the disconnects
 * asked for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "netplay/game_links.h"
#include "netplay/link_sends.h"
#include "platform/fake_tcp.h"
#include "rules/app_state.h"
#include "rules/game_link.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/hold_ledger.h"
#include "rules/internet_state.h"
#include "rules/pacer.h"
#include "rules/status_log.h"
#include "rules/world_map_view.h"

namespace {

class LinkSends : public ::testing::Test {
protected:
    void SetUp() override {
        ResetInternetState();
        // A two-second time-out; the deadline bounds checked below are read against it.
        NetTimeout = 2;
        InstallPacer(&Pacer);
        InstallStatusLog(&Log);
        Client.IsConnected = true;
        // Ten-character chunks keep the piece boundaries in these tests easy to count.
        Client.Chunk = 10;
        Server.Chunk = 10;
        // Peer 4 is the only one given an address.
        Server.Peers[4] = "10.0.0.9";
    }
    void TearDown() override {
        InstallPacer(nullptr);
        InstallStatusLog(nullptr);
        InstallGameLink(nullptr);
        ResetInternetState();
        AppClosing = false;
    }
    InstantPacer Pacer;
    RecordingStatusLog Log;
    FakeTcpClient Client;
    FakeTcpServer Server;
};

TEST_F(LinkSends, PiecesAreAtMostTheChunkLength) {
    struct Case {
        std::string Text;
        std::vector<std::string> Pieces;
    };
    // An empty text is still handed over as one empty piece; 25 characters split as 10, 10 and 5.
    for (const Case& c : {Case{"0123456789", {"0123456789"}}, Case{"0123456789A", {"0123456789", "A"}},
                          Case{"", {""}}, Case{std::string(25, 'x'), {std::string(10, 'x'), std::string(10, 'x'), "xxxxx"}}}) {
        Client.Pieces.clear();
        Client.Received.clear();
        ClientSend(Client, c.Text);
        EXPECT_EQ(Client.Pieces, c.Pieces) << c.Text;
        EXPECT_EQ(Client.Received, c.Text);
    }
    EXPECT_TRUE(Log.Lines.empty());
}

TEST_F(LinkSends, APartialTakeIsHandedOverAgainUntilItGoes) {
    // Traced: the first piece "0123456789" takes 3, so "3456789" is handed over; it takes 0, so
    // the same is handed again; it takes 2, leaving "56789", which the default take accepts whole
    // before "AB" goes as the second chunk.
    Client.Takes = {{3, TcpWouldBlock}, {0, TcpWouldBlock}, {2, TcpWouldBlock}};
    ClientSend(Client, "0123456789AB");
    EXPECT_EQ(Client.Pieces, (std::vector<std::string>{"0123456789", "3456789", "3456789", "56789", "AB"}));
    EXPECT_EQ(Client.Received, "0123456789AB");
    EXPECT_TRUE(Log.Lines.empty());
}

// A send of a computer turn whose link takes part of the message lets events
// run until it takes the rest: a click then is the hosting person's own,
// never the turn's; and when the turn's hold ends meanwhile, the message
// still goes out whole (the host sets it aside), so the link stays sound.
TEST_F(LinkSends, ABlockedSendsEventsActForThemselvesAndItsMessageGoesWhole) {
    class ClickingPacer : public InstantPacer {
    public:
        // Only slices that deliver events record the current actor and hand general 3 to a player,
        // which ends the turn's hold.
        void Slice(double seconds, bool deliverEvents) override {
            InstantPacer::Slice(seconds, deliverEvents);
            if (!deliverEvents) return;
            Actors.push_back(Holds().Actor());
            Holds().ChangeHands(3, Holder::Player);
        }
        std::vector<const HoldLedger::Act*> Actors;
    } pacer;
    InstallPacer(&pacer);
    CurrentPlayer = 3;
    // Two short takes mean two waits that deliver events, hence two recorded actors; both are null
    // because the turn's act is not the actor while events run.
    Client.Takes = {{4, TcpWouldBlock}, {0, TcpWouldBlock}};
    {
        const HoldLedger::Act turn(3);
        ClientSend(Client, "0123456789AB");
        EXPECT_FALSE(turn.Stands());
    }
    EXPECT_EQ(pacer.Actors, (std::vector<const HoldLedger::Act*>{nullptr, nullptr}));
    EXPECT_EQ(Client.Received, "0123456789AB");
    EXPECT_TRUE(Log.Lines.empty());
    InstallPacer(&Pacer);
    CurrentPlayer = 0;
}

TEST_F(LinkSends, AControlThatKeepsTakingNeverTimesOut) {
    // One character a try, with the clock far past the time-out meanwhile.
    for (int i = 0; i < 9; ++i) Client.Takes.push_back({1, TcpWouldBlock});
    // Each try adds a second, so the ten-character send spans about nine seconds against a
    // two-second time-out; because every try takes something, the send keeps going.
    Client.AfterSend = [this] { Pacer.Clock += 1.0; };
    ClientSend(Client, "0123456789");
    EXPECT_EQ(Client.Received, "0123456789");
    EXPECT_TRUE(Log.Lines.empty());
}

TEST_F(LinkSends, ARefusalThatTakesNothingFailsOnlyAfterTheDeadline) {
    // More refusals than the deadline can use, so only the clock ends the send.
    for (int i = 0; i < 100000; ++i) Client.Takes.push_back({0, TcpWouldBlock});
    const double start = Pacer.Clock;
    ClientSend(Client, "0123456789ABC");
    // The failure comes just past the NetTimeout of 2 seconds, within one slice of it.
    EXPECT_GT(Pacer.Clock - start, 2.0);
    EXPECT_LT(Pacer.Clock - start, 2.1);
    EXPECT_EQ(Client.Received, "");
    EXPECT_EQ(Log.Lines, std::vector<std::string>{"Revu: XJV: Send Failed - Operation would block"});
    // The rest of the text was not tried.
    for (const std::string& piece : Client.Pieces) EXPECT_EQ(piece, "0123456789");
}

TEST_F(LinkSends, EachLinkLogsItsOwnLines) {
    // The error code's text is carried into the line each link logs under its own prefix.
    Client.Takes = {{0, 10053, "Connection aborted"}};
    ClubServerSend(Client, "text");
    Server.Takes = {{0, 10053, "Connection aborted"}};
    HostSendTo(Server, "text", 4);
    // Down links: only the game link says so.
    Client.IsConnected = false;
    ClubServerSend(Client, "text");
    HostSendTo(Server, "text", 5);
    ClientSend(Client, "text");
    EXPECT_EQ(Log.Lines, (std::vector<std::string>{"Revu: XJV: Send Failed - Connection aborted",
                                                   "Host: Send Failed - Connection aborted",
                                                   "Revu: XJV: Can't Send, Not Connected."}));
}

TEST_F(LinkSends, TheClubLinkWaitsTwiceAsLong) {
    for (int i = 0; i < 100000; ++i) Client.Takes.push_back({0, TcpWouldBlock});
    ClubServerSend(Client, "x");
    // With a NetTimeout of 2, the club link gives up between 4 and 4.1 seconds.
    EXPECT_GT(Pacer.Clock, 4.0);
    EXPECT_LT(Pacer.Clock, 4.1);
}

// A pacer whose slice also plays the host: it confirms once the clock
// reaches a given time.
class ConfirmingPacer : public InstantPacer {
public:
    void Slice(double seconds, bool deliverEvents) override {
        InstantPacer::Slice(seconds, deliverEvents);
        // Once the clock reaches ConfirmAt, every later slice confirms again.
        if (Clock >= ConfirmAt) ConfirmationCame();
    }
    // Far beyond any deadline used here, so by default nothing is confirmed.
    double ConfirmAt = 1e9;
};

class ConfirmedSends : public ::testing::Test {
protected:
    void SetUp() override {
        ResetInternetState();
        NetTimeout = 3;
        InstallPacer(&Pacer);
        InstallStatusLog(&Log);
        InstallGameLink(&Link);
        // Confirmations then come only from the pacer, at ConfirmAt.
        Link.Confirms = FakeGameLink::Confirm::Never;
    }
    void TearDown() override {
        InstallPacer(nullptr);
        InstallStatusLog(nullptr);
        InstallGameLink(nullptr);
        ResetInternetState();
        AppClosing = false;
    }
    ConfirmingPacer Pacer;
    RecordingStatusLog Log;
    FakeGameLink Link;
};

TEST_F(ConfirmedSends, AConfirmationJustAsTheTimeRunsOutStillCounts) {
    // Equal to the NetTimeout of 3, so a confirmation arriving exactly at the deadline is still
    // accepted.
    Pacer.ConfirmAt = 3.0;
    EXPECT_TRUE(SendConfirmed(PassRequest(), "Passing Turn..."));
    EXPECT_EQ(Log.Lines, (std::vector<std::string>{"Revu: Passing Turn...", "Host: Okay."}));
    EXPECT_TRUE(Link.Disconnects.empty());
}

TEST_F(ConfirmedSends, NoConfirmationEndsTheSessionOnce) {
    EXPECT_FALSE(SendConfirmed(SurrenderNotice(2, 9), "Rats.  Surrendering..."));
    EXPECT_EQ(Log.Lines, (std::vector<std::string>{"Revu: Rats.  Surrendering...",
                                                   "Revu: Message Did Not Transfer Properly.  Disconnecting."}));
    EXPECT_EQ(Link.Disconnects, std::vector<std::string>{"Message Did Not Transfer Properly.  Disconnecting."});
    EXPECT_GE(Pacer.Clock, 3.0);

    // The computer generals' surrender skips the line.
    Log.Lines.clear();
    // Marks the link up again so the second send is tried and ends in a second disconnect.
    Link.IsConnected = true;
    // Passing false drops the disconnect line from the log, but not the disconnect itself.
    EXPECT_FALSE(SendConfirmed(SurrenderNotice(2, 9), "Surrendering...", false));
    EXPECT_EQ(Log.Lines, std::vector<std::string>{"Revu: Surrendering..."});
    EXPECT_EQ(Link.Disconnects.size(), 2u);
}

TEST_F(ConfirmedSends, SendAndWaitConfirmLeavesTheFlagToItsCaller) {
    Pacer.ConfirmAt = 1.0;
    AckReceived = 0;
    SendAndWaitConfirm(SaveForTransferRequest());
    // The confirmation at 1.0 sets the flag to -1, and the wait returns within the next slice.
    EXPECT_EQ(AckReceived, -1);
    EXPECT_LT(Pacer.Clock, 1.1);
    EXPECT_TRUE(Log.Lines.empty());
    EXPECT_EQ(Link.Sent, std::vector<std::string>{SaveForTransferRequest()});
}

TEST_F(ConfirmedSends, NotifyHostThinkingOnlyInInternetModeOnALinkThatIsUp) {
    RecordingWorldMapView view;
    InstallWorldMapView(&view);
    // Outside internet mode nothing is sent or logged.
    InternetMode = 0;
    NotifyHostThinking("In Europe");
    EXPECT_TRUE(Link.Sent.empty());
    EXPECT_TRUE(Log.Lines.empty());

    // On a link that has gone the pointer is not left busy either.
    InternetMode = 1;
    Link.IsConnected = false;
    NotifyHostThinking("In Europe");
    EXPECT_TRUE(Log.Lines.empty());
    EXPECT_FALSE(view.Busy);
    Link.IsConnected = true;

    // Confirms the moment the notice is sent, so the wait ends at once and the pointer is
    // released.
    Link.Confirms = FakeGameLink::Confirm::OnSend;
    NotifyHostThinking("In Europe");
    EXPECT_EQ(Link.Sent, std::vector<std::string>{"XZARVAN50.0:XJ4_THIN~!In Europe~@~@"});
    EXPECT_EQ(Log.Lines, (std::vector<std::string>{"Revu: Notifying Host...", "Host: Okay."}));
    EXPECT_FALSE(view.Busy);
    InstallWorldMapView(nullptr);
}

TEST(ResolvePoll, WaitsForASlowLookUpAndGivesUpOnAnUnknownName) {
    InstantPacer pacer;
    InstallPacer(&pacer);
    FakeTcpClient client;
    client.Resolutions["games.example.org"] = "192.0.2.7";
    // The lookup answers only on the sixth poll, well inside the 30-second limit.
    client.ReadsBeforeResolved = 5;
    EXPECT_TRUE(ResolveRemoteHost(client, "games.example.org", 30));
    EXPECT_EQ(client.RemoteHost(), "192.0.2.7");
    // An unknown name polls until its one-second limit passes, as the clock check below confirms.
    EXPECT_FALSE(ResolveRemoteHost(client, "nowhere.example.org", 1));
    EXPECT_GE(pacer.Clock, 1.0);
    EXPECT_FALSE(ResolveRemoteHost(client, "", 1));
    InstallPacer(nullptr);
}

}  // namespace
