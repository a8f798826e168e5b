/*
 * Tests how the game host relays and acts on what connected programs send. It uses scripted raw
 * clients on loopback and the fixture's shared tables: Players, Countries, ConnectionSlots,
 * Log.Lines and Pacer.Clock. GameHostRelay seats ann, bob and an observer, then checks who may
 * send which notice, how chat and private text are addressed, which requests a connection gets
 * answered before and during logon, and how the pass, surrender and winner hooks take over.
 * GameHostWireFaults adds a ClientDispatch, so one case list can show that the host relays exactly
 * the notices a client program would apply. It also checks second logons, general choices and the
 * size limit on relayed messages. Tests reset between cases with ClearAll, which also moves the
 * clock on so repeated refusals are written to the log rather than counted.
 */
#include <algorithm>

#include "game_host_fixture.h"
#include "netplay/client_dispatch.h"

namespace host_test {
namespace {

// Three logged-on players: ann (general 2, on turn), bob (general 3) and an
// observer, on connections 1, 2 and 3.
class GameHostRelay : public HostFixture {
protected:
    // Ann logs on as general 2, Bob as general 3 and Eve as general 9, on connections 1 to 3. No
    // client applies the host's relays here, so the host's Players table would still show these
    // seats as computers. The names and kinds of generals 2 and 3 are therefore set by hand.
    void SetUp() override {
        HostFixture::SetUp();
        HostAddress = "127.0.0.1";
        Ann = &Connect(1);
        LogOn(*Ann, "ann", 2);
        Players[2].Name = "ann";
        Players[2].Kind = "h";
        Bob = &Connect(2);
        LogOn(*Bob, "bob", 3);
        Players[3].Name = "bob";
        Players[3].Kind = "h";
        Eve = &Connect(3);
        LogOn(*Eve, "eve", 9);
        // The board is set up after the logons, and all messages and log lines from seating are
        // cleared, so each test starts with empty inboxes and an empty log.
        SetUpSmallBoard();
        for (RawClient* c : {Ann, Bob, Eve}) c->Clear();
        Log.Lines.clear();
    }
    void ClearAll() {
        // Each case in a second of its own: a line repeated within its
        // second is only counted.
        Pacer.Clock += 1.0;
        // Walks Clients rather than the three seated players, so connections a test opens itself
        // (Connect(4), Connect(5)) are cleared too.
        for (auto& c : Clients) c->Clear();
        Log.Lines.clear();
    }
};

// The sender hears its own notice relayed back, then its XJ4_CONF. The other players hear only the
// notice.
TEST_F(GameHostRelay, ANoticeReachesEveryoneBeforeTheSendersConfirmation) {
    const std::string notice = MoveNotice("XJ4_SUCC", 12, 14, 0, 5, 2);
    Ann->Send(notice);
    ASSERT_TRUE(Ann->WaitConfirms(1));
    // MoveNotice's five numbers are framed one per field, each with a leading space and a closing
    // "~!": 12, 14, 0, 5, 2 becomes " 12~! 14~! 0~! 5~! 2~!".
    EXPECT_EQ(Ann->Messages(), (std::vector<std::string>{"XJ4_SUCC| 12~! 14~! 0~! 5~! 2~!", "XJ4_CONF|"}));
    for (RawClient* c : {Bob, Eve}) {
        // Bob and Eve get no confirmation, so their whole inbox is exactly the one relayed notice.
        ASSERT_TRUE(QTest::qWaitFor([&] { return c->Count("XJ4_SUCC") == 1; }, kWaitMs));
        EXPECT_EQ(c->Messages(), std::vector<std::string>{"XJ4_SUCC| 12~! 14~! 0~! 5~! 2~!"});
    }
}

// One sender check. Sender is a 1-based connection number, and Relayed selects which outcome the
// loop expects.
struct SenderCase {
    const char* What;
    int Sender;  // connection
    std::string Notice;
    bool Relayed;
};

TEST_F(GameHostRelay, OnlyTheGeneralOnTurnOrTheHostsOwnLinkMayMove) {
    // Marks connection 4 as the host's own link, so its transfer is relayed although ann is on
    // turn. The "armies past 99" case shows that the value checks still apply to this link.
    OwnId = 4;
    RawClient& own = Connect(4);
    LogOn(own, "hostman", 1);
    const std::vector<SenderCase> cases = {
        {"general on turn", 1, AttackNotice(12, 14), true},
        {"another general", 2, AttackNotice(12, 14), false},
        {"an observer", 3, AttackNotice(12, 14), false},
        {"the host's own link", 4, MoveNotice("XJ4_TRAN", 13, 14, 7, 18, 2), true},
        {"thinking from anyone", 2, ThinkingNotice("In Europe"), true},
        {"assignment without a giving country", 1, MoveNotice("XJ4_ASSI", 13, 0, 11, 0, 4), true},
        {"conquest without an attacker", 1, MoveNotice("XJ4_SUCC", 12, 0, 9, 0, 4), false},
        {"country beyond the map", 1, AttackNotice(206, 14), false},
        {"country 0", 1, AttackNotice(0, 14), false},
        {"armies past 99", 4, MoveNotice("XJ4_OCCU", 12, 14, 100, 5, 2), false},
        {"negative count", 1, MoveNotice("XJ4_WITH", 12, 14, 3, 5, -1), false},
        {"missing fields", 1, FrameMessage("XJ4_SUCC", " 12~! 14~!"), false},
    };
    for (const SenderCase& k : cases) {
        SCOPED_TRACE(k.What);
        ClearAll();
        // Sender is 1-based: connection 4 is Clients[3], the own link opened just above.
        RawClient& sender = *Clients[static_cast<std::size_t>(k.Sender - 1)];
        SendAndSettle(sender, k.Notice);
        if (k.Relayed) {
            ASSERT_TRUE(sender.WaitConfirms(1));
            // A relayed notice reaches every connection, the sender included, and leaves nothing
            // in the log.
            for (auto& c : Clients) EXPECT_TRUE(QTest::qWaitFor([&] { return c->Messages().size() >= 1; }, kWaitMs));
            EXPECT_EQ(Log.Lines.size(), 0u);
        } else {
            // A refused notice reaches nobody, and the sender gets no confirmation. It writes
            // exactly one log line, which is written rather than counted because ClearAll started
            // a new second.
            for (auto& c : Clients) EXPECT_TRUE(c->Messages().empty());
            ASSERT_EQ(Log.Lines.size(), 1u);
            // rfind with position 0 is a starts-with test: the line must begin with the refusal
            // prefix.
            EXPECT_EQ(Log.Lines[0].rfind("Host: 127.0.0.1 Notice Refused: ", 0), 0u) << Log.Lines[0];
        }
    }
}

// A chat line reaches every player, the sender included, prefixed with the sender's name: "bob:
// \r\nhi all".
TEST_F(GameHostRelay, ChatGoesToAllOrToOne) {
    Bob->Send(ChatTextMessage("hi all"));
    for (RawClient* c : {Ann, Bob, Eve}) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return c->Count("XJ4_TEXT") == 1; }, kWaitMs));
        EXPECT_EQ(c->Messages(), std::vector<std::string>{"XJ4_TEXT|bob: \r\nhi all"});
    }
    struct Private {
        const char* What;
        std::string To;
        std::vector<RawClient*> Reached;
    };
    // The sender always gets a copy. A name nobody holds reaches only the sender, and a text to
    // oneself arrives once, not twice.
    for (const Private& k : std::vector<Private>{{"to a name", "eve", {Bob, Eve}},
                                                 {"to nobody", "zed", {Bob}},
                                                 {"to oneself", "bob", {Bob}}}) {
        SCOPED_TRACE(k.What);
        ClearAll();
        SendAndSettle(*Bob, PrivateTextMessage(k.To, "psst"));
        for (RawClient* c : {Ann, Bob, Eve}) {
            const bool reached = std::find(k.Reached.begin(), k.Reached.end(), c) != k.Reached.end();
            if (reached) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return c->Count("XJ4_TEXT") == 1; }, kWaitMs));
            }
            // Players the text reaches see the header "bob To <name>: \r\n" before the text.
            // Everyone else sees nothing at all.
            EXPECT_EQ(c->Messages(), reached ? std::vector<std::string>{"XJ4_TEXT|bob To " + k.To + ": \r\npsst"}
                                             : std::vector<std::string>{});
        }
    }
}

