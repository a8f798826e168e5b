// The assembled program offscreen, played with real events and the real
// modal boxes: what a player reads and where his keys go.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "continentmap/continent_map_state.h"
#include "dialogs/modal_box_fixture.h"
#include "dialogs/new_game_form.h"
#include "dialogs/save_form.h"
#include "dialogs/turn_form.h"
#include "dialogs/zarvan_query.h"
#include "platform/push_button.h"
#include "platform/resource_store.h"
#include "rules/game_state.h"
#include "rules/modal_driver.h"
#include "rules/world_tables.h"
#include "worldmap/command_bar.h"
#include "worldmap/program_on_screen.h"

namespace {

// Answers the real modal windows as they come up, for as long as it lives:
// every few milliseconds it looks for a shown window, checks it takes
// input, notes what it says and presses the button a player would.
class BoxAnswerer {
public:
    // `answer` handles a shown, enabled top-level window and returns true
    // when it acted on it.
    explicit BoxAnswerer(std::function<bool(QWidget&)> answer) : Answer(std::move(answer)) {
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (!window->isVisible() || !window->isEnabled() || Busy) continue;
                Busy = true;
                const bool acted = Answer(*window);
                Busy = false;
                if (acted) return;
            }
        });
        Timer.start(5);
    }

private:
    std::function<bool(QWidget&)> Answer;
    QTimer Timer;
    bool Busy = false;
};

class ProgramScreen : public ProgramOnScreen {
protected:
    // A new local game from the New Game dialog: `prepare` acts on the
    // dialog before Start Game.
    void StartLocalGame(const std::function<void(NewGameForm&)>& prepare) {
        const WhileModal newGame(
            "NewGameForm",
            [&](QWidget& window) {
                auto& form = static_cast<NewGameForm&>(window);
                prepare(form);
                Click(form.ComOkay);
            },
            [](QWidget& window) { window.close(); });
        Click(Window->ComNewLocalGame);
    }

    // The continent the army pointer leads to, opened as a player would.
    CountMap* OpenPointedContinent() {
        if (!Window->LabelPoint->isVisibleTo(Window)) return nullptr;
        Click(Window->LabelPoint);
        CountMap* map = LoadedCountMap();
        if (map && map->isVisible()) {
            map->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(map));
        }
        return map;
    }

    static int OwnCountryOn(int general) {
        for (int c = ShownContinentFirst; c < ShownContinentFirst + ShownContinentCountries; ++c)
            if (Countries[c].Owner == general) return c;
        return 0;
    }
};

// Keeps a window from ever being activated, as a desktop that prevents
// focus stealing does.
class NoActivation : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::WindowActivate; }
};

TEST_F(ProgramScreen, TheWorldMapShowsItsFirstStateWhenShownWithoutBeingActivated) {
    NoActivation never;
    Window->installEventFilter(&never);
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    QCoreApplication::processEvents();
    EXPECT_EQ(MapActivated, 0);
    EXPECT_EQ(Window->LabelStatusBottom->text(), "To Start A New Game, Click The NEW GAME Button.");
    EXPECT_TRUE(Window->ComNewLocalGame->isVisible());
    EXPECT_TRUE(Window->ComNewLocalGame->isEnabled());
    EXPECT_FALSE(Window->ComPass->isEnabled());
    EXPECT_FALSE(Window->ComWeb->isVisible());  // "WWW"
    EXPECT_FALSE(Window->ComHotLine->isVisible());  // "- Hot Line -"
    EXPECT_TRUE(Window->ComHelp->isVisible());
    Window->removeEventFilter(&never);
}

