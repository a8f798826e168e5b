/*
 * Tests the club status window in each of its faces: the welcome, the observer welcome, the
 * general chooser and the two disconnect faces. The face is chosen through StatusFormMode before
 * the window is built. The fixture fills the shared game globals (players, countries, the user's
 * name and e-mail, InternetMode) and installs a recording log. Each test opens the window
 * modeless, modal or through Watch, then reads back labels, pictures and button states, along with
 * globals such as ChosenGeneral, GoToHQ, StatusFormOpen and ObserverMode. Windows are closed and
 * deferred deletes flushed between cases and at teardown, so a QPointer to the form shows when the
 * form is gone and no window carries over to the next case.
 */
#include "club/status_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "club_fixture.h"
#include "dialogs/dialog_chrome.h"
#include "platform/push_button.h"
#include "platform/resource_store.h"
#include "rules/status_log.h"

namespace {

// Asks whether the widget would appear once its window shows. This holds before exposure and is
// false for a widget inside a hidden frame.
bool Shown(const QWidget* widget) { return !widget->isHidden() && widget->isVisibleTo(widget->window()); }

void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

// Lets window events run on every slice, on a clock of its own.
class EventPacer : public Pacer {
public:
    double Now() override { return Clock; }
    // Time moves only by the slices asked for, so a watch meant to last twenty seconds ends at
    // once in real time. processEvents lets timers and clicks queued by a test run between slices.
    void Slice(double seconds, bool) override {
        QApplication::processEvents();
        Clock += seconds;
    }
    // Starts at zero for each pacer, so Now after a watch is the total time waited.
    double Clock = 0.0;
};

class StatusWindow : public ClubFixture {
protected:
    void SetUp() override {
        ClubFixture::SetUp();
        // The recording log catches the lines the form writes, such as a failed post.
        InstallStatusLog(&Log);
        InternetMode = 1;
        // The padding must be trimmed in every greeting, as in "General Sam" and "Welcome, Sam".
        UserName = "  Sam  ";
        UserEmail = " sam@example.org";
        // Every country starts unowned with no armies, so the strongest country in the welcome
        // comes only from what a case holds.
        for (int c = 1; c <= MaxCountries; ++c) {
            Countries[c].Owner = 0;
            Countries[c].Armies = 0;
        }
        // General 1 is the host's; 2..8 are free computer generals unless a case says otherwise.
        for (int s = 1; s <= MaxGenerals; ++s) Enter(s, s == 1 ? PlayerKindHuman : PlayerKindComputer);
    }
    void TearDown() override {
        // Closing every top-level window and flushing deferred deletes also destroys forms opened
        // by Watch or ShowModal. The poster is cleared so that a lambda capturing a test's locals
        // is not left installed.
        for (QWidget* widget : QApplication::topLevelWidgets()) widget->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        StatusForm::SetDescriptionPoster({});
        InstallStatusLog(nullptr);
        ClubFixture::TearDown();
    }

    // StatusFormMode picks the face before the window is built. Waiting for activation makes
    // clicks and focus checks act on a live window. Form is a QPointer, so it turns null once the
    // closed form is deleted.
    StatusForm& Open(std::int16_t face) {
        StatusFormMode = face;
        Form = StatusForm::ShowModeless();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Form));
        return *Form;
    }

    RecordingStatusLog Log;
    QPointer<StatusForm> Form;
};

std::string Text(const QLabel* label) { return label->text().toStdString(); }

}  // namespace

