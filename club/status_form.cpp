/*
 * Shows the internet game's small status window in one of five faces. BuildControls makes every
 * control once; the constructor then reads StatusFormMode and shows, hides and moves controls for
 * that face. The window can be shown three ways: ShowModeless deletes itself on close, ShowModal
 * runs a local event loop that Unload quits, and Watch polls until the face's answer is in, the
 * window unloads, the application closes or time runs out. Buttons answer by hiding themselves or
 * closing the window, and Answered and Answer read that visibility back. Results go into shared
 * values such as ChosenGeneral, ObserverMode, GoToHQ and GameDescription, and posts go through one
 * process-wide poster.
 */
#include "club/status_form.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>

#include "club/form_controls.h"
#include "dialogs/dialog_chrome.h"
#include "mapdraw/world_map_painting.h"
#include "platform/form_dressing.h"
#include "platform/push_button.h"
#include "platform/resource_store.h"
#include "platform/twips.h"
#include "rules/app_state.h"
#include "rules/fixed_text.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/number_reading.h"
#include "rules/pacer.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/status_log.h"
#include "rules/waits.h"
#include "rules/world_tables.h"

namespace {

// The window's background; the same green as the #004800 in FrameGame's style sheet.
const QColor kFormBack(0, 72, 0);
constexpr int kWidth = 5010;
constexpr int kHeight = 5325;
constexpr int kOpeningSound = 103;
// Small photos of the chooser: 761 + photo number (photos 1..24).
constexpr int kSmallPhotoBase = 761;
constexpr int kPhotoCount = 24;
// Large flags 312..524 for flag numbers 1..213.
constexpr int kFlagCount = 213;
constexpr int kDisconnectPicture = 147;
// Longest game description kept, enforced while typing and again when posting.
constexpr int kDescriptionLength = 200;
// Picture1(0) and Option1(0) at design; options keep this offset from their photo.
constexpr int kPicture1Left = 360;
constexpr int kOption1Offset = 750;
// Horizontal distance from the left column of generals to the right one.
constexpr int kSecondColumn = 2100;
const QChar kFieldMark('~');

// Each photo and flag box sizes itself to its picture; the object name keeps the control's design
// name.
PictureBox* MakePicture(QWidget* parent, const QString& name) {
    auto* picture = new PictureBox(parent);
    picture->setObjectName(name);
    picture->SetAutoSize(true);
    return picture;
}

// White captions on the dark window, with grey for disabled ones, so a general who is not offered
// looks different.
QRadioButton* MakeOption(QWidget* parent, int k, const QString& caption) {
    auto* option = new QRadioButton(caption, parent);
    option->setObjectName(QString("Option1_%1").arg(k));
    QPalette colours = option->palette();
    colours.setColor(QPalette::Active, QPalette::WindowText, Qt::white);
    colours.setColor(QPalette::Inactive, QPalette::WindowText, Qt::white);
    colours.setColor(QPalette::Disabled, QPalette::WindowText, QColor(154, 154, 154));
    option->setPalette(colours);
    return option;
}

// Converts game text for Qt and turns CRLF breaks into single newlines so a label does not show
// doubled breaks.
QString Shown(const std::string& text) { return TextFromGame(text).replace("\r\n", "\n"); }

// A number as the status texts write it: a blank before a number that is not negative.
std::string Signed(int value) {
    // For example, 12 gives " 12" and -3 gives "-3", so "where" + Signed(12) reads "where 12".
    std::string text = value >= 0 ? " " : "";
    text += std::to_string(value);
    return text;
}

bool IsPhotoNumber(int photo) { return photo >= 1 && photo <= kPhotoCount; }

// The small photo of general g into `target`; a photo number without a
// picture leaves it as it was.
void LoadSmallPhoto(int g, PictureBox& target) {
    const int photo = Players[g].Photo;
    if (!IsPhotoNumber(photo)) return;
    // For example, photo 3 loads resource 764.
    const QImage picture = ResourcePicture(kSmallPhotoBase + photo);
    if (!picture.isNull()) target.SetPicture(picture);
}

// A function-local static, so every window shares one poster; it stays an empty std::function,
// which tests false, until SetDescriptionPoster installs one.
StatusForm::DescriptionPoster& Poster() {
    static StatusForm::DescriptionPoster poster;
    return poster;
}

// What the window is in each face, for its title.
QString FaceTitle(std::int16_t face) {
    switch (face) {
        case GeneralChooserFace: return "Choose Your General";
        case DisconnectPromptFace:
        case DisconnectNoticeFace: return "A Player Has Been Disconnected";
        case ObserverWelcomeFace: return "Welcome, Observer";
        default: return "Welcome To The Game";
    }
}

}  // namespace

