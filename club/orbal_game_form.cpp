/*
 * Runs the internet player dialog in one of three faces, chosen by InternetDialogMode when the
 * form is built: player set-up entries, choosing a game host from a remembered list, or starting
 * or loading a game to host. ShowModal creates the form and runs a local event loop. Continue and
 * Cancel end it through Unload, which allows the close and quits that loop. Construction fills the
 * boxes and host list from the player profile. Continue checks the current face, rewrites the
 * profile except when hosting, and leaves its answers in shared state (UserName, HostAddress,
 * OnlineSaveSlot, JustLoaded). The Headquarters button calls an opener installed once for the
 * whole program.
 */
#include "club/orbal_game_form.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <cstring>

#include "club/player_profile.h"
#include "club/form_controls.h"
#include "dialogs/dialog_chrome.h"
#include "dialogs/new_game_form.h"
#include "dialogs/save_form.h"
#include "platform/form_dressing.h"
#include "platform/push_button.h"
#include "platform/resource_store.h"
#include "platform/twips.h"
#include "rules/app_state.h"
#include "rules/dialog_answers.h"
#include "rules/game_close.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/saved_game.h"
#include "rules/shell_open.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/waits.h"

namespace {

const QColor kFormBack(55, 104, 34);
const QColor kFrameBack(49, 107, 33);
constexpr int kWidth = 4665;
constexpr int kHeight = 5880;
constexpr int kLogoPicture = 786;
constexpr int kOpeningSound = 103;
// Top of the host box. SetUpFace places Label3 relative to this value, so the label follows the
// box if the box moves.
constexpr int kServerTop = 3450;

// ValidateEntries checks the lower-cased name against this set, so upper-case letters also pass. A
// space is allowed inside a name, but leading and trailing spaces are trimmed before the check.
const char kUserNameCharacters[] = "abcdefghijklmnopqrstuvwxyz1234567890_- .";
// "~" separates the fields of the club's and the game host's messages.
const QChar kFieldMark('~');

// A function-local static, so it is built on first use and shared by every form. It stays empty
// until SetHeadquartersOpener fills it, and while empty HeadquartersClick returns at once.
std::function<void(QWidget*)>& HeadquartersOpener() {
    static std::function<void(QWidget*)> opener;
    return opener;
}

QString FromState(const std::string& text) { return TextFromGame(text); }

// The fault text comes from WritePlayerProfile. The values already placed in the shared state are
// not undone.
void TellProfileNotWritten(const std::string& fault) {
    AskQuery("Your Orbalon player profile could not be saved to " + ProgramFileName(PlayerProfilePath()) + ": " +
                 fault + ". The settings hold until the program closes.",
             "Okay");
}

}  // namespace

bool OrbalGameForm::HeadquartersOpenerSet() { return static_cast<bool>(HeadquartersOpener()); }

void OrbalGameForm::SetHeadquartersOpener(std::function<void(QWidget*)> opener) {
    HeadquartersOpener() = std::move(opener);
}

// The form points Loop at this local loop, and Unload, closeEvent and the destructor each quit it.
// The QPointer becomes null if the form is deleted while the loop runs, and deleting a null
// pointer does nothing.
void OrbalGameForm::ShowModal(QWidget* parent) {
    QPointer<OrbalGameForm> form = new OrbalGameForm(DialogOwner(parent));
    QEventLoop loop;
    form->Loop = &loop;
    form->show();
    form->activateWindow();
    // Some window systems never activate a window they did not expect.
    QTimer::singleShot(0, form, &OrbalGameForm::Activate);
    // If the form never became visible, the loop is skipped, because nothing the user could click
    // would end it.
    if (form->isVisible()) RunModalBox([&] { loop.exec(); });
    delete form.data();
}

