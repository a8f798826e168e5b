#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "computer/attack_loop.h"
#include "computer_fixture.h"
#include "rules/random.h"

namespace {

// Continent 2 (41..55) his with 1 army in each country, his people
// everywhere (need 1); continents elsewhere nobody's. Rolls: (0.9, 0.0)
// is a round the attacker wins, (0.0, 0.9) one he loses.
class AttackLoopTest : public ComputerTest {
protected:
    void SetUp() override {
        ComputerTest::SetUp();
        for (int n = 41; n <= 55; ++n) Set(n, 1, 1, 0, 1);
    }

    static void Stage(std::initializer_list<int> entries) {
        int i = 0;
        for (int entry : entries) Turn.StagingList[++i] = static_cast<std::int16_t>(entry);
        Turn.StagingCount = static_cast<std::int16_t>(i);
    }

    static void Rounds(int won, int lost) {
        // One push at a time: GCC 12 takes an inserted list for an overflow.
        std::vector<double> draws;
        const auto round = [&draws](double attacker, double defender) {
            draws.push_back(attacker);
            draws.push_back(defender);
        };
        for (int i = 0; i < won; ++i) round(0.9, 0.0);
        for (int i = 0; i < lost; ++i) round(0.0, 0.9);
        QueueRandomFractionsForTest(draws);
    }

    std::vector<std::pair<int, int>> Arrows() const {
        std::vector<std::pair<int, int>> out;
        for (const auto& call : WorldView.ArrowCalls) out.emplace_back(call.From, call.To);
        return out;
    }