void StatusForm::SetDescriptionPoster(DescriptionPoster poster) { Poster() = std::move(poster); }

bool StatusForm::DescriptionPosterSet() { return static_cast<bool>(Poster()); }

StatusForm::StatusForm(QWidget* parent) : PictureBox(parent) {
    setObjectName("StatusForm");
    SetUpClubWindow(*this, ClubWindowKind::ToolOnTop, kFormBack, kWidth, kHeight);
    // The face is copied once here, so later changes to StatusFormMode do not affect a window that
    // is already open.
    FaceShown = StatusFormMode;

    BuildControls();
    // Stays -1 while the window is loaded; Unload puts it back to 0.
    StatusFormOpen = -1;
    RestoreMinimisedGame();
    SkinAndPlaceForm(*this, 1);
    // The set-ups only rearrange controls that BuildControls has already made.
    switch (FaceShown) {
        case WelcomeFace: SetUpWelcome(); break;
        case GeneralChooserFace: SetUpChooser(); break;
        case DisconnectPromptFace: SetUpDisconnect(true); break;
        case DisconnectNoticeFace: SetUpDisconnect(false); break;
        case ObserverWelcomeFace: SetUpObserverWelcome(); break;
        default: break;  // the design state
    }
    setWindowTitle(FaceTitle(FaceShown));
    // This runs after the face set-up because SetUpChooser adds photos and options, and those also
    // need the window's Enter filter.
    for (QWidget* control : findChildren<QWidget*>()) SwallowEnterIn(*control);
    if (SoundOff == 0) PlayWave(kOpeningSound);
}

// Covers deletion without a close: StatusFormOpen is reset and a modal loop still ends.
StatusForm::~StatusForm() { Unload(); }