// Face is copied from InternetDialogMode only here, so the handlers' later writes to
// InternetDialogMode never change the face. The controls must exist before ReadProfile fills them
// and SetUpFace shows them. CanUnload starts false, so any close that does not go through Unload
// is refused.
OrbalGameForm::OrbalGameForm(QWidget* parent) : PictureBox(parent) {
    setObjectName("OrbalGameForm");
    setWindowTitle("Orbalon");
    SetUpClubWindow(*this, ClubWindowKind::ModalDialog, kFormBack, kWidth, kHeight);
    Face = InternetDialogMode;

    BuildControls();
    SkinAndPlaceForm(*this, 1);
    const QImage logo = ResourcePicture(kLogoPicture);
    if (!logo.isNull()) Picture1->setPixmap(QPixmap::fromImage(logo));
    // The logo is centred horizontally after skinning, keeping its own y.
    Picture1->move((width() - Picture1->width()) / 2, Picture1->y());
    CanUnload = false;
    ReadProfile();
    SetUpFace();
    if (SoundOff == 0) PlayWave(kOpeningSound);
}

OrbalGameForm::~OrbalGameForm() {
    // Quits the loop even when the form is destroyed without closing. Loop is null once the loop
    // object is gone.
    if (Loop) Loop->quit();
}