TEST_F(StatusWindow, WelcomeNamesTheStrongestCountryOfTheGeneralsOwnMovement) {
    struct Case {
        const char* Name;
        std::vector<std::pair<int, int>> Held;  // country, armies
        int Ideology;
        const char* Country;
        const char* Count;
    } cases[] = {
        {"a tie goes to the lower country", {{5, 7}, {12, 31}, {9, 31}, {200, 30}}, 3, "Country 9", " 31"},
        {"an ideology other than his number", {{40, 2}}, 6, "Country 40", " 2"},
        {"all armies 0", {{3, 0}, {4, 0}}, 3, "", " 0"},
        {"no country at all", {}, 3, "", " 0"},
    };
    // In case 1, general 3 holds countries 9 and 12 with 31 armies each, and the lower number, 9,
    // is named. In case 3, no army anywhere names no country and a count of 0. An ideology of 6
    // shows that the movement is looked up by the general's ideology, not by his number.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (int k = 1; k <= MaxCountries; ++k) Countries[k].Owner = 0;
        for (auto [country, armies] : c.Held) Hold(country, 3, armies, 0, 3);
        Hold(7, 4, 90, 0, 4);  // another general's stronger country counts for nothing
        Players[3].Ideology = static_cast<std::int16_t>(c.Ideology);
        ChosenGeneral = "3";
        Sound = RecordingSoundPlayer{};
        StatusForm& form = Open(WelcomeFace);
        // StatusFormOpen reads -1 while the window is shown and 0 once it closes.
        EXPECT_EQ(StatusFormOpen, -1);
        // The army count is formatted with a leading space, hence " 31" and not "31".
        EXPECT_EQ(Text(form.Label1), std::string("Welcome, General Sam. You are the revered leader of the World ") +
                                         IdeologyNames[c.Ideology] +
                                         " movement.\n\nYour forces are currently concentrated in " + c.Country +
                                         ", where" + c.Count + " armies await your every command!");
        // Plain text, so characters in a name are shown as written and not read as markup.
        EXPECT_EQ(form.Label1->textFormat(), Qt::PlainText);
        EXPECT_EQ(form.Picture2->Picture(), ResourcePicture(738 + Players[3].Photo - 1));
        EXPECT_EQ(form.Picture1[0]->Picture(), ResourcePicture(312 + Players[3].Flag - 1));
        EXPECT_FALSE(form.Label3->isVisible());
        EXPECT_TRUE(form.Label3->text().isEmpty());
        EXPECT_FALSE(form.ComAskPost->isVisible());
        EXPECT_FALSE(form.ComHQ->isVisible());
        EXPECT_TRUE(form.ComOkay->isVisible());
        EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(Sound.Waves, std::vector<int>{103});
        // Deletion is deferred, so events are flushed before checking that the QPointer went null.
        form.close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(StatusFormOpen, 0);
        EXPECT_FALSE(Form);
    }
}

TEST_F(StatusWindow, WelcomeOnTheGameHostOffersPostHeadquartersAndTheHostAddress) {
    IsHosting = -1;
    // Its own client logs on over loopback; the welcome tells the address
    // others reach.
    HostAddress = "127.0.0.1";
    HostReachableAddress = "192.168.4.20";
    ChosenGeneral = "1";
    Hold(8, 1, 14, 0, 1);
    // With SoundOff set, opening plays nothing.
    SoundOff = 1;
    StatusForm& form = Open(WelcomeFace);
    EXPECT_TRUE(Shown(form.ComAskPost));
    EXPECT_TRUE(Shown(form.ComHQ));
    EXPECT_TRUE(Shown(form.Label3));
    EXPECT_EQ(Text(form.Label3), "Your Host IP Is: 192.168.4.20");
    EXPECT_NE(Text(form.Label1).find("concentrated in Country 8, where 14 armies"), std::string::npos);
    EXPECT_TRUE(Sound.Waves.empty());
}

