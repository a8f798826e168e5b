// A player surrenders his general in his own turn and is gone before he
// passes it: his link drops at once, or after he has sat a while, the host
// bumps him, or his program comes back under his name (and cannot take the
// general it gave up). Nobody is left who could pass the turn of a general
// who is out, so the host's own program passes it once the host has paused
// after the leave, as it passes the turn of any general who is out; the host
// is told that the player left and that his general is out, with nobody in
// his place, and asked nothing. The same when a newcomer takes a general
// the computer holds in its turn, surrenders it and drops. The host is the
// assembled program with its real windows; the players are scripted wire
// clients.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "club/restrict_form.h"
#include "rules/small_window_state.h"
#include "worldmap/world_map_menus.h"

#include "program_hosting.h"

namespace {
using namespace hosting_test;

// What the player of general 2 does once his surrender is confirmed.
enum class After {
    DropsAtOnce,
    // His link goes while the host's own program still shows the notice of
    // his surrender, before it has carried it out.
    DropsDuringTheHostsNotice,
    SitsThenDrops,  // 20 seconds on the program's clock, then his link goes
    IsBumped,  // the host lets him go from his control panel
    ComesBackUnderHisName,  // his link goes, and his program logs on again
};

struct SurrenderCase {
    const char* Name;
    After Then;
};
// A failing case names itself.
void PrintTo(const SurrenderCase& c, std::ostream* out) { *out << c.Name; }

// The host's own game of three: ann (general 2, on turn) and bob (general 3)
// joined from wire clients, and the observer eve.
class ProgramHostSurrenders : public ProgramHosting {
protected:
    ProgramHostSurrenders() : ProgramHosting(true) {}

    void SetUp() override {
        ProgramHosting::SetUp();
        HostAnnBobAndEveOnAnnsTurn(Ann, Bob, Eve);
        ASSERT_FALSE(HasFatalFailure());
        // Whatever the host puts up about a player who left is noted; none
        // is answered.
        Pacer.OnSlice = [this] { LookAtTheHostsWindows(); };
    }
    void TearDown() override {
        Pacer.OnSlice = nullptr;
        for (auto* c : {&Ann, &Bob, &Eve, &Returning})
            if (*c) (*c)->Socket.abort();
        ProgramHosting::TearDown();
    }

    void LookAtTheHostsWindows() {
        PromptSeen = PromptSeen || ShownStatusForm(DisconnectPromptFace) != nullptr;
        if (const StatusForm* notice = ShownStatusForm(DisconnectNoticeFace)) {
            NoticeSeen = true;
            const std::string text = notice->LabelDisconnect->text().toStdString();
            if (Notices.empty() || Notices.back() != text) Notices.push_back(text);
        }
    }

    // The host's notice about `name`, whose general surrendered, and the
    // line its status log shows of his leave.
    static std::string OutNotice(const std::string& name) {
        return "General " + name +
               " has left the game. Having surrendered, his/her general is out of the game: no computer player "
               "will be inserted in his/her place, and nobody can take it back.";
    }
    static std::string OutLeaveLine(const std::string& name) {
        return "Host: " + name + " Has Left The Game. [Surrendered, Out Of The Game]";
    }
    // The host's log names no general in `name`'s place.
    bool NobodyNamedInPlaceOf(const std::string& name) const {
        return LogText().find("Host: " + name + " Has Left The Game. [Now ") == std::string::npos;
    }

    // The leave of `name` has been told to eve; the program's clock has not
    // moved since.
    bool LeaveTold(const std::string& name) {
        return QTest::qWaitFor([&] { return Eve->Count("XJ4_LOGW|" + name + " Has Left The Game.") == 1; },
                               host_test::kWaitMs);
    }

