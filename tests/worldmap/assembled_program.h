#pragma once
// The program as its main puts it together, offscreen, on a temporary
// program folder holding only the world data, driven by clicks and keys on
// the real widgets. Its waits run the window and socket events; its modal
// boxes are scripted or the real ones, answered as a player answers them.
// Header only.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/program_assembly.h"
#include "continentmap/count_map.h"
#include "event_pacer.h"
#include "program_state_reset.h"
#include "dialogs/initial_form.h"
#include "dialogs/modal_box_fixture.h"
#include "dialogs/new_game_form.h"
#include "dialogs/qt_modal_driver.h"
#include "dialogs/zarvan_query.h"
#include "platform/push_button.h"
#include "platform/qt_link_opener.h"
#include "platform/twips.h"
#include "rules/app_state.h"
#include "rules/fixture_world.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/pacer.h"
#include "rules/random.h"
#include "rules/shell_open.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/window_state.h"
#include "rules/world_tables.h"
#include "worldmap/cont_map.h"

// The event-running instant clock that also presses a key on the splash
// until the start-up is over.
class ProgramPacer : public EventPacer {
public:
    void Slice(double seconds, bool deliverEvents) override {
        EventPacer::Slice(seconds, deliverEvents);
        if (StartedUp) return;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* splash = qobject_cast<InitialForm*>(widget);
                splash && splash->isVisible() && splash->Timer1->isActive() && !splash->Ended())
                QTest::keyClick(splash, Qt::Key_Space);
    }
    bool StartedUp = false;
};

// Clicks a control through the window system: the event goes to the window
// at the control's centre and reaches the control only as the program's own
// routing lets it (a disabled or modal-blocked window takes nothing).
inline void ClickThroughWindow(QWidget* control, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* window = control->window();
    QTest::mouseClick(window->windowHandle(), button, {}, control->mapTo(window, control->rect().center()));
}

// Picks `item` from the pop-up menu that the next menu button opens, by a
// click on it, once the menu is up.
class MenuPick {
public:
    explicit MenuPick(QAction* item) : Item(item) {
        Poll.setInterval(5);
        QObject::connect(&Poll, &QTimer::timeout, [this] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            Poll.stop();
            Picked = true;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(Item).center());
        });
        Poll.start();
    }
    ~MenuPick() { EXPECT_TRUE(Picked) << Item->objectName().toStdString() << " was never picked"; }

private:
    QAction* Item;
    QTimer Poll;
    bool Picked = false;
};

// Answers the real modal boxes (the query box and the plain message boxes)
// as a player does. A timer finds the box that is up, notes it, checks that
// it takes input and answers it with the next answer: a click on its first
// button or the Enter key, both through the window system. A box that takes
// no input, or is still up after a few seconds, fails the test and is closed
// by force so the test never hangs.
class BoxAnswerer {
public:
    enum class Answer { ClickFirstButton, PressEnter, PressEscape };
    struct SeenBox {
        std::string Text;
        bool TookInput = false;
    };

    BoxAnswerer() {
        Poll.setInterval(5);
        QObject::connect(&Poll, &QTimer::timeout, [this] { Look(); });
        Poll.start();
    }
    ~BoxAnswerer() { Poll.stop(); }

    // Answers for the coming boxes, first first; a click once empty.
    std::deque<Answer> Answers;
    std::vector<SeenBox> Seen;
    // Looks at each box that takes input, as it came up, before it is answered.
    std::function<void(QWidget&)> Inspect;

private:
    static QWidget* BoxUp() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && (qobject_cast<Zarvan_Query*>(widget) || qobject_cast<QMessageBox*>(widget)))
                return widget;
        return nullptr;
    }

    static QWidget* FirstButton(QWidget& box) {
        if (auto* query = qobject_cast<Zarvan_Query*>(&box)) return query->Com_True;
        auto& message = static_cast<QMessageBox&>(box);
        return message.buttons().isEmpty() ? nullptr : message.buttons().front();
    }

    static std::string TextOf(QWidget& box) {
        if (auto* query = qobject_cast<Zarvan_Query*>(&box)) return query->Label1->text().toStdString();
        return static_cast<QMessageBox&>(box).text().toStdString();
    }

    static void ForceClose(QWidget& box) {
        if (auto* message = qobject_cast<QMessageBox*>(&box)) {
            message->reject();
            return;
        }
        QueryCloseAllowed = -1;
        box.close();
    }

    void Look() {
        QWidget* box = BoxUp();
        if (!box) {
            Current = nullptr;
            return;
        }
        if (box != Current) {
            Current = box;
            Since.start();
            QWidget* button = FirstButton(*box);
            const bool takesInput = box->isEnabled() && button && button->isEnabled() &&
                                    QApplication::activeModalWidget() == box;
            Seen.push_back({TextOf(*box), takesInput});
            if (!takesInput) {
                ADD_FAILURE() << "a box came up that takes no input: " << Seen.back().Text;
                ForceClose(*box);
                return;
            }
            if (Inspect) Inspect(*box);
            const Answer answer = Answers.empty() ? Answer::ClickFirstButton : Answers.front();
            if (!Answers.empty()) Answers.pop_front();
            if (answer == Answer::PressEnter || answer == Answer::PressEscape) {
                QTest::keyClick(box->windowHandle(), answer == Answer::PressEnter ? Qt::Key_Return : Qt::Key_Escape);
            } else {
                ClickThroughWindow(button);
            }
            return;
        }
        if (Since.elapsed() > 5000) {
            ADD_FAILURE() << "a box stayed up after its answer: " << TextOf(*box);
            ForceClose(*box);
        }
    }

    QTimer Poll;
    // The box answered last. A box deleted before the timer saw it go is
    // forgotten with it: the next one, built at once, may take its address.
    QPointer<QWidget> Current;
    QElapsedTimer Since;
};