TEST_F(StatusWindow, WelcomeForAGeneralOrPictureOutsideTheTablesChangesNoTextOrPicture) {
    // General 9 is past the table, 0 is below it, and "" or "x" is not a number. Each leaves the
    // welcome text and photo empty, while Continue still shows.
    for (const char* chosen : {"9", "0", "", "x"}) {
        SCOPED_TRACE(chosen);
        ChosenGeneral = chosen;
        StatusForm& form = Open(WelcomeFace);
        EXPECT_TRUE(form.Label1->text().isEmpty());
        EXPECT_TRUE(form.Picture2->Picture().isNull());
        EXPECT_TRUE(Shown(form.ComOkay));
        form.close();
    }
    // A general with an ideology, photo and flag outside their tables keeps the design text and pictures.
    Players[3].Ideology = 0;
    Players[3].Photo = 25;
    Players[3].Flag = 214;
    ChosenGeneral = "3";
    StatusForm& form = Open(WelcomeFace);
    EXPECT_TRUE(form.Label1->text().isEmpty());
    EXPECT_TRUE(form.Picture2->Picture().isNull());
    EXPECT_TRUE(form.Picture1[0]->Picture().isNull());
}

TEST_F(StatusWindow, ObserverWelcomeIsCentredAndSetsObserverMode) {
    StatusForm& form = Open(ObserverWelcomeFace);
    EXPECT_EQ(Text(form.Label1),
              "Welcome, Sam. You are logged on as a Game Observer. You may watch game progress and chat with other "
              "users on the Hot Line.\n\n");
    // Showing this face is enough to set ObserverMode to -1.
    EXPECT_EQ(ObserverMode, -1);
    // Centred means the label's left edge equals half of the spare width.
    EXPECT_EQ(form.Label1->x(), (form.width() - form.Label1->width()) / 2);
    EXPECT_FALSE(Shown(form.Picture2));
    EXPECT_FALSE(Shown(form.Picture1[0]));
    EXPECT_FALSE(Shown(form.Label3));
    EXPECT_TRUE(Shown(form.ComOkay));
}

