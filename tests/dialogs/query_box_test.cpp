#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <functional>

#include "dialogs/notice_form.h"
#include "dialogs/qt_modal_driver.h"
#include "dialogs/zarvan_query.h"
#include "modal_box_fixture.h"
#include "platform/form_dressing.h"
#include "platform/push_button.h"
#include "platform/resource_store.h"
#include "platform/twips.h"
#include "rules/modal_driver.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "support/window_layout_check.h"

namespace {
// Expected positions are written in twips and rounded to pixels by this one function.
int Px(int twips) { return TwipsToPixelsRounded(twips); }

void ForceCloseQuery(QWidget& window) {
    // The box refuses a close while this is 0, so it is set to -1 first to let the close go
    // through.
    QueryCloseAllowed = -1;
    window.close();
}

struct QueryBoxTest : ::testing::Test {
    void SetUp() override {
        InstallModalDriver(&Driver);
        InstallSoundPlayer(&Sound);
        SoundOff = 0;
        // 7 is neither answer, so a test can tell whether a box set QueryAnswer at all.
        QueryAnswer = 7;
        QueryLeftSaved = 0;
    }
    void TearDown() override {
        InstallModalDriver(nullptr);
        InstallSoundPlayer(nullptr);
        // Map is a fixture member, so it is unregistered here before it is destroyed.
        RegisterWorldMapWindow(nullptr, nullptr);
        SoundOff = 0;
    }

    // Asks through the calling protocol; `act` runs on the shown box.
    std::int16_t Ask(const std::string& message, const std::string& yes, const std::string& no,
                     std::function<void(Zarvan_Query&)> act, bool aside = false) {
        WhileModal actor(
            "Zarvan_Query",
            [act](QWidget& window) {
                auto& box = static_cast<Zarvan_Query&>(window);
                // Waiting until the box is active makes sure the keys and clicks that follow reach
                // it.
                EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
                act(box);
            },
            ForceCloseQuery);
        // `aside` goes straight to AskQuery; the continent notice test passes true.
        return AskQuery(message, yes, no, aside);
    }

    // A stand-in world map window: its position decides the skin.
    void ShowWorldMap(QPoint at) {
        Map.setObjectName("ContMap");
        Map.resize(400, 300);
        // The picture's rectangle (10, 20, 360, 240) is what the skinned box is centred over in
        // the skin test.
        MapPicture = new QWidget(&Map);
        MapPicture->setGeometry(10, 20, 360, 240);
        Map.move(at);
        Map.show();
        RegisterWorldMapWindow(&Map, MapPicture);
    }

    QtModalDriver Driver;
    RecordingSoundPlayer Sound;
    QWidget Map;
    QWidget* MapPicture = nullptr;
};
}  // namespace

TEST_F(QueryBoxTest, TwoButtonQuestionAnswersByItsButtons) {
    struct Case {
        bool First;
        std::int16_t Answer;
    };
    // The first button answers -1 and the second 0, both as the return value and in QueryAnswer.
    for (const Case c : {Case{true, -1}, Case{false, 0}}) {
        QString shownMessage;
        const std::int16_t answer = Ask("Abandon Current Game?", "Yes", "Cancel", [&](Zarvan_Query& box) {
            shownMessage = box.Label1->text();
            // QueryCloseAllowed reads 0 while the box stands and -1 once it has answered.
            EXPECT_EQ(QueryCloseAllowed, 0);
            EXPECT_EQ(box.Label1->textFormat(), Qt::PlainText);
            EXPECT_EQ(box.Com_True->Caption(), "Yes");
            EXPECT_EQ(box.Com_False->Caption(), "Cancel");
            EXPECT_TRUE(box.Com_False->isVisible());
            // A question's buttons stand at 480 and 1920 twips across, 4020 down, each 1350 by 495
            // twips.
            EXPECT_EQ(box.Com_True->geometry(), QRect(Px(480), Px(4020), Px(1350), Px(495)));
            EXPECT_EQ(box.Com_False->geometry(), QRect(Px(1920), Px(4020), Px(1350), Px(495)));
            // Nothing of the skin covers the buttons.
            EXPECT_EQ(box.childAt(box.Com_True->geometry().center()), box.Com_True);
            EXPECT_EQ(box.childAt(box.Com_False->geometry().center()), box.Com_False);
            QTest::mouseClick(c.First ? box.Com_True : box.Com_False, Qt::LeftButton);
        });
        EXPECT_EQ(answer, c.Answer);
        EXPECT_EQ(QueryAnswer, c.Answer);
        EXPECT_EQ(QueryCloseAllowed, -1);
        EXPECT_EQ(shownMessage, "Abandon Current Game?");
    }
    // Every box is gone once it has answered.
    for (QWidget* widget : QApplication::topLevelWidgets()) EXPECT_NE(widget->objectName(), "Zarvan_Query");
}

