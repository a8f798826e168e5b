/*
 * Runs the chat room window and keeps one at a time in TheRoom: LoadRoomForm makes it on demand,
 * LoadedRoomForm reports it, UnloadRoom ends it, and SetRoomFormHooks hands these three to the
 * chat code. The chat display fills and reads the transcript and the user list through the public
 * methods, and all box text passes through the chat box conversions. Enter, Send, Ring and Who? go
 * through SendSteps or ClientSend, which may let events run, so each step checks through a
 * QPointer that the room still exists. Closing only hides the room unless Unloading is set first,
 * and a one-minute timer drives the keep-alive.
 */
#include "club/room_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>

#include "club/form_controls.h"
#include "dialogs/dialog_chrome.h"
#include "netplay/keep_alive.h"
#include "platform/form_dressing.h"
#include "platform/push_button.h"
#include "platform/resource_store.h"
#include "platform/twips.h"
#include "rules/game_link.h"
#include "rules/game_messages.h"
#include "rules/internet_state.h"

namespace {

const QColor kFormBack(55, 104, 34);
constexpr int kWidth = 8235;
constexpr int kHeight = 7215;
constexpr int kTitlePicture = 128;
constexpr int kMinuteMs = 60000;
constexpr double kSmallPoints = 8.25;
constexpr double kBoxPoints = 9;
const QString kCrLf = QStringLiteral("\r\n");
// Shown in the message box when the room is built, converted like any other box text.
const char kSendingHint[] = "Type Messages Here\r\n";

// The single room; as a QPointer it reads null once the window is deleted.
QPointer<RoomForm> TheRoom;

// Conversions between the game's chat text and the text in the boxes; every read and write of a
// box goes through them.
QString ForBox(const QString& text) { return ChatTextForBox(text); }
QString FromBox(const QString& text) { return ChatTextFromBox(text); }
void CaretToEnd(QPlainTextEdit& box) { ChatCaretToEnd(box); }
bool IsBlank(const QString& text) { return ChatTextIsBlank(text); }

}  // namespace

RoomForm::RoomForm(QWidget* parent) : PictureBox(parent) {
    setObjectName("RoomForm");
    setWindowTitle("Hot Line");
    // No border, no title bar, no taskbar button.
    SetUpClubWindow(*this, ClubWindowKind::Tool, kFormBack, kWidth, kHeight);

    BuildControls();
    BuildMenus();
    SkinAndPlaceForm(*this, 1);
    // Centered on the primary screen when there is one.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    const QImage title = ResourcePicture(kTitlePicture);
    if (!title.isNull()) Image1->setPixmap(QPixmap::fromImage(title));
    // closeEvent only hides the room while RoomFormOpen is non-zero.
    RoomFormOpen = -1;
    // Row 0 is the everybody entry, the default recipient.
    ListUsers->addItem(RoomEverybody);
    // The keep-alive tick runs once a minute from the start; TimerTick may stop or restart it.
    Timer1->start();
}

RoomForm::~RoomForm() = default;