// Both frames go in one write. The failed private text produces one error line, and the chat after
// it is relayed as usual.
TEST_F(GameHostRelay, ABadMessageCostsOnlyItself) {
    // A private text without a recipient fails; the chat line behind it in
    // the same write still goes out.
    Bob->Send(FrameMessage("XJ4_PTXT", "no recipient") + ChatTextMessage("after"));
    // Waiting on Ann is enough, because no other message is expected from this write.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Ann->Count("XJ4_TEXT") == 1; }, kWaitMs));
    EXPECT_EQ(Ann->Messages(), std::vector<std::string>{"XJ4_TEXT|bob: \r\nafter"});
    EXPECT_EQ(Log.Lines, std::vector<std::string>{"Host: 127.0.0.1 [ERROR] 4: XJ4_PTXT Private text without a recipient"});
}

// The reply goes only to the asker. It lists each logged-on user in logon order, four spaces in
// and one per line.
TEST_F(GameHostRelay, WhoIsOnListsTheLoggedOnUsers) {
    Eve->Send(WhoIsOnRequest("eve"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Eve->Count("XJ4_WHON") == 1; }, kWaitMs));
    EXPECT_EQ(Eve->Messages(),
              std::vector<std::string>{"XJ4_WHON|Current Users Are...\r\n    ann\r\n    bob\r\n    eve\r\n"});
}

