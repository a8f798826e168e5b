// A player comes back and takes his general while the host's own program
// plays it as the computer, at many moments of that turn: before its first
// move, after a placement, while a battle is fought and not yet told, after
// a conquest before its occupation, at the surrender of a beaten general,
// after an occupation, and while the host is asked about a player who left
// in an invasion. Whatever the moment, the host's tables, the host's own
// program and the returning player's game hold the same game, and none of
// his honest moves is refused after it. The host is the assembled program
// with its real windows; the players are scripted wire clients.
#include <gtest/gtest.h>

#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "netplay/client_notices.h"
#include "rules/game_link.h"
#include "rules/hold_ledger.h"
#include "rules/invasion.h"
#include "rules/saved_game_records.h"

#include "program_hosting.h"
#include "program_host_views.h"

namespace {
using namespace hosting_test;

constexpr int Bob = 3;

// How bob's general came to be the computer's.
enum class Left {
    BeforeHisTurn,  // his link went while another general was on turn
    InAnInvasion,  // he invaded on his turn and went before acknowledging it
};

// The moment of the computer's turn at which bob comes back.
enum class Moment {
    BeforeAnyMove,
    AfterAPlacement,
    WhileABattleIsNotYetTold,
    WhileAConquestIsNotYetTold,
    AfterAConquest,
    AtASurrender,
    AfterAnOccupation,
    WhileThePromptIsUp,
};

// How his program makes the steps of his return.
enum class Steps {
    AllAtOnce,  // logon, the game, his choice, the game, his status
    StatusAfterTheTurn,  // all but his status, which comes once the computer's turn is over
};

struct ReturnCase {
    const char* Name;
    Left How;
    Moment When;
    Steps Return;
};

// What a returning player's program holds: the game of his last transfer,
// then what came after it, carried out as his program carries it out (on
// the shared tables for a moment, given back before any event runs). His own
// assignments, `sent`, came out of his bank already.
Seen GameOf(const host_test::RawClient& c, const std::vector<std::string>& sent) {
    const std::vector<std::string> messages = c.Messages();
    std::size_t last = messages.size();
    for (std::size_t i = 0; i < messages.size(); ++i)
        if (messages[i].rfind("XJ4_REST|", 0) == 0) last = i;
    if (last == messages.size()) {
        ADD_FAILURE() << "no game came";
        return {};
    }
    const std::string bytes = messages[last].substr(9);
    SavedGame game;
    std::string fault;
    if (!UnpackSavedGame(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), game, fault)) {
        ADD_FAILURE() << "the game sent cannot be read: " << fault;
        return {};
    }
    HostBoard view = HostBoard::OfGame();
    // A saved game holds no population and wealth: the world's stay.
    for (int n = 1; n <= MaxCountries; ++n) {
        CountryState saved = game.Countries[n];
        saved.PopIndex = view.Countries[n].PopIndex;
        saved.Wealth = view.Countries[n].Wealth;
        view.Countries[n] = saved;
    }
    for (int g = 1; g <= MaxGenerals; ++g) {
        view.Status[g] = game.Players[g].Status;
        view.Ideology[g] = game.Players[g].Ideology;
    }
    view.CurrentPlayer = game.CurrentPlayer;
    view.TurnNumber = game.TurnNumber;
    view.NewArmies = game.NewArmies;
    view.Winner = 0;
    std::multiset<std::string> own(sent.begin(), sent.end());
    view.SwapWithGame();
    for (std::size_t i = last + 1; i < messages.size(); ++i) {
        const auto [tag, payload] = TagAndPayload(messages[i]);
        if (const auto move = ReadMoveNotice(tag, payload)) {
            const MoveKind kind = tag == "XJ4_SUCC"   ? MoveKind::Conquest
                                  : tag == "XJ4_WITH" ? MoveKind::Withdrawal
                                  : tag == "XJ4_TRAN" ? MoveKind::Transfer
                                  : tag == "XJ4_OCCU" ? MoveKind::Occupation
                                                      : MoveKind::Assignment;
            SetMoveTables(*move, kind);
            if (kind == MoveKind::Assignment) {
                const auto mine = own.find(messages[i]);
                if (mine != own.end()) {
                    own.erase(mine);
                } else {
                    NewArmies = static_cast<std::int16_t>(std::max(0, NewArmies - move->Count));
                }
            }
            if (kind == MoveKind::Conquest && move->CountryA == move->CountryB) NewArmies = 0;
        } else if (tag == "XJ4_SURR") {
            if (const auto surrender = ReadSurrenderNotice(payload)) SetSurrenderTables(surrender->first, surrender->second);
        } else if (tag == "XJ4_PASS") {
            if (const auto start = ReadTurnStart(payload)) {
                CurrentPlayer = static_cast<std::int16_t>(start->General);
                TurnNumber = static_cast<std::int16_t>(start->Turn);
                NewArmies = static_cast<std::int16_t>(start->Earned + start->BonusTotal);
                // Its revolts, and the surrender the host forced with it.
                for (const int c : start->Revolted) {
                    CountryState& country = Countries[c];
                    const int home = country.SupportedPlayer;
                    if (!IsGeneralSlot(home)) continue;
                    country.Owner = static_cast<std::int16_t>(home);
                    country.Ideology = Players[home].Ideology;
                    country.Colour = Players[home].Colour;
                    country.Armies = 5;
                }
                if (start->SurrenderFrom > 0) SetSurrenderTables(start->SurrenderFrom, start->SurrenderTo);
            }
        }
    }
    const Seen seen = SeenIn(HostBoard::OfGame());
    view.SwapWithGame();
    return seen;
}