void RoomForm::BuildControls() {
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    PlaceTwips(*Image1, 30, 30, 5055, 465);
    Label3 = MakeTitleLabel(this, "Label3", "", 30, 0, 6765, 480);
    DragWindowByStrip(*Label3);

    ComControlExit = MakeButton(this, "ComControlExit", "", 7830, 75, 300, 300);
    ComControlExit->SetPicture(DesignPicture("button_exit"));
    ComControlExit->setToolTip("Close");
    ComMenuFile = MakeButton(this, "ComMenuFile", "&File", 240, 525, 705, 330);
    ComMenuEdit = MakeButton(this, "ComMenuEdit", "&Edit", 975, 525, 705, 330);

    Shape1 = MakeShape(this, "Shape1", 240, 915, 7770, 4050);
    TextReceive = MakeTextBox(this, "TextReceive", "rgb(0, 255, 255)", FontOf("Arial", kBoxPoints));
    TextReceive->setReadOnly(true);
    TextReceive->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    PlaceTwips(*TextReceive, 330, 960, 7665, 3960);
    Shape2 = MakeShape(this, "Shape2", 240, 5025, 7770, 885);
    TextToSend = MakeTextBox(this, "TextToSend", "yellow", FontOf("Arial", kBoxPoints));
    TextToSend->setPlainText(ForBox(kSendingHint));
    PlaceTwips(*TextToSend, 330, 5070, 7665, 795);

    ComResume = MakeButton(this, "ComResume", "&Resume", 240, 6000, 1170, 885);
    ComWhos = MakeButton(this, "ComWhos", "&Who?", 1470, 6000, 1170, 885);
    ComRing = MakeButton(this, "ComRing", "&Ring", 2700, 6000, 1170, 885);
    ListUsers = MakeNameList(this, "ListUsers", FontOf("MS Sans Serif", kSmallPoints));
    PlaceTwips(*ListUsers, 3960, 6015, 2670, 1050);
    ComSend = MakeButton(this, "ComSend", "&Send", 6720, 6000, 1290, 885);
    ImageBots = new QLabel(this);
    ImageBots->setObjectName("ImageBots");
    PlaceTwips(*ImageBots, 30, 6810, 405, 360);
    ImageBots->lower();

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(kMinuteMs);
    connect(Timer1, &QTimer::timeout, this, &RoomForm::TimerTick);

    connect(ComSend, &PushButton::Click, this, &RoomForm::SendSteps);
    connect(ComRing, &PushButton::Click, this, &RoomForm::RingClick);
    connect(ComWhos, &PushButton::Click, this, &RoomForm::WhosClick);
    connect(ComResume, &PushButton::Click, this, &RoomForm::ResumeClick);
    // The close button only hides the room, like Resume.
    connect(ComControlExit, &PushButton::Click, this, [this] { hide(); });
    // Choosing a recipient sends the focus back to the message box, and a double click rings that
    // user.
    connect(ListUsers, &QListWidget::itemClicked, this, [this] { FocusMessageBox(); });
    connect(ListUsers, &QListWidget::itemDoubleClicked, this, [this] { RingClick(); });
    // Every change of the typed text is checked against the longest message.
    connect(TextToSend, &QPlainTextEdit::textChanged, this, &RoomForm::KeepTypedTextToOneMessage);

    // The window sees every key before its controls do.
    for (QWidget* control : findChildren<QWidget*>()) control->installEventFilter(this);
}

void RoomForm::BuildMenus() {
    MenuFile = new QMenu("&File", this);
    MenuFile->setObjectName("MenuFile");
    MenuFileLeave = MenuFile->addAction("&Resume Game");
    MenuFileLeave->setObjectName("MenuFileLeave");
    connect(MenuFileLeave, &QAction::triggered, this, &RoomForm::ResumeClick);

    EditMenu = new ChatEditMenu(*this, *TextReceive, *TextToSend);
    MenuEdit = EditMenu->Menu;
    MenuEditCopy = EditMenu->Copy;
    MenuEditPaste = EditMenu->Paste;
    MenuEditFont = EditMenu->Font;
    MenuEditFixed = EditMenu->Fixed;

    // Menus open through PopUp, a replaceable step that runs them modally at a point just below
    // their button.
    PopUp = [](QMenu& menu, const QPoint& at) { menu.exec(at); };
    connect(ComMenuFile, &PushButton::Click, this, [this] {
        PopUp(*MenuFile, mapToGlobal(QPoint(ComMenuFile->x(), ComMenuFile->y() + ComMenuFile->height())));
    });
    connect(ComMenuEdit, &PushButton::Click, this, [this] {
        // The Edit menu refreshes its items before it opens.
        MenuEditOpening();
        PopUp(*MenuEdit, mapToGlobal(QPoint(ComMenuEdit->x(), ComMenuEdit->y() + ComMenuEdit->height())));
    });
}

// ---- the room as the chat display sees it ----

QString RoomForm::TranscriptText() const { return FromBox(TextReceive->toPlainText()); }

void RoomForm::SetTranscriptText(const QString& text) {
    TextReceive->setPlainText(ForBox(text));
    CaretToEnd(*TextReceive);
}

void RoomForm::AppendTranscript(const QString& text) {
    // The caret goes to the end first, so the text lands at the end whatever the reader selected
    // or clicked; the repaints show it at once.
    CaretToEnd(*TextReceive);
    TextReceive->repaint();
    TextReceive->insertPlainText(ForBox(text));
    CaretToEnd(*TextReceive);
    TextReceive->repaint();
}

void RoomForm::ShowRoom() {
    show();
    // When show leaves the window hidden, nothing is raised or focused.
    if (!isVisible()) return;
    raise();
    activateWindow();
    repaint();
    CaretToEnd(*TextReceive);
    FocusMessageBox();
}