TEST_F(QueryBoxTest, OneButtonNoticeStandsNearTheMiddleAndTheNextQuestionStartsAfresh) {
    // An empty second caption hides that button and moves the first to 1180 twips. CRLF in the
    // message is shown as a single line break.
    const std::int16_t notice = Ask("Thanks For Playing\r\nZarvania!", "Okay", "", [](Zarvan_Query& box) {
        EXPECT_EQ(box.Com_True->x(), Px(1180));
        EXPECT_EQ(box.Com_True->Caption(), "Okay");
        EXPECT_FALSE(box.Com_False->isVisible());
        EXPECT_EQ(box.Label1->text(), "Thanks For Playing\nZarvania!");
        QTest::mouseClick(box.Com_True, Qt::LeftButton);
    });
    EXPECT_EQ(notice, -1);
    EXPECT_EQ(QueryAnswer, -1);

    // The next question puts the first button back at 480 twips, so the notice's layout does not
    // carry over.
    Ask("\r\n\r\nExit the game?", "Yes", "Cancel", [](Zarvan_Query& box) {
        EXPECT_EQ(box.Com_True->x(), Px(480));
        EXPECT_TRUE(box.Com_False->isVisible());
        QTest::mouseClick(box.Com_False, Qt::LeftButton);
    });
    EXPECT_EQ(QueryAnswer, 0);
}

TEST_F(QueryBoxTest, CloseFromOutsideIsRefusedUntilAButtonAnswers) {
    const std::int16_t answer = Ask("Exit the game?", "Yes", "Cancel", [](Zarvan_Query& box) {
        // Reset inside the box, so any answer set by the refused close or the key would show.
        QueryAnswer = 7;  // no answer sets it while the box stands
        EXPECT_FALSE(box.close());
        // Escape with a modifier is no Escape.
        QTest::keyClick(&box, Qt::Key_Escape, Qt::ShiftModifier);
        QApplication::processEvents();
        EXPECT_TRUE(box.isVisible());
        EXPECT_EQ(QueryAnswer, 7);
        QTest::mouseClick(box.Com_False, Qt::LeftButton);
    });
    EXPECT_EQ(answer, 0);
}