// The assembled program on the test's pacer and sound player, with scripted
// modal boxes or, given `realBoxes`, the program's own.
class AssembledProgramTest : public ::testing::Test {
protected:
    explicit AssembledProgramTest(bool realBoxes = false) : RealBoxes(realBoxes) {}

    void SetUp() override {
        CopyGeneratedWorld(Folder.Path());
        SavedAppPath = AppPath;
        // The player profile and club settings of the test, not the user's.
        SavedConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", (Folder.Path() / "config").string().c_str());
        InstallPacer(&Pacer);
        InstallSoundPlayer(&Sound);
        InstallLinkOpener(&Browser);
        if (RealBoxes) {
            InstallModalDriver(&RealDriver);
        } else {
            InstallModalDriver(&Boxes);
        }
        ResetSharedProgramState();
        SeedRandomForTest(5);
        StartProgram();
    }

    // The program assembled on the test's folder and shown, its start-up
    // over.
    void StartProgram() {
        Pacer.StartedUp = false;
        Program = std::make_unique<ProgramAssembly>(Folder.Path().string() + "/");
        ASSERT_TRUE(Program->World.Ok) << Program->World.Message;
        Window = &Program->Window;
        Pacer.StartedUp = true;
        Program->Show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Window));
        // The sound stays off whatever the start-up read.
        SoundOff = MusicEffectsOff = MusicScoreOff = 1;
    }

    void TearDown() override {
        Pacer.OnSlice = nullptr;
        Window = nullptr;
        Program.reset();
        // Whatever the program left for deletion goes before the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        InstallModalDriver(nullptr);
        InstallLinkOpener(nullptr);
        InstallSoundPlayer(nullptr);
        InstallPacer(nullptr);
        SeedRandomFromSystem();
        ResetSharedProgramState();
        BlitzOn = -1;
        MusicEffectsOff = SoundOff = VideoOption = MusicScoreOff = 0;
        qputenv("XDG_CONFIG_HOME", SavedConfigHome);
        AppPath = SavedAppPath;
    }

    // A local game started from the New Game button: general 1 is the
    // human, slots 3 to 8 are added as computer generals, every country is
    // dealt, and `choose` may set more in the dialog before Start Game.
    void StartLocalGame(const std::function<void(NewGameForm&)>& choose = {}) {
        const WhileModal newGame(
            "NewGameForm",
            [&choose](QWidget& window) {
                auto& form = static_cast<NewGameForm&>(window);
                for (int k = 2; k < SetupSlots; ++k) QTest::mouseClick(form.CheckPlayer[k], Qt::LeftButton);
                QTest::mouseClick(form.OptionAllConquered, Qt::LeftButton);
                if (choose) choose(form);
                QTest::mouseClick(form.ComOkay, Qt::LeftButton);
            },
            [](QWidget& window) { window.close(); });
        ClickThroughWindow(Window->ComNewLocalGame);
    }

    // The control panel's Exit, its question "Exit the game?" answered by
    // `answerer` (Yes, the first button, as every box it meets): how often
    // the program ended, how long after the question on its clock, and its
    // log then.
    struct ExitSeen {
        int Ended = 0;
        double Seconds = -1;
        std::string Log;
    };
    ExitSeen ExitFromThePanel(BoxAnswerer& answerer) {
        ExitSeen seen;
        Window->EndProgram = [&](int) {
            ++seen.Ended;
            seen.Seconds = Pacer.Clock;
        };
        const double askedAt = Pacer.Clock;
        ClickThroughWindow(Window->ComControlExit);
        if (seen.Ended != 0) seen.Seconds -= askedAt;
        EXPECT_EQ(answerer.Seen.size(), 1u);
        if (!answerer.Seen.empty()) {
            EXPECT_TRUE(answerer.Seen[0].Text.ends_with("Exit the game?")) << answerer.Seen[0].Text;
        }
        seen.Log = Window->TextWindow->toPlainText().toStdString();
        return seen;
    }

    // Waits up to `ms` for `done` while the program's clock moves on ten
    // times as fast as the real one, so what the program times on its own
    // clock without waiting for it (the pause after a leave, a prompt left
    // unanswered) comes. True once `done` holds.
    bool WaitPassingTime(const std::function<bool()>& done, int ms) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > ms) return false;
            QTest::qWait(5);
            Pacer.Clock += 0.05;
        }
        return true;
    }

    // The world map window's point of country c's label point.
    QPoint LabelPointOf(int c) const {
        const QPoint inMap(TwipsToPixelsRounded(CountryInfos[c].WorldSeeds.X[1]),
                           TwipsToPixelsRounded(CountryInfos[c].WorldSeeds.Y[1]));
        return Window->Picture1->mapTo(Window, inMap);
    }

    TemporaryProgramFolder Folder;
    std::string SavedAppPath;
    QByteArray SavedConfigHome;
    ProgramPacer Pacer;
    RecordingSoundPlayer Sound;
    // The desktop's link opener, with a browser that only notes its pages.
    std::vector<QUrl> PagesOpened;
    QtLinkOpener Browser{[this](const QUrl& url) {
        PagesOpened.push_back(url);
        return true;
    }};
    ScriptedModalDriver Boxes;
    QtModalDriver RealDriver;
    std::unique_ptr<ProgramAssembly> Program;
    ContMap* Window = nullptr;

private:
    bool RealBoxes = false;
};