void StatusForm::BuildControls() {
    Label7 = MakeTitleLabel(this, "Label7", "Zarvania V", 0, 45, kWidth, 360);
    DragWindowByStrip(*Label7);

    Picture2 = MakePicture(this, "Picture2");
    PlaceTwips(*Picture2, kPicture1Left, 540, 1110, 1200);
    Picture1.append(MakePicture(this, "Picture1_0"));
    PlaceTwips(*Picture1[0], kPicture1Left, 1860, 600, 600);
    // Lets eventFilter turn a click on this picture into a click on its option in the chooser.
    Picture1[0]->installEventFilter(this);

    Label1 = MakeWrappedLabel(this, "Label1", "", "white");
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    PlaceTwips(*Label1, 1620, 540, 3240, 2700);
    Label2 = MakeWrappedLabel(this, "Label2", "", "white");
    PlaceTwips(*Label2, kPicture1Left, 480, 4290, 810);
    Label2->hide();
    Label3 = MakeWrappedLabel(this, "Label3", "", "yellow");
    Label3->setAlignment(Qt::AlignCenter);
    QFont addressFont = font();
    addressFont.setPointSizeF(12);
    addressFont.setBold(true);
    Label3->setFont(addressFont);
    PlaceTwips(*Label3, 120, 3360, 4770, 360);
    Label3->hide();

    Option1.append(MakeOption(this, 0, "General 1"));
    PlaceTwips(*Option1[0], kPicture1Left + kOption1Offset, 1905, 1350, 285);
    Option1[0]->hide();

    ComAskPost = MakeButton(this, "ComAskPost", "&Post To Web");
    PlaceTwips(*ComAskPost, 240, 4200, 1440, 450);
    ComAskPost->hide();
    ComHQ = MakeButton(this, "ComHQ", "&Headquarters");
    PlaceTwips(*ComHQ, 3330, 4200, 1440, 450);
    ComHQ->hide();
    ComOkay = MakeButton(this, "ComOkay", "&Continue");
    ComOkay->SetPicture(DesignPicture("icon_32"));
    PlaceTwips(*ComOkay, 1755, 3960, 1500, 690);

    FrameGame = new QGroupBox("Post Notice Of A Game On The Web", this);
    FrameGame->setObjectName("FrameGame");
    FrameGame->setAutoFillBackground(true);
    FrameGame->setStyleSheet("QGroupBox { color: yellow; background: #004800; border: 1px solid #6f9a6f;"
                             " margin-top: 8px; }"
                             "QGroupBox::title { subcontrol-origin: margin; left: 8px; }");
    PlaceTwips(*FrameGame, 120, 420, 4770, 4500);
    FrameGame->hide();

    Label4 = MakeWrappedLabel(FrameGame, "Label4", "Host Player Name:", "white");
    PlaceTwips(*Label4, 120, 300, 4500, 285);
    Label5 = MakeWrappedLabel(FrameGame, "Label5", "Host Address:", "white");
    PlaceTwips(*Label5, 120, 600, 4500, 285);
    Label6 = MakeWrappedLabel(FrameGame, "Label6", "A Description Of Your Game:", "yellow");
    PlaceTwips(*Label6, 120, 960, 4500, 285);
    TextDescript = new QPlainTextEdit(FrameGame);
    TextDescript->setObjectName("TextDescript");
    TextDescript->setStyleSheet("color: yellow; background: black;");
    PlaceTwips(*TextDescript, 120, 1260, 4530, 2340);
    // Every edit, typed or pasted, is trimmed at once.
    connect(TextDescript, &QPlainTextEdit::textChanged, this, &StatusForm::KeepDescriptionInBounds);
    LabelDisconnect = MakeWrappedLabel(FrameGame, "LabelDisconnect", "", "white");
    PlaceTwips(*LabelDisconnect, 1440, 360, 3210, 3000);
    LabelDisconnect->hide();
    ImageDisconnect = MakePicture(FrameGame, "ImageDisconnect");
    ImageDisconnect->SetPicture(ResourcePicture(kDisconnectPicture));
    ImageDisconnect->move(Px(120), Px(360));
    ImageDisconnect->hide();
    ComPost = MakeButton(FrameGame, "ComPost", "&Post");
    PlaceTwips(*ComPost, 720, 3780, 1500, 450);
    ComCancel = MakeButton(FrameGame, "ComCancel", "&Cancel");
    PlaceTwips(*ComCancel, 2550, 3780, 1500, 450);

    ImageBots = new QLabel(this);
    ImageBots->setObjectName("ImageBots");
    PlaceTwips(*ImageBots, 0, 4470, 270, 855);

    connect(Option1[0], &QRadioButton::toggled, this, [this](bool on) {
        if (on) OptionClick(0);
    });
    connect(ComOkay, &PushButton::Click, this, &StatusForm::OkayClick);
    connect(ComHQ, &PushButton::Click, this, &StatusForm::HeadquartersClick);
    connect(ComAskPost, &PushButton::Click, this, &StatusForm::AskPostClick);
    connect(ComPost, &PushButton::Click, this, &StatusForm::PostClick);
    connect(ComCancel, &PushButton::Click, this, &StatusForm::CancelClick);
}

void StatusForm::SwallowEnterIn(QWidget& control) {
    // Removing before installing keeps one installation of the filter per control.
    control.removeEventFilter(this);
    control.installEventFilter(this);
}