TEST_F(StatusWindow, ChooserOffersTheFreeGeneralsInTwoColumnsAndPreselectsTheFirst) {
    struct Case {
        const char* Name;
        std::vector<int> Out, Taken;
        int Preselected;  // 0: nothing
    } cases[] = {
        {"all free", {}, {}, 2},
        {"some out of play", {3, 6}, {2}, 4},
        {"all of 2..8 taken", {}, {2, 3, 4, 5, 6, 7, 8}, 0},
        {"only 5..8 in play", {2, 3, 4}, {}, 5},
    };
    // Out puts generals out of play and Taken gives them a human player. The preselected general
    // is the lowest one in play with a computer player. With none free, nothing is checked and
    // ChosenGeneral stays at 7.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Generals 2 to 8 are reset to free computers, since each case changes some of them.
        for (int s = 2; s <= MaxGenerals; ++s) Enter(s, PlayerKindComputer);
        for (int s : c.Out) Players[s].Status = PlayerOut;
        for (int s : c.Taken) Players[s].Kind = PlayerKindHuman;
        ChosenGeneral = "7";
        StatusForm& form = Open(GeneralChooserFace);

        EXPECT_EQ(Text(form.Label2), "Welcome, Sam. The following Generals are currently available for your "
                                     "conquering pleasure (please choose one!):");
        EXPECT_FALSE(Shown(form.Label1));
        EXPECT_FALSE(Shown(form.Picture2));
        ASSERT_EQ(form.Picture1.size(), 8);
        ASSERT_EQ(form.Option1.size(), 9);

        // General 1: shown, never offered, 60 twips under the greeting.
        const PictureBox& first = *form.Picture1[0];
        EXPECT_TRUE(Shown(form.Option1[0]));
        EXPECT_FALSE(form.Option1[0]->isEnabled());
        EXPECT_EQ(form.Option1[0]->text(), "General 1");
        EXPECT_EQ(first.y(), form.Label2->y() + form.Label2->height() + 4);
        EXPECT_EQ(form.Option1[0]->y(), first.y() + 3);
        EXPECT_EQ(first.Picture(), ResourcePicture(761 + Players[1].Photo));
        // The option's offset from its photo is taken from general 1 and must hold for every
        // general.
        const int offset = form.Option1[0]->x() - first.x();

        for (int k = 1; k <= 7; ++k) {
            SCOPED_TRACE(k);
            const int general = k + 1;
            const PictureBox& photo = *form.Picture1[k];
            const QRadioButton& option = *form.Option1[k];
            const bool inPlay = Players[general].Status == PlayerInPlay;
            // Kind is compared trimmed, so padding in the stored kind does not make a free general
            // look taken.
            const bool free = inPlay && Players[general].Kind.Trimmed() == PlayerKindComputer;
            EXPECT_EQ(option.text(), QString("General %1").arg(general));
            EXPECT_EQ(Shown(&photo), inPlay);
            EXPECT_EQ(Shown(&option), inPlay);
            EXPECT_EQ(option.isEnabled(), free);
            EXPECT_EQ(option.isChecked(), general == c.Preselected);
            EXPECT_EQ(photo.Picture(), ResourcePicture(761 + Players[general].Photo));
            // Places stay where they would be, whoever is out of play.
            const int row = (k < 4 ? k : k - 4);
            const int column = k < 4 ? 0 : 140;
            EXPECT_EQ(photo.x(), first.x() + column);
            EXPECT_EQ(photo.y(), first.y() + row * (first.height() + 3));
            EXPECT_EQ(option.x(), photo.x() + offset);
            EXPECT_EQ(option.y(), photo.y() + (k == 4 ? 3 : 6));
        }
        // The observer option is offered in every case but never preselected.
        EXPECT_TRUE(Shown(form.Option1[8]));
        EXPECT_TRUE(form.Option1[8]->isEnabled());
        EXPECT_FALSE(form.Option1[8]->isChecked());
        EXPECT_EQ(form.Option1[8]->text(), "Log On As Observer");
        EXPECT_EQ(ChosenGeneral, c.Preselected ? std::to_string(c.Preselected) : "7");
        form.close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(StatusWindow, ChooserContinueIsHalfAsTallWithItsBottomKeptAndNoPicture) {
    StatusFormMode = WelcomeFace;
    ChosenGeneral = "2";
    auto welcome = std::make_unique<StatusForm>();
    // The design geometry comes from a welcome window built without being shown. The chooser's
    // Continue must be half as tall, moved down by that half so its bottom edge stays, and drawn
    // without its picture. For example, a design height of 40 at y 100 gives height 20 at y 120.
    const QRect design = welcome->ComOkay->geometry();
    EXPECT_FALSE(welcome->ComOkay->Picture().isNull());
    welcome.reset();
    StatusForm& form = Open(GeneralChooserFace);
    EXPECT_TRUE(form.ComOkay->Picture().isNull());
    EXPECT_EQ(form.ComOkay->height(), design.height() / 2);
    EXPECT_EQ(form.ComOkay->y(), design.y() + design.height() / 2);
    EXPECT_EQ(form.ComOkay->x(), design.x());
}

TEST_F(StatusWindow, ChooserPhotosSelectOnlyFreeGeneralsAndTheObserverOptionAnswersNine) {
    Players[3].Kind = PlayerKindHuman;
    StatusForm& form = Open(GeneralChooserFace);
    ASSERT_EQ(ChosenGeneral, "2");
    Click(form.Picture1[2]);  // general 3: taken
    EXPECT_EQ(ChosenGeneral, "2");
    EXPECT_TRUE(form.Option1[1]->isChecked());
    Click(form.Picture1[0]);  // general 1: the host's
    EXPECT_EQ(ChosenGeneral, "2");
    Click(form.Picture1[5]);  // general 6
    // Clicking the photo of a free general selects it and checks its option, clearing the earlier
    // choice.
    EXPECT_EQ(ChosenGeneral, "6");
    EXPECT_TRUE(form.Option1[5]->isChecked());
    EXPECT_FALSE(form.Option1[1]->isChecked());
    QTest::mouseClick(form.Option1[8], Qt::LeftButton, {}, QPoint(8, form.Option1[8]->height() / 2));
    // The observer option answers "9", one past the last general, and unchecks the general chosen
    // before.
    EXPECT_EQ(ChosenGeneral, "9");
    EXPECT_FALSE(form.Option1[5]->isChecked());
    QTest::mouseClick(form.Option1[6], Qt::LeftButton, {}, QPoint(8, form.Option1[6]->height() / 2));
    EXPECT_EQ(ChosenGeneral, "7");
    Click(form.ComOkay);
    // Continue hides itself as the chooser's answer.
    EXPECT_FALSE(Shown(form.ComOkay));
    EXPECT_TRUE(form.isVisible());  // the caller closes it
}

TEST_F(StatusWindow, AnswersOfEachFaceToEachButton) {
    struct Case {
        const char* Name;
        std::int16_t Face;
        bool Hosting;
        const char* Button;  // nullptr: no click
        bool OkayHidden, PostHidden, CancelHidden, Closed, GoToHQ;
    } cases[] = {
        {"welcome, Continue", WelcomeFace, false, "ComOkay", true, false, false, false, false},
        {"host welcome, Continue", WelcomeFace, true, "ComOkay", true, false, false, true, false},
        {"host welcome, Headquarters", WelcomeFace, true, "ComHQ", false, false, false, true, true},
        {"host welcome, nothing", WelcomeFace, true, nullptr, false, false, false, false, false},
        {"chooser, Continue", GeneralChooserFace, false, "ComOkay", true, false, false, false, false},
        {"prompt, Use Computer", DisconnectPromptFace, true, "ComPost", false, true, false, false, false},
        {"prompt, Wait", DisconnectPromptFace, true, "ComCancel", false, false, true, false, false},
        {"prompt, nothing", DisconnectPromptFace, true, nullptr, false, false, false, false, false},
        {"notice, Okay", DisconnectNoticeFace, true, "ComPost", false, true, false, false, false},
        {"observer, Continue", ObserverWelcomeFace, false, "ComOkay", true, false, false, false, false},
    };
    // On the host's welcome, Continue and Headquarters both close the window, and Headquarters
    // also sets GoToHQ to -1. On the other faces, a click only hides the button clicked and leaves
    // the window for the caller.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        IsHosting = c.Hosting ? -1 : 0;
        GoToHQ = 0;
        ChosenGeneral = "2";
        StatusForm& form = Open(c.Face);
        if (c.Button) Click(form.findChild<PushButton*>(c.Button));
        // Lets queued close and delete events run before state is read.
        QApplication::processEvents();
        if (c.Closed) {
            EXPECT_EQ(StatusFormOpen, 0);
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(Form);
        } else {
            ASSERT_TRUE(Form);
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.ComOkay->isHidden(), c.OkayHidden);
            EXPECT_EQ(form.ComPost->isHidden(), c.PostHidden);
            // ComCancel is checked only on the prompt, where it is one of the two answers.
            if (c.Face == DisconnectPromptFace) {
                EXPECT_EQ(form.ComCancel->isHidden(), c.CancelHidden);
            }
            // Answered reports any click, so it is false in the rows where nothing was clicked.
            EXPECT_EQ(form.Answered(), c.Button != nullptr);
            form.close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_EQ(GoToHQ, c.GoToHQ ? -1 : 0);
    }
}