    // How long, on the program's clock, from `from` until general `next`'s
    // turn starts on every machine while the clock runs on; -1 when it never
    // starts.
    double SecondsUntilTheTurnOf(int next, double from) {
        const std::string start = "XJ4_PASS|" + std::to_string(next) + "~!";
        const bool started = WaitPassingTime(
            [&] {
                LookAtTheHostsWindows();
                return Eve->Count(start) == 1 && Program->Links.Host.Tables.Board().CurrentPlayer == next &&
                       CurrentPlayer == next;
            },
            20000);
        return started ? Pacer.Clock - from : -1;
    }

    // The host's control panel, opened from its menu: the player `name`
    // selected and bumped.
    void BumpFromThePanel(const std::string& name) {
        {
            const MenuPick pick(Window->Menus->MenuInternetRestrict);
            ClickThroughWindow(Window->ComMenuInternet);
        }
        RestrictForm* panel = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<RestrictForm*>(widget); form && form->isVisible()) panel = form;
        ASSERT_NE(panel, nullptr);
        const QList<QListWidgetItem*> rows = panel->ListUsers->findItems(QString::fromStdString(name), Qt::MatchStartsWith);
        ASSERT_EQ(rows.size(), 1);
        QTest::mouseClick(panel->ListUsers->viewport(), Qt::LeftButton, {},
                          panel->ListUsers->visualItemRect(rows.front()).center());
        ASSERT_TRUE(panel->ComBump->isEnabled());
        ClickThroughWindow(panel->ComBump);
    }

    BoxAnswerer Answerer;
    std::unique_ptr<host_test::RawClient> Ann, Bob, Eve, Returning;
    bool PromptSeen = false;
    bool NoticeSeen = false;
    std::vector<std::string> Notices;  // the texts of the host's notices, as they came up
};

class ProgramHostSurrenderCases : public ProgramHostSurrenders,
                                  public ::testing::WithParamInterface<SurrenderCase> {};