class ProgramHostReturns : public ProgramHosting, public ::testing::WithParamInterface<ReturnCase> {
protected:
    ProgramHostReturns() : ProgramHosting(true) {}

    void SetUp() override {
        ProgramHosting::SetUp();
        EnterInternetModeAsHost();
        HostANewGame(3);
        AllowAirSea = -1;
        ASSERT_NE(IsHosting, 0);
        JoinAnnBobAndEve(Ann, Bob1, Eve, Bob);
        ASSERT_FALSE(HasFatalFailure());
        ArrangeTheBoard();
        StartAndPassToGeneralTwo();
        ASSERT_FALSE(HasFatalFailure());
    }
    void TearDown() override {
        Pacer.OnSlice = nullptr;
        for (auto* c : {&Ann, &Bob1, &Bob2, &Eve})
            if (*c) (*c)->Socket.abort();
        ProgramHosting::TearDown();
    }

    // Bob's general holds S with 60 armies and a few far countries; around
    // S lie ann's last country, with one army, and the host's with two; the
    // host holds the rest with three. Everybody's people stay calm.
    void ArrangeTheBoard() {
        Stage = ArrangeAStageBesideALastCountry(Bob, 2);
        ASSERT_NE(Stage, 0);
        Program->Links.Host.Tables.TakeFromGame();
    }

    // Eve's last game notice of the turn ("" before the first).
    std::string LastNotice() const {
        std::string last;
        for (const std::string& m : Eve->Messages()) {
            const std::string tag = TagAndPayload(m).first;
            if (tag == "XJ4_ASSI" || tag == "XJ4_ATAC" || tag == "XJ4_SUCC" || tag == "XJ4_WITH" ||
                tag == "XJ4_TRAN" || tag == "XJ4_OCCU" || tag == "XJ4_SURR")
                last = tag;
        }
        return last;
    }

