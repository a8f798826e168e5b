// Scripted players against the real game host over loopback: what a
// hostile or broken program may send, and that the host relays only what
// every client then applies.
#include <functional>

#include "game_host_fixture.h"
#include "netplay/client_dispatch.h"

namespace host_test {
namespace {

// Ann plays general 2, whose turn it is, Bob general 3, and Eve watches;
// connections 1, 2 and 3. `Client` is a client program's dispatch, fed the
// messages the players receive.
class GameHostWireFaults : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        HostAddress = "127.0.0.1";
        Ann = &Connect(1);
        LogOn(*Ann, "ann", 2);
        Bob = &Connect(2);
        LogOn(*Bob, "bob", 3);
        Eve = &Connect(3);
        LogOn(*Eve, "eve", 9);
        ClearAll();
    }
    void ClearAll() {
        for (auto& c : Clients) c->Clear();
        Log.Lines.clear();
    }
    // What a client program does with `tag` and `payload`: true when it
    // applies them, false when it drops them as bad data.
    bool ClientApplies(const std::string& tag, const std::string& payload) {
        const auto players = Players;
        const std::size_t before = Log.Lines.size();
        Client.Receive(tag, payload);
        bool dropped = false;
        for (std::size_t i = before; i < Log.Lines.size(); ++i)
            dropped = dropped || Log.Lines[i] == "Revu: Bad Data From Host Dropped -" + tag + "-";
        Players = players;
        Winner = 0;
        return !dropped;
    }
    // Logs `c` on as `name` without choosing a general yet.
    void LogOnOnly(RawClient& c, const std::string& name) {
        const int before = c.Count("XJ4_CONF");
        c.Send(LogOnRequest(name));
        ASSERT_TRUE(c.WaitConfirms(before + 2)) << name;
    }

    RawClient* Ann = nullptr;
    RawClient* Bob = nullptr;
    RawClient* Eve = nullptr;
    ClientDispatch Client;
};

struct NoticeCase {
    const char* What;
    std::string Tag;
    std::string Payload;
    bool Sound;
};