    static inline ComputerTurn Turn;
    void TearDown() override {
        Turn = {};
        ComputerTest::TearDown();
    }
};

TEST_F(AttackLoopTest, FourArmiesAttackAndThreeDoNot) {
    Set(46, 2, 9, 0, 1);
    Set(45, 1, 3, 0, 1);
    ComputerStage[1] = 45;
    Turn.TargetCountry = 46;
    EXPECT_FALSE(ShouldAttack(Turn));
    Set(45, 1, 4, 0, 1);
    EXPECT_TRUE(ShouldAttack(Turn));
    Set(46, 2, 9, 2, 3);  // need 2
    EXPECT_FALSE(ShouldAttack(Turn));

    // In the loop: three armies give the stage up, and it becomes the base.
    Set(46, 2, 9, 0, 1);
    Set(45, 1, 3, 0, 1);
    ComputerStage[1] = 0;
    Stage({45});
    Turn.ListRebuilt = 1;
    AttackLoop(Turn);
    EXPECT_TRUE(Arrows().empty());
    EXPECT_EQ(ComputerBase[1], 45);
    EXPECT_EQ(ComputerStage[1], 0);
}

struct TargetCase {
    const char* Name;
    std::vector<std::vector<int>> Countries;  // country, owner, armies, occupation
    int Target;
};

// The stage 45 borders 44 and 46.
TEST_F(AttackLoopTest, ChooseTargetTakesTheWeakestEnemyBelow99AndFallsBackToTheWiderChoice) {
    const TargetCase cases[] = {
        {"equal enemies: the lower slot", {{44, 2, 5, 0}, {46, 3, 5, 0}}, 44},
        {"the weaker enemy", {{44, 2, 6, 0}, {46, 3, 5, 0}}, 46},
        {"a neutral with 1 loses to an enemy", {{44, 0, 1, 0}, {46, 2, 5, 0}}, 46},
        {"two neutrals: the fallback", {{44, 0, 4, 0}, {46, 0, 3, 0}}, 46},
        {"an enemy at 99 never; the fallback takes the neutral", {{44, 2, 99, 2}, {46, 0, 1, 0}}, 46},
        {"an enemy with 0 armies is no first choice", {{44, 2, 0, 0}, {46, 3, 7, 0}}, 46},
    };
    for (const TargetCase& c : cases) {
        for (const auto& row : c.Countries) Set(row[0], row[1], row[2], row[3], 1);
        ComputerStage[1] = 45;
        Turn.TargetCountry = -1;
        ChooseTarget(Turn);
        EXPECT_EQ(Turn.TargetCountry, c.Target) << c.Name;
    }
}

TEST_F(AttackLoopTest, AnEnemyAcrossTheSeaIsATargetOnlyForGeneral4InRealWorldOrFromAHeldBaseContinent) {
    // 55 borders 54, 41 and 49 at home and 56 on continent 3; 45 is lost,
    // so continent 2 is not held whole.
    const struct {
        const char* Name;
        int General;
        std::int16_t RealWorld;
        bool BaseHeld;
        int Target;
    } cases[] = {
        {"general 1, Normal", 1, 0, false, 0},
        {"general 4", 4, 0, false, 56},
        {"Real World", 1, -1, false, 56},
        {"base continent held", 1, 0, true, 56},
    };
    for (const auto& c : cases) {
        Countries.fill({});
        for (int n = 41; n <= 55; ++n) Set(n, c.General, 1, 0, c.General);
        Set(45, 7, 1);
        Set(56, 2, 5);
        if (c.BaseHeld) HoldContinent(6, c.General, 1);
        CurrentPlayer = static_cast<std::int16_t>(c.General);
        RealWorldMode = c.RealWorld;
        ComputerStage[c.General] = 55;
        ComputerBase[c.General] = c.BaseHeld ? 201 : 0;
        ChooseTarget(Turn);
        EXPECT_EQ(Turn.TargetCountry, c.Target) << c.Name;
        ComputerStage.fill(0);
        ComputerBase.fill(0);
    }
}

TEST_F(AttackLoopTest, RepeatedAttacksCountUpAndAnotherPairOrASeventhAttackStartsAgain) {
    const struct {
        int Target, Stage, Count;
    } steps[] = {
        {7, 12, 1}, {7, 12, 2}, {7, 12, 3}, {7, 12, 4}, {7, 12, 5}, {7, 12, 6}, {7, 12, 0},
        {7, 12, 1}, {7, 12, 2}, {7, 12, 3}, {8, 12, 0}, {8, 12, 1}, {8, 13, 0},
    };
    for (const auto& s : steps) {
        RecordAttack(static_cast<std::int16_t>(s.Target), static_cast<std::int16_t>(s.Stage));
        EXPECT_EQ(AttackRepeatCount, s.Count) << s.Target << "/" << s.Stage;
    }
}

TEST_F(AttackLoopTest, AConquestIsPaintedOccupiedAndResetsTheRepeatCount) {
    Set(45, 1, 20, 0, 1);
    Set(46, 2, 1, 2, 2);  // need 2 once taken
    Set(150, 2, 5);
    RecordAttack(46, 45);
    RecordAttack(46, 45);
    Stage({45});
    Rounds(1, 0);
    AttackLoop(Turn);
    EXPECT_EQ(Countries[46].Owner, 1);
    EXPECT_EQ(Armies(46), 2);  // no foe beyond it: only its need moves in
    EXPECT_EQ(Armies(45), 18);
    EXPECT_EQ(AttackRepeatCount, 0);
    EXPECT_EQ(WorldView.PaintedColours[46], Players[1].Colour);
    EXPECT_EQ(Arrows(), (std::vector<std::pair<int, int>>{{45, 46}}));
    EXPECT_FALSE(WorldView.AttackArrowsVisible);
}

TEST_F(AttackLoopTest, AStageWornDownStopsBecomesTheBaseAndTheNextEntryIsTaken) {
    Set(45, 1, 7, 0, 1);
    Set(46, 2, 10, 0, 1);
    Set(51, 1, 5, 0, 1);
    Set(52, 2, 9, 0, 1);
    Stage({45, 51});
    Turn.ListRebuilt = 1;
    Rounds(0, 4);
    AttackLoop(Turn);
    EXPECT_EQ(Armies(45), 3);
    EXPECT_EQ(Armies(46), 10);
    ASSERT_EQ(Arrows().size(), 2u);
    EXPECT_EQ(Arrows()[1], (std::pair<int, int>{51, 52}));
    EXPECT_EQ(QueuedRandomFractionsLeft(), 0u);
}

TEST_F(AttackLoopTest, LeftoverEntriesPastTheCountAreTakenUpToTheFirstEmptyOne) {
    for (int stage : {43, 47, 51}) {
        Set(stage, 1, 4, 0, 1);
        Set(stage + 1, 2, 9, 0, 1);
    }
    Stage({43, 47, 51});
    Turn.StagingCount = 1;  // as a re-basing leaves it
    Turn.ListRebuilt = 1;
    Rounds(0, 3);
    AttackLoop(Turn);
    EXPECT_EQ(Arrows(), (std::vector<std::pair<int, int>>{{43, 44}, {47, 48}, {51, 52}}));
    EXPECT_EQ(Turn.StagingIndex, 4);
}

TEST_F(AttackLoopTest, AStageWithNothingToDoIsDroppedAndBecomesTheBaseOnlyWhenThereWasNone) {
    // Continent 2 is his whole: no target, no front. Its gateways' foreign
    // neighbours 56 and 40 belong to a general whose earnings leave no
    // score above 0, so the re-basing finds nothing either.
    Set(56, 2, 5);
    Set(40, 2, 5);
    ArmiesEarned[2] = 400;
    Stage({45});
    Turn.ListRebuilt = 1;
    ComputerBase[1] = 201;  // on continent 6, which he does not hold
    AttackLoop(Turn);
    EXPECT_EQ(ComputerBase[1], 201);
    EXPECT_EQ(ComputerStage[1], 0);

    Turn = {};
    Stage({45});
    Turn.ListRebuilt = 1;
    ComputerBase[1] = 0;
    AttackLoop(Turn);
    EXPECT_EQ(ComputerBase[1], 45);
    EXPECT_EQ(Turn.RebaseCount, 1);
    EXPECT_EQ(ComputerStage[1], 0);
}

TEST_F(AttackLoopTest, AfterTheThirdRebasingTheNextEntryTakenStaysTheStageForNextTurn) {
    // The best gateway 55 faces 56, too strong for any choice of target:
    // each re-basing lands on 55 again.
    Set(56, 0, 60, 45);
    Set(40, 0, 60, 45);
    Stage({45});
    AttackLoop(Turn);
    EXPECT_EQ(Turn.RebaseCount, 3);
    EXPECT_EQ(ComputerStage[1], 55);
    EXPECT_TRUE(Arrows().empty());
}

TEST_F(AttackLoopTest, ARebasingThatChoosesTheStageItselfStillAttacksItsTarget) {
    // The gateway 55 faces 56 across the sea, too strong for any choice of
    // target; the re-basing finds 55 the best gateway and 56 its target.
    Set(55, 1, 20, 0, 1);
    Set(56, 2, 99, 2);
    Set(40, 0, 60, 45);
    Stage({55});
    Turn.ListRebuilt = 1;
    AttackLoop(Turn);
    ASSERT_FALSE(Arrows().empty());
    EXPECT_EQ(Arrows()[0], (std::pair<int, int>{55, 56}));
}

// A border retaken again and again: general 3's 40 armies beside the stage
// 45 hold back all it could send into 46, so 46 falls back to general 2 at
// once and the two trade it. From his 31st conquest of it, the whole surplus
// moves in and the attacks go on from it to 47.
TEST_F(AttackLoopTest, FromTheThirtyFirstConquestOfACountryTheWholeSurplusMovesInAndAttacksOn) {
    for (int before : {29, 30}) {
        Countries.fill({});
        for (int n = 41; n <= 55; ++n) Set(n, 1, 1, 0, 1);
        Set(44, 3, 40);
        Set(45, 1, 30, 0, 1);
        Set(46, 2, 1, 0, 1);
        Set(47, 2, 5, 0, 1);
        WorldView.ArrowCalls.clear();
        Turn = {};
        ComputerStage[1] = 0;
        ComputerBase[1] = 45;
        TimesConquered[1][46] = static_cast<std::int16_t>(before);
        Stage({45});
        Turn.ListRebuilt = 1;
        SeedRandomForTest(7);
        Rounds(6, 0);
        AttackLoop(Turn);
        EXPECT_EQ(TimesConquered[1][46], before + 1);
        if (before < 30) {
            EXPECT_EQ(Arrows(), (std::vector<std::pair<int, int>>{{45, 46}}));
            EXPECT_EQ(Armies(46), 1);
            EXPECT_EQ(Countries[47].Owner, 2);
        } else {
            ASSERT_GE(Arrows().size(), 2u);
            EXPECT_EQ(Arrows()[0], (std::pair<int, int>{45, 46}));
            EXPECT_EQ(Arrows()[1], (std::pair<int, int>{46, 47}));
            EXPECT_EQ(Countries[47].Owner, 1);
            EXPECT_EQ(TimesConquered[1][47], 1);
        }
    }
}

// The standoff of two rich generals in Real World: a full enemy across the
// sea is no target of the weakest-enemy choice, the wider choice looks only
// at the stage's own continent, and the re-basing onto the best gateway
// scores that enemy's continent 300 + share less the rival's earnings. A
// full stage attacks it all the same; a stage short of full still does so
// only while the rival earns little.
TEST_F(AttackLoopTest, InRealWorldAFullStageAttacksAFullEnemyAcrossTheSeaWhateverItsGeneralEarns) {
    const struct {
        int StageArmies;
        std::int16_t RivalEarned;
        int Chosen;
        bool Attacks;
    } cases[] = {{99, 100, 56, true}, {99, 400, 56, true}, {98, 100, 0, true}, {98, 400, 0, false}};
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.StageArmies) + " against earnings " + std::to_string(c.RivalEarned);
        Countries.fill({});
        for (int n = 41; n <= 55; ++n) Set(n, 1, 1, 0, 1);
        Set(55, 1, c.StageArmies, 0, 1);
        Set(56, 2, 99, 2);
        Set(40, 2, 99, 2);
        RealWorldMode = -1;
        ArmiesEarned[2] = c.RivalEarned;
        ComputerStage[1] = 55;
        ChooseTarget(Turn);
        EXPECT_EQ(Turn.TargetCountry, c.Chosen) << name;