    // The moment has come, as the host's own program and eve see it.
    bool MomentCame(Moment when) const {
        if (!ComputerPlaying) return false;
        const HostBoard& host = Program->Links.Host.Tables.Board();
        const HostBoard own = HostBoard::OfGame();
        const auto untold = [&](bool conquest) {
            for (int c = 1; c <= LoadedCountries(); ++c) {
                if (conquest && own.Countries[c].Owner == Bob && host.Countries[c].Owner != Bob) return true;
                if (!conquest && own.Countries[c].Owner != Bob && host.Countries[c].Owner == own.Countries[c].Owner &&
                    own.Countries[c].Armies < host.Countries[c].Armies)
                    return true;
            }
            return false;
        };
        switch (when) {
            case Moment::BeforeAnyMove: return CurrentPlayer == Bob && LastNotice().empty();
            case Moment::AfterAPlacement: return LastNotice() == "XJ4_ASSI";
            case Moment::WhileABattleIsNotYetTold: return untold(false);
            case Moment::WhileAConquestIsNotYetTold: return untold(true);
            case Moment::AfterAConquest: return LastNotice() == "XJ4_SUCC";
            case Moment::AtASurrender: return LastNotice() == "XJ4_SURR";
            case Moment::AfterAnOccupation: return LastNotice() == "XJ4_OCCU";
            case Moment::WhileThePromptIsUp: return ShownStatusForm(DisconnectPromptFace) != nullptr;
        }
        return false;
    }

    // Bob's program comes back from another address and takes his general.
    void ComeBack(bool withStatus) {
        Bob2 = std::make_unique<host_test::RawClient>(GamePort, "127.0.0.5");
        Bob2->Socket.waitForConnected(host_test::kWaitMs);
        std::string steps = LogOnRequest("bob") + SaveForTransferRequest() + GameTransferRequest("bob") +
                            GeneralChoiceNotice(Bob, "bob", "XJV 5.00") + SaveForTransferRequest() +
                            GameTransferRequest("bob");
        if (withStatus) steps += PlayerStatusQuery("bob");
        Bob2->Send(steps);
    }

    // Bob sends `notice` and the host confirms it.
    void BobMoves(const std::string& notice) {
        const int confirmed = Bob2->Count("XJ4_CONF");
        Sent.push_back(notice.substr(12, 8) + "|" + notice.substr(22, notice.size() - 26));
        Bob2->Send(notice);
        ASSERT_TRUE(Bob2->WaitConfirms(confirmed + 1)) << notice << "\n" << LogText();
    }

    // A box the program puts up (its link lost, say) is answered and noted.
    BoxAnswerer Answerer;
    std::unique_ptr<host_test::RawClient> Ann, Bob1, Bob2, Eve;
    int Stage = 0;
    bool ComputerPlaying = false;
    std::vector<std::string> Sent;  // bob's moves since he came back
};