void OrbalGameForm::BuildControls() {
    LabelTitleBar = MakeTitleLabel(this, "LabelTitleBar", "Orbalon", 60, 90, 4560, 330);

    Picture1 = new QLabel(this);
    Picture1->setObjectName("Picture1");
    PlaceTwips(*Picture1, 810, 1035, 3000, 1695);

    FrameEntry = new QFrame(this);
    FrameEntry->setObjectName("FrameEntry");
    FrameEntry->setFrameShape(QFrame::NoFrame);
    FrameEntry->setAutoFillBackground(true);
    QPalette framePalette = FrameEntry->palette();
    framePalette.setColor(QPalette::Window, kFrameBack);
    FrameEntry->setPalette(framePalette);
    PlaceTwips(*FrameEntry, 510, 735, 3615, 4245);
    FrameEntry->hide();

    LabelInput = MakeWrappedLabel(FrameEntry, "LabelInput",
                           "Please enter a User Name for Orbalon. The name should be at least 4 characters but not "
                           "longer than 18 characters :",
                           "white");
    PlaceTwips(*LabelInput, 255, 330, 3375, 690);
    Label4 = MakeWrappedLabel(FrameEntry, "Label4", "User Name:", "yellow");
    PlaceTwips(*Label4, 735, 1095, 1185, 315);
    TextInput = MakeBox(FrameEntry, "TextInput");
    // The upper limits given in the label texts are held only by these maximum lengths.
    TextInput->setMaxLength(18);
    PlaceTwips(*TextInput, 1695, 1065, 1185, 330);
    Label5 = MakeWrappedLabel(FrameEntry, "Label5",
                       "Now enter a Password for your User Name. The Password must be at least 4 characters, but "
                       "not longer than 8 characters:",
                       "white");
    PlaceTwips(*Label5, 255, 1530, 3375, 795);
    Label1 = MakeWrappedLabel(FrameEntry, "Label1", " Password:", "yellow");
    PlaceTwips(*Label1, 810, 2385, 1185, 315);
    TextPass = MakeBox(FrameEntry, "TextPass");
    TextPass->setMaxLength(8);
    TextPass->setEchoMode(QLineEdit::Password);
    PlaceTwips(*TextPass, 1695, 2355, 915, 330);
    LabelAddress = MakeWrappedLabel(FrameEntry, "LabelAddress",
                             "Enter an Email Address or facsimile below. For example: 'general@example.com'",
                             "white");
    PlaceTwips(*LabelAddress, 255, 2805, 3150, 795);
    Label6 = MakeWrappedLabel(FrameEntry, "Label6", "Email:", "yellow");
    PlaceTwips(*Label6, 465, 3690, 675, 315);
    TextEmail = MakeBox(FrameEntry, "TextEmail");
    TextEmail->setMaxLength(100);
    PlaceTwips(*TextEmail, 960, 3660, 2370, 330);

    Label3 = MakeWrappedLabel(this, "Label3",
                       "To Host a Orbalon game, click the 'New Game Button' or the 'Load Game Button' below:",
                       "yellow");
    Label3->setAlignment(Qt::AlignCenter);
    PlaceTwips(*Label3, 675, 2940, 3375, 690);
    DragWindowByStrip(*Label3);

    // Ends where the host box begins, so it shows whole beside it.
    Label2 = MakeWrappedLabel(this, "Label2", "Game Host:", "yellow");
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PlaceTwips(*Label2, 60, 3480, 1050, 315);
    Label2->hide();
    TextServer = new QComboBox(this);
    TextServer->setObjectName("TextServer");
    TextServer->setEditable(true);
    // Typed hosts are not inserted by the combo box itself. ContinueSteps adds them through
    // AddHostRow, which keeps the list sorted.
    TextServer->setInsertPolicy(QComboBox::NoInsert);
    // What the player types is the host he means: no older entry completes it.
    TextServer->setCompleter(nullptr);
    TextServer->setStyleSheet("color: yellow; background: black;");
    PlaceTwips(*TextServer, 1140, kServerTop, 2325, 315);
    TextServer->hide();
    ComDelete = MakeButton(this, "ComDelete", "Delete");
    PlaceTwips(*ComDelete, 3465, 3450, 645, 330);
    ComDelete->hide();

    ComNew = MakeButton(this, "ComNew", "&New Game");
    PlaceTwips(*ComNew, 900, 3885, 1395, 1035);
    ComLoad = MakeButton(this, "ComLoad", "&Load Game");
    PlaceTwips(*ComLoad, 2385, 3885, 1395, 1035);
    // Uses the same row as New Game and Load Game. SetUpFace shows this button only in face 2 and
    // those two only in face 1.
    ComHost = MakeButton(this, "ComHost", "Zarvania &Headquarters");
    PlaceTwips(*ComHost, 1140, 3885, 2385, 1035);
    ComHost->hide();
    Image_Help = MakeButton(this, "Image_Help", "");
    Image_Help->SetPicture(DesignPicture("help_icon"));
    PlaceTwips(*Image_Help, 3870, 4155, 600, 510);
    ComOkay = MakeButton(this, "ComOkay", "C&ontinue");
    PlaceTwips(*ComOkay, 1155, 5025, 1140, 450);
    ComCancel = MakeButton(this, "ComCancel", "&Cancel");
    PlaceTwips(*ComCancel, 2385, 5025, 1140, 450);

    ImageBots = new QLabel(this);
    ImageBots->setObjectName("ImageBots");
    PlaceTwips(*ImageBots, 30, 5430, 270, 360);

    // The combo box's own line edit exists because setEditable(true) ran above. Filtering it lets
    // a focused host box select its text like the other boxes.
    for (QWidget* box : {static_cast<QWidget*>(TextInput), static_cast<QWidget*>(TextPass),
                         static_cast<QWidget*>(TextEmail), static_cast<QWidget*>(TextServer->lineEdit())})
        box->installEventFilter(this);

    connect(ComOkay, &PushButton::Click, this, &OrbalGameForm::ContinueSteps);
    connect(ComCancel, &PushButton::Click, this, &OrbalGameForm::CancelClick);
    connect(ComDelete, &PushButton::Click, this, &OrbalGameForm::DeleteClick);
    connect(ComHost, &PushButton::Click, this, &OrbalGameForm::HeadquartersClick);
    connect(ComNew, &PushButton::Click, this, &OrbalGameForm::NewGameClick);
    connect(ComLoad, &PushButton::Click, this, &OrbalGameForm::LoadGameClick);
    connect(Image_Help, &PushButton::Click, this, &OrbalGameForm::HelpClick);
}