TEST_F(StatusWindow, DisconnectFacesShowTheMessageFrameWithTheirOwnButtons) {
    StatusForm& prompt = Open(DisconnectPromptFace);
    EXPECT_TRUE(Shown(prompt.FrameGame));
    EXPECT_EQ(prompt.FrameGame->title(), "A Player Has Been Disconnected");
    EXPECT_TRUE(Shown(prompt.LabelDisconnect));
    EXPECT_TRUE(Shown(prompt.ImageDisconnect));
    // FrameGame also holds the post-to-web fields, which must stay hidden on the disconnect faces.
    for (QWidget* hidden : {static_cast<QWidget*>(prompt.Label4), static_cast<QWidget*>(prompt.Label5),
                            static_cast<QWidget*>(prompt.Label6), static_cast<QWidget*>(prompt.TextDescript),
                            static_cast<QWidget*>(prompt.Picture2)})
        EXPECT_FALSE(Shown(hidden)) << hidden->objectName().toStdString();
    EXPECT_EQ(prompt.ComPost->Caption(), "&Use Computer");
    EXPECT_EQ(prompt.ComCancel->Caption(), "&Wait");
    EXPECT_TRUE(Shown(prompt.ComCancel));
    // The buttons under the frame cannot answer through it.
    EXPECT_FALSE(prompt.ComOkay->isEnabled());
    prompt.close();

    StatusForm& notice = Open(DisconnectNoticeFace);
    EXPECT_EQ(notice.ComPost->Caption(), "&Okay");
    EXPECT_FALSE(Shown(notice.ComCancel));
    // The notice's single button is centred.
    EXPECT_EQ(notice.ComPost->x(), (notice.width() - notice.ComPost->width()) / 2);
}

