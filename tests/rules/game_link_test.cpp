#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/game_link.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/pacer.h"
#include "rules/status_log.h"

namespace {

// A pacer that takes no time, and drops the link after `DropAfter` slices;
// with ConfirmFirst, the host's confirmation comes in that slice before the
// link goes.
class DroppingPacer : public Pacer {
public:
    double Now() override { return Clock; }
    void Slice(double seconds, bool) override {
        Clock += seconds > 0 ? seconds : 0.001;
        if (++Slices != DropAfter || !Link) return;
        if (ConfirmFirst) ConfirmationCame();
        Link->IsConnected = false;
    }
    double Clock = 0;
    int Slices = 0;
    int DropAfter = 3;
    bool ConfirmFirst = false;
    FakeGameLink* Link = nullptr;
};

class ConfirmedSend : public ::testing::Test {
protected:
    void SetUp() override {
        InstallPacer(&Pacer);
        InstallStatusLog(&Log);
        InstallGameLink(&Link);
        Pacer.Link = &Link;
        Link.Confirms = FakeGameLink::Confirm::Never;
        NetTimeout = 60;
    }
    void TearDown() override {
        InstallGameLink(nullptr);
        InstallStatusLog(nullptr);
        InstallPacer(nullptr);
    }
    DroppingPacer Pacer;
    RecordingStatusLog Log;
    FakeGameLink Link;
};

// The player's own Disconnect, or the host's disconnected event, ended the
// session while a notice waited for its confirmation: the wait ends at once
// and no second ending (with its message box) follows.
TEST_F(ConfirmedSend, ALinkThatGoesDownMeanwhileEndsTheWaitWithoutEndingTheSessionAgain) {
    EXPECT_FALSE(SendConfirmed(PassRequest(), "Passing Turn..."));
    EXPECT_LT(Pacer.Clock, 1.0);
    EXPECT_TRUE(Link.Disconnects.empty());
    EXPECT_EQ(Log.Lines, std::vector<std::string>{"Revu: Passing Turn..."});
}

TEST_F(ConfirmedSend, AHostThatNeverAnswersEndsTheSessionAfterTheTimeOut) {
    Pacer.DropAfter = -1;
    EXPECT_FALSE(SendConfirmed(PassRequest(), "Passing Turn..."));
    EXPECT_GE(Pacer.Clock, 60.0);
    EXPECT_EQ(Link.Disconnects, std::vector<std::string>{"Message Did Not Transfer Properly.  Disconnecting."});
}

// The link went before the notice: it is neither announced nor sent, and
// the session, ended already, is not ended again.
TEST_F(ConfirmedSend, NothingIsAnnouncedOrSentOnALinkThatHasGone) {
    Link.IsConnected = false;
    EXPECT_FALSE(SendConfirmed(PassRequest(), "Passing Turn..."));
    EXPECT_EQ(Log.Lines, std::vector<std::string>{});
    EXPECT_TRUE(Link.Sent.empty());
    EXPECT_TRUE(Link.Disconnects.empty());
    EXPECT_EQ(Pacer.Slices, 0);
}

// The confirmation came in the slice in which the link went, and is read
// only after the link's end was handled: it is not told after that end,
// and nothing is done on it.
TEST_F(ConfirmedSend, AConfirmationReadOnlyAfterTheLinksEndIsNotToldAfterIt) {
    Pacer.ConfirmFirst = true;
    EXPECT_FALSE(SendConfirmed(PassRequest(), "Passing Turn..."));
    EXPECT_EQ(Log.Lines, std::vector<std::string>{"Revu: Passing Turn..."});
    EXPECT_TRUE(Link.Disconnects.empty());
}

}  // namespace