TEST_P(ProgramHostReturns, HisReturnLeavesEveryGameEqualAndHisMovesHonoured) {
    const ReturnCase& k = GetParam();
    if (k.How == Left::BeforeHisTurn) {
        // Bob's link goes while ann is on turn; the host is told, and ann
        // passes: the computer plays his turn.
        Bob1->Socket.abort();
        ASSERT_TRUE(ComputerTakesOver(Bob)) << LogText();
        Eve->Clear();
        ComputerPlaying = true;
        Ann->Send(PassRequest());
    } else {
        // Ann passes; bob invades on his turn and goes before he has
        // acknowledged it; the host is asked about him.
        Ann->Send(PassRequest());
        ASSERT_TRUE(QTest::qWaitFor([&] { return Bob1->Count("XJ4_PASS|3~!") == 1; }, host_test::kWaitMs))
            << LogText();
        ASSERT_TRUE(QTest::qWaitFor([] { return CurrentPlayer == Bob; }, host_test::kWaitMs));
        const int bank = Program->Links.Host.Tables.Board().NewArmies;
        int target = 0;
        for (int c = 1; c <= LoadedCountries() && target == 0; ++c)
            if (Countries[c].Owner == 1 && Countries[c].Armies == 3 && bank > 3) target = c;
        ASSERT_NE(target, 0) << "bank " << bank;
        const InvasionLanding landing = LandInvasion(bank - 3, AirInvasion);
        Bob1->Send(AttackNotice(target, target));
        ASSERT_TRUE(Bob1->WaitConfirms(5)) << LogText();
        Bob1->Send(MoveNotice("XJ4_SUCC", target, target, landing.Landed, landing.Landed, 3 + landing.Lost));
        ASSERT_TRUE(Bob1->WaitConfirms(6)) << LogText();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Countries[target].Owner == Bob; }, host_test::kWaitMs));
        Eve->Clear();
        ComputerPlaying = true;
        Bob1->Socket.abort();
    }

    // The moment comes in one of the host program's waits; bob comes back
    // in it. The host says "Use Computer" when asked.
    bool back = false;
    Pacer.OnSlice = [&] {
        if (k.When != Moment::WhileThePromptIsUp) AnswerHostWindows();
        if (back || !MomentCame(k.When)) return;
        back = true;
        ComeBack(k.Return == Steps::AllAtOnce);
    };
    ASSERT_TRUE(WaitPassingTime(
        [&] {
            if (!back && MomentCame(k.When)) {
                back = true;
                ComeBack(k.Return == Steps::AllAtOnce);
            }
            return back;
        },
        host_test::kWaitMs))
        << "the moment never came\n"
        << LogText();
    // Two confirmations of the logon, one of each step after it.
    const int confirms = k.Return == Steps::AllAtOnce ? 8 : 7;
    ASSERT_TRUE(Bob2->WaitConfirms(confirms)) << Bob2->Count("XJ4_CONF") << "\n" << Bob2->Received << "\n" << LogText();
    // The computer's turn is over once bob holds his general, no computer
    // turn of the host's own program runs, none of its notices waits for a
    // confirmation, nothing is left to do about a player who left, and the
    // host's own program holds what the host holds.
    const auto settled = [&] {
        // A box (the host's own link lost) ends it too; the test fails below.
        if (!Answerer.Seen.empty()) return true;
        AnswerHostWindows();
        return Players[Bob].Kind.Text() == "h" && Holds().OwnProgramFree() &&
               !Program->Links.Host.LeaveFollowUpsPending() &&
               SeenIn(HostBoard::OfGame()) == SeenIn(Program->Links.Host.Tables.Board());
    };
    ASSERT_TRUE(WaitPassingTime(settled, host_test::kWaitMs))
        << Differences(SeenIn(HostBoard::OfGame()), SeenIn(Program->Links.Host.Tables.Board())) << "\n"
        << LogText();
    // Eve, and bob once his logon is over, have heard all the host sent.
    std::vector<std::pair<host_test::RawClient*, std::string>> echoes{{Eve.get(), Eve->SendEcho()}};
    if (k.Return == Steps::AllAtOnce) echoes.emplace_back(Bob2.get(), Bob2->SendEcho());
    ASSERT_TRUE(WaitPassingTime(
        [&] {
            for (const auto& [client, echo] : echoes)
                if (client->Count(echo) != 1) return false;
            return true;
        },
        host_test::kWaitMs))
        << LogText();
    EXPECT_TRUE(settled());
    Pacer.OnSlice = nullptr;
    ASSERT_TRUE(Answerer.Seen.empty()) << Answerer.Seen.front().Text << "\n" << LogText();
    if (k.Return == Steps::StatusAfterTheTurn) {
        Bob2->Send(PlayerStatusQuery("bob"));
        ASSERT_TRUE(Bob2->WaitConfirms(confirms + 1)) << LogText();
    }
    EXPECT_EQ(Bob2->Count("XJ4_PSTA"), 1) << Bob2->Received;

    // Every game is the host's.
    const Seen host = SeenIn(Program->Links.Host.Tables.Board());
    EXPECT_EQ(Differences(SeenIn(HostBoard::OfGame()), host), "") << "the host's own program";
    const Seen his = GameOf(*Bob2, Sent);
    EXPECT_EQ(Differences(his, host), "") << "bob's program";
    EXPECT_EQ(his.Current, Bob);

    // His honest moves, as his program sees the game: his bank onto a
    // country of his (one the computer took and left empty first), a
    // transfer from his strongest country to a neighbour of his, and Pass.
    int into = 0;
    int strongest = 0;
    for (int c = 1; c <= LoadedCountries(); ++c) {
        const auto [owner, armies] = his.Countries[static_cast<std::size_t>(c - 1)];
        if (owner != Bob) continue;
        if (into == 0 || armies == 0) into = c;
        if (strongest == 0 || armies > his.Countries[static_cast<std::size_t>(strongest - 1)].second) strongest = c;
    }
    ASSERT_NE(into, 0);
    if (his.Bank > 0) {
        const int armies = his.Countries[static_cast<std::size_t>(into - 1)].second + his.Bank;
        BobMoves(MoveNotice("XJ4_ASSI", into, 0, std::min(armies, 99), 0, his.Bank));
        ASSERT_FALSE(HasFatalFailure());
    }
    const Seen now = GameOf(*Bob2, Sent);
    for (int n = 1; n <= MaxNeighbours; ++n) {
        const int m = CountryInfos[strongest].Neighbours[n];
        if (!IsLoadedCountry(m) || now.Countries[static_cast<std::size_t>(m - 1)].first != Bob) continue;
        const int from = now.Countries[static_cast<std::size_t>(strongest - 1)].second;
        const int to = now.Countries[static_cast<std::size_t>(m - 1)].second;
        if (from < 2 || to >= 99) break;
        const int moved = std::min(from - 1, 99 - to);
        BobMoves(MoveNotice("XJ4_TRAN", m, strongest, to + moved, from - moved, moved));
        ASSERT_FALSE(HasFatalFailure());
        break;
    }
    const int starts = Eve->Count("XJ4_PASS");
    const int hisStarts = Bob2->Count("XJ4_PASS");
    Bob2->Send(PassRequest());
    // His pass starts the host's turn on every machine.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Eve->Count("XJ4_PASS") >= starts + 1 && Bob2->Count("XJ4_PASS") >= hisStarts + 1; },
        host_test::kWaitMs))
        << LogText();
    EXPECT_EQ(LogText().find("Refused"), std::string::npos) << LogText();
    EXPECT_EQ(Differences(GameOf(*Bob2, Sent), SeenIn(Program->Links.Host.Tables.Board())), "");
    EXPECT_TRUE(Answerer.Seen.empty()) << Answerer.Seen.front().Text;
}