// Escape answers as a desktop box's Cancel: the second button of a question,
// whichever has the focus, or the one button of a notice; Enter presses the
// button that has the focus.
TEST_F(QueryBoxTest, EscapeAnswersTheSecondButtonOrTheOnlyOneAndEnterTheFocusedOne) {
    struct Case {
        const char* What;
        std::string FalseCaption;
        bool FocusSecond;
        Qt::Key Key;
        std::int16_t Answer;
    };
    // Escape gives 0 whenever there is a second button and -1 on a notice; Enter gives the answer
    // of the focused button.
    const Case cases[] = {
        {"Escape, the first button focused", "Cancel", false, Qt::Key_Escape, 0},
        {"Escape, the second button focused", "Cancel", true, Qt::Key_Escape, 0},
        {"Escape on a notice", "", false, Qt::Key_Escape, -1},
        {"Enter, the first button focused", "Cancel", false, Qt::Key_Return, -1},
        {"Enter, the second button focused", "Cancel", true, Qt::Key_Return, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        QueryAnswer = 7;
        const std::int16_t answer = Ask("Abandon Current Game?", "Yes", c.FalseCaption, [&](Zarvan_Query& box) {
            if (c.FocusSecond) box.Com_False->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE((c.FocusSecond ? box.Com_False : box.Com_True)->hasFocus());
            // The key goes where a player's goes: to the box's window.
            QTest::keyClick(box.windowHandle(), c.Key);
            EXPECT_FALSE(box.isVisible()) << "the key answered nothing";
            // Without this a box the key failed to answer would never close, and AskQuery would
            // not return.
            if (box.isVisible()) ForceCloseQuery(box);
        });
        EXPECT_EQ(answer, c.Answer);
        EXPECT_EQ(QueryCloseAllowed, -1);
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) EXPECT_NE(widget->objectName(), "Zarvan_Query");
}

TEST_F(QueryBoxTest, ContinentNoticeStandsAsideAndTheNextUseIsBackInPlace) {
    int normalLeft = 0;
    Ask("Question", "Yes", "Cancel", [&](Zarvan_Query& box) {
        // Records where an ordinary question stands, to compare with the aside notice and with the
        // use after it.
        normalLeft = box.LeftTwips();
        QTest::mouseClick(box.Com_True, Qt::LeftButton);
    });
    Ask("You can't attack from there.", "Okay", "",
        [&](Zarvan_Query& box) {
            // While the aside notice stands, QueryLeftSaved holds the ordinary left position, and
            // the box sits 2000 twips further left.
            EXPECT_EQ(QueryLeftSaved, normalLeft);
            EXPECT_EQ(box.x(), Px(normalLeft - 2000));
            EXPECT_EQ(box.Com_True->x(), Px(1180));
            QTest::mouseClick(box.Com_True, Qt::LeftButton);
        },
        true);
    // Cleared once the aside notice answers, so the next box goes back to the recorded left
    // position.
    EXPECT_EQ(QueryLeftSaved, 0);
    Ask("Again", "Okay", "", [&](Zarvan_Query& box) {
        EXPECT_EQ(box.LeftTwips(), normalLeft);
        QTest::mouseClick(box.Com_True, Qt::LeftButton);
    });
}

TEST_F(QueryBoxTest, OpeningSoundOnlyWithSoundOn) {
    for (const std::int16_t off : {0, 1}) {
        Sound.Waves.clear();
        SoundOff = off;
        Ask("Hey", "Okay", "", [](Zarvan_Query& box) { QTest::mouseClick(box.Com_True, Qt::LeftButton); });
        // A sound on opening is recorded only while sound is on, and then exactly one.
        EXPECT_EQ(Sound.Waves, off ? std::vector<int>{} : std::vector<int>{103}) << off;
    }
}

TEST_F(QueryBoxTest, SkinnedOverTheMapOnlyWithRoomBelowAndRight) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Room runs out when top + 1050 + 4770 twips reaches the screen's height,
    // or left + 2500 + 3795 twips its width.
    const int lastTop = static_cast<int>(std::ceil((PixelsToTwips(screen.height()) - 5820) / Tx)) - 1;
    const int lastLeft = static_cast<int>(std::ceil((PixelsToTwips(screen.width()) - 6295) / Tx)) - 1;
    struct Case {
        QPoint MapAt;
        bool Skinned;
    };
    // The last position that still has room is skinned; one pixel further down or further right is
    // not.
    const Case cases[] = {{{lastLeft, lastTop}, true},
                          {{lastLeft, lastTop + 1}, false},
                          {{lastLeft + 1, lastTop}, false}};
    for (const Case& c : cases) {
        ShowWorldMap(c.MapAt);
        ASSERT_EQ(Map.pos(), c.MapAt);
        Ask("Skin?", "Okay", "", [&](Zarvan_Query& box) {
            EXPECT_EQ(box.Skinned(), c.Skinned) << c.MapAt.x() << "," << c.MapAt.y();
            EXPECT_EQ(box.childAt(box.Com_True->geometry().center()), box.Com_True);
            if (c.Skinned) {
                EXPECT_EQ(box.Picture(), ResourcePicture(789));
                EXPECT_EQ(box.ImageBots->y() + box.ImageBots->height(), box.height());
                // Centred over the map picture inside the map's frame and moved 3 pixels right,
                // with both coordinates rounded to even.
                EXPECT_EQ(box.x(), RoundToEven(Map.frameGeometry().x() + 10 + (360 - box.width()) / 2.0 + 3));
                EXPECT_EQ(box.y(), RoundToEven(Map.frameGeometry().y() + 20 + (240 - box.height()) / 2.0));
            } else {
                EXPECT_TRUE(box.Picture().isNull());
                // Without room, the box stands at a fixed 4455 by 2895 twips with no picture.
                EXPECT_EQ(box.pos(), QPoint(Px(4455), Px(2895)));
            }
            // The logo is centred either way.
            EXPECT_EQ(box.Picture1->x(), Px((3795 - 2370) / 2));
            EXPECT_EQ(box.Picture1->pixmap().size(), QSize(158, 120));
            QTest::mouseClick(box.Com_True, Qt::LeftButton);
        });
        // Hidden between cases; ShowWorldMap moves and shows the map again.
        Map.hide();
    }
}