void OrbalGameForm::ReadProfile() {
    // The profile is seeded with the current values, so any field a short file does not reach
    // keeps them.
    PlayerProfile profile{UserName, UserEmail, UserPassword, HostAddress, {}, false};
    const ProfileState state = ReadPlayerProfile(profile);
    if (state == ProfileState::Read) {
        UserName = profile.UserName;
        UserEmail = profile.UserEmail;
        UserPassword = profile.UserPassword;
        HostAddress = profile.HostAddress;
        for (const std::string& host : profile.Hosts) AddHostRow(FromState(host));
        // An unknown HostAddress gives RowOf -1, which is clamped to row 0. For example, rows
        // "alpha" and "beta" with HostAddress "gamma" select "alpha".
        if (TextServer->count() > 0) TextServer->setCurrentIndex(std::max(RowOf(FromState(HostAddress)), 0));
    }
    if (state != ProfileState::Empty) {
        // Values a missing line or an unopenable file leaves as they were.
        TextInput->setText(FromState(UserName));
        TextEmail->setText(FromState(UserEmail));
        TextPass->setText(FromState(UserPassword));
    }
    if (TextServer->count() == 0) TextServer->setEditText(QString());
}

// For a Face outside 1 to 3, the title stays "Orbalon", the entry frame is hidden, and Label3 and
// help show with neither button row.
void OrbalGameForm::SetUpFace() {
    const bool setup = Face == PlayerSetupFace;
    const bool chooseHost = Face == ChooseHostFace;
    const bool host = Face == HostGameFace;
    if (setup) LabelTitleBar->setText("Orbalon Player Setup");
    if (chooseHost) LabelTitleBar->setText("Connect To Orbalon Host");
    if (host) LabelTitleBar->setText("Host A Orbalon");
    setWindowTitle(LabelTitleBar->text());
    FrameEntry->setVisible(setup);
    Label3->setVisible(!setup);
    if (chooseHost) {
        Label3->setText("Enter a Host Name below, or click the Headquarters Button to locate a Game Host.");
        // Three lines: they end above the host box.
        Label3->move(Label3->x(), Px(kServerTop) - Label3->height() - Px(15));
    }
    // Moves Label3 halfway toward the host box top. For example, y 196 with the box at 230 pixels
    // gives 196 + 34/2 = 213. SetUpFace runs only from the constructor, so the shift is never
    // repeated.
    if (host) Label3->move(Label3->x(), Label3->y() + (Px(kServerTop) - Label3->y()) / 2);
    Label2->setVisible(chooseHost);
    TextServer->setVisible(chooseHost);
    ComDelete->setVisible(chooseHost);
    ComDelete->setEnabled(TextServer->count() > 0);
    ComHost->setVisible(chooseHost);
    ComNew->setVisible(host);
    ComLoad->setVisible(host);
    Image_Help->setVisible(!setup);
}

bool OrbalGameForm::event(QEvent* event) {
    // Deferred so that Activate runs after the activation has been fully handled.
    if (event->type() == QEvent::WindowActivate) QTimer::singleShot(0, this, &OrbalGameForm::Activate);
    return PictureBox::event(event);
}

void OrbalGameForm::Activate() {
    if (!isVisible()) return;
    repaint();
    SetScreenPointerNormal();
    // Only the first activation moves focus to the Headquarters button. closeEvent resets
    // ActivatedOnce.
    if (ActivatedOnce == 0) {
        if (Face == ChooseHostFace) ComHost->setFocus();
        ActivatedOnce = 1;
    }
}

bool OrbalGameForm::eventFilter(QObject* watched, QEvent* event) {
    // Typing replaces the whole text, however the box got the focus.
    if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, [box]() { box->selectAll(); });
    }
    return PictureBox::eventFilter(watched, event);
}

void OrbalGameForm::closeEvent(QCloseEvent* event) {
    // Reset even when the close is refused.
    ActivatedOnce = 0;
    if (!CanUnload) {
        event->ignore();
        return;
    }
    event->accept();
    if (Loop) Loop->quit();
}

void OrbalGameForm::Unload() {
    CanUnload = true;
    close();
    // The loop is quit here as well as in closeEvent, so ShowModal returns whatever close() does
    // with the event.
    if (Loop) Loop->quit();
}

int OrbalGameForm::RowOf(const QString& host) const {
    // An exact, case-sensitive match. The search runs from the end, so the last equal row wins,
    // and -1 means no row matches.
    for (int row = TextServer->count() - 1; row >= 0; --row)
        if (TextServer->itemText(row) == host) return row;
    return -1;
}