void StatusForm::SetUpWelcome() {
    long general = 0;
    // ChosenGeneral must parse as a whole number from 1 to MaxGenerals; otherwise Label1 and the
    // pictures stay as built.
    if (ReadWholeNumber(ChosenGeneral, 1, MaxGenerals, general)) {
        const int g = static_cast<int>(general);
        // Ties keep the lower country; armies of 0 never make a strongest country.
        int strongest = 0;
        int best = 0;
        for (int c = 1; c <= LoadedCountries(); ++c) {
            if (Countries[c].Owner == g && Countries[c].Armies > best) {
                strongest = c;
                best = Countries[c].Armies;
            }
        }
        // If the general owns no country with armies, the name is empty and best stays 0.
        const std::string country = strongest ? TrimBlanks(CountryInfos[strongest].Name.Trimmed()) : std::string();
        const int ideology = Players[g].Ideology;
        // For an ideology outside the general slots, Label1 keeps its empty text.
        if (IsGeneralSlot(ideology)) {
            Label1->setText(Shown("Welcome, General " + TrimBlanks(UserName) +
                                  ". You are the revered leader of the World " + TrimBlanks(IdeologyNames[ideology]) +
                                  " movement." + ::NewLine + ::NewLine + "Your forces are currently concentrated in " +
                                  country + ", where" + Signed(best) + " armies await your every command!"));
        }
        // Photo and flag numbers count from 1, while these loaders take an index from 0.
        if (IsPhotoNumber(Players[g].Photo)) SetPhotoPicture(Players[g].Photo - 1, *Picture2);
        if (Players[g].Flag >= 1 && Players[g].Flag <= kFlagCount) LoadFlagPicture(Players[g].Flag - 1, *Picture1[0]);
    }
    // Only the game host gets the posting and Headquarters buttons and sees its address.
    if (IsHosting != 0) {
        ComAskPost->show();
        ComHQ->show();
        Label3->setText(Shown("Your Host IP Is: " + HostReachableAddress));
        Label3->show();
    } else {
        Label3->hide();
        Label3->clear();
    }
}

void StatusForm::SetUpChooser() {
    Picture2->hide();
    Label1->hide();
    Label2->show();

    // Continue loses its icon and keeps the lower half of its space. For example, a button 46
    // pixels high moves down 23 and becomes 23 high.
    ComOkay->SetPicture(QImage());
    ComOkay->setGeometry(ComOkay->x(), ComOkay->y() + ComOkay->height() / 2, ComOkay->width(),
                         ComOkay->height() / 2);

    // General 1 is the game host's own general, never offered.
    Option1[0]->setText("General 1");
    Option1[0]->show();
    Option1[0]->setEnabled(false);

    PictureBox& first = *Picture1[0];
    first.move(first.x(), Label2->y() + Label2->height() + Px(60));
    LoadSmallPhoto(1, first);
    // Each option sits at this same distance to the right of its photo.
    const int optionOffset = Option1[0]->x() - first.x();
    Option1[0]->move(Option1[0]->x(), first.y() + Px(45));

    Label2->setText(Shown("Welcome, " + TrimBlanks(UserName) +
                          ". The following Generals are currently available for your conquering pleasure "
                          "(please choose one!):"));

    int columnLeft = first.x();
    bool selected = false;
    // Generals 2..8. k = 1..3 stack below general 1 in the left column, and k = 5..7 stack below
    // general 5 in the right column; each photo sits one photo height plus 45 twips below the one
    // above it.
    for (int k = 1; k <= 7; ++k) {
        const int general = k + 1;
        PictureBox* photo = MakePicture(this, QString("Picture1_%1").arg(k));
        photo->installEventFilter(this);
        QRadioButton* option = MakeOption(this, k, QString("General %1").arg(general));
        Picture1.append(photo);
        Option1.append(option);
        photo->hide();
        option->hide();
        // Every option starts disabled; only a computer-held general in play is enabled below.
        option->setEnabled(false);
        // Toggled, so arrow keys choose as clicks do.
        connect(option, &QRadioButton::toggled, this, [this, k](bool on) {
            if (on) OptionClick(k);
        });

        LoadSmallPhoto(general, *photo);
        int optionTop = 0;
        if (k == 4) {
            // The right column starts level with general 1.
            columnLeft = first.x() + Px(kSecondColumn);
            photo->move(columnLeft, first.y());
            optionTop = photo->y() + Px(45);
        } else {
            photo->move(columnLeft, Picture1[k - 1]->y() + first.height() + Px(45));
            optionTop = photo->y() + Px(90);
        }
        option->setGeometry(photo->x() + optionOffset, optionTop, Option1[0]->width(), Option1[0]->height());

        const Player& player = Players[general];
        const bool inPlay = player.Status == PlayerInPlay;
        // Generals not in play stay hidden, with neither photo nor option.
        if (inPlay) {
            photo->show();
            option->show();
        }
        // A general a person already took stays greyed.
        if (inPlay && player.Kind.Trimmed() == PlayerKindComputer) {
            option->setEnabled(true);
            if (!selected) {
                // The first enabled general is preselected. The toggled signal also reaches
                // OptionClick(k), which writes the same number. If no general is free,
                // ChosenGeneral keeps its old value.
                option->setChecked(true);
                ChosenGeneral = std::to_string(general);
                selected = true;
            }
        }
    }

    // Index 8; choosing it makes OptionClick write "9" into ChosenGeneral.
    Option1.append(MakeOption(this, 8, "Log On As Observer"));
    QRadioButton& observer = *Option1[8];
    PlaceTwips(observer, 1155, 3900, 2700, 285);
    connect(&observer, &QRadioButton::toggled, this, [this](bool on) {
        if (on) OptionClick(8);
    });
    observer.show();
}