// An empty list means the connection gets no reply at all, not even a confirmation.
struct GateCase {
    std::string Request;
    std::vector<std::string> FreeReplies;  // the tags a connection that has not logged on gets
    std::vector<std::string> JoiningReplies;  // ... one logging on
};

// Keeps the first eight characters of each message, which is the tag: "XJ4_CONF|" becomes
// "XJ4_CONF".
std::vector<std::string> Tags(const RawClient& c) {
    std::vector<std::string> tags;
    for (const std::string& m : c.Messages()) tags.push_back(m.substr(0, 8));
    return tags;
}

// The host's own client waits for its confirmations in the same program: a
// confirmation from anyone else must not end that wait.
TEST_F(GameHostRelay, OnlyTheOwnClientsLinkAnswersTheOwnClientsWait) {
    // A confirmation from a connection other than OwnId leaves AckReceived at 0. Once OwnId names
    // Ann's connection, the same confirmation changes it to -1.
    AckReceived = 0;
    SendAndSettle(*Ann, Confirmation());
    EXPECT_EQ(AckReceived, 0);
    OwnId = 1;  // Ann's connection stands for the own client's here
    SendAndSettle(*Ann, Confirmation());
    EXPECT_EQ(AckReceived, -1);
}

// Connection 4 first sends every request without logging on ("free"), then after a logon but
// before choosing a general ("joining"). A free connection gets nothing back. A joining one is
// answered only for who-is-on, save-for-transfer and game transfer. The seated players hear
// nothing in either state.
TEST_F(GameHostRelay, RequestsAreActedOnOnlyInTheirSlotStates) {
    const std::vector<GateCase> cases = {
        {ChatTextMessage("x"), {}, {}},
        {PrivateTextMessage("ann", "x"), {}, {}},
        {WhoIsOnRequest("z"), {}, {"XJ4_WHON"}},
        {SaveForTransferRequest(), {}, {"XJ4_CONF"}},
        {GameTransferRequest("z"), {}, {"XJ4_REST", "XJ4_CONF"}},
        {PassRequest(), {}, {}},
        {ThinkingNotice(""), {}, {}},
        {AttackNotice(1, 2), {}, {}},
        {SurrenderNotice(2, 9), {}, {}},
        {FrameMessage("XJ4_WINR", "2"), {}, {}},
        {FrameMessage("XJ4_SYST", "x"), {}, {}},
        {FrameMessage("XJ4_RING", "r~!"), {}, {}},
        {FrameMessage("XJ4_CONF", ""), {}, {}},
    };
    RawClient& c = Connect(4);
    for (const bool joining : {false, true}) {
        if (joining) {
            c.Send(LogOnRequest("zed"));
            // A logon is answered with two confirmations, as LogOnOnly also expects.
            ASSERT_TRUE(c.WaitConfirms(2));
        }
        for (const GateCase& k : cases) {
            SCOPED_TRACE(k.Request + (joining ? " joining" : " free"));
            ClearAll();
            SendAndSettle(c, k.Request);
            const std::vector<std::string>& replies = joining ? k.JoiningReplies : k.FreeReplies;
            // When no reply is expected the wait is met at once, and the exact comparison on the
            // next line does the checking.
            EXPECT_TRUE(QTest::qWaitFor([&] { return Tags(c).size() >= replies.size(); }, kWaitMs));
            EXPECT_EQ(Tags(c), replies);
            for (RawClient* other : {Ann, Bob, Eve}) EXPECT_TRUE(other->Messages().empty());
        }
    }
    // Once logged on, a ring is echoed as sent, to its sender alone.
    ClearAll();
    // Choosing general 9 and then querying status finishes zed's logon as an observer. The
    // confirmation counts add up: 1, then 2.
    c.Send(GeneralChoiceNotice(9, "zed", "XJV 5.00"));
    ASSERT_TRUE(c.WaitConfirms(1));
    c.Send(PlayerStatusQuery("zed"));
    ASSERT_TRUE(c.WaitConfirms(2));
    ClearAll();
    SendAndSettle(c, FrameMessage("XJ4_RING", "r~!"));
    EXPECT_EQ(c.Messages(), std::vector<std::string>{"XJ4_RING|r~!"});
    for (RawClient* other : {Ann, Bob, Eve}) EXPECT_TRUE(other->Messages().empty());
}