void OrbalGameForm::AddHostRow(const QString& host) {
    // The list is sorted as the user reads it: case aside.
    int row = 0;
    // The new host goes after every row comparing less than or equal, so equal names keep their
    // arrival order. For example, with rows "Alpha" and "delta", "Beta" stops at "delta" and
    // becomes row 1. Duplicates are not refused here; callers check RowOf first.
    while (row < TextServer->count() && QString::compare(TextServer->itemText(row), host, Qt::CaseInsensitive) <= 0)
        ++row;
    TextServer->insertItem(row, host);
}

bool OrbalGameForm::WriteProfile() {
    PlayerProfile profile{UserName, UserEmail, UserPassword, HostAddress, {}, false};
    // Rows are written in list order, that is, sorted.
    for (int row = 0; row < TextServer->count(); ++row) profile.Hosts.push_back(TextToGame(TextServer->itemText(row)));
    std::string fault;
    // On failure the user is told, and callers go on regardless of the result.
    if (WritePlayerProfile(profile, fault)) return true;
    TellProfileNotWritten(fault);
    return false;
}

bool OrbalGameForm::ValidateEntries() {
    const QString name = TextInput->text().trimmed();
    // The checks run in order, and the first failure stops the rest with focus on its box.
    if (name.isEmpty()) {
        ShowMessageBox("You Must Enter A User Name Before Continuing...");
        TextInput->setFocus();
        return false;
    }
    TextInput->setText(name);
    for (const QChar c : name.toLower()) {
        // The zero check matters because strchr would match the string terminator. Anything above
        // 127 is rejected before toLatin1 can narrow it.
        if (c.unicode() == 0 || c.unicode() > 127 || !std::strchr(kUserNameCharacters, c.toLatin1())) {
            ShowMessageBox("Invalid User Name. Name Must Contain Only Alpa-numeric Characters.");
            TextInput->setFocus();
            return false;
        }
    }
    const QString email = TextEmail->text();
    if (!email.contains('@') || !email.contains('.') || email.trimmed().size() < 6) {
        ShowMessageBox("You Must Enter A Valid Email Address Before Continuing...");
        TextEmail->setFocus();
        return false;
    }
    if (email.contains(kFieldMark)) {
        ShowMessageBox("The Email Address May Not Contain The Character ~ .");
        TextEmail->setFocus();
        return false;
    }
    // The stored password is trimmed, but the box keeps what was typed. For example, " abcd " is
    // stored as "abcd".
    const QString password = TextPass->text().trimmed();
    if (password.size() < 4) {
        ShowMessageBox("You Must Enter A 4 To 8 Character Password Before Continuing...");
        TextPass->setFocus();
        return false;
    }
    if (password.contains(kFieldMark)) {
        ShowMessageBox("The Password May Not Contain The Character ~ .");
        TextPass->setFocus();
        return false;
    }
    // The shared values change only after every check has passed, so a failed Continue leaves the
    // old ones in place.
    UserName = TextToGame(name);
    UserEmail = TextToGame(email.trimmed());
    UserPassword = TextToGame(password);
    return true;
}

void OrbalGameForm::ContinueSteps() {
    if (Face == PlayerSetupFace && !ValidateEntries()) return;
    // OnlineSaveSlot is set non-zero only by NewGameClick or LoadGameClick just before they call
    // this.
    if (Face == HostGameFace && OnlineSaveSlot == 0) {
        ShowMessageBox("You Must Set Up A New Game Or Load A Game Before Continuing...");
        return;
    }
    if (Face == ChooseHostFace) {
        const QString host = TextServer->currentText().trimmed();
        if (host.contains(kFieldMark)) {
            ShowMessageBox("The Game Host May Not Contain The Character ~ .");
            TextServer->setFocus();
            return;
        }
        hide();
        // An empty host is no host to remember.
        if (!host.isEmpty() && RowOf(host) < 0) AddHostRow(host);
        // An empty host is still stored as HostAddress, although it is not added to the list.
        HostAddress = TextToGame(host);
    }
    if (Face != HostGameFace) WriteProfile();
    Unload();
}