TEST_F(StatusWindow, WatchEndsWithTheAnswerOrAfterTwentySecondsAndClosesTheWindow) {
    // Nobody answers: the limit ends the watch, both buttons still shown.
    StatusFormAnswer answer = StatusForm::Watch(DisconnectPromptFace, "Bravo has been disconnected.");
    EXPECT_NEAR(Pacer.Now(), 20.0, 0.06);
    EXPECT_FALSE(answer.PostHidden);
    EXPECT_FALSE(answer.CancelHidden);
    EXPECT_FALSE(answer.Closed);
    EXPECT_EQ(StatusFormOpen, 0);
    EXPECT_EQ(TopLevelWindowNamed("StatusForm"), nullptr);

    // The chooser left alone sends the first free general.
    Players[2].Kind = PlayerKindHuman;
    answer = StatusForm::Watch(GeneralChooserFace);
    EXPECT_FALSE(answer.OkayHidden);
    EXPECT_EQ(ChosenGeneral, "3");

    // A click during the watch ends it at once; the message was written.
    EventPacer events;
    // The event pacer lets the zero-delay timer fire inside the watch, so clicking Wait ends it
    // within the first second of pacer time.
    InstallPacer(&events);
    QString shownMessage;
    QTimer::singleShot(0, [&shownMessage]() {
        auto* form = qobject_cast<StatusForm*>(TopLevelWindowNamed("StatusForm"));
        ASSERT_TRUE(form);
        shownMessage = form->LabelDisconnect->text();
        Click(form->ComCancel);
    });
    answer = StatusForm::Watch(DisconnectPromptFace, "Golf has been disconnected.");
    EXPECT_LT(events.Now(), 1.0);
    EXPECT_EQ(shownMessage, "Golf has been disconnected.");
    EXPECT_TRUE(answer.CancelHidden);
    EXPECT_FALSE(answer.PostHidden);
    EXPECT_EQ(TopLevelWindowNamed("StatusForm"), nullptr);
    // The fixture's pacer is put back for the tests that follow.
    InstallPacer(&Pacer);
}

TEST_F(StatusWindow, HostWelcomeShownModallyReturnsOnContinueOrHeadquarters) {
    IsHosting = -1;
    ChosenGeneral = "1";
    for (const char* button : {"ComOkay", "ComHQ"}) {
        SCOPED_TRACE(button);
        GoToHQ = 0;
        StatusFormMode = WelcomeFace;
        // The click is queued before ShowModal, so it runs inside the modal loop and must end it.
        QTimer::singleShot(0, [button]() {
            QWidget* form = TopLevelWindowNamed("StatusForm");
            ASSERT_TRUE(form && form->isVisible());
            EXPECT_TRUE(form->isModal());
            Click(form->findChild<PushButton*>(button));
        });
        // A guard so a broken window cannot hang the test.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, []() {
            if (QWidget* form = TopLevelWindowNamed("StatusForm")) form->close();
            ADD_FAILURE() << "the welcome did not close itself";
        });
        guard.start(3000);
        StatusForm::ShowModal();
        EXPECT_EQ(StatusFormOpen, 0);
        EXPECT_EQ(GoToHQ, std::string(button) == "ComHQ" ? -1 : 0);
    }
}