// HostPass returns true and broadcasts the XJ4_PASS itself, and Ann gets that broadcast before her
// confirmation. HostSurrender returns true without broadcasting, yet Bob still gets the surrender
// back, followed by a confirmation.
TEST_F(GameHostRelay, PassSurrenderAndWinnerGoThroughTheirHooks) {
    std::vector<std::string> calls;
    // id is the sender's connection: Ann's is 1, so the recorded call is "pass 1".
    Host->Hooks.HostPass = [&](int id, std::string_view) {
        calls.push_back("pass " + std::to_string(id));
        Host->HostBroadcast(FrameMessage("XJ4_PASS", "3~!~!"));
        return true;
    };
    Host->Hooks.HostSurrender = [&](int id, std::string_view payload) {
        calls.push_back("surrender " + std::to_string(id) + " " + std::string(payload));
        return true;
    };
    // Returning false makes the winner message produce no relay and no confirmation. This hook
    // records nothing, so it is missing from calls.
    Host->Hooks.HostWinner = [&](int, std::string_view) { return false; };
    Ann->Send(PassRequest());
    ASSERT_TRUE(Ann->WaitConfirms(1));
    EXPECT_EQ(Ann->Messages(), (std::vector<std::string>{"XJ4_PASS|3~!~!", "XJ4_CONF|"}));
    ClearAll();
    Bob->Send(SurrenderNotice(3, 9));
    ASSERT_TRUE(Bob->WaitConfirms(1));
    EXPECT_EQ(Bob->Messages(), (std::vector<std::string>{"XJ4_SURR|3~!9~!", "XJ4_CONF|"}));
    ClearAll();
    SendAndSettle(*Bob, FrameMessage("XJ4_WINR", "3"));
    EXPECT_TRUE(Bob->Messages().empty());  // the hook ended it
    EXPECT_EQ(calls, (std::vector<std::string>{"pass 1", "surrender 2 3~!9~!"}));
}

// What a hostile or broken program may send: Ann, Bob and Eve as above;
// `Client` is a client program's dispatch, fed what the players receive.
class GameHostWireFaults : public GameHostRelay {
protected:
    // What a client program does with `tag` and `payload`: true when it
    // applies them, false when it drops them as bad data.
    bool ClientApplies(const std::string& tag, const std::string& payload) {
        // Players and Countries are copied before the dispatch and put back after it, with Winner
        // zeroed, so every case starts from the same tables. A drop is detected by scanning only
        // the log lines this call added, looking for the exact drop line that names the tag.
        const auto players = Players;
        const auto countries = Countries;
        const std::size_t before = Log.Lines.size();
        Client.Receive(tag, payload);
        bool dropped = false;
        for (std::size_t i = before; i < Log.Lines.size(); ++i)
            dropped = dropped || Log.Lines[i] == "Revu: Bad Data From Host Dropped -" + tag + "-";
        Players = players;
        Countries = countries;
        Winner = 0;
        return !dropped;
    }
    // Logs `c` on as `name` without choosing a general yet.
    void LogOnOnly(RawClient& c, const std::string& name) {
        // Waits for the logon's two confirmations on top of any the connection already had, and
        // sends no general choice.
        const int before = c.Count("XJ4_CONF");
        c.Send(LogOnRequest(name));
        ASSERT_TRUE(c.WaitConfirms(before + 2)) << name;
    }