// The host's own program plays bob's general as the computer and has told
// an attack, whose arrows stand on the host's map, when bob comes back: his
// return cuts the attack short before its notice's confirmation is taken up,
// and no end of it is ever told. Once bob passes, the host's own turn starts
// with no arrows on his map.
using ProgramHostCutAttack = ProgramHostReturns;

TEST_F(ProgramHostCutAttack, TheArrowsOfAnAttackCutShortAreGoneAtTheNextTurnStart) {
    const auto arrowsShown = [this] {
        int shown = 0;
        for (QLabel* arrow : {Window->ImageAttackLeft, Window->ImageAttackRight, Window->ImageAttackLeft2,
                              Window->ImageAttackRight2})
            shown += arrow->isVisibleTo(Window) ? 1 : 0;
        return shown;
    };
    // Battles are told one by one, each with its arrows.
    BlitzOn = 0;
    Bob1->Socket.abort();
    ASSERT_TRUE(ComputerTakesOver(Bob)) << LogText();
    ASSERT_EQ(arrowsShown(), 0);
    ComputerPlaying = true;
    Ann->Send(PassRequest());

    // The attack's notice has come back to the host's own program, which
    // still waits for it to be confirmed: bob comes back there and then.
    bool back = false;
    Pacer.OnSlice = [&] {
        AnswerHostWindows();
        if (back || CurrentPlayer != Bob || arrowsShown() == 0 || !ConfirmedSendUnderWay()) return;
        back = true;
        ComeBack(true);
        EXPECT_TRUE(QTest::qWaitFor([] { return Players[Bob].Kind.Text() == "h"; }, host_test::kWaitMs))
            << LogText();
    };
    ASSERT_TRUE(WaitPassingTime([&] { return back; }, host_test::kWaitMs)) << "no attack was told\n" << LogText();
    ASSERT_TRUE(Bob2->WaitConfirms(8)) << Bob2->Received << "\n" << LogText();
    ASSERT_TRUE(WaitPassingTime(
        [&] {
            AnswerHostWindows();
            return Players[Bob].Kind.Text() == "h" && Holds().OwnProgramFree() &&
                   !Program->Links.Host.LeaveFollowUpsPending();
        },
        host_test::kWaitMs))
        << LogText();
    Pacer.OnSlice = nullptr;
    ASSERT_EQ(CurrentPlayer, Bob);
    // No end of the attack was told: its arrows stand while bob plays on.
    ASSERT_GT(arrowsShown(), 0);

    const int starts = Eve->Count("XJ4_PASS");
    Bob2->Send(PassRequest());
    ASSERT_TRUE(WaitPassingTime([&] { return Eve->Count("XJ4_PASS") > starts && CurrentPlayer == 1; },
                                host_test::kWaitMs))
        << LogText();
    EXPECT_EQ(arrowsShown(), 0) << "the host's own turn starts with the arrows of the cut attack";
    EXPECT_TRUE(Answerer.Seen.empty()) << Answerer.Seen.front().Text;
}

