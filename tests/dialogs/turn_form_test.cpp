/*
 * Drives the end-of-game window TurnForm in its game-won and hall-of-fame faces. Each test shows
 * it modally through a WhileModal actor that acts on the open window and then closes it. The
 * fixture installs a watching pacer, a scripted modal driver and a recording status top line. It
 * also enters generals 1 to 3 and makes general 2 the winner, with counts that let the hall of
 * fame file be searched for his row. The won scene is stepped by calling Timer1Timer directly, and
 * clicks are sent with QTest. Other tests check land and sea at the blast points, clearing a hall,
 * a damaged file, and where printed text lands.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "rules/whole_file.h"

#include "dialogs/turn_form.h"
#include "modal_box_fixture.h"
#include "platform/push_button.h"
#include "platform/resource_store.h"
#include "rules/dialog_answers.h"
#include "rules/game_fixture.h"
#include "rules/hall_of_fame.h"
#include "rules/modal_driver.h"
#include "rules/status_top_line.h"
#include "rules/sound_options.h"

namespace {
namespace fs = std::filesystem;

// Keeps what the scene picture shows during each wait of a blast.
class WatchingPacer : public InstantPacer {
public:
    // Each frame once, however many slices its wait takes.
    void Slice(double seconds, bool deliverEvents) override {
        // A frame is kept only when it differs from the last one kept, so a wait split into many
        // slices adds its picture once; with no Picture set, nothing is recorded.
        if (Picture && (Seen.empty() || Seen.back() != Picture->Shown())) Seen.push_back(Picture->Shown());
        // The base pacer still runs, and the tests read its Clock and Steps.
        InstantPacer::Slice(seconds, deliverEvents);
    }
    WinnerPicture* Picture = nullptr;
    std::vector<QImage> Seen;
};

class TurnFormTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The pacer goes in first, so the form's waits run at once and are watched; TearDown
        // removes all three.
        InstallPacer(&Watcher);
        InstallModalDriver(&Boxes);
        InstallStatusTopLine(&TopLine);
        // A non-empty top line lets the won face show that it clears it.
        TopLine.LabelStatusTop = "Something";
        for (int s : {1, 2, 3}) Enter(s);
        // The two leading blanks are kept, and WinnerRows matches the name with them.
        Players[2].Name = "  Bravo";
        Players[2].Casualties = 12;
        Players[2].Recruited = 80;
        Players[2].Liquidated = 40;
        Winner = 2;
        // The form sets this to -1 while it is shown and back to 0 on close, as the tests check.
        TurnFormOpen = 0;
    }
    void TearDown() override {
        InstallModalDriver(nullptr);
        InstallStatusTopLine(nullptr);
        InstallPacer(nullptr);
        GameFixture::TearDown();
    }

    // Shows face `face` modally; `act` runs on the open window.
    void Show(std::int16_t face, std::function<void(TurnForm&)> act) {
        // The face is chosen through the TurnFormMode global before ShowTurnForm, which blocks
        // while the window is modal. The actor first runs pending events, then calls act; the
        // second lambda closes the window.
        TurnFormMode = face;
        WhileModal actor(
            "TurnForm",
            [act](QWidget& window) {
                QApplication::processEvents();
                act(static_cast<TurnForm&>(window));
            },
            [](QWidget& window) { window.close(); });
        ShowTurnForm();
    }

    // The rows of the hall of fame file that name the winner.
    int WinnerRows() const {
        std::vector<std::uint8_t> bytes;
        std::string fault;
        // Returns -1 when ReadFileExactly fails, which sets that case apart from a readable file
        // with no winner row.
        if (!ReadFileExactly(HallOfFameFilePath(), HallOfFameFileSize, bytes, fault)) return -1;
        HallOfFameTable table = NewHallOfFameTable();
        UnpackHallOfFame(bytes, table);
        int rows = 0;
        for (int row = 1; row <= HallOfFameRows; ++row) {
            // A row counts only when both the name and casualties 12 match general 2, so a seeded
            // row that merely has casualties 12 is not counted.
            if (table[row].Name.Trimmed() == "  Bravo" && table[row].Casualties == 12) ++rows;
        }
        return rows;
    }

    std::string HallBytes() const {
        std::ifstream file(HallOfFameFilePath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    WatchingPacer Watcher;
    ScriptedModalDriver Boxes;
    RecordingStatusTopLine TopLine;
};
}  // namespace

// The scene's globe: land where Canada, Cuba and the United States revolt,
// and no land drawn where Australia's blast goes off over the Pacific
// (Australia lies on the globe's far side).
TEST(WinnerScene, TheFirstRevoltsHitLandAndAustraliasBlastGoesOffOverTheSea) {
    // Resource 142 is converted to RGB32 so that pixelColor reads plain colour channels.
    const QImage scene = ResourcePicture(142).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(scene.size(), QSize(403, 288));
    // Land is drawn in shades of green, the sea in blues.
    const auto land = [&scene](int x, int y) {
        const QColor c = scene.pixelColor(x, y);
        // A pixel counts as land when its green exceeds its blue by more than 10.
        return c.green() > c.blue() + 10;
    };
    for (const QPoint at : {QPoint(171, 183), QPoint(229, 231), QPoint(184, 214)})
        EXPECT_TRUE(land(at.x(), at.y())) << at.x() << "," << at.y();
    int landNearAustralia = 0;
    // Every pixel within radius 12 of 148,251 (dx*dx+dy*dy at most 144) must be sea.
    for (int dy = -12; dy <= 12; ++dy)
        for (int dx = -12; dx <= 12; ++dx)
            if (dx * dx + dy * dy <= 144 && land(148 + dx, 251 + dy)) ++landNearAustralia;
    EXPECT_EQ(landNearAustralia, 0);
}

TEST_F(TurnFormTest, SceneRunsItsCaptionsBlastsAndTimesTickByTick) {
    Show(GameWonFace, [&](TurnForm& form) {
        EXPECT_EQ(TurnFormOpen, -1);
        EXPECT_EQ(TopLine.LabelStatusTop, "");
        EXPECT_EQ(View.LabelStatusBottom, "");
        EXPECT_EQ(form.LabelWin->text(), "It's All Yours At Last, General Bravo.");
        EXPECT_EQ(form.LabelWin->textFormat(), Qt::PlainText);
        EXPECT_TRUE(form.ImageWin->isVisible());
        EXPECT_EQ(form.ImageWin->Picture(), ResourcePicture(142));
        EXPECT_EQ(form.BackColor(), QColor(Qt::black));
        EXPECT_FALSE(form.ComOkayWin->isVisible());
        EXPECT_TRUE(form.Timer1->isActive());
        // The opening caption stays 6000 ms before the first tick.
        EXPECT_EQ(form.Timer1->interval(), 6000);

        struct Tick {
            const char* Caption;
            int Interval;
            bool OkShown;
        };
        // Each row is what one Timer1Timer call leaves: caption, next interval, and whether Okay
        // shows. After the seventh caption the label empties and the timer drops to 100 ms, with
        // Okay visible.
        const Tick ticks[] = {
            {"Ooooops, But What's That Sound???", 3000, false},
            {"Arrgh! Canada Has Revolted!", 2500, false},
            {"Eeeek! Cuba Has Revolted!", 2500, false},
            {"Now Those Americans...", 1500, false},
            {"Oh Well...", 1500, false},
            {"Back To The Drawing Board...", 1500, false},
            {"Australia Too???", 1500, false},
            {"", 100, true},
            {"", 100, true},
        };
        int tick = 0;
        for (const Tick& t : ticks) {
            ++tick;
            form.Timer1Timer();
            EXPECT_EQ(form.LabelWin->text(), t.Caption) << "tick " << tick;
            EXPECT_EQ(form.Timer1->interval(), t.Interval) << "tick " << tick;
            EXPECT_EQ(form.ComOkayWin->isVisible(), t.OkShown) << "tick " << tick;
        }
        // After the sixth revolt the blasts start again from the first.
        EXPECT_EQ(form.BlastsDrawn, (std::vector<int>{1, 2, 3, 4, 5, 6, 1, 2}));
        // The global revolt counter ends on 2, the same as the last blast drawn.
        EXPECT_EQ(RevoltStep, 2);
        // The picture click moves on to the hall of fame, and the Okay click then closes the
        // window.
        QTest::mouseClick(form.ImageWin, Qt::LeftButton);
        QTest::mouseClick(form.ComOkayWin, Qt::LeftButton);
    });
    EXPECT_EQ(TurnFormOpen, 0);
    // The opening sound, the sound of the first tick and one per blast.
    EXPECT_EQ(Sound.Waves, (std::vector<int>{103, 101, 101, 101, 101, 101, 101, 101, 101, 101}));
    // Three frames of 0.13 s each per blast, no events meanwhile.
    EXPECT_NEAR(Watcher.Clock, 8 * 3 * 0.13, 1e-6);
    for (const auto& step : Watcher.Steps) EXPECT_FALSE(step.DeliverEvents);
}

TEST_F(TurnFormTest, BlastShowsOnTheScreenOnlyAndThePictureComesBack) {
    Show(GameWonFace, [&](TurnForm& form) {
        // Watching starts here, so only the frames of the two ticks below are kept.
        Watcher.Picture = form.ImageWin;
        const QImage before = form.ImageWin->Shown();
        form.Timer1Timer();
        form.Timer1Timer();  // the first revolt: Canada, centred at 171, 183
        Watcher.Picture = nullptr;
        // The first tick draws no blast, so the three frames all belong to the second tick's
        // blast.
        EXPECT_EQ(Watcher.Seen.size(), 3u);
        for (const QImage& frame : Watcher.Seen) {
            // Each frame changes the blast centre but neither a pixel 25 to the right nor the
            // corner at 20,20, so the blast stays within 25 pixels.
            EXPECT_NE(frame.pixel(171, 183), before.pixel(171, 183));
            EXPECT_EQ(frame.pixel(171 + 25, 183), before.pixel(171 + 25, 183));
            EXPECT_EQ(frame.pixel(20, 20), before.pixel(20, 20));
        }
        // The first and last frames differ, so the blast is drawn in steps.
        EXPECT_NE(Watcher.Seen[0], Watcher.Seen[2]);
        // Once the blast is over, the shown image is exactly what it was before.
        EXPECT_EQ(form.ImageWin->Shown(), before);
        QTest::mouseClick(form.ImageWin, Qt::LeftButton);
        QTest::mouseClick(form.ComOkayWin, Qt::LeftButton);
    });
}

TEST_F(TurnFormTest, AClickOnThePictureStopsTheSceneAtOnce) {
    // With sound off the test also checks that no wave plays at all.
    SoundOff = 1;
    Show(GameWonFace, [&](TurnForm& form) {
        form.Timer1Timer();
        form.Timer1Timer();
        QTest::mouseClick(form.ImageWin, Qt::LeftButton);
        EXPECT_FALSE(form.Timer1->isActive());
        EXPECT_TRUE(form.HallShown);
        EXPECT_TRUE(form.ComClear->isVisible());
        EXPECT_TRUE(form.ComOkayWin->isVisible());
        EXPECT_EQ(form.ImageWin->Picture(), ResourcePicture(789));
        EXPECT_FALSE(form.LabelWin->isVisible());
        EXPECT_TRUE(form.ImageBots->isVisible());
        // The bots image sits flush against the picture's bottom edge.
        EXPECT_EQ(form.ImageBots->y() + form.ImageBots->height(), form.ImageWin->height());
        // The winner is entered at the click; closing later adds no second row.
        EXPECT_EQ(WinnerRows(), 1);
        // Waiting 20 ms gives a live timer the chance to fire; blasts and ticks staying at one and
        // two show that it stopped.
        QTest::qWait(20);
        EXPECT_EQ(form.BlastsDrawn, std::vector<int>{1});
        EXPECT_EQ(form.TickCount, 2);
        EXPECT_TRUE(form.isVisible());
        QTest::mouseClick(form.ComOkayWin, Qt::LeftButton);
    });
    EXPECT_TRUE(Sound.Waves.empty());
    EXPECT_EQ(TurnFormOpen, 0);
    EXPECT_EQ(WinnerRows(), 1);
}

TEST_F(TurnFormTest, HallOfFameFaceClosesOnTheFirstOkWithoutClear) {
    // Opened straight onto the hall of fame, the form shows no Clear button, and one Okay closes
    // it.
    Show(HallOfFameFace, [&](TurnForm& form) {
        EXPECT_TRUE(form.ImageWin->isVisible());
        EXPECT_FALSE(form.LabelWin->isVisible());
        EXPECT_TRUE(form.ComOkayWin->isVisible());
        EXPECT_FALSE(form.ComClear->isVisible());
        EXPECT_FALSE(form.Timer1->isActive());
        EXPECT_TRUE(form.HallShown);
        // The table drawn: the picture strip, and the print went down the page.
        EXPECT_EQ(form.ImageWin->Picture(), ResourcePicture(789));
        EXPECT_GT(form.ImageWin->CurrentY(), 0.0);
        QTest::mouseClick(form.ComOkayWin, Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(TurnFormOpen, 0);
    // This face enters no row for the winner, and the file is there at its full size afterwards.
    EXPECT_EQ(WinnerRows(), 0);
    EXPECT_EQ(HallBytes().size(), HallOfFameFileSize);
    // Only the opening sound 103 plays.
    EXPECT_EQ(Sound.Waves, std::vector<int>{103});
}

TEST_F(TurnFormTest, InternetWinPaintsTheWorldInTheWinnersColourAndClosesTheNotice) {
    InternetMode = 1;
    MusicEffectsOff = 0;
    Hold(1, 2, 3, 0, 2);
    Hold(2, 1, 3, 0, 1);
    // The test expects this window, known only by its object name, to stay up while the form is
    // open and to be hidden once the form closes.
    QWidget notice;
    notice.setObjectName("NoticeForm");
    notice.show();
    Show(GameWonFace, [&](TurnForm& form) {
        // Country 1 is painted 0, while country 2 and the last country take the winner's colour.
        EXPECT_EQ(View.PaintedColours[1], 0);
        EXPECT_EQ(View.PaintedColours[2], Players[2].Colour);
        EXPECT_EQ(View.PaintedColours[MaxCountries], Players[2].Colour);
        EXPECT_TRUE(View.LabelStatusTopVisible);
        EXPECT_GE(View.MapRefreshes, 1);
        // Clicks Okay if the scene has already ended and the picture otherwise, to reach the hall
        // of fame; the notice must still be up at that point.
        QTest::mouseClick(form.ComOkayWin->isVisible() ? static_cast<QWidget*>(form.ComOkayWin) : form.ImageWin,
                          Qt::LeftButton);
        EXPECT_TRUE(notice.isVisible());
        QTest::mouseClick(form.ComOkayWin, Qt::LeftButton);
    });
    EXPECT_FALSE(notice.isVisible());
    // With music effects on, tune 108 plays once in internet mode.
    EXPECT_EQ(Sound.Tunes, std::vector<int>{108});
    InternetMode = 0;
}

TEST_F(TurnFormTest, ClearStartsTheHallOfFameAnewWithTheWinnerOnly) {
    // A hall where the winner already stood, from an earlier game.
    HallOfFameTable earlier = NewHallOfFameTable();
    // Each row's casualties equal its row number, so the rows have distinct counts.
    for (int row = 1; row <= HallOfFameRows; ++row) earlier[row].Casualties = row;
    // General 2 is put in row 1 before the game ends, so the won face's own entry makes two rows.
    EnterHallOfFame(earlier, 1, Players[2]);
    std::string fault;
    ASSERT_TRUE(WriteFileReplacing(HallOfFameFilePath(), PackHallOfFame(earlier), fault)) << fault;

    std::string afterFirst;
    Show(GameWonFace, [&](TurnForm& form) {
        QTest::mouseClick(form.ImageWin, Qt::LeftButton);
        EXPECT_EQ(WinnerRows(), 2);
        QTest::mouseClick(form.ComClear, Qt::LeftButton);
        // Clear leaves a fresh table that holds only the winner.
        EXPECT_EQ(WinnerRows(), 1);
        afterFirst = HallBytes();
        // A second Clear neither closes the form nor changes the file.
        QTest::mouseClick(form.ComClear, Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        QTest::mouseClick(form.ComOkayWin, Qt::LeftButton);
    });
    EXPECT_EQ(HallBytes(), afterFirst);
    HallOfFameTable expected = NewHallOfFameTable();
    EnterHallOfFame(expected, 1, Players[2]);
    const std::vector<std::uint8_t> bytes = PackHallOfFame(expected);
    // The file after Clear is byte for byte a new table with the winner in row 1.
    EXPECT_EQ(afterFirst, std::string(bytes.begin(), bytes.end()));
    // Clearing shows no message box.
    EXPECT_TRUE(Boxes.Messages.empty());
}

TEST_F(TurnFormTest, ADamagedHallOfFameIsReportedAndLeftAlone) {
    // 100 bytes of 'x' cannot be read as a hall of fame file.
    const std::string damaged(100, 'x');
    {
        std::ofstream file(HallOfFameFilePath(), std::ios::binary);
        file << damaged;
    }
    Show(HallOfFameFace, [&](TurnForm& form) { QTest::mouseClick(form.ComOkayWin, Qt::LeftButton); });
    EXPECT_TRUE(Boxes.Messages.empty());
    // The damage is reported through exactly one query box, and the file is left byte for byte as
    // it was.
    ASSERT_EQ(Boxes.Queries.size(), 1u);
    EXPECT_TRUE(Boxes.Queries[0].Message.starts_with("The hall of fame emperors.hof cannot be used: "))
        << Boxes.Queries[0].Message;
    EXPECT_EQ(HallBytes(), damaged);
}

TEST_F(TurnFormTest, AWordAfterARunOfBlanksStandsAtItsColumnAsTheHeadingMeansIt) {
    // "A", five blanks, "Bb": in one character a column, Bb stands at column 7.
    TurnForm form;
    form.ImageWin->resize(400, 40);
    // An empty picture on black, with the print position at the top left, so only the white text
    // is lit.
    form.ImageWin->SetPicture(QImage());
    form.ImageWin->SetBackColor(Qt::black);
    form.ImageWin->SetCurrentX(0);
    form.ImageWin->SetCurrentY(0);
    form.SetWinTextColour(RgbColour(255, 255, 255));
    form.PrintWinLine({{1, "A     Bb"}});
    const QImage shown = form.ImageWin->Image();
    // The left edges of the two words: the first lit column after a gap.
    std::vector<int> starts;
    bool inWord = false;
    int lastLit = -100;
    // Scans the columns left to right; a lit column starts a word when the last lit column is more
    // than 3 pixels back, so gaps inside or between letters do not split a word.
    for (int x = 0; x < shown.width(); ++x) {
        bool lit = false;
        // Only the top 20 rows are searched, where the one printed line falls.
        for (int y = 0; y < 20 && !lit; ++y) lit = qGray(shown.pixel(x, y)) > 128;
        if (lit && (!inWord || x - lastLit > 3)) starts.push_back(x);
        if (lit) lastLit = x;
        inWord = lit || (inWord && x - lastLit <= 3);
    }
    ASSERT_EQ(starts.size(), 2u);
    const double column = QFontMetricsF(form.ImageWin->PrintFont()).averageCharWidth();
    // "Bb" starts six column widths in (A plus five blanks), within 2 pixels, taking the font's
    // average character width as one column.
    EXPECT_NEAR(starts[1], 6 * column, 2.0);
}