// Reuses the posting frame and hides its posting controls. The prompt offers two answers, Use
// Computer and Wait, and the notice keeps one centred Okay.
void StatusForm::SetUpDisconnect(bool prompt) {
    FrameGame->setTitle("A Player Has Been Disconnected");
    Picture2->hide();
    Label4->hide();
    Label5->hide();
    Label6->hide();
    TextDescript->hide();
    LabelDisconnect->show();
    ImageDisconnect->show();
    if (prompt) {
        ComPost->SetCaption("&Use Computer");
        ComCancel->SetCaption("&Wait");
    } else {
        ComCancel->hide();
        ComPost->SetCaption("&Okay");
        ComPost->move((width() - ComPost->width()) / 2, ComPost->y());
    }
    ShowFrame(true);
}

void StatusForm::SetUpObserverWelcome() {
    Label1->move((width() - Label1->width()) / 2, Label1->y());
    Label1->setText(Shown("Welcome, " + TrimBlanks(UserName) +
                          ". You are logged on as a Game Observer. You may watch game progress and chat with other "
                          "users on the Hot Line." +
                          ::NewLine + ::NewLine));
    // The shared flag read by the rest of the game once the observer welcome has loaded.
    ObserverMode = -1;
    Picture2->hide();
    Picture1[0]->hide();
    Label3->hide();
    Label3->clear();
}

// ShowFrame(false) hides the frame and enables the three buttons again.
void StatusForm::ShowFrame(bool shown) {
    FrameGame->setVisible(shown);
    if (shown) FrameGame->raise();
    // The frame lies over these three; their accelerators must not act through it.
    for (PushButton* covered : {ComAskPost, ComHQ, ComOkay}) covered->setEnabled(!shown);
}

void StatusForm::Present() {
    show();
    activateWindow();
    // Some window systems never activate a window they did not expect.
    QTimer::singleShot(0, this, &StatusForm::Activate);
}

StatusForm* StatusForm::ShowModeless(QWidget* parent) {
    // Without a parent, the window is owned through the top-level window named "ContMap".
    auto* form = new StatusForm(DialogOwner(parent ? parent : TopLevelWindowNamed("ContMap")));
    // The returned pointer is only valid until the window closes.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->Present();
    return form;
}