TEST_F(GameHostWireFaults, TheHostRelaysExactlyWhatEveryClientApplies) {
    const std::vector<NoticeCase> cases = {
        {"attack", "XJ4_ATAC", " 12~! 14~!", true},
        {"attack, plain numbers", "XJ4_ATAC", "12~!14~!", true},
        {"attack, an extra field", "XJ4_ATAC", " 12~! 14~! 15~!", false},
        {"attack, trailing text", "XJ4_ATAC", " 12~! 14~!x", false},
        {"attack, leading digits only", "XJ4_ATAC", " 12x~! 14~!", false},
        {"conquest", "XJ4_SUCC", " 12~! 14~! 3~! 5~! 2~!", true},
        {"conquest, an extra field", "XJ4_SUCC", " 12~! 14~! 3~! 5~! 2~! 2~!", false},
        {"conquest, trailing text", "XJ4_SUCC", " 12~! 14~! 3~! 5~! 2~!x", false},
        {"conquest, leading digits only", "XJ4_SUCC", " 12~! 14~! 3~! 5~! 2a~!", false},
        {"withdrawal", "XJ4_WITH", " 12~! 14~! 3~! 5~! 2~!", true},
        {"withdrawal, an extra field", "XJ4_WITH", " 12~! 14~! 3~! 5~! 2~!~!", false},
        {"withdrawal, leading digits only", "XJ4_WITH", " 12~! 14~! 3.5~! 5~! 2~!", false},
        {"transfer from nowhere", "XJ4_TRAN", " 12~! 0~! 3~! 0~! 2~!", true},
        {"transfer, an extra field", "XJ4_TRAN", " 12~! 14~! 3~! 5~! 2~! 1~!", false},
        {"transfer, trailing text", "XJ4_TRAN", " 12~! 14~! 3~! 5~! 2~! ", false},
        {"occupation", "XJ4_OCCU", " 12~! 14~! 3~! 5~! 2~!", true},
        {"occupation, an extra field", "XJ4_OCCU", " 12~! 14~! 3~! 5~! 2~!x~!", false},
        {"occupation, leading digits only", "XJ4_OCCU", " 12~! 14 4~! 3~! 5~! 2~!", false},
        {"assignment", "XJ4_ASSI", " 12~! 0~! 9~! 0~! 4~!", true},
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
    for (const NoticeCase& k : cases) {
        SCOPED_TRACE(k.What);
        ClearAll();
        const std::string message = FrameMessage(k.Tag, k.Payload);
        SendAndSettle(*Ann, message);
        if (k.Sound) {
            ASSERT_TRUE(Ann->WaitConfirms(1));
            for (RawClient* c : {Ann, Bob, Eve}) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return c->Count(k.Tag) == 1; }, kWaitMs));
                EXPECT_EQ(c->Messages().front(), k.Tag + "|" + k.Payload);
            }
        } else {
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
    Ann->Send(AttackNotice(12, 14));
    ASSERT_TRUE(Ann->WaitConfirms(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Bob->Count("XJ4_ATAC") == 1; }, kWaitMs));

    // A connection still logging on is not logged on a second time either.
    RawClient& zed = Connect(4);
    LogOnOnly(zed, "zed");
    zed.Clear();
    SendAndSettle(zed, LogOnRequest("zed2"));
    EXPECT_TRUE(zed.Messages().empty());
    EXPECT_EQ(ConnectionSlots[4].State, SlotLoggingOn);
    EXPECT_EQ(ConnectionSlots[4].UserName.Text(), "zed         ");
}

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
    for (const std::string& payload : {std::string("4"), std::string("5~!"), std::string("5~!dora~!~!XJV 5.00~!x")}) {
        SendAndSettle(dora, FrameMessage("XJ4_IDEA", payload));
        EXPECT_EQ(dora.Count("XJ4_CONF"), 0) << payload;
    }
    EXPECT_EQ(Log.Lines, std::vector<std::string>(3, "Host: 127.0.0.1 General Choice Refused: Malformed."));
    EXPECT_EQ(Bob->Count("XJ4_IDEA"), 0);
    EXPECT_EQ(ConnectionSlots[5].PlayerSlot, 0);
    dora.Send(GeneralChoiceNotice(5, "dora", "XJV 5.00"));
    ASSERT_TRUE(dora.WaitConfirms(1));
    EXPECT_EQ(ConnectionSlots[5].PlayerSlot, 5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Bob->Count("XJ4_IDEA") == 1; }, kWaitMs));
}

TEST_F(GameHostWireFaults, AChoiceCarriesTheNameTheConnectionLoggedOnWith) {
    RawClient& mallory = Connect(4);
    LogOnOnly(mallory, "mallory");
    ClearAll();
    mallory.Send(GeneralChoiceNotice(4, "hostman", "XJV 5.00"));
    ASSERT_TRUE(mallory.WaitConfirms(1));
    const std::string relayed = "4~!mallory~!~!XJV 5.00~!~!";
    for (RawClient* c : {Ann, Bob, Eve})
        ASSERT_TRUE(QTest::qWaitFor([&] { return c->Count("XJ4_IDEA") == 1; }, kWaitMs));
    EXPECT_EQ(Bob->Messages().front(), "XJ4_IDEA|" + relayed);
    EXPECT_EQ(RankRecords[4].UserName.Trimmed(), "mallory");
    EXPECT_TRUE(Logged("Host: 127.0.0.1 mallory is using XJV 5.00."));
    EXPECT_TRUE(Logged("Host: 127.0.0.1 User mallory Logged Onto System. "));

    // Every client writes that name into its tables.
    Client.Receive("XJ4_IDEA", relayed);
    EXPECT_EQ(Players[4].Name.Trimmed(), "mallory");
    EXPECT_EQ(Players[4].Kind.Trimmed(), "h");
    EXPECT_EQ(Players[1].Name.Trimmed(), "hostman");
}

}  // namespace
}  // namespace host_test