TEST_P(ProgramHostSurrenderCases, TheTurnOfAGeneralWhoSurrenderedAndLeftGoesOnAfterTheLeavesPause) {
    const After then = GetParam().Then;
    const std::int16_t turn = TurnNumber;
    double leftAt = -1;
    if (then == After::DropsDuringTheHostsNotice) {
        Pacer.OnSlice = [&] {
            LookAtTheHostsWindows();
            if (NoticeFormOpen == 0) return;
            // The notice stays up a while, as it does on the real clock:
            // the host's timers come round meanwhile.
            if (leftAt >= 0) QTest::qSleep(25);
            if (leftAt >= 0 || Players[2].Status != PlayerInPlay) return;
            leftAt = Pacer.Clock;
            Ann->Socket.abort();
        };
    }
    Ann->Send(SurrenderNotice(2, 3));
    if (then != After::DropsDuringTheHostsNotice) {
        ASSERT_TRUE(Ann->WaitConfirms(1)) << LogText();
        ASSERT_TRUE(QTest::qWaitFor([] { return Players[2].Status == PlayerOut; }, host_test::kWaitMs));
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return Program->Links.Host.Tables.Board().Status[2] == PlayerOut; },
                                host_test::kWaitMs));

    if (then != After::DropsDuringTheHostsNotice) leftAt = Pacer.Clock;
    switch (then) {
        case After::DropsAtOnce:
        case After::DropsDuringTheHostsNotice:
            if (then == After::DropsAtOnce) Ann->Socket.abort();
            break;
        case After::SitsThenDrops: {
            // Connected, she could pass: nobody does it for her.
            const double from = Pacer.Clock;
            ASSERT_TRUE(WaitPassingTime([&] { return Pacer.Clock - from >= 20.0; }, host_test::kWaitMs));
            EXPECT_EQ(CurrentPlayer, 2);
            EXPECT_EQ(TurnNumber, turn);
            EXPECT_EQ(Eve->Count("XJ4_PASS"), 0) << Eve->Received;
            leftAt = Pacer.Clock;
            Ann->Socket.abort();
            break;
        }
        case After::IsBumped:
            BumpFromThePanel("ann");
            ASSERT_FALSE(HasFatalFailure());
            break;
        case After::ComesBackUnderHisName:
            Ann->Socket.abort();
            break;
    }
    ASSERT_TRUE(LeaveTold("ann")) << LogText();
    if (then == After::ComesBackUnderHisName) {
        // Her program logs on again under her name before the host is done
        // with her leave; the general she gave up is not hers to take.
        Returning = std::make_unique<host_test::RawClient>(GamePort, "127.0.0.2");
        ASSERT_TRUE(Returning->Socket.waitForConnected(host_test::kWaitMs));
        Returning->Send(LogOnRequest("ann"));
        ASSERT_TRUE(Returning->WaitConfirms(2)) << LogText();
        ASSERT_EQ(Returning->Count("XJ4_CNCT|Welcome"), 1) << Returning->Received;
        Returning->Send(GeneralChoiceNotice(2, "ann", "XJV 5.00"));
        // The host answers who is on, after whatever it made of her choice.
        Returning->Send(FrameMessage("XJ4_WHON", ""));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Returning->Count("XJ4_WHON") == 1; }, host_test::kWaitMs));
        EXPECT_EQ(Returning->Count("XJ4_CONF"), 2) << Returning->Received;
        EXPECT_EQ(Players[2].Kind.Text(), "c");
    }

    // Bob's turn starts on every machine once the host has paused after
    // the leave, well before a prompt about her turn could have run out.
    ASSERT_GE(leftAt, 0);
    const double seconds = SecondsUntilTheTurnOf(3, leftAt);
    ASSERT_GE(seconds, 0) << LogText();
    EXPECT_GE(seconds, LeavePauseSeconds);
    EXPECT_LT(seconds, DisconnectPromptSeconds);
    EXPECT_EQ(Eve->Count("XJ4_PASS"), 1) << Eve->Received;
    EXPECT_EQ(Bob->Count("XJ4_PASS|3~!"), 1) << Bob->Received;
    // Her general had nothing left to play: the host was told, not asked,
    // that she left and her general is out.
    EXPECT_FALSE(PromptSeen);
    EXPECT_TRUE(NoticeSeen);
    EXPECT_EQ(Notices, std::vector<std::string>{OutNotice("ann")});
    EXPECT_NE(LogText().find(OutLeaveLine("ann")), std::string::npos) << LogText();
    EXPECT_TRUE(NobodyNamedInPlaceOf("ann")) << LogText();
    EXPECT_EQ(LogText().find("Notice Refused"), std::string::npos) << LogText();
    EXPECT_TRUE(Answerer.Seen.empty()) << Answerer.Seen.front().Text;
}

INSTANTIATE_TEST_SUITE_P(Leaves, ProgramHostSurrenderCases,
                         ::testing::Values(SurrenderCase{"DropsAtOnce", After::DropsAtOnce},
                                           SurrenderCase{"DropsDuringTheHostsNotice", After::DropsDuringTheHostsNotice},
                                           SurrenderCase{"SitsTwentySecondsThenDrops", After::SitsThenDrops},
                                           SurrenderCase{"IsBumped", After::IsBumped},
                                           SurrenderCase{"ComesBackUnderHisName", After::ComesBackUnderHisName}),
                         [](const ::testing::TestParamInfo<SurrenderCase>& info) { return info.param.Name; });