void StatusForm::ShowModal(QWidget* parent) {
    // Kept in a QPointer because something else may delete the window before the loop returns;
    // delete on a null pointer then does nothing.
    QPointer<StatusForm> form = new StatusForm(DialogOwner(parent ? parent : TopLevelWindowNamed("ContMap")));
    QEventLoop loop;
    form->Loop = &loop;
    form->setWindowModality(Qt::ApplicationModal);
    form->Present();
    // A window that unloaded during Present would leave a loop that nothing quits, so the loop is
    // skipped.
    if (!form->Unloaded) RunModalBox([&] { loop.exec(); });
    delete form.data();
}

StatusFormAnswer StatusForm::Watch(std::int16_t face, const QString& disconnectMessage, double limitSeconds,
                                   QWidget* parent) {
    // Set before construction because the constructor reads it to choose the face.
    StatusFormMode = face;
    // Deleted here only, so its answer can be read however the watch ends.
    QPointer<StatusForm> form = new StatusForm(DialogOwner(parent ? parent : TopLevelWindowNamed("ContMap")));
    form->Present();
    // The set-up does not fill this text, so it is set after construction.
    if (face == DisconnectPromptFace || face == DisconnectNoticeFace) form->LabelDisconnect->setText(disconnectMessage);
    Pacer& pacer = CurrentPacer();
    const double start = pacer.Now();
    // Each pass lets events run for 0.05 seconds; a face that never answers waits out
    // limitSeconds.
    while (form && !form->Unloaded && !form->Answered() && !AppClosing && pacer.Now() - start < limitSeconds)
        LetEventsRunFor(0.05);
    // A window deleted elsewhere during the wait is reported as closed, with no button hidden.
    if (!form) return StatusFormAnswer{false, false, false, true};
    const StatusFormAnswer answer = form->Answer();
    delete form.data();
    return answer;
}

bool StatusForm::Answered() const {
    switch (FaceShown) {
        case WelcomeFace:
        case GeneralChooserFace:
        case ObserverWelcomeFace: return ComOkay->isHidden();
        // In the prompt, either Use Computer or Wait answers.
        case DisconnectPromptFace: return ComPost->isHidden() || ComCancel->isHidden();
        case DisconnectNoticeFace: return ComPost->isHidden();
        // Any other face never answers, so only closing or the time limit ends a watch.
        default: return false;
    }
}

StatusFormAnswer StatusForm::Answer() const {
    StatusFormAnswer answer;
    answer.OkayHidden = ComOkay->isHidden();
    answer.PostHidden = ComPost->isHidden();
    // The notice hides Cancel during set-up; counting only the prompt keeps that hidden Cancel
    // from reading as Wait.
    answer.CancelHidden = ComCancel->isHidden() && FaceShown == DisconnectPromptFace;
    answer.Closed = Unloaded;
    return answer;
}

bool StatusForm::event(QEvent* event) {
    // Each activation queues Activate again, restoring the pointer and Continue's focus.
    if (event->type() == QEvent::WindowActivate) QTimer::singleShot(0, this, &StatusForm::Activate);
    return PictureBox::event(event);
}

void StatusForm::Activate() {
    if (!isVisible()) return;
    SetScreenPointerNormal();
    // Focus goes to Continue only while the posting frame does not cover it.
    if ((FaceShown == WelcomeFace || FaceShown == GeneralChooserFace) && ComOkay->isVisibleTo(this) &&
        !FrameGame->isVisibleTo(this))
        ComOkay->setFocus();
}

bool StatusForm::eventFilter(QObject* watched, QEvent* event) {
    // The window sees every key first: Enter never reaches a button or adds a
    // line to the description.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && FaceShown == GeneralChooserFace) {
        const auto found = std::find(Picture1.cbegin(), Picture1.cend(), watched);
        if (found != Picture1.cend()) {
            // The same index links a photo to its option: Picture1[2] is general 3, whose option
            // is Option1[2]. A release on a disabled general's photo is still consumed.
            QRadioButton* option = Option1.value(static_cast<int>(found - Picture1.cbegin()));
            if (option && option->isEnabled()) option->click();
            return true;
        }
    }
    return PictureBox::eventFilter(watched, event);
}