TEST_F(QueryBoxTest, QuestionWhileMinimisedRestoresTheGameFirst) {
    QWidget shadow;
    shadow.setObjectName("ContMapShadow");
    // A minimised window with this object name must be restored by the time the question is up.
    shadow.showMinimized();
    ASSERT_TRUE(shadow.isMinimized());
    Ask("Exit the game?", "Yes", "Cancel", [&](Zarvan_Query& box) {
        EXPECT_FALSE(shadow.isMinimized());
        QTest::mouseClick(box.Com_True, Qt::LeftButton);
    });
    EXPECT_EQ(QueryAnswer, -1);
}

TEST_F(QueryBoxTest, TitleStripDragsTheBox) {
    Ask("Drag me", "Okay", "", [](Zarvan_Query& box) {
        const QPoint before = box.pos();
        // The press at (5, 5) and the move to (25, 15), with the right button held, should move
        // the box by (20, 10).
        QTest::mousePress(box.Label2, Qt::RightButton, {}, QPoint(5, 5));
        // The move is sent by hand so that it carries the held right button in its button state.
        QMouseEvent move(QEvent::MouseMove, QPointF(25, 15), box.Label2->mapToGlobal(QPointF(25, 15)),
                         Qt::NoButton, Qt::RightButton, {});
        QApplication::sendEvent(box.Label2, &move);
        QTest::mouseRelease(box.Label2, Qt::RightButton, {}, QPoint(25, 15));
        EXPECT_EQ(box.pos(), before + QPoint(20, 10));
        QTest::mouseClick(box.Com_True, Qt::LeftButton);
    });
}

TEST_F(QueryBoxTest, MessageBoxShowsPlainText) {
    WhileModal actor(
        "QMessageBox",
        [](QWidget& window) {
            auto& box = static_cast<QMessageBox&>(window);
            EXPECT_EQ(box.textFormat(), Qt::PlainText);
            // The markup is shown as literal text, and CRLF becomes a single newline.
            EXPECT_EQ(box.text(), "<b>General</b>\nGone");
            EXPECT_EQ(box.windowTitle(), "Zarvania");
            QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
        },
        [](QWidget& window) { static_cast<QMessageBox&>(window).done(0); });
    ShowMessageBox("<b>General</b>\r\nGone");
}

