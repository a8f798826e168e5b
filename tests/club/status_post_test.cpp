/*
 * Checks that posting a game description from the status form's welcome face sends exactly one
 * description frame to a club server on loopback TCP. The fixture sets the game globals for a
 * hosted internet game and points the club address and port at that server. It also routes
 * StatusForm's description poster through ClubRequests over a real Qt TCP client. The test clicks
 * through the form, waits for the server's frames, and checks the payload, the stored description,
 * the disabled ask-post button and the status log. TearDown closes the windows and unhooks the
 * poster, log and pacer before the fixture's members go.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <string>

#include "club/status_form.h"
#include "club_fixture.h"
#include "netplay/club_requests.h"
#include "platform/push_button.h"
#include "platform/qt_pacer.h"
#include "platform/qt_tcp.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/status_log.h"
#include "rules/world_tables.h"
#include "support/loopback_club_server.h"

namespace {

void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

// The host's welcome posting its game through the club requests, wired as
// the program wires them, to a club server on loopback TCP.
class StatusPostToClub : public ClubFixture {
protected:
    void SetUp() override {
        ClubFixture::SetUp();
        InstallPacer(&Pacer);
        InstallStatusLog(&Log);
        InternetMode = 1;
        IsHosting = -1;
        ChosenGeneral = "1";
        UserName = "Sam";
        UserEmail = "sam@example.org";
        UserPassword = "pw";
        NetTimeout = 3;
        ClubAddress = "127.0.0.1";
        ClubDomain = "";
        // The port must come from the loopback server, so the club requests reach it and no other
        // listener.
        ClubPort = Server.Port();
        for (int g = 1; g <= MaxGenerals; ++g) {
            Players[g].Status = PlayerInPlay;
            Players[g].Kind = g == 1 ? PlayerKindHuman : PlayerKindComputer;
            Players[g].Ideology = static_cast<std::int16_t>(g);
        }
        // The poster captures this fixture, so TearDown has to clear it before Requests and Client
        // are destroyed.
        StatusForm::SetDescriptionPoster([this] {
            std::string error;
            Requests.ClubServerPost(error, "", ClubPostDescription);
            return error;
        });
    }
    void TearDown() override {
        for (QWidget* widget : QApplication::topLevelWidgets()) widget->close();
        // Any deletion queued by closing the windows is carried out here, while the fixture's
        // members still exist.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        StatusForm::SetDescriptionPoster({});
        InstallStatusLog(nullptr);
        InstallPacer(nullptr);
        ClubFixture::TearDown();
    }

    QtPacer Pacer;
    RecordingStatusLog Log;
    LoopbackClubServer Server;
    QtTcpClient Client;
    // Requests takes Client by reference, so Client must be declared above it to be constructed
    // first.
    ClubRequests Requests{Client};
};

TEST_F(StatusPostToClub, PostToWebSendsOneDescriptionToTheClubServer) {
    Server.Answer("XJ4_DESC", LoopbackClubServer::Frame("XJ4_DESC", "Description Posted"));
    StatusFormMode = WelcomeFace;
    QPointer<StatusForm> form = StatusForm::ShowModeless();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    Click(form->ComAskPost);
    QTest::keyClicks(form->TextDescript, "Friday war");
    Click(form->ComPost);

    ASSERT_TRUE(Server.WaitForFrames(1));
    // The short wait gives a second, duplicate frame time to arrive before the frames are counted.
    QTest::qWait(50);
    const auto posts = Server.FramesTagged("XJ4_DESC");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(Server.Frames.size(), 1u);
    // The payload starts with the user name, email, password and description, each followed by
    // "~!".
    EXPECT_TRUE(posts[0].Payload.starts_with("Sam~!sam@example.org~!pw~!Friday war~!")) << posts[0].Payload;
    EXPECT_EQ(GameDescription, "Friday war");
    // The QPointer goes null if the form was deleted, so it is checked before it is dereferenced.
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->ComAskPost->isEnabled());
    for (const std::string& line : Log.Lines) EXPECT_EQ(line.find("Sorry"), std::string::npos) << line;
}

}  // namespace