void StatusForm::keyPressEvent(QKeyEvent* event) {
    // Enter that reaches the window itself is dropped too.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    PictureBox::keyPressEvent(event);
}

void StatusForm::closeEvent(QCloseEvent* event) {
    Unload();
    PictureBox::closeEvent(event);
}

void StatusForm::Unload() {
    // closeEvent and the destructor both call this, so the guard keeps the steps to one run.
    if (Unloaded) return;
    Unloaded = true;
    StatusFormOpen = 0;
    if (Loop) Loop->quit();
}

void StatusForm::KeepDescriptionInBounds() {
    QString text = TextDescript->toPlainText();
    // remove works on the copy. For example, 205 characters containing one "~" become 204, then
    // 200.
    const QString kept = text.remove(kFieldMark).left(kDescriptionLength);
    if (kept == TextDescript->toPlainText()) return;
    // "~" would end the field on the club link.
    TextDescript->setPlainText(kept);
    // Replacing the text puts the cursor at the start, so it is moved back to the end.
    TextDescript->moveCursor(QTextCursor::End);
}

// Option index k is general k + 1.
void StatusForm::OptionClick(int k) { ChosenGeneral = std::to_string(k + 1); }

void StatusForm::OkayClick() {
    // Hiding Continue is the answer that Watch and Answered look for.
    ComOkay->hide();
    // The host's welcome is modal and nobody watches its buttons; nor does
    // anyone watch a modal showing elsewhere.
    if (IsHosting != 0 || Loop) close();
}

void StatusForm::HeadquartersClick() {
    // Closing ends the host's modal showing, and its caller reads GoToHQ.
    GoToHQ = -1;
    close();
}

void StatusForm::AskPostClick() {
    FrameGame->setTitle("Post Notice Of A Game On The Web");
    setWindowTitle(FrameGame->title());
    Label4->setText(Shown("Host Player Name: " + TrimBlanks(UserName)));
    Label5->setText(Shown("Host Address: " + UserEmail));
    ShowFrame(true);
    TextDescript->setFocus();
}

void StatusForm::PostClick() {
    // In the disconnect faces, hiding Post is the answer: Use Computer in the prompt and
    // acknowledgement in the notice.
    if (FaceShown == DisconnectPromptFace || FaceShown == DisconnectNoticeFace) {
        ComPost->hide();
        return;
    }
    if (FaceShown != WelcomeFace) return;
    // Stored before the post because the poster reads GameDescription; the length cap is applied
    // again here.
    GameDescription = TrimBlanks(TextToGame(TextDescript->toPlainText().left(kDescriptionLength)));
    TextDescript->hide();
    Label4->hide();
    Label6->hide();
    Label5->setText("Posting Description...");
    // Disabled so a second post cannot start while this one lets events run.
    ComPost->setEnabled(false);
    ComCancel->setEnabled(false);
    QPointer<StatusForm> self = this;
    // With no poster installed, every post fails with this text.
    const std::string error = Poster() ? Poster()() : std::string("Sorry, Couldn't Post Description.");
    // The post lets events run; the window may have been closed meanwhile.
    if (!error.empty()) LogStatus(error, "Revu: ");
    if (!self) return;
    SetScreenPointerNormal();
    ShowFrame(false);
    // Post To Web is disabled whether the post succeeded or failed, so each window posts at most
    // once.
    ComAskPost->setEnabled(false);
}

void StatusForm::CancelClick() {
    if (FaceShown == DisconnectPromptFace) {
        // Hiding Wait is the prompt's second answer.
        ComCancel->hide();
        return;
    }
    // Elsewhere Cancel only closes the frame; the typed description stays in the box.
    ShowFrame(false);
}