void OrbalGameForm::CancelClick() {
    // Zero is the answer that callers read as a cancel.
    InternetDialogMode = InternetDialogCancelled;
    Unload();
}

void OrbalGameForm::DeleteClick() {
    const int row = TextServer->currentIndex();
    // Nothing is deleted when the typed text differs from the selected row, so a host typed over
    // the selection survives. For example, row "beta" selected but "betamax" typed deletes
    // nothing.
    if (row < 0 || TextServer->itemText(row) != TextServer->currentText()) return;
    TextServer->removeItem(row);
    // The deleted host must not come back through Continue.
    TextServer->setCurrentIndex(-1);
    TextServer->setEditText(QString());
    ComDelete->setEnabled(TextServer->count() > 0);
    // The deletion reaches the profile at once, without waiting for Continue.
    WriteProfile();
}

void OrbalGameForm::HeadquartersClick() {
    const auto& opener = HeadquartersOpener();
    if (!opener) return;
    // Cleared first, so a host left over from an earlier opening is never taken as this one's
    // choice.
    HostToJoin.clear();
    HQOpenedFromMap = 0;
    opener(this);
    if (HostToJoin.empty()) return;
    const QString host = FromState(HostToJoin);
    if (RowOf(host) < 0) AddHostRow(host);
    TextServer->setCurrentIndex(RowOf(host));
    // Continues as if the button had been clicked, which closes this dialog with the chosen host.
    ContinueSteps();
}

void OrbalGameForm::NewGameClick() {
    // The game to host is dealt as in a program just started: nothing that
    // an earlier New Game or Load Game of this dialog left stays.
    CloseGame();
    SetScreenPointerNormal();
    // Set to 1 so that a 0 afterwards can only come from a cancel in the forms opened here.
    InternetDialogMode = HostGameFace;
    const NewGameForm::Outcome outcome = NewGameForm::ShowModal(this);
    repaint();
    if (outcome == NewGameForm::Outcome::Started && InternetDialogMode != InternetDialogCancelled) {
        SaveFormMode = SaveInternetGameFace;
        repaint();
        WaitSeconds(0.03);
        ShowSaveForm(this);
        // Only a SaveFormOk of -1 counts as a chosen slot. JustLoaded 0 marks a new game, as
        // opposed to the -1 set by LoadGameClick.
        if (SaveFormOk == -1 && InternetDialogMode != InternetDialogCancelled) {
            OnlineSaveSlot = SaveFormChoice;
            JustLoaded = 0;
            ContinueSteps();
            return;
        }
    }
    // Nothing to host yet: the dialog stays in its face, asking again.
    OnlineSaveSlot = 0;
    InternetDialogMode = HostGameFace;
}

void OrbalGameForm::LoadGameClick() {
    // The game loaded is that game alone.
    CloseGame();
    SetScreenPointerNormal();
    SaveFormMode = LoadInternetGameFace;
    ShowSaveForm(this);
    repaint();
    // A failed load shows its message and falls through to the same reset as a cancel.
    if (SaveFormOk == -1 && InternetDialogMode != InternetDialogCancelled) {
        // The game to host goes into the tables with its rankings.
        const SavedGameResult loaded = LoadHostedGame(SaveFormChoice);
        if (loaded.Ok) {
            OnlineSaveSlot = SaveFormChoice;
            JustLoaded = -1;
            ContinueSteps();
            return;
        }
        ShowMessageBox(loaded.Message);
    }
    JustLoaded = 0;
    InternetDialogMode = HostGameFace;
    OnlineSaveSlot = 0;
}

void OrbalGameForm::HelpClick() {
    // Face 1 opens the hosting help page and every other face opens the host or set-up page. The
    // quotes keep an AppPath with spaces as one path.
    std::string page = "\"" + AppPath + (Face == HostGameFace ? "\\help\\help7.htm" : "\\help\\help6.htm") + "\"";
    ConvertSlashes(page, true);
    ShellOpen(page, false);
}
