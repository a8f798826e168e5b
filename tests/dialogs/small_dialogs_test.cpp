/*
 * Checks the small windows: the timed notice, the about box, the contact sheet and the floating
 * return button. The fixture installs an instant pacer, a recording sound player and a recording
 * link opener, so waits, sounds and opened links can be checked without real delays or side
 * effects. A shown widget named "ContMap" at a fixed geometry is the map the notice aligns to and
 * the return button acts on. TearDown closes every other top-level window and flushes deferred
 * deletes, so no window carries over into the next test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "dialogs/about_forms.h"
#include "dialogs/front_form.h"
#include "dialogs/notice_form.h"
#include "modal_box_fixture.h"
#include "platform/push_button.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/pacer.h"
#include "rules/shell_open.h"
#include "rules/small_window_state.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/window_state.h"

namespace {
struct SmallDialogsTest : ::testing::Test {
    void SetUp() override {
        InstallPacer(&Pacer);
        InstallSoundPlayer(&Sound);
        InstallLinkOpener(&Links);
        SoundOff = 0;
        MusicEffectsOff = 0;
        MusicScoreOff = 0;
        MusicTrack = 0;
        NoticeFormOpen = 0;
        CountMapOpen = 0;
        Map.setObjectName("ContMap");
        Map.setGeometry(40, 30, 300, 200);
        Map.show();
    }
    void TearDown() override {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget != &Map && widget != &Continent) widget->close();
        // Deferred deletes are processed, so windows that deleted themselves on close are gone
        // before the next test.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        InstallPacer(nullptr);
        InstallSoundPlayer(nullptr);
        InstallLinkOpener(nullptr);
        MusicTrack = 0;
        CurrentPlayer = 0;
        MyPlayer = 0;
        CountMapOpen = 0;
    }

    InstantPacer Pacer;
    RecordingSoundPlayer Sound;
    RecordingLinkOpener Links;
    QWidget Map;
    QWidget Continent;
};

TEST_F(SmallDialogsTest, NoticeStandsOnTopAtTheMapCornerAndClosesItselfAfterThreeAndAHalfSeconds) {
    // With the instant pacer, the wait ends when the notice's 3500 ms timer fires, so the clock
    // reads about 3.5 s. The notice is hidden by then but not yet deleted.
    QPointer<NoticeForm> notice = ShowNotice(4, "Red invades Peru!", 8.0);
    // The caller's wait ended with the notice, not at its own limit of 8 s.
    EXPECT_EQ(NoticeFormOpen, 0);
    EXPECT_NEAR(Pacer.Now(), 3.5, 0.06);
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(notice->windowTitle(), "Flash!");
    EXPECT_TRUE(notice->windowFlags() & Qt::WindowStaysOnTopHint);
    // The notice's top-left corner matches the map's position.
    EXPECT_EQ(notice->pos(), Map.pos());
    EXPECT_EQ(notice->Label1->text(), "Red invades Peru!");
    // Plain text format keeps markup-like characters in the message from being rendered.
    EXPECT_EQ(notice->Label1->textFormat(), Qt::PlainText);
    EXPECT_EQ(notice->Timer1->interval(), 3500);
}

TEST_F(SmallDialogsTest, NoticeClosesOnAClickOfItsPictureBeforeTheCallersLimit) {
    NoticeFormOpen = -1;
    NoticeMode = 2;
    auto* notice = new NoticeForm(&Map);
    notice->show();
    EXPECT_TRUE(notice->Timer1->isActive());
    EXPECT_EQ(NoticeFormOpen, -1);
    // Clicking the picture clears NoticeFormOpen, hides the notice and stops its timer before it
    // fires.
    QTest::mouseClick(notice->Image1, Qt::LeftButton);
    EXPECT_EQ(NoticeFormOpen, 0);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_FALSE(notice->Timer1->isActive());
}

TEST_F(SmallDialogsTest, NoticeOkayStartsMusicOnlyWithBothMusicOptionsOnAndATrackChosen) {
    struct Case {
        std::int16_t effectsOff, scoreOff, track;
        std::vector<int> tunes;
    };
    // Tune 114 plays only when both music-off flags are 0 and the track is nonzero. Each other
    // case turns off exactly one of those conditions.
    const std::vector<Case> cases{{0, 0, 3, {114}}, {0, -1, 3, {}}, {-1, 0, 3, {}}, {0, 0, 0, {}}};
    CurrentPlayer = 2;
    MyPlayer = 1;
    for (const Case& c : cases) {
        Sound.Tunes.clear();
        MusicEffectsOff = c.effectsOff;
        MusicScoreOff = c.scoreOff;
        MusicTrack = c.track;
        NoticeFormOpen = -1;
        auto* notice = new NoticeForm(&Map);
        notice->show();
        notice->ComOkayClick();
        EXPECT_EQ(NoticeFormOpen, 0);
        EXPECT_EQ(Sound.Tunes, c.tunes) << c.effectsOff << c.scoreOff << c.track;
    }
}

TEST_F(SmallDialogsTest, AboutBoxShowsItsLinksOpensThemAndGreetsUnlessSoundIsOff) {
    for (std::int16_t off : {std::int16_t{0}, std::int16_t{-1}}) {
        SoundOff = off;
        Sound.Waves.clear();
        Links.Requests.clear();
        AAAForm box;
        WhileModal actor(
            "AAAForm",
            [](QWidget& window) {
                auto& about = static_cast<AAAForm&>(window);
                QApplication::processEvents();
                EXPECT_TRUE(about.Label1->isVisible());
                EXPECT_TRUE(about.Label2->isVisible());
                // Label2 and Label8 open the home page and the data source, in that order.
                // Command1 ends the box.
                QTest::mouseClick(about.Label2, Qt::LeftButton);
                QTest::mouseClick(about.Label8, Qt::LeftButton);
                QTest::mouseClick(about.Command1, Qt::LeftButton);
            },
            [](QWidget& window) { window.close(); });
        box.ShowModal();
        EXPECT_FALSE(box.isVisible());
        ASSERT_EQ(Links.Requests.size(), 2u);
        EXPECT_EQ(Links.Requests[0].FileOrAddress, HomePageAddress);
        EXPECT_EQ(Links.Requests[1].FileOrAddress, DataSourceAddress);
        EXPECT_TRUE(Links.Requests[0].ShowFront);
        // Wave 103 plays when the box opens unless SoundOff is set.
        EXPECT_EQ(Sound.Waves, off ? std::vector<int>{} : std::vector<int>{103});
    }
}

TEST_F(SmallDialogsTest, ContactSheetOpensSilentlyWithSoundOffAndClosesOnItsButton) {
    SoundOff = -1;
    InfoForm sheet;
    WhileModal actor(
        "InfoForm", [](QWidget& window) { static_cast<InfoForm&>(window).Command1->click(); },
        [](QWidget& window) { window.close(); });
    sheet.ShowModal();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_TRUE(Sound.Waves.empty());
}

TEST_F(SmallDialogsTest, ReturnButtonStandsAtTheRightEdgeAndHidesOnARightRelease) {
    QPointer<FrontForm> front = ShowFrontForm();
    EXPECT_EQ(FrontFormOpen, -1);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The right edge stands 21 px short of the screen's right edge, and the button is centred
    // vertically.
    EXPECT_EQ(front->x() + front->width() + 21, screen.right() + 1);
    EXPECT_EQ(front->y(), screen.top() + (screen.height() - front->height()) / 2);
    EXPECT_TRUE(front->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(front->Command1->toolTip(), "Right-click to hide, Drag to move.");
    // Opening another page while it is up reuses it.
    EXPECT_EQ(ShowFrontForm(), front.data());
    QTest::mouseClick(front->Command1, Qt::RightButton);
    EXPECT_EQ(FrontFormOpen, 0);
    // A right-click hides the button and schedules its deletion. Once deferred deletes run, the
    // QPointer is null, and the next ShowFrontForm builds a new one.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(front);
    QPointer<FrontForm> again = ShowFrontForm();
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(FrontFormOpen, -1);
}

TEST_F(SmallDialogsTest, ReturnButtonBringsTheOpenContinentForwardElseTheWorldMap) {
    // The continent window is found by the object name "CountMap".
    Continent.setObjectName("CountMap");
    Continent.show();
    FrontForm* front = ShowFrontForm();
    CountMapOpen = -1;
    // While a continent is open, a left click disables the world map.
    QTest::mouseClick(front->Command1, Qt::LeftButton);
    EXPECT_FALSE(Map.isEnabled());
    Map.setEnabled(true);
    CountMapOpen = 0;
    Map.showMinimized();
    // With no continent open, the click restores the minimized world map and leaves it enabled.
    QTest::mouseClick(front->Command1, Qt::LeftButton);
    EXPECT_FALSE(Map.isMinimized());
    EXPECT_TRUE(Map.isEnabled());
    Continent.hide();
}
}  // namespace