        Turn = {};
        ComputerStage[1] = 0;
        ComputerBase[1] = 0;
        WorldView.ArrowCalls.clear();
        Stage({55});
        Turn.ListRebuilt = 1;
        AttackLoop(Turn);
        EXPECT_EQ(!Arrows().empty(), c.Attacks) << name;
        if (c.Attacks) {
            EXPECT_EQ(Arrows()[0], (std::pair<int, int>{55, 56})) << name;
        }
        Turn = {};
        ComputerStage.fill(0);
        ComputerBase.fill(0);
    }
    RealWorldMode = 0;
}

// Continent 2 his whole, the stage 55 full and bordering, besides his own,
// only full countries of two rivals (57 before 56), both qualifying in
// either mode from a base on a continent held whole.
TEST_F(AttackLoopTest, AFullStageAmongFullEnemiesAttacksTheFirstOfThemInRealWorldOnly) {
    for (const std::int16_t realWorld : {std::int16_t{-1}, std::int16_t{0}}) {
        const std::string name = realWorld != 0 ? "Real World" : "Normal";
        Countries.fill({});
        for (int n = 41; n <= 55; ++n) Set(n, 1, 1, 0, 1);
        SetNeighbours(55, {54, 57, 56, 49});
        Set(55, 1, 99, 0, 1);
        Set(57, 3, 99, 2);
        Set(56, 2, 99, 2);
        Set(40, 2, 99, 2);
        ArmiesEarned[2] = 400;  // no gateway worth a re-basing
        ArmiesEarned[3] = 400;
        RealWorldMode = realWorld;
        ComputerBase[1] = 55;
        ComputerStage[1] = 55;
        ChooseTarget(Turn);
        EXPECT_EQ(Turn.TargetCountry, realWorld != 0 ? 57 : 0) << name;

        Turn = {};
        ComputerStage[1] = 0;
        WorldView.ArrowCalls.clear();
        Stage({55});
        Turn.ListRebuilt = 1;
        AttackLoop(Turn);
        if (realWorld != 0) {
            ASSERT_FALSE(Arrows().empty()) << name;
            EXPECT_EQ(Arrows()[0], (std::pair<int, int>{55, 57})) << name;
        } else {
            EXPECT_TRUE(Arrows().empty()) << name;
        }
        Turn = {};
        ComputerStage.fill(0);
        ComputerBase.fill(0);
    }
    RealWorldMode = 0;
}