TEST_F(StatusWindow, EnterReachesNoButtonAndAddsNoLineToTheDescription) {
    IsHosting = -1;
    ChosenGeneral = "1";
    int posts = 0;
    StatusForm::SetDescriptionPoster([&posts]() {
        ++posts;
        return std::string();
    });
    StatusForm& form = Open(WelcomeFace);
    form.ComOkay->setFocus();
    // Return or Enter on a focused Continue, or on the window itself, must neither press it nor
    // close the window.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(form.ComOkay, key);
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_TRUE(Shown(form.ComOkay));
    EXPECT_TRUE(form.isVisible());

    Click(form.ComAskPost);
    QTest::keyClicks(form.TextDescript, "Big");
    // Return in the description is dropped, so "Big" and " war" join on one line.
    QTest::keyClick(form.TextDescript, Qt::Key_Return);
    QTest::keyClicks(form.TextDescript, " war");
    EXPECT_EQ(form.TextDescript->toPlainText(), "Big war");
    form.ComPost->setFocus();
    // Return on Post does not post, so posts stays 0 and the frame stays open.
    QTest::keyClick(form.ComPost, Qt::Key_Return);
    EXPECT_EQ(posts, 0);
    EXPECT_TRUE(Shown(form.FrameGame));
}

TEST_F(StatusWindow, PostSendsOneDescriptionAndDisablesPostToWebWhateverTheReply) {
    IsHosting = -1;
    ChosenGeneral = "1";
    struct Case {
        const char* Name;
        bool Installed;
        std::string Error;
        std::vector<std::string> Logged;
    } cases[] = {
        {"posted", true, "", {}},
        {"refused", true, "Sorry, Couldn't Post Description.", {"Revu: Sorry, Couldn't Post Description."}},
        {"no club server", true, "Can't Connect.  Couldn't Reach Name Server.",
         {"Revu: Can't Connect.  Couldn't Reach Name Server."}},
        {"no poster", false, "", {"Revu: Sorry, Couldn't Post Description."}},
    };
    // Each failure, and the case with no poster at all, writes one log line prefixed "Revu: ".
    // Having no poster logs the same text as a refused post. Whatever the reply, the frame closes
    // and Post To Web is disabled.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Log.Lines.clear();
        GameDescription.clear();
        std::vector<std::string> posted;
        QPointer<StatusForm> during;
        bool busyWhilePosting = false;
        if (c.Installed) {
            // The poster inspects the window while it runs. The window must show the busy text
            // with Post and Cancel disabled and the entry fields hidden, so nothing can be sent
            // twice.
            StatusForm::SetDescriptionPoster([&]() {
                posted.push_back(GameDescription);
                auto* form = qobject_cast<StatusForm*>(TopLevelWindowNamed("StatusForm"));
                busyWhilePosting = form && form->Label5->text() == "Posting Description..." &&
                                   !form->ComPost->isEnabled() && !form->ComCancel->isEnabled() &&
                                   !Shown(form->TextDescript) && !Shown(form->Label4) && !Shown(form->Label6);
                return c.Error;
            });
        } else {
            StatusForm::SetDescriptionPoster({});
        }
        StatusForm& form = Open(WelcomeFace);
        Click(form.ComAskPost);
        EXPECT_TRUE(Shown(form.FrameGame));
        EXPECT_EQ(form.FrameGame->title(), "Post Notice Of A Game On The Web");
        EXPECT_EQ(Text(form.Label4), "Host Player Name: Sam");
        EXPECT_EQ(Text(form.Label5), "Host Address:  sam@example.org");
        EXPECT_EQ(QApplication::focusWidget(), form.TextDescript);
        // The spaces around the text are trimmed before it is stored in GameDescription and passed
        // to the poster.
        QTest::keyClicks(form.TextDescript, "  Eight generals, no mercy  ");
        Click(form.ComPost);
        if (c.Installed) {
            EXPECT_EQ(posted, std::vector<std::string>{"Eight generals, no mercy"});
            EXPECT_TRUE(busyWhilePosting);
        }
        EXPECT_EQ(GameDescription, "Eight generals, no mercy");
        EXPECT_EQ(Log.Lines, c.Logged);
        EXPECT_FALSE(Shown(form.FrameGame));
        EXPECT_TRUE(Shown(form.ComAskPost));
        EXPECT_FALSE(form.ComAskPost->isEnabled());
        EXPECT_TRUE(form.ComOkay->isEnabled());
        EXPECT_TRUE(form.ComHQ->isEnabled());
        form.close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Shown again, the window may post again.
    StatusForm& again = Open(WelcomeFace);
    // The disabling belongs to one window, and a new window starts with posting enabled.
    EXPECT_TRUE(again.ComAskPost->isEnabled());
}