TEST_F(ProgramScreen, ATypedCharacterOrEnterOnANeighbourRowPicksItAndAltAReachesAssign) {
    Program->Show();
    StartLocalGame([](NewGameForm& form) { Click(form.OptionAllConquered); });
    ASSERT_EQ(CurrentPlayer, 1);
    Click(Window->ComLocalTurn);
    ASSERT_GT(NewArmies, 0);
    CountMap* map = OpenPointedContinent();
    ASSERT_NE(map, nullptr);
    const int home = OwnCountryOn(1);
    ASSERT_GT(home, 0);
    QLabel* homeButton = map->CountryButton(home - ShownContinentFirst + 1);

    struct KeyCase {
        Qt::Key Key;
        Qt::KeyboardModifiers Held;
        bool Picks;
    };
    const std::vector<KeyCase> cases{
        // Modifiers alone, moving and editing keys, Esc: nothing.
        {Qt::Key_Shift, {}, false}, {Qt::Key_Control, {}, false}, {Qt::Key_Alt, {}, false},
        {Qt::Key_Meta, {}, false}, {Qt::Key_CapsLock, {}, false}, {Qt::Key_Down, {}, false},
        {Qt::Key_Up, {}, false}, {Qt::Key_Right, {}, false}, {Qt::Key_Home, {}, false},
        {Qt::Key_PageDown, {}, false}, {Qt::Key_Escape, {}, false}, {Qt::Key_Backspace, {}, false},
        {Qt::Key_Delete, {}, false},
        // Chords with Ctrl or Meta type nothing either.
        {Qt::Key_C, Qt::ControlModifier, false}, {Qt::Key_X, Qt::ControlModifier, false},
        {Qt::Key_Z, Qt::ControlModifier, false}, {Qt::Key_C, Qt::MetaModifier, false},
        {Qt::Key_X, Qt::MetaModifier, false}, {Qt::Key_Return, Qt::ControlModifier, false},
        // Enter, on either key, and a typed character pick the row.
        {Qt::Key_Return, {}, true}, {Qt::Key_Enter, Qt::KeypadModifier, true}, {Qt::Key_X, {}, true},
        {Qt::Key_5, {}, true}, {Qt::Key_X, Qt::ShiftModifier, true}};
    for (const KeyCase& key : cases) {
        SCOPED_TRACE(QKeySequence(static_cast<int>(key.Key) | static_cast<int>(key.Held)).toString().toStdString());
        Click(homeButton);
        PictureBox* row = map->Box_Attackables(0);
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(row->hasFocus());
        ASSERT_FALSE(map->Com_Assign->isHidden());
        Tatee = 0;
        QTest::keyClick(row, key.Key, key.Held);
        EXPECT_EQ(Tatee, key.Picks ? AttackableList[0] : 0);
        EXPECT_EQ(map->Com_Assign->isHidden(), key.Picks);
    }

    Click(homeButton);
    ASSERT_TRUE(map->Box_Attackables(0)->hasFocus());
    QTest::keyClick(map->Box_Attackables(0), Qt::Key_A, Qt::AltModifier);
    // The button answers its access key with its animated click, however
    // long a loaded machine takes for it; the case's time limit ends a wait
    // for a key that never reached it.
    while (MoveMode != 3) QTest::qWait(10);
    EXPECT_FALSE(map->CoM_Transfer_Done->isHidden());
    Click(map->CoM_Transfer_Done);
    Click(map->Com_To_World_Map);
}