void RoomForm::FocusMessageBox() { TextToSend->setFocus(Qt::OtherFocusReason); }

void RoomForm::HideRoom() { hide(); }

void RoomForm::ClearTexts() {
    TextReceive->clear();
    TextToSend->clear();
}

// The everybody entry is included, as row 0.
std::vector<std::string> RoomForm::Users() const {
    std::vector<std::string> names;
    for (int row = 0; row < ListUsers->count(); ++row) names.push_back(TextToGame(ListUsers->item(row)->text()));
    return names;
}

// Rebuilds with the everybody entry first, then each name in the order given.
void RoomForm::SetUsers(const std::vector<std::string>& names) {
    ListUsers->clear();
    ListUsers->addItem(RoomEverybody);
    for (const std::string& name : names) AddUser(name);
}

void RoomForm::AddUser(const std::string& name) { ListUsers->addItem(TextFromGame(name)); }

void RoomForm::RemoveUser(const std::string& name) {
    const QString wanted = TextFromGame(name);
    // Walks from the last row back so that taking a row does not skip the next one; every row with
    // the name goes, but never the everybody entry.
    for (int row = ListUsers->count() - 1; row >= 0; --row) {
        const QString text = ListUsers->item(row)->text();
        if (text == wanted && text != RoomEverybody) delete ListUsers->takeItem(row);
    }
}

// ---- sending ----

void RoomForm::AddNotice(const QString& text) { AppendTranscript(text + kCrLf + kCrLf); }

void RoomForm::SendSteps() {
    QPointer<RoomForm> self(this);
    if (!GameLinkConnected()) {
        AddNotice("Revu: Can't Send, Not Connected.");
        // What was typed stays in the box for when the link is back.
        RingPending = 0;
        FocusMessageBox();
        return;
    }
    QString m = FromBox(TextToSend->toPlainText());
    const QListWidgetItem* row = ListUsers->currentItem();
    // No current row, a row not selected or the everybody row means a public message.
    const bool everybody = !row || !row->isSelected() || row->text() == RoomEverybody;
    const std::string recipient = everybody ? std::string() : TextToGame(row->text());
    // A ring to one user sends RingWord in place of the typed text. Example: Ring with Bob
    // selected and "hi" typed sends RingWord to Bob privately, and "hi" stays in the box.
    if (!everybody && RingPending) m = RingWord;
    if (!IsBlank(m)) {
        // TypedText drops one closing line end and keeps the text from
        // ending the message early.
        ClientSend(everybody ? ChatTextMessage(TextToGame(m)) : PrivateTextMessage(recipient, TextToGame(m)));
        if (!self) return;  // unloaded while the send let events run
    } else if (RingPending) {
        RingPending = 0;
        AddNotice("Revu: Can't Ring Everybody!");
    } else {
        AddNotice("Revu: Nothing To Send!");
    }
    // After a ring the typed text is kept for a later Send; otherwise the box is cleared, after a
    // notice too.
    if (RingPending) {
        RingPending = 0;
    } else {
        TextToSend->clear();
    }
    FocusMessageBox();
}

void RoomForm::KeepTypedTextToOneMessage() {
    QString text = TextToSend->toPlainText();
    const auto length = [](const QString& typed) { return ChatTextLength(TextToGame(FromBox(typed))); };
    std::size_t now = length(text);
    // LongestChatText is measured on the wire form, after both conversions, not in box characters.
    if (now <= LongestChatText) return;
    // Every character stands for at least one on the wire: cut the excess
    // off the end, half of it at a time, until the rest fits.
    while (now > LongestChatText && !text.isEmpty()) {
        // Example: 10 over the limit chops 5, a recount 5 over chops 2, then 3 over chops 1; at
        // least one character goes each pass.
        text.chop(std::max<qsizetype>(1, static_cast<qsizetype>((now - LongestChatText) / 2)));
        // A trailing high surrogate would be half a character, so it goes too.
        if (!text.isEmpty() && text.back().isHighSurrogate()) text.chop(1);
        now = length(text);
    }
    // The blocker keeps setPlainText from raising textChanged and running this method again, and
    // the caret then returns to the end.
    const QSignalBlocker quiet(TextToSend);
    TextToSend->setPlainText(text);
    TextToSend->moveCursor(QTextCursor::End);
}