TEST_F(StatusWindow, CancelPostsNothingAndLeavesPostToWebUsable) {
    IsHosting = -1;
    ChosenGeneral = "1";
    int posts = 0;
    StatusForm::SetDescriptionPoster([&posts]() {
        ++posts;
        return std::string();
    });
    StatusForm& form = Open(WelcomeFace);
    Click(form.ComAskPost);
    // Continue is disabled while the frame is open, and Cancel enables it again.
    EXPECT_FALSE(form.ComOkay->isEnabled());
    QTest::keyClicks(form.TextDescript, "Never mind");
    Click(form.ComCancel);
    EXPECT_EQ(posts, 0);
    EXPECT_FALSE(Shown(form.FrameGame));
    EXPECT_TRUE(form.ComAskPost->isEnabled());
    EXPECT_TRUE(form.ComOkay->isEnabled());
    // Cancel keeps nothing of the typed text, so GameDescription stays empty.
    EXPECT_TRUE(GameDescription.empty());
}

TEST_F(StatusWindow, DescriptionKeepsToTwoHundredCharactersAndNoFieldMark) {
    IsHosting = -1;
    ChosenGeneral = "1";
    std::string posted;
    StatusForm::SetDescriptionPoster([&posted]() {
        posted = GameDescription;
        return std::string();
    });
    StatusForm& form = Open(WelcomeFace);
    Click(form.ComAskPost);
    // The field mark is dropped as it is typed.
    QTest::keyClicks(form.TextDescript, "A~B");
    EXPECT_EQ(form.TextDescript->toPlainText(), "AB");
    // Inserted text is filtered and cut as well. "AB" plus the 250 x's is cut to 200 characters,
    // so the marks that follow never arrive and 198 x's remain.
    form.TextDescript->insertPlainText(QString(250, 'x') + "~!~@~@");
    EXPECT_EQ(form.TextDescript->toPlainText().size(), 200);
    Click(form.ComPost);
    EXPECT_EQ(posted, "AB" + std::string(198, 'x'));
}

TEST_F(StatusWindow, WindowClosedWhilePostingStillLogsTheError) {
    IsHosting = -1;
    ChosenGeneral = "1";
    // The poster closes the window in the middle of the post. The error must still be logged once,
    // and the window must end up deleted with StatusFormOpen back at 0.
    StatusForm::SetDescriptionPoster([]() {
        if (QWidget* form = TopLevelWindowNamed("StatusForm")) form->close();
        return std::string("Sorry, Couldn't Post Description.");
    });
    StatusForm& form = Open(WelcomeFace);
    Click(form.ComAskPost);
    Click(form.ComPost);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Form);
    EXPECT_EQ(StatusFormOpen, 0);
    EXPECT_EQ(Log.Lines, std::vector<std::string>{"Revu: Sorry, Couldn't Post Description."});
}