// Asked whether to abandon the game he plays, a player who presses Escape
// keeps it, as with a desktop box's Cancel; Enter presses the focused button.
TEST_F(ProgramScreen, EscapeOnAbandonCurrentGameKeepsTheGame) {
    Program->Show();
    StartLocalGame([](NewGameForm&) {});
    ASSERT_NE(GameRunning, 0);
    Click(Window->ComLocalTurn);
    ASSERT_TRUE(Window->ComNewLocalGame->isVisible());
    ASSERT_TRUE(Window->ComNewLocalGame->isEnabled());
    QString asked;
    bool answered = false;
    const auto forceClose = [](QWidget& window) {
        QueryCloseAllowed = -1;
        window.close();
    };
    {
        const WhileModal box(
            "Zarvan_Query",
            [&](QWidget& window) {
                auto& query = static_cast<Zarvan_Query&>(window);
                ASSERT_TRUE(QTest::qWaitForWindowActive(&query));
                asked = query.Label1->text();
                EXPECT_TRUE(query.Com_True->hasFocus());
                QTest::keyClick(query.windowHandle(), Qt::Key_Escape);
                answered = !query.isVisible();
                if (!answered) forceClose(query);
            },
            forceClose);
        Click(Window->ComNewLocalGame);
    }
    EXPECT_EQ(asked, "Abandon Current Game?");
    EXPECT_TRUE(answered) << "Escape answered nothing";
    EXPECT_EQ(QueryAnswer, 0);
    EXPECT_NE(GameRunning, 0);
}