    // A client program's dispatch, fed payloads directly instead of through a socket.
    ClientDispatch Client;
};

// Sound means the host relays the notice and a client applies it. Before lists moves Ann sends
// first, each awaited, to reach the board the case needs.
struct NoticeCase {
    const char* What;
    std::string Tag;
    std::string Payload;
    bool Sound;
    std::vector<std::string> Before = {};  // the moves that lead to it
};

TEST_F(GameHostWireFaults, TheHostRelaysExactlyWhatEveryClientApplies) {
    const std::vector<NoticeCase> cases = {
        {"attack", "XJ4_ATAC", " 12~! 14~!", true},
        {"attack, plain numbers", "XJ4_ATAC", "12~!14~!", true},
        {"attack, an extra field", "XJ4_ATAC", " 12~! 14~! 15~!", false},
        {"attack, trailing text", "XJ4_ATAC", " 12~! 14~!x", false},
        {"attack, leading digits only", "XJ4_ATAC", " 12x~! 14~!", false},
        {"conquest", "XJ4_SUCC", " 12~! 14~! 0~! 5~! 2~!", true},
        {"conquest, an extra field", "XJ4_SUCC", " 12~! 14~! 3~! 5~! 2~! 2~!", false},
        {"conquest, trailing text", "XJ4_SUCC", " 12~! 14~! 3~! 5~! 2~!x", false},
        {"conquest, leading digits only", "XJ4_SUCC", " 12~! 14~! 3~! 5~! 2a~!", false},
        {"withdrawal", "XJ4_WITH", " 12~! 14~! 3~! 5~! 2~!", true},
        {"withdrawal, an extra field", "XJ4_WITH", " 12~! 14~! 3~! 5~! 2~!~!", false},
        {"withdrawal, leading digits only", "XJ4_WITH", " 12~! 14~! 3.5~! 5~! 2~!", false},
        {"transfer from nowhere", "XJ4_TRAN", " 12~! 0~! 5~! 0~! 5~!", true,
         {AttackNotice(12, 12), MoveNotice("XJ4_SUCC", 12, 12, 5, 5, 5)}},
        {"transfer, an extra field", "XJ4_TRAN", " 12~! 14~! 3~! 5~! 2~! 1~!", false},
        {"transfer, trailing text", "XJ4_TRAN", " 12~! 14~! 3~! 5~! 2~! ", false},
        {"occupation", "XJ4_OCCU", " 12~! 14~! 3~! 15~! 3~!", true, {MoveNotice("XJ4_SUCC", 12, 14, 0, 18, 2)}},
        {"occupation, an extra field", "XJ4_OCCU", " 12~! 14~! 3~! 5~! 2~!x~!", false},
        {"occupation, leading digits only", "XJ4_OCCU", " 12~! 14 4~! 3~! 5~! 2~!", false},
        {"assignment", "XJ4_ASSI", " 13~! 0~! 9~! 0~! 4~!", true},
        {"assignment, an extra field", "XJ4_ASSI", " 12~! 0~! 9~! 0~! 4~! 4~!", false},
        {"assignment, trailing text", "XJ4_ASSI", " 12~! 0~! 9~! 0~! 4~!4", false},
        {"thinking", "XJ4_THIN", "In Europe", true},
        {"thinking, nowhere", "XJ4_THIN", "", true},
        {"thinking, an extra field", "XJ4_THIN", "In Europe~!x", false},
        {"surrender", "XJ4_SURR", "2~!9~!", true},
        {"surrender, an extra field", "XJ4_SURR", "2~!9~!4~!", false},
        {"surrender, trailing text", "XJ4_SURR", "2~!9~!x", false},
        {"surrender, leading digits only", "XJ4_SURR", "2~!9x~!", false},
        {"winner", "XJ4_WINR", "2~!", true},
        {"winner, an extra field", "XJ4_WINR", "2~!3~!", false},
        {"winner, trailing text", "XJ4_WINR", "2~!x", false},
        {"winner, leading digits only", "XJ4_WINR", "2x", false},
    };
    AllowAirSea = -1;
    for (const NoticeCase& k : cases) {
        SCOPED_TRACE(k.What);
        // Each case starts from the small board.
        Host->Tables.TakeFromGame();
        for (const std::string& move : k.Before) {
            // The count is taken before sending, so each move waits for one more confirmation.
            // ClearAll comes only after these moves.
            const int confirms = Ann->Count("XJ4_CONF");
            Ann->Send(move);
            ASSERT_TRUE(Ann->WaitConfirms(confirms + 1)) << move;
        }
        ClearAll();
        const std::string message = FrameMessage(k.Tag, k.Payload);
        SendAndSettle(*Ann, message);
        if (k.Sound) {
            ASSERT_TRUE(Ann->WaitConfirms(1));
            for (RawClient* c : {Ann, Bob, Eve}) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return c->Count(k.Tag) == 1; }, kWaitMs));
                // Each relay is the first message every player gets, with the payload exactly as
                // sent.
                EXPECT_EQ(c->Messages().front(), k.Tag + "|" + k.Payload);
            }
        } else {
            // A refused notice gives Ann no confirmation and nobody a copy. The log line names the
            // tag and the sender's logon name.
            EXPECT_EQ(Ann->Count("XJ4_CONF"), 0);
            for (RawClient* c : {Ann, Bob, Eve}) EXPECT_EQ(c->Count(k.Tag), 0);
            ASSERT_FALSE(Log.Lines.empty());
            EXPECT_EQ(Log.Lines[0].rfind("Host: 127.0.0.1 Notice Refused: " + k.Tag + " From ann ", 0), 0u)
                << Log.Lines[0];
        }
        // Had the host relayed it, every client would apply it too.
        EXPECT_EQ(ClientApplies(k.Tag, k.Payload), k.Sound);
    }
}