const ReturnCase ReturnCases[] = {
    {"BeforeAnyMove", Left::BeforeHisTurn, Moment::BeforeAnyMove, Steps::AllAtOnce},
    {"AfterAPlacement", Left::BeforeHisTurn, Moment::AfterAPlacement, Steps::AllAtOnce},
    {"WhileABattleIsNotYetTold", Left::BeforeHisTurn, Moment::WhileABattleIsNotYetTold, Steps::AllAtOnce},
    {"WhileAConquestIsNotYetTold", Left::BeforeHisTurn, Moment::WhileAConquestIsNotYetTold, Steps::AllAtOnce},
    {"WhileAConquestIsNotYetToldStatusLater", Left::BeforeHisTurn, Moment::WhileAConquestIsNotYetTold,
     Steps::StatusAfterTheTurn},
    {"AfterAConquest", Left::BeforeHisTurn, Moment::AfterAConquest, Steps::AllAtOnce},
    {"AfterAConquestStatusLater", Left::BeforeHisTurn, Moment::AfterAConquest, Steps::StatusAfterTheTurn},
    {"AtASurrender", Left::BeforeHisTurn, Moment::AtASurrender, Steps::AllAtOnce},
    {"AfterAnOccupation", Left::BeforeHisTurn, Moment::AfterAnOccupation, Steps::StatusAfterTheTurn},
    {"InAnInvasionWhileThePromptIsUp", Left::InAnInvasion, Moment::WhileThePromptIsUp, Steps::AllAtOnce},
    {"InAnInvasionWhileAConquestIsNotYetTold", Left::InAnInvasion, Moment::WhileAConquestIsNotYetTold,
     Steps::AllAtOnce},
    {"InAnInvasionAfterAConquest", Left::InAnInvasion, Moment::AfterAConquest, Steps::StatusAfterTheTurn},
};

INSTANTIATE_TEST_SUITE_P(Moments, ProgramHostReturns, ::testing::ValuesIn(ReturnCases),
                         [](const ::testing::TestParamInfo<ReturnCase>& info) { return std::string(info.param.Name); });

}  // namespace