// Bob has left his general to the computer. When its turn comes, carl, a
// newcomer, takes it under his own name before the computer has moved,
// surrenders it and drops: the host's turn comes.
TEST_F(ProgramHostSurrenders, ANewcomerWhoTakesAComputerGeneralSurrendersItAndDropsLeavesTheTurnGoingOn) {
    Bob->Socket.abort();
    ASSERT_TRUE(LeaveTold("bob")) << LogText();
    ASSERT_TRUE(WaitPassingTime([this] { return !Program->Links.Host.LeaveFollowUpsPending(); }, 20000));
    ASSERT_EQ(Players[3].Kind.Text(), "c");
    NoticeSeen = false;

    host_test::RawClient carl(GamePort, "127.0.0.5");
    ASSERT_TRUE(carl.Socket.waitForConnected(host_test::kWaitMs));
    // Carl asks in the first wait of the program once general 3's turn has
    // begun at the host.
    bool asked = false;
    Pacer.OnSlice = [&] {
        LookAtTheHostsWindows();
        if (asked || Program->Links.Host.Tables.Board().CurrentPlayer != 3) return;
        asked = true;
        carl.Send(LogOnRequest("carl") + GeneralChoiceNotice(3, "carl", "XJV 5.00"));
    };
    Ann->Send(PassRequest());
    ASSERT_TRUE(Ann->WaitConfirms(1)) << LogText();
    ASSERT_TRUE(carl.WaitConfirms(3)) << LogText();
    ASSERT_TRUE(QTest::qWaitFor([] { return Players[3].Name.Trimmed() == "carl"; }, host_test::kWaitMs)) << LogText();
    carl.Send(PlayerStatusQuery("carl"));
    ASSERT_TRUE(carl.WaitConfirms(4)) << LogText();
    ASSERT_EQ(carl.Count("XJ4_PSTA|3"), 1) << carl.Received;
    ASSERT_EQ(Program->Links.Host.Tables.Board().CurrentPlayer, 3);
    carl.Send(SurrenderNotice(3, 1));
    ASSERT_TRUE(carl.WaitConfirms(5)) << LogText();
    ASSERT_EQ(carl.Count("XJ4_SURR|3~!1~!"), 1) << carl.Received;
    const double leftAt = Pacer.Clock;
    carl.Socket.abort();
    ASSERT_TRUE(LeaveTold("carl")) << LogText();

    const double seconds = SecondsUntilTheTurnOf(1, leftAt);
    ASSERT_GE(seconds, 0) << LogText();
    EXPECT_LT(seconds, DisconnectPromptSeconds);
    EXPECT_FALSE(PromptSeen);
    EXPECT_TRUE(NoticeSeen);
    EXPECT_EQ(Notices.back(), OutNotice("carl"));
    EXPECT_NE(LogText().find(OutLeaveLine("carl")), std::string::npos) << LogText();
    EXPECT_TRUE(NobodyNamedInPlaceOf("carl")) << LogText();
    EXPECT_EQ(LogText().find("Notice Refused"), std::string::npos) << LogText();
    EXPECT_TRUE(Answerer.Seen.empty()) << Answerer.Seen.front().Text;
}