// The duplicate logon gets no answer, and the slot keeps its state, its general and its name. The
// name is padded to twelve characters: "ann" plus nine spaces.
TEST_F(GameHostWireFaults, ASecondLogonOnALoggedOnConnectionIsRefusedAndKeepsHisSeat) {
    SendAndSettle(*Ann, LogOnRequest("ann"));
    EXPECT_TRUE(Ann->Messages().empty()) << "no reply, no confirmation";
    EXPECT_EQ(ConnectionSlots[1].State, SlotLoggedOn);
    EXPECT_EQ(ConnectionSlots[1].PlayerSlot, 2);
    EXPECT_EQ(ConnectionSlots[1].UserName.Text(), "ann         ");
    EXPECT_EQ(Log.Lines, std::vector<std::string>{"Host: 127.0.0.1 Logon Refused: ann Is Already Logged On."});
    // Under another name too; and he is still served as general 2.
    SendAndSettle(*Ann, LogOnRequest("zed"));
    EXPECT_EQ(ConnectionSlots[1].UserName.Text(), "ann         ");
    EXPECT_EQ(ConnectionSlots[1].PlayerSlot, 2);
    // The refused logons do not disturb his seat: his attack is confirmed and relayed to Bob.
    Ann->Send(AttackNotice(12, 14));
    ASSERT_TRUE(Ann->WaitConfirms(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Bob->Count("XJ4_ATAC") == 1; }, kWaitMs));

    // A connection still logging on is not logged on a second time either.
    RawClient& zed = Connect(4);
    LogOnOnly(zed, "zed");
    zed.Clear();
    SendAndSettle(zed, LogOnRequest("zed2"));
    EXPECT_TRUE(zed.Messages().empty());
    // The second logon on a logging-on connection leaves both its state and its first name in
    // place.
    EXPECT_EQ(ConnectionSlots[4].State, SlotLoggingOn);
    EXPECT_EQ(ConnectionSlots[4].UserName.Text(), "zed         ");
}