TEST_F(AttackLoopTest, TakingAGeneralsLastCountryDeposesHimBetweenDisabledMenus) {
    class MenuLog : public RecordingWorldMapView {
    public:
        void EnableMainMenus(bool enable) override {
            Calls.push_back(enable);
            RecordingWorldMapView::EnableMainMenus(enable);
        }
        std::vector<bool> Calls;
    } view;
    InstallWorldMapView(&view);
    for (int g = 2; g <= 3; ++g) Players[g].Status = PlayerInPlay;
    Set(45, 1, 20, 0, 1);
    Set(46, 2, 1, 0, 2);  // general 2's last country
    Set(150, 3, 5);
    Stage({45});
    Turn.ListRebuilt = 1;
    Rounds(1, 0);
    AttackLoop(Turn);
    EXPECT_EQ(view.Calls, (std::vector<bool>{false, true}));
    EXPECT_EQ(Players[2].Status, PlayerOut);
    EXPECT_EQ(Players[3].Status, PlayerInPlay);
    EXPECT_EQ(SurrenderPending, 0);
    EXPECT_EQ(SurrenderFrom, 0);
    EXPECT_EQ(SurrenderTo, 0);
    EXPECT_EQ(Countries[46].Owner, 1);
    EXPECT_EQ(view.PaintedColours[46], Players[1].Colour);
    EXPECT_GT(Armies(46), 0);
}