// Ann surrenders general 2 in her turn and drops while the host's own
// program still shows the notice of her surrender, before it has carried it
// out; carl, sent the game a moment before, asks for general 2 then. He is
// not seated on a general who is out: he stays, and the turn goes on to bob
// as after any such leave.
TEST_F(ProgramHostSurrenders, AnOutGeneralAskedForInTheInstantAfterHisPlayersLeaveIsNotTaken) {
    host_test::RawClient carl(GamePort, "127.0.0.5");
    ASSERT_TRUE(carl.Socket.waitForConnected(host_test::kWaitMs));
    carl.Send(LogOnRequest("carl") + SaveForTransferRequest() + GameTransferRequest("carl"));
    ASSERT_TRUE(carl.WaitConfirms(4)) << LogText();
    ASSERT_EQ(carl.Count("XJ4_REST"), 1) << carl.Received;

    double leftAt = -1;
    bool asked = false;
    bool answered = false;
    bool ownTablesBehind = false;
    Pacer.OnSlice = [&] {
        LookAtTheHostsWindows();
        if (asked || NoticeFormOpen == 0 || Players[2].Status != PlayerInPlay) return;
        asked = true;
        leftAt = Pacer.Clock;
        Ann->Socket.abort();
        // All of it within this slice of the notice's wait: the host hears
        // her leave, then his choice and a question it answers after it.
        if (!QTest::qWaitFor([&] { return Eve->Count("XJ4_LOGW|ann Has Left The Game.") == 1; }, host_test::kWaitMs))
            return;
        carl.Send(GeneralChoiceNotice(2, "carl", "XJV 5.00") + WhoIsOnRequest(""));
        answered = QTest::qWaitFor([&] { return carl.Count("XJ4_WHON") == 1; }, host_test::kWaitMs);
        ownTablesBehind = Players[2].Status == PlayerInPlay;
    };
    Ann->Send(SurrenderNotice(2, 3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, host_test::kWaitMs)) << LogText();
    // His choice came before the program's own tables had her out.
    ASSERT_TRUE(ownTablesBehind);
    Pacer.OnSlice = [this] { LookAtTheHostsWindows(); };

    EXPECT_EQ(carl.Count("XJ4_CONF"), 4) << carl.Received;
    EXPECT_NE(LogText().find("127.0.0.5 General Choice Refused: 2."), std::string::npos) << LogText();
    EXPECT_EQ(Eve->Count("XJ4_LOGW|carl"), 0) << Eve->Received;
    EXPECT_EQ(Holds().HolderOf(2), Holder::Computer);
    const double seconds = SecondsUntilTheTurnOf(3, leftAt);
    ASSERT_GE(seconds, 0) << LogText();
    EXPECT_LT(seconds, DisconnectPromptSeconds);
    EXPECT_EQ(carl.Socket.state(), QAbstractSocket::ConnectedState);
    EXPECT_NE(Players[2].Name.Trimmed(), "carl");
    EXPECT_FALSE(PromptSeen);
    EXPECT_EQ(Notices, std::vector<std::string>{OutNotice("ann")});
}

// Bob leaves general 3 in play on ann's turn: the host is told in the words
// of any leave that a computer player takes his place, and his log names
// that general. Then ann surrenders general 2 and leaves: the host is told
// that she left and that her general, having surrendered, is out, and the
// log names nobody in her place.
TEST_F(ProgramHostSurrenders, TheHostIsToldWhetherAComputerTakesTheLeaversPlaceOrHisGeneralIsOut) {
    const auto allTold = [this] {
        LookAtTheHostsWindows();
        return !Program->Links.Host.LeaveFollowUpsPending();
    };
    Bob->Socket.abort();
    ASSERT_TRUE(LeaveTold("bob")) << LogText();
    ASSERT_TRUE(WaitPassingTime(allTold, host_test::kWaitMs)) << LogText();
    EXPECT_EQ(Notices, std::vector<std::string>{"General bob has been disconnected. A computer player will be "
                                                "inserted in his/her place, but he/she can reconnect at any time "
                                                "during gameplay."});
    const std::string computer = GeneralNames[3].Trimmed();
    EXPECT_EQ(Players[3].Name.Trimmed(), computer);
    EXPECT_NE(LogText().find("Host: bob Has Left The Game. [Now " + computer + "]"), std::string::npos) << LogText();

    Notices.clear();
    Ann->Send(SurrenderNotice(2, 3));
    ASSERT_TRUE(Ann->WaitConfirms(1)) << LogText();
    ASSERT_TRUE(QTest::qWaitFor([] { return Players[2].Status == PlayerOut; }, host_test::kWaitMs));
    Ann->Socket.abort();
    ASSERT_TRUE(LeaveTold("ann")) << LogText();
    ASSERT_TRUE(WaitPassingTime(allTold, host_test::kWaitMs)) << LogText();
    EXPECT_EQ(Notices, std::vector<std::string>{OutNotice("ann")});
    EXPECT_NE(LogText().find(OutLeaveLine("ann")), std::string::npos) << LogText();
    EXPECT_TRUE(NobodyNamedInPlaceOf("ann")) << LogText();
    EXPECT_EQ(Eve->Count("XJ4_LOGW|ann Has Left The Game. [Now "), 0) << Eve->Received;
    EXPECT_FALSE(PromptSeen);
    EXPECT_TRUE(Answerer.Seen.empty()) << Answerer.Seen.front().Text;
}

}  // namespace