// Carl's seat is still "c" in the host's Players table, so the refusal of dora must come from the
// connection slots holding general 4.
TEST_F(GameHostWireFaults, AGeneralIsHeldByOneConnectionAndAConnectionHoldsOneGeneral) {
    // Carl takes general 4 and completes his logon. The host's tables still
    // show a computer general (no client of the host's own applied the
    // relay here, as when it is still on its way): the seats count.
    RawClient& carl = Connect(4);
    LogOn(carl, "carl", 4);
    EXPECT_EQ(Players[4].Kind.Trimmed(), "c");
    RawClient& dora = Connect(5);
    LogOnOnly(dora, "dora");
    ClearAll();
    SendAndSettle(dora, GeneralChoiceNotice(4, "dora", "XJV 5.00"));
    EXPECT_EQ(dora.Count("XJ4_CONF"), 0);
    // PlayerSlot 0 means the connection holds no general.
    EXPECT_EQ(ConnectionSlots[5].PlayerSlot, 0);
    EXPECT_EQ(Bob->Count("XJ4_IDEA"), 0);
    EXPECT_EQ(Log.Lines, std::vector<std::string>{"Host: 127.0.0.1 General Choice Refused: 4."});

    // Carl cannot take a second general, nor turn observer.
    for (const int general : {5, 9}) {
        Log.Lines.clear();
        SendAndSettle(carl, GeneralChoiceNotice(general, "carl", "XJV 5.00"));
        EXPECT_EQ(carl.Count("XJ4_CONF"), 0) << general;
        EXPECT_EQ(ConnectionSlots[4].PlayerSlot, 4);
        EXPECT_EQ(Log.Lines,
                  std::vector<std::string>{"Host: 127.0.0.1 General Choice Refused: " + std::to_string(general) + "."});
    }
    EXPECT_EQ(Bob->Count("XJ4_IDEA"), 0);

    // A malformed choice is refused, not relayed; Dora then takes 5.
    Log.Lines.clear();
    // The malformed payloads are a bare number with no field end, a single field, and a full
    // choice followed by trailing text. Each is logged as "Malformed".
    for (const std::string& payload : {std::string("4"), std::string("5~!"), std::string("5~!dora~!~!XJV 5.00~!x")}) {
        Pacer.Clock += 1.0;  // each in a second of its own, so each is written
        SendAndSettle(dora, FrameMessage("XJ4_IDEA", payload));
        EXPECT_EQ(dora.Count("XJ4_CONF"), 0) << payload;
    }
    EXPECT_EQ(Log.Lines, std::vector<std::string>(3, "Host: 127.0.0.1 General Choice Refused: Malformed."));
    EXPECT_EQ(Bob->Count("XJ4_IDEA"), 0);
    EXPECT_EQ(ConnectionSlots[5].PlayerSlot, 0);
    // After the refusals, a well-formed choice of a free general is confirmed and relayed.
    dora.Send(GeneralChoiceNotice(5, "dora", "XJV 5.00"));
    ASSERT_TRUE(dora.WaitConfirms(1));
    EXPECT_EQ(ConnectionSlots[5].PlayerSlot, 5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Bob->Count("XJ4_IDEA") == 1; }, kWaitMs));
}

// Mallory logs on as "mallory" but sends a choice naming "hostman". The relay, the rank record and
// the log all carry "mallory", the logon name.
TEST_F(GameHostWireFaults, AChoiceCarriesTheNameTheConnectionLoggedOnWith) {
    RawClient& mallory = Connect(4);
    LogOnOnly(mallory, "mallory");
    ClearAll();
    mallory.Send(GeneralChoiceNotice(4, "hostman", "XJV 5.00"));
    ASSERT_TRUE(mallory.WaitConfirms(1));
    // The relayed choice has five fields: general, logon name, an empty field, version, and
    // another empty field.
    const std::string relayed = "4~!mallory~!~!XJV 5.00~!~!";
    for (RawClient* c : {Ann, Bob, Eve})
        ASSERT_TRUE(QTest::qWaitFor([&] { return c->Count("XJ4_IDEA") == 1; }, kWaitMs));
    EXPECT_EQ(Bob->Messages().front(), "XJ4_IDEA|" + relayed);
    EXPECT_EQ(RankRecords[4].UserName.Trimmed(), "mallory");
    EXPECT_TRUE(Logged("Host: 127.0.0.1 mallory is using XJV 5.00."));
    EXPECT_TRUE(Logged("Host: 127.0.0.1 User mallory Logged Onto System. "));

    // Every client writes that name into its tables.
    Client.Receive("XJ4_IDEA", relayed);
    // Applying the relay seats mallory as a human on general 4. General 1 keeps "hostman", the
    // name the choice claimed.
    EXPECT_EQ(Players[4].Name.Trimmed(), "mallory");
    EXPECT_EQ(Players[4].Kind.Trimmed(), "h");
    EXPECT_EQ(Players[1].Name.Trimmed(), "hostman");
}