TEST_F(AttackLoopTest, AnUnconfirmedConquestNoticeLeavesTheCountryTakenButUnoccupied) {
    InternetMode = 1;
    Link.Confirms = FakeGameLink::Confirm::Never;
    Set(45, 1, 20, 0, 1);
    Set(46, 2, 1, 0, 1);
    Set(150, 2, 5);
    Stage({45});
    Rounds(1, 0);
    AttackLoop(Turn);
    EXPECT_EQ(Countries[46].Owner, 1);
    EXPECT_EQ(Armies(46), 0);
    EXPECT_EQ(Armies(45), 20);
    ASSERT_EQ(Link.Sent.size(), 1u);
    EXPECT_EQ(Link.Sent[0], "XZARVAN50.0:XJ4_SUCC~! 46~! 45~! 0~! 20~! 0~!~@~@");
    EXPECT_EQ(Link.Disconnects, (std::vector<std::string>{"Message Did Not Transfer Properly.  Disconnecting."}));
    EXPECT_EQ(Log.Lines.front(), "Revu: Sending Notice Of Success...");
    EXPECT_EQ(NetMoveAmount, 0);
}

TEST_F(AttackLoopTest, OnlineAGeneralsFallIsAnnouncedAndLeftToTheHost) {
    InternetMode = 1;
    Players[2].Status = PlayerInPlay;
    Set(45, 1, 20, 0, 1);
    Set(46, 2, 1, 0, 1);  // general 2's last country
    Stage({45});
    Turn.ListRebuilt = 1;
    Rounds(1, 0);
    AttackLoop(Turn);
    ASSERT_GE(Link.Sent.size(), 2u);
    EXPECT_EQ(Link.Sent[0], "XZARVAN50.0:XJ4_SURR~!2~!1~!~@~@");
    EXPECT_EQ(Link.Sent[1].rfind("XZARVAN50.0:XJ4_SUCC~! 46~! 45~!", 0), 0u);
    EXPECT_EQ(Log.Lines.front(), "Revu: Surrendering...");
    EXPECT_EQ(SurrenderPending, 0);
    EXPECT_EQ(SurrenderFrom, 2);  // the host's relay deposes him
    EXPECT_EQ(SurrenderTo, 1);
    EXPECT_EQ(Players[2].Status, PlayerInPlay);
}

TEST_F(AttackLoopTest, OnlineAnAttackIsAnnouncedAndTheArmiesLostAreReported) {
    InternetMode = 1;
    BlitzOn = 0;
    Set(45, 1, 20, 0, 1);
    Set(46, 2, 2, 0, 1);
    Set(150, 2, 5);
    Stage({45});
    Turn.ListRebuilt = 1;
    QueueRandomFractionsForTest({0.0, 0.9, 0.9, 0.0, 0.9, 0.0});
    AttackLoop(Turn);
    ASSERT_GE(Link.Sent.size(), 2u);
    EXPECT_EQ(Link.Sent[0], "XZARVAN50.0:XJ4_ATAC~! 46~! 45~!~@~@");
    EXPECT_EQ(Link.Sent[1], "XZARVAN50.0:XJ4_SUCC~! 46~! 45~! 0~! 19~! 1~!~@~@");
    EXPECT_TRUE(Arrows().empty());  // the host shows them
    EXPECT_EQ(Countries[46].Owner, 1);
}