TEST_F(ProgramScreen, TheNameBoxStopsWhereAGeneralsNameEnds) {
    Program->Show();
    StartLocalGame([](NewGameForm& form) {
        Click(form.LabelIndName[0]);
        QTest::keyClick(form.TextPlayerName, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(form.TextPlayerName, "Generalissimo Maximilian");
        EXPECT_EQ(form.TextPlayerName->text(), "Generalissimo Maxi");
        Click(form.ComNameOkay);
        EXPECT_EQ(form.LabelIndName[0]->text(), "Generalissimo Maxi");
    });
    ASSERT_EQ(GameRunning, -1);
    EXPECT_EQ(Players[1].Name.Trimmed(), "Generalissimo Maxi");
}

TEST_F(ProgramScreen, TheContinentWindowWearsItsSkinCentredOnTheScreen) {
    Program->Show();
    StartLocalGame([](NewGameForm&) {});
    Click(Window->ComLocalTurn);
    CountMap* map = OpenPointedContinent();
    ASSERT_NE(map, nullptr);
    const QRect screen = map->screen()->geometry();
    EXPECT_NEAR(map->x() - screen.x(), (screen.width() - map->width()) / 2, 1);
    EXPECT_NEAR(map->y() - screen.y(), (screen.height() - map->height()) / 2, 1);
    const QImage shown = map->grab().toImage();
    // Background bitmap 105 at the top left corner, where nothing covers it.
    const QImage background = ResourcePicture(105);
    ASSERT_FALSE(background.isNull());
    for (const QPoint at : {QPoint(map->width() - 40, 20), QPoint(700, 2)})
        EXPECT_EQ(shown.pixel(at) & 0xFFFFFF, background.pixel(at) & 0xFFFFFF) << at.x() << "," << at.y();
    // The raised border: light at the top left, dark at the bottom right.
    EXPECT_EQ(QColor(shown.pixel(1, 300)), QColor(140, 189, 119));
    EXPECT_EQ(QColor(shown.pixel(map->width() - 1, 300)), QColor(0, 19, 0));
    EXPECT_EQ(QColor(shown.pixel(300, map->height() - 1)), QColor(0, 19, 0));
    // The bottom strip: bitmap 106 stretched over the window's width.
    ASSERT_NE(map->PicBots, nullptr);
    EXPECT_TRUE(map->PicBots->isVisible());
    EXPECT_GE(map->PicBots->width(), map->width() - 4);
    const QImage strip = ResourcePicture(106).scaled(map->PicBots->size());
    const QPoint inStrip(map->PicBots->width() / 3, 5);
    const QPoint onWindow = map->PicBots->mapTo(map, inStrip);
    EXPECT_EQ(shown.pixel(onWindow) & 0xFFFFFF, strip.pixel(inStrip) & 0xFFFFFF);
    Click(map->Com_To_World_Map);
}

TEST_F(ProgramScreen, AGeneralsNameOutsideAsciiReadsTheSameInEveryWindow) {
    const QString jose = QString::fromUtf8("Jos\u00E9");
    // "Zoë€": the euro sign is beyond Latin-1 and becomes "?" at the box.
    const QString zoe = QString::fromUtf8("Zo\u00EB?");
    Program->Show();
    StartLocalGame([&](NewGameForm& form) {
        const auto name = [&](int k, const QString& typed) {
            Click(form.LabelIndName[k]);
            form.TextPlayerName->selectAll();
            QTest::keyClick(form.TextPlayerName, Qt::Key_Backspace);
            for (const QChar c : typed)
                QTest::sendKeyEvent(QTest::Click, form.TextPlayerName, Qt::Key_unknown, QString(c), Qt::NoModifier);
            Click(form.ComNameOkay);
        };
        name(0, jose);
        name(1, QString::fromUtf8("Zo\u00EB\u20AC"));
        if (form.LabelIndType[1]->text() != "Human") Click(form.LabelIndType[1]);
        if (form.CheckSurrenders->Value() == 0) Click(form.CheckSurrenders);
        EXPECT_EQ(form.LabelIndName[0]->text(), jose);
        EXPECT_EQ(form.LabelIndName[1]->text(), zoe);
    });
    ASSERT_EQ(GameRunning, -1);
    ASSERT_EQ(CurrentPlayer, 1);
    EXPECT_EQ(Players[1].Name.Trimmed(), "Jos\xE9");  // one byte a character in the tables
    EXPECT_EQ(Players[2].Name.Trimmed(), "Zo\xEB?");
    EXPECT_EQ(Window->LabelLocalTurnTop->text(), "Your turn, General " + jose + ".");
    Click(Window->ComLocalTurn);
    EXPECT_EQ(Window->LabelStatusBottom->text(), "General " + jose + "'s turn");
    Click(Window->ComPass);
    ASSERT_EQ(CurrentPlayer, 2);
    EXPECT_EQ(Window->LabelLocalTurnTop->text(), "Your turn, General " + zoe + ".");
    Click(Window->ComLocalTurn);

    // Zoë gives up to José: the chooser, the queries and the winner screen
    // all read his name as it was typed.
    QStringList chooser, queries, winner;
    const BoxAnswerer boxes([&](QWidget& window) {
        if (auto* form = qobject_cast<SaveForm*>(&window)) {
            for (const auto& option : form->OptionSaveGames)
                if (option && option->isVisible()) chooser << option->text();
            if (!form->OptionSaveGames[0]) return false;
            QTest::mouseClick(form->OptionSaveGames[0], Qt::LeftButton, {}, QPoint(8, 8));
            Click(form->SaveLoadOK);
            return true;
        }
        if (auto* box = qobject_cast<Zarvan_Query*>(&window)) {
            queries << box->Label1->text();
            Click(box->Com_True);
            return true;
        }
        if (auto* form = qobject_cast<TurnForm*>(&window)) {
            if (!form->HallShown) winner << form->LabelWin->text();
            Click(form->ComOkayWin);
            return true;
        }
        return false;
    });
    Click(Window->ComSurrender);
    for (int step = 0; step < 6 && GameRunning != 0; ++step) {
        if (Window->ComLocalTurn->isVisibleTo(Window)) {
            Click(Window->ComLocalTurn);
        } else if (Window->ComPass->isEnabled()) {
            Click(Window->ComPass);
        } else {
            QTest::qWait(20);
        }
    }
    EXPECT_EQ(GameRunning, 0);
    EXPECT_TRUE(chooser.contains(jose)) << chooser.join(", ").toStdString();
    EXPECT_TRUE(queries.contains("CONGRATULATIONS, Emperor " + jose + "!")) << queries.join(" | ").toStdString();
    EXPECT_TRUE(winner.contains("It's All Yours At Last, General " + jose + ".")) << winner.join(" | ").toStdString();
    // After the game the world map shows no general: no photo of his, and
    // no empty flag box under the blank one.
    EXPECT_FALSE(Window->PicFlag->isVisible());
}

}  // namespace