// A message every client takes is no longer than LongestLinkMessage: the
// host neither relays nor acts on one whose relay would pass it, though
// what it received was short enough (its relay carries more: the logon name,
// the sender's name in front of a chat line).
TEST_F(GameHostWireFaults, NothingIsRelayedOrActedOnThatAClientWouldRefuseForSize) {
    // frame is the length a framed message adds beyond its payload, so a payload of
    // LongestLinkMessage - frame makes a message exactly at the limit.
    const std::size_t frame = FrameHeaderText.size() + FrameTagLength + FieldEnd.size() + FrameEnd.size();
    RawClient& longname = Connect(4);
    LogOnOnly(longname, "longnamedone");
    ClearAll();
    // Received at exactly the limit, under a short name.
    const std::string front = "4~!l~!~!";
    // front is eight characters, and the closing "~!" adds two, so the choice is exactly the limit
    // long. The relay puts the logon name "longnamedone" (12 characters) where "l" (1) stands,
    // eleven more than the limit allows.
    const std::string choice =
        FrameMessage("XJ4_IDEA", front + std::string(LongestLinkMessage - frame - front.size() - 2, 'v') + "~!");
    ASSERT_EQ(choice.size(), LongestLinkMessage);
    SendAndSettle(longname, choice);
    // Gives any stray relay time to arrive before the checks that nothing came.
    QTest::qWait(100);
    EXPECT_EQ(longname.Count("XJ4_CONF"), 0);
    EXPECT_EQ(ConnectionSlots[4].PlayerSlot, 0);
    EXPECT_EQ(RankRecords[4].UserName.Trimmed(), "");
    EXPECT_TRUE(Logged("Host: 127.0.0.1 General Choice Refused: Too Long.")) << ::testing::PrintToString(Log.Lines);

    // The chat fills the limit. Its relay would add "ann: \r\n" in front and pass it. The
    // assertions below confirm both messages are exactly LongestLinkMessage long.
    const std::string chat = ChatTextMessage(std::string(LongestLinkMessage - frame, 't'));
    const std::string whisper = PrivateTextMessage("bob", std::string(LongestLinkMessage - frame - 5, 'p'));
    ASSERT_EQ(chat.size(), LongestLinkMessage);
    ASSERT_EQ(whisper.size(), LongestLinkMessage);
    SendAndSettle(*Ann, chat + whisper);
    QTest::qWait(100);
    for (RawClient* c : {Ann, Bob, Eve, &longname}) {
        EXPECT_EQ(c->Count("XJ4_IDEA"), 0);
        EXPECT_EQ(c->Count("XJ4_TEXT"), 0);
        // Messages hold "TAG|payload", so subtracting the tag and bar (9 characters) and adding
        // frame rebuilds each framed length.
        for (const std::string& m : c->Messages()) EXPECT_LE(m.size() - 9 + frame, LongestLinkMessage);
    }
    EXPECT_TRUE(Logged("Host: 127.0.0.1 Chat Refused: Too Long.")) << ::testing::PrintToString(Log.Lines);
    // One just short enough still goes.
    Ann->Send(ChatTextMessage(std::string(LongestLinkMessage - frame - 7, 't')));
    for (RawClient* c : {Ann, Bob, Eve})
        EXPECT_TRUE(QTest::qWaitFor([&] { return c->Count("XJ4_TEXT") == 1; }, kWaitMs));
}

}  // namespace
}  // namespace host_test