void RoomForm::RingClick() {
    RingPending = -1;
    SendSteps();
}

void RoomForm::WhosClick() {
    // Asks who is on in the user's name only with a link; without one it only refocuses the
    // message box.
    if (GameLinkConnected()) {
        QPointer<RoomForm> self(this);
        ClientSend(WhoIsOnRequest(UserName));
        if (!self) return;
    }
    FocusMessageBox();
}

void RoomForm::ResumeClick() {
    if (isVisible()) hide();
}

// ---- the Edit menu ----

void RoomForm::MenuEditOpening() { EditMenu->Opening(); }
void RoomForm::MenuEditCopyClick() { EditMenu->CopyClick(); }
void RoomForm::MenuEditPasteClick() { EditMenu->PasteClick(); }
void RoomForm::MenuEditFontClick() { EditMenu->FontClick(); }
void RoomForm::MenuEditFixedClick() { EditMenu->FixedClick(); }

// ---- events ----

void RoomForm::Activate() {
    // Each activation of the window switches the game link keep-alive on.
    SwitchOnGameLinkKeepAlive();
    update();
}

void RoomForm::TimerTick() {
    QPointer<RoomForm> self(this);
    // KeepAliveTick tells whether the keep-alive goes on; the callback starts or stops the timer
    // after checking that the room still exists.
    KeepAliveTick([self](bool enable) {
        if (!self) return;
        if (enable) {
            self->Timer1->start();
        } else {
            self->Timer1->stop();
        }
    });
}

bool RoomForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) Activate();
    // Keys sent to the window itself get the same Enter handling as its controls, and a key the
    // filter takes goes no further.
    if (event->type() == QEvent::KeyPress && eventFilter(this, event)) return true;
    return PictureBox::event(event);
}

bool RoomForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched == TextToSend) {
        // Entering the message box selects its text, the hint included, so typing replaces it; the
        // focus event itself still goes on.
        if (!TextToSend->toPlainText().isEmpty()) TextToSend->selectAll();
        return false;
    }
    if (event->type() != QEvent::KeyPress) return PictureBox::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only Return and Enter are handled here; every other key goes on to its control.
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if (key->modifiers() & Qt::ControlModifier) {
        // Ctrl+Enter breaks the line in the message box.
        if (watched == TextToSend) {
            TextToSend->insertPlainText("\n");
            return true;
        }
        return false;
    }
    // Plain Enter sends from any control, and the key is consumed.
    SendSteps();
    return true;
}

void RoomForm::mousePressEvent(QMouseEvent* event) {
    // A click on the window's own surface puts the caret back in the message box.
    FocusMessageBox();
    PictureBox::mousePressEvent(event);
}

void RoomForm::closeEvent(QCloseEvent* event) {
    // Only unloading (disconnection, leaving internet mode, shutdown) ends
    // the room; any other close only hides it.
    if (!Unloading && RoomFormOpen != 0) {
        hide();
        event->ignore();
        return;
    }
    // Set before the rest, so LoadedRoomForm passes this room over from now on and LoadRoomForm
    // makes a new one.
    Unloading = true;
    Timer1->stop();
    setObjectName(QString());
    if (TheRoom == this) TheRoom = nullptr;
    event->accept();
    // Deleted later from the event loop, after which the QPointers watching it read null.
    deleteLater();
}

// ---- the one room ----

RoomForm& LoadRoomForm() {
    // A room already unloading is replaced, not reused.
    if (!TheRoom || TheRoom->Unloading) TheRoom = new RoomForm();
    return *TheRoom;
}

RoomForm* LoadedRoomForm() { return TheRoom && !TheRoom->Unloading ? TheRoom.data() : nullptr; }

void UnloadRoom() {
    RoomForm* room = LoadedRoomForm();
    if (!room) return;
    // Unloading is set first so that closeEvent accepts the close instead of hiding the room.
    room->Unloading = true;
    room->close();
}

// The chat code reaches the room only through these three hooks.
void SetRoomFormHooks(RoomChatHooks& hooks) {
    hooks.LoadRoom = []() -> RoomWindow& { return LoadRoomForm(); };
    hooks.UnloadRoom = [] { UnloadRoom(); };
    hooks.RoomLoaded = [] { return LoadedRoomForm() != nullptr; };
}