// Every kind of box shows the whole of a message that names a path of 200
// characters, most of them one folder's name, wider than any box: the
// question box, the plain message and question boxes, and the notice. Each
// is read as a player sees it, its labels against their sizes, the box on
// the screen.
TEST_F(QueryBoxTest, EveryKindOfBoxShowsAMessageWithALongPathWhole) {
    const std::string start = "/home/wilhelmina/";
    // The start plus 171 'w' characters plus the 12-character "/profile.key" gives exactly 200
    // characters.
    const std::string path = start + std::string(200 - start.size() - 12, 'w') + "/profile.key";
    ASSERT_EQ(path.size(), 200u);
    const std::string message = "The key that protects the password cannot be kept in " + path +
                                " (Permission denied). The settings hold until the program closes.";
    QStringList faults;
    bool onScreen = false;
    const auto look = [&](QWidget& box) {
        // Records layout faults of the box's labels against their sizes, and whether the whole
        // frame lies within the screen's available area.
        WindowLayoutCheck layout;
        layout.Check(box, "long path");
        faults = layout.Faults;
        onScreen = box.screen()->availableGeometry().contains(box.frameGeometry());
    };
    struct Case {
        const char* Kind;
        std::function<void()> Show;
    };
    const Case cases[] = {
        {"Zarvan_Query", [&] { AskQuery(message, "Okay"); }},
        {"QMessageBox", [&] { ShowMessageBox(message); }},
        {"QMessageBox", [&] { AskOkCancel(message, "Zarvania"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        // A sentinel fault, so a box that never came up fails the check instead of passing with an
        // empty list.
        faults = {"never looked at"};
        onScreen = false;
        WhileModal actor(
            c.Kind,
            [&](QWidget& window) {
                look(window);
                // The question box answers only through its button; message boxes are ended with
                // done.
                if (auto* query = qobject_cast<Zarvan_Query*>(&window)) {
                    QTest::mouseClick(query->Com_True, Qt::LeftButton);
                } else {
                    static_cast<QMessageBox&>(window).done(QMessageBox::Ok);
                }
            },
            [](QWidget& window) { window.close(); });
        c.Show();
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
        EXPECT_TRUE(onScreen);
    }
    // The notice, which closes itself, looked at as it comes up.
    QPointer<NoticeForm> notice = ShowNotice(2, QString::fromStdString(message), 0);
    ASSERT_TRUE(notice);
    look(*notice);
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    EXPECT_TRUE(onScreen);
    notice->close();
}

TEST_F(QueryBoxTest, OkCancelBoxAnswersTrueOnlyForOkAndDefaultsToCancel) {
    for (const bool ok : {true, false}) {
        WhileModal actor(
            "QMessageBox",
            [ok](QWidget& window) {
                auto& box = static_cast<QMessageBox&>(window);
                EXPECT_EQ(box.textFormat(), Qt::PlainText);
                // Cancel is the default button, so Enter alone gives false. The title is the one
                // passed in.
                EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::Cancel));
                EXPECT_EQ(box.icon(), QMessageBox::Question);
                EXPECT_EQ(box.windowTitle(), "Host");
                QTest::mouseClick(box.button(ok ? QMessageBox::Ok : QMessageBox::Cancel), Qt::LeftButton);
            },
            [](QWidget& window) { static_cast<QMessageBox&>(window).done(0); });
        EXPECT_EQ(AskOkCancel("Drop the link?", "Host"), ok);
    }
}

// A notice that closes itself must not take a question raised over it along:
// the question stands over the window beneath and still waits for its answer,
// and a question taken away unanswered answers no, never the last answer.
TEST_F(QueryBoxTest, AQuestionRaisedOverAPassingNoticeOutlivesIt) {
    ShowWorldMap(QPoint(40, 40));
    for (const bool answered : {true, false}) {
        // Owned by the map, like the question raised over it.
        QPointer<NoticeForm> notice = new NoticeForm(&Map);
        notice->show();
        notice->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(notice));
        // Set to the first button's answer beforehand, so an unanswered box returning 0 proves the
        // old value was not reused.
        QueryAnswer = -1;
        const std::int16_t answer = Ask("Abandon Current Game?", "Yes", "Cancel", [&](Zarvan_Query& shown) {
            QPointer<Zarvan_Query> box = &shown;
            // The question is parented to the map, not to the notice, so closing the notice leaves
            // it standing.
            EXPECT_EQ(box->parentWidget(), &Map);
            if (!answered) {
                // Its owner closed under it.
                delete box.data();
                return;
            }
            notice->close();
            // The wait lets the closed notice be deleted, which the guarded pointer then shows.
            QTest::qWait(20);
            EXPECT_TRUE(notice.isNull());
            ASSERT_TRUE(box && box->isVisible());
            QTest::mouseClick(box->Com_True, Qt::LeftButton);
        });
        EXPECT_EQ(answer, answered ? -1 : 0);
        // Deletes the notice if it is still alive; when the pointer is already null this does
        // nothing.
        delete notice.data();
    }
}