// What the battle cost the stage is counted from its own start, whatever
// another notice sent in the waits of its attack notice left in
// NetMoveAmount.
TEST_F(AttackLoopTest, OnlineTheArmiesLostAreCountedFromTheBattlesStart) {
    class AnotherNoticeInTheWait : public FakeGameLink {
    public:
        void ClientSend(const std::string& text) override {
            FakeGameLink::ClientSend(text);
            NetMoveAmount = 3;
        }
    } link;
    InstallGameLink(&link);
    InternetMode = 1;
    BlitzOn = 0;
    Set(45, 1, 20, 0, 1);
    Set(46, 2, 2, 0, 1);
    Set(150, 2, 5);
    Stage({45});
    Turn.ListRebuilt = 1;
    QueueRandomFractionsForTest({0.0, 0.9, 0.9, 0.0, 0.9, 0.0});
    AttackLoop(Turn);
    ASSERT_GE(link.Sent.size(), 2u);
    EXPECT_EQ(link.Sent[1], "XZARVAN50.0:XJ4_SUCC~! 46~! 45~! 0~! 19~! 1~!~@~@");
    InstallGameLink(&Link);
}

// Every machine, the game host's tables included, learns what a battle that
// took nothing cost both sides; a withdrawal the host does not confirm ends
// the turn.
TEST_F(AttackLoopTest, OnlineABattleThatTakesNothingIsAnnouncedAsAWithdrawal) {
    InternetMode = 1;
    for (const bool confirmed : {true, false}) {
        SCOPED_TRACE(confirmed ? "confirmed" : "never confirmed");
        Link.Sent.clear();
        Link.Disconnects.clear();
        Link.Confirms = confirmed ? FakeGameLink::Confirm::OnSend : FakeGameLink::Confirm::Never;
        BlitzOn = confirmed ? 0 : -1;  // with Blitz no attack notice comes first
        Turn = {};
        ComputerStage.fill(0);
        ComputerBase.fill(0);
        Set(45, 1, 5, 0, 1);
        Set(46, 2, 9, 0, 1);
        Stage({45});
        Turn.ListRebuilt = 1;
        Rounds(1, 2);
        AttackLoop(Turn);
        EXPECT_EQ(Armies(45), 3);
        EXPECT_EQ(Armies(46), 8);
        const std::string withdrawal = "XZARVAN50.0:XJ4_WITH~! 46~! 45~! 8~! 3~! 2~!~@~@";
        if (confirmed) {
            EXPECT_EQ(Link.Sent, (std::vector<std::string>{"XZARVAN50.0:XJ4_ATAC~! 46~! 45~!~@~@", withdrawal}));
            EXPECT_TRUE(Link.Disconnects.empty());
        } else {
            EXPECT_EQ(Link.Sent, (std::vector<std::string>{withdrawal}));
            EXPECT_EQ(Link.Disconnects.size(), 1u);
        }
        EXPECT_NE(std::find(Log.Lines.begin(), Log.Lines.end(), "Revu: Sending Notice Of Withdrawel..."),
                  Log.Lines.end());
        EXPECT_EQ(NetMoveAmount, 0);
    }
}

TEST_F(AttackLoopTest, TheStatusLinesFollowALocalAttackWithBlitzOff) {
    BlitzOn = 0;
    Set(45, 1, 5, 0, 1);
    Set(46, 2, 9, 0, 1);
    Stage({45});
    Turn.ListRebuilt = 1;
    Rounds(0, 2);
    const double before = Waited();
    AttackLoop(Turn);
    const auto& calls = WorldView.StatusCalls;
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].Bottom, "Attacking Country 46 From Country 45");
    EXPECT_EQ(calls[1].AttackerArmies, " 4");
    EXPECT_EQ(calls[2].AttackeeArmies, " 9");
    EXPECT_EQ(calls[2].AttackerArmies, " 3");
    EXPECT_EQ(calls[3].Bottom, "");
    EXPECT_NEAR(Waited() - before, 1.3, 1e-6);
}

}  // namespace
