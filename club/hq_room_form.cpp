/*
 * Builds and runs the Headquarters chat window: its controls and menus, the table of what is
 * enabled in each state, its button and key handlers, and the openers that keep one window at a
 * time. ShowModeless and ShowHQRoomFormModal set HQOpenedFromMap before construction because the
 * constructor reads it. The first activation runs ConnectToggle, which logs on through
 * ChatConnect. Every close ends in Unload, which clears TheForm, closes the link, ends a modal
 * opener's loop and leaves deletion to HQBusy, so no handler still inside a wait loses its window.
 * HQShadow gives the modeless window a taskbar button whose minimise and restore hide and show it.
 */
#include "club/hq_room_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTimer>

#include "club/chat_boxes.h"
#include "club/form_controls.h"
#include "dialogs/dialog_chrome.h"
#include "platform/form_dressing.h"
#include "platform/push_button.h"
#include "platform/resource_store.h"
#include "platform/twips.h"
#include "rules/app_state.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/waits.h"
#include "rules/window_state.h"

namespace {

const QColor kFormBack(55, 104, 34);
// The window's design size in twips, turned into pixels by SetUpClubWindow.
constexpr int kWidth = 8610;
constexpr int kHeight = 6765;
// The shadow's size in twips; it only needs to exist, since it sits off the screen.
constexpr int kShadowWidth = 1665;
constexpr int kShadowHeight = 105;
constexpr int kTitlePicture = 129;
constexpr double kSmallPoints = 8.25;
// Seconds JoinClick waits between sending the join notice and closing the window.
constexpr double kJoinPause = 0.2;
const QString kCrLf = QStringLiteral("\r\n");
const char kSendingHint[] = "Type Messages Here\r\n";
const char kJoinNotice[] = "Joining the game hosted by ";
// Matches the last two of the 27 padding spaces plus the bar that ChatListRows puts after each
// host, so JoinClick can cut the host name back out of a row.
const QString kHostSeparator = QStringLiteral("  |");

// The loaded window, if any. The QPointer turns null by itself once the window is deleted, so
// LoadedHQRoomForm never sees a dead window.
QPointer<HQRoomForm> TheForm;

// A connected link shows the disconnect picture, because the button then offers to disconnect.
QImage ConnectPicture(bool connected) { return DesignPicture(connected ? "hq_disconnect" : "hq_connect"); }

}  // namespace

// Holds a window that runs a wait: it is deleted only once none runs.
class HQBusy {
public:
    // Each handler that may run a wait holds one of these. Unload sets DeleteWhenIdle, and the
    // last holder to leave schedules the deletion. Unload holds one itself, so with no outer wait
    // the window goes as Unload returns. Called from inside ConnectToggle's wait, it goes only
    // once ConnectToggle ends.
    explicit HQBusy(HQRoomForm& form) : Form(form) { ++Form.BusyDepth; }
    ~HQBusy() {
        if (--Form.BusyDepth == 0 && Form.DeleteWhenIdle) Form.deleteLater();
    }
    HQBusy(const HQBusy&) = delete;
    HQBusy& operator=(const HQBusy&) = delete;

private:
    HQRoomForm& Form;
};

HeadquartersGuest HeadquartersGuestIdentity() {
    QSettings settings;
    HeadquartersGuest guest;
    // Each value is read as text and converted with TextToGame; a missing key gives the built-in
    // default.
    guest.UserName = TextToGame(settings.value("Headquarters/GuestName", "New User").toString());
    guest.UserEmail = TextToGame(settings.value("Headquarters/GuestEmail", "guest@zarvania.invalid").toString());
    guest.UserPassword = TextToGame(settings.value("Headquarters/GuestPassword", "plovrak").toString());
    return guest;
}

// ---- the shadow ----

HQShadow::HQShadow(HQRoomForm& form) : QWidget(nullptr), Form(&form) {
    setObjectName("HQShadow");
    setWindowTitle("Headquarters");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint);
    const QImage icon = DesignPicture("icon");
    if (!icon.isNull()) setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    setFixedSize(Px(kShadowWidth), Px(kShadowHeight));
    FirstResizeDone = 0;
    // Twice its own height above the top edge keeps the window out of sight while its taskbar
    // button stays.
    move(0, -2 * height());
}

void HQShadow::ResizeEvent() {
    // The first call only marks itself done; showEvent makes that first call on the first show.
    if (FirstResizeDone == 0) {
        FirstResizeDone = -1;
        return;
    }
    // Nothing happens before the map's activation, without a window, or once the window is
    // unloading.
    if (MapActivated <= 0 || !Form || Form->Unloaded()) return;
    if (windowState() & Qt::WindowMinimized) {
        Form->hide();
        return;
    }
    // On a restore the window comes back with the transcript scrolled to its end and the typing
    // box focused.
    Form->show();
    Form->repaint();
    ChatCaretToEnd(*Form->TextReceive);
    Form->TextToSend->setFocus(Qt::OtherFocusReason);
}

void HQShadow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!Shown) {
        Shown = true;
        ResizeEvent();
    }
}

void HQShadow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    const auto old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    // Only a change of the minimised bit counts; a change of maximised or active state alone is
    // ignored.
    if ((old & Qt::WindowMinimized) != (windowState() & Qt::WindowMinimized)) ResizeEvent();
}

void HQShadow::closeEvent(QCloseEvent* event) {
    // Closed from its taskbar button it stays: it goes with the window.
    if (Unloading || AppClosing) {
        event->accept();
        return;
    }
    event->ignore();
}

// ---- the window ----

HQRoomForm::HQRoomForm(QWidget* parent) : PictureBox(parent) {
    setObjectName("HQRoomForm");
    setWindowTitle("Headquarters");
    // A window opened from the map is a tool window; otherwise it is a modal dialog.
    SetUpClubWindow(*this, HQOpenedFromMap == 1 ? ClubWindowKind::Tool : ClubWindowKind::ModalDialog, kFormBack,
                    kWidth, kHeight);

    BuildControls();
    BuildMenus();
    SkinAndPlaceForm(*this, 1);
    // A nonzero HQOpen keeps ChatConnect's waits going; Unload sets it back to 0.
    HQOpen = -1;
    Disconnecting = 0;
    Activated = 0;
    const QImage title = ResourcePicture(kTitlePicture);
    if (!title.isNull()) Image1->setPixmap(QPixmap::fromImage(title));

    // The link's events reach this window only through these three callbacks; the destructor
    // clears them before the members go.
    IPPort1.OnConnected = [this](int status, const std::string& description) { LinkConnected(status, description); };
    IPPort1.OnDataIn = [this](const std::string& text) { LinkDataIn(text); };
    IPPort1.OnDisconnected = [this](int, const std::string&) { LinkDisconnected(); };

    if (HQOpenedFromMap == 1) {
        ComControlMin->show();
        Shadow = new HQShadow(*this);
        Shadow->show();
    }
    // A hosting program shows Hot Line in Join's place; both buttons share one position.
    if (IsHosting != 0) {
        ComJoin->hide();
        ComHotLine->show();
    }
    // Join stays off until SetState reaches Connected.
    ComJoin->setEnabled(false);
}

HQRoomForm::~HQRoomForm() {
    IPPort1.OnConnected = nullptr;
    IPPort1.OnDataIn = nullptr;
    IPPort1.OnDisconnected = nullptr;
    if (Shadow) {
        // Marked as unloading first, so its closeEvent accepts instead of refusing.
        Shadow->Unloading = true;
        delete Shadow;
    }
    // Another window may already have replaced this one in TheForm.
    if (TheForm == this) TheForm = nullptr;
}

void HQRoomForm::BuildControls() {
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    PlaceTwips(*Image1, 30, 30, 5055, 465);
    Label3 = MakeTitleLabel(this, "Label3", "", 15, 15, 7710, 480);
    DragWindowByStrip(*Label3);

    ComControlMin = MakeButton(this, "ComControlMin", "", 7905, 75, 300, 300);
    ComControlMin->SetPicture(DesignPicture("button_minimise"));
    ComControlMin->setToolTip("Minimise");
    ComControlMin->hide();
    ComControlExit = MakeButton(this, "ComControlExit", "", 8205, 75, 300, 300);
    ComControlExit->SetPicture(DesignPicture("button_exit"));
    ComControlExit->setToolTip("Close");
    ComMenuFile = MakeButton(this, "ComMenuFile", "&File", 225, 525, 705, 330);
    ComMenuEdit = MakeButton(this, "ComMenuEdit", "&Edit", 960, 525, 705, 330);

    Shape1 = MakeShape(this, "Shape1", 225, 915, 6615, 3480);
    // Read-only, but text can still be selected for copying.
    TextReceive = MakeTextBox(this, "TextReceive", "yellow", FontOf("MS Sans Serif", kSmallPoints));
    TextReceive->setReadOnly(true);
    TextReceive->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    PlaceTwips(*TextReceive, 345, 960, 6495, 3390);
    Shape2 = MakeShape(this, "Shape2", 225, 4455, 6615, 1005);
    TextToSend = MakeTextBox(this, "TextToSend", "white", FontOf("MS Sans Serif", kSmallPoints));
    // The hint is selected whenever the box takes the focus (see eventFilter), so the first key
    // typed replaces it.
    TextToSend->setPlainText(ChatTextForBox(kSendingHint));
    PlaceTwips(*TextToSend, 345, 4500, 6495, 915);

    // Each heading ends where its list begins.
    Label1 = MakeLabel(this, "Label1", "Game Hosts:", "yellow");
    PlaceTwips(*Label1, 6930, 660, 1425, 255);
    // This list uses the form's own font; the players' list uses the small regular one.
    ListHosts = MakeNameList(this, "ListHosts", font());
    PlaceTwips(*ListHosts, 6915, 915, 1455, 1620);
    Label2 = MakeLabel(this, "Label2", "Game Players:", "yellow");
    PlaceTwips(*Label2, 6930, 2505, 1395, 285);
    ListUsers = MakeNameList(this, "ListUsers", FontOf("MS Sans Serif", kSmallPoints));
    PlaceTwips(*ListUsers, 6915, 2790, 1455, 2670);

    ComResume = MakeButton(this, "ComResume", "&Resume", 240, 5550, 1185, 885);
    ComConnect = MakeButton(this, "ComConnect", "&Connect", 1485, 5550, 1185, 885);
    ComJoin = MakeButton(this, "ComJoin", "&Join Game", 2730, 5550, 1185, 885);
    ComHotLine = MakeButton(this, "ComHotLine", "&Hot Line", 2730, 5550, 1185, 885);
    ComHotLine->hide();
    ComSend = MakeButton(this, "ComSend", "&Send", 6915, 5550, 1455, 885);

    Image3 = new QLabel(this);
    Image3->setObjectName("Image3");
    // Image3 and Image4 stay hidden and only store the two pictures SetConnectFace puts on the
    // Connect button.
    PlaceTwips(*Image3, 5175, 6495, 480, 480);
    Image3->hide();
    Image4 = new QLabel(this);
    Image4->setObjectName("Image4");
    PlaceTwips(*Image4, 5700, 6495, 480, 480);
    Image4->hide();
    const QImage connectPicture = ConnectPicture(false);
    const QImage disconnectPicture = ConnectPicture(true);
    if (!connectPicture.isNull()) Image3->setPixmap(QPixmap::fromImage(connectPicture));
    if (!disconnectPicture.isNull()) Image4->setPixmap(QPixmap::fromImage(disconnectPicture));
    SetConnectFace(false);

    ImageBots = new QLabel(this);
    ImageBots->setObjectName("ImageBots");
    PlaceTwips(*ImageBots, 30, 6390, 270, 360);
    ImageBots->lower();

    connect(ComConnect, &PushButton::Click, this, &HQRoomForm::ConnectToggle);
    connect(ComJoin, &PushButton::Click, this, &HQRoomForm::JoinClick);
    connect(ComHotLine, &PushButton::Click, this, &HQRoomForm::HotLineClick);
    connect(ComSend, &PushButton::Click, this, &HQRoomForm::SendSteps);
    connect(ComResume, &PushButton::Click, this, [this] { close(); });
    connect(ComControlExit, &PushButton::Click, this, [this] {
        // The wait cursor shows while Unload closes the link.
        setCursor(Qt::WaitCursor);
        close();
    });
    connect(ComControlMin, &PushButton::Click, this, [this] {
        // Minimising the shadow runs its ResizeEvent, which hides this window.
        if (Shadow) Shadow->setWindowState(Shadow->windowState() | Qt::WindowMinimized);
    });
    connect(ListHosts, &QListWidget::itemClicked, this, [this] { FocusMessageBox(); });
    connect(ListUsers, &QListWidget::itemClicked, this, [this] { FocusMessageBox(); });
    // A double-click sends whatever is in the typing box; the row clicked is not used.
    connect(ListUsers, &QListWidget::itemDoubleClicked, this, [this] { SendSteps(); });

    // The window sees every key before its controls do.
    for (QWidget* control : findChildren<QWidget*>()) control->installEventFilter(this);
}

// Needs TextReceive and TextToSend, so it must run after BuildControls.
void HQRoomForm::BuildMenus() {
    MenuFile = new QMenu("&File", this);
    MenuFile->setObjectName("MenuFile");
    MenuFileLeave = MenuFile->addAction("&Resume Game");
    MenuFileLeave->setObjectName("MenuFileLeave");
    connect(MenuFileLeave, &QAction::triggered, this, [this] { close(); });

    EditMenu = new ChatEditMenu(*this, *TextReceive, *TextToSend);
    MenuEdit = EditMenu->Menu;
    MenuEditCopy = EditMenu->Copy;
    MenuEditPaste = EditMenu->Paste;
    MenuEditFont = EditMenu->Font;
    MenuEditFixed = EditMenu->Fixed;

    // The default pops the menu up and waits there until it closes.
    PopUp = [](QMenu& menu, const QPoint& at) { menu.exec(at); };
    // Both menus drop at the bottom edge of the File button.
    const auto below = [this](PushButton* button) {
        return mapToGlobal(QPoint(button->x(), ComMenuFile->y() + ComMenuFile->height()));
    };
    connect(ComMenuFile, &PushButton::MouseReleased, this, [this, below](Qt::MouseButton) {
        if (ComMenuFile->isEnabled()) PopUp(*MenuFile, below(ComMenuFile));
    });
    connect(ComMenuEdit, &PushButton::MouseReleased, this, [this, below](Qt::MouseButton) {
        if (!ComMenuEdit->isEnabled()) return;
        // Lets the edit menu set up its items for the current boxes before it shows.
        EditMenu->Opening();
        PopUp(*MenuEdit, below(ComMenuEdit));
    });
}

// ---- transcript ----

QString HQRoomForm::TranscriptText() const { return ChatTextFromBox(TextReceive->toPlainText()); }

void HQRoomForm::SetTranscriptText(const QString& text) {
    TextReceive->setPlainText(ChatTextForBox(text));
    ChatCaretToEnd(*TextReceive);
}

void HQRoomForm::AppendTranscript(const QString& text) {
    // The caret moves to the end first, so new text lands at the end even where the user clicked
    // or selected inside the transcript.
    ChatCaretToEnd(*TextReceive);
    TextReceive->insertPlainText(ChatTextForBox(text));
    ChatCaretToEnd(*TextReceive);
    TextReceive->repaint();
}

void HQRoomForm::ShowChatText(const std::string& text) {
    // The server's echo of this user's own join notice.
    const std::string& me = LoggedOnAs.empty() ? UserName : LoggedOnAs;
    // An entry that holds "Joining the game hosted" and starts with the user's name is dropped.
    // The name is that of the last logon, else UserName.
    if (text.find("Joining the game hosted") != std::string::npos && !me.empty() && text.compare(0, me.size(), me) == 0)
        return;
    // An entry refused by AddTranscriptEntry makes no chime.
    if (!AddTranscriptEntry(*this, TextFromGame(text), kCrLf)) return;
    if (SoundOff == 0) PlayWave(ChatChimeSound);
}

// The two notices of Send go straight to the end of the transcript.
void HQRoomForm::AddNotice(const QString& text) { AppendTranscript(text + kCrLf + kCrLf); }

// ---- states ----

void HQRoomForm::SetConnectFace(bool connected) {
    // The picture store: Image3 connect, Image4 disconnect.
    const QPixmap picture = (connected ? Image4 : Image3)->pixmap();
    // A missing picture leaves the button with an empty image.
    ComConnect->SetPicture(picture.isNull() ? QImage() : picture.toImage());
    ComConnect->SetCaption(connected ? "&Disconnect" : "&Connect");
}

void HQRoomForm::EmptyLists() {
    ListUsers->clear();
    ListHosts->clear();
}

void HQRoomForm::SetState(State state) {
    // Shown holds the current state for CurrentState.
    Shown = state;
    const bool idle = state == State::Idle;
    const bool connected = state == State::Connected;
    // Idle empties both lists and shows Connect, Connected shows Disconnect. Connecting and
    // Joining turn off every control here, Connect too, so no second click starts during a wait.
    const bool open = idle || connected;
    if (idle) EmptyLists();
    if (open) SetConnectFace(connected);
    ComConnect->setEnabled(open);
    ComJoin->setEnabled(connected);
    for (QWidget* control : std::initializer_list<QWidget*>{ComSend, ComResume, ComHotLine, TextToSend, ComMenuEdit,
                                                            ComMenuFile, ListUsers, ListHosts})
        control->setEnabled(open);
    MenuFile->setEnabled(open);
    MenuEdit->setEnabled(open);
    // Only Connecting turns the transcript off; in Joining it stays readable.
    TextReceive->setEnabled(state != State::Connecting);
}

void HQRoomForm::FocusMessageBox() { TextToSend->setFocus(Qt::OtherFocusReason); }

// ---- handlers ----

void HQRoomForm::ConnectToggle() {
    if (UnloadStarted) return;
    HQBusy busy(*this);
    SetScreenPointerBusy();
    // A live link is closed; Disconnecting at -1 keeps LinkDisconnected from redoing the idle
    // state set here.
    if (IPPort1.Connected()) {
        Disconnecting = -1;
        ResetClientLink(IPPort1);
        EmptyLists();
        SetState(State::Idle);
    } else {
        SetState(State::Connecting);
        ShowChatText("Connecting, Please Wait...");
        std::string err;
        ChatConnect(err);
        // ChatConnect may leave the link open when it fails, so any error resets it before the
        // text is shown.
        if (!err.empty()) {
            Disconnecting = -1;
            ResetClientLink(IPPort1);
            SetConnectFace(false);
            ShowChatText(err);
        } else {
            SetConnectFace(true);
        }
        // The final state comes from the link itself, not from the result of ChatConnect.
        SetState(IPPort1.Connected() ? State::Connected : State::Idle);
    }
    Disconnecting = 0;
    SetScreenPointerNormal();
    FocusMessageBox();
}

void HQRoomForm::SendSteps() {
    if (UnloadStarted) return;
    HQBusy busy(*this);
    if (!IPPort1.Connected()) {
        // What was typed stays in the box for when the link is back.
        AddNotice("Revu: Can't Send, Not Connected.");
        FocusMessageBox();
        return;
    }
    // The box text, turned back from its display form, is what is sent.
    const QString text = ChatTextFromBox(TextToSend->toPlainText());
    if (ChatTextIsBlank(text)) {
        AddNotice("Revu: Nothing To Send!");
    } else {
        // The builder drops one closing line end and keeps the text from
        // ending the message early.
        HQSendText(ChatTextMessage(TextToGame(text)));
    }
    // The box is emptied both after a send and after a blank one.
    TextToSend->clear();
    FocusMessageBox();
}

void HQRoomForm::JoinClick() {
    if (UnloadStarted) return;
    if (ListHosts->count() == 0) {
        ShowMessageBox(
            "There Are Currently No Host Games To Join. Check Back Later Or Host A Game Yourself If You Wish...");
        return;
    }
    const QListWidgetItem* row = ListHosts->currentItem();
    // A current row that is not selected counts as no choice.
    if (!row || !row->isSelected()) {
        ShowMessageBox("You Must Select A Host To Join First!");
        return;
    }
    const QString text = row->text();
    const qsizetype bar = text.indexOf(kHostSeparator);
    if (bar < 0) return;
    HQBusy busy(*this);
    SetState(State::Joining);
    // With a host named "Ann", the row is "Ann" plus 27 spaces and "|…". The separator is found at
    // 28, and left(29) is "Ann" plus 26 spaces, which trims to "Ann".
    HostToJoin = TextToGame(text.left(bar + 1).trimmed());
    TextToSend->setPlainText(kJoinNotice + TextFromGame(HostToJoin) + ".");
    // The join notice goes out through the usual send path, so it needs a live link like any
    // message.
    SendSteps();
    // SendSteps can wait, and the window may unload meanwhile. Closing runs Unload, which ends a
    // modal opener's loop with HostToJoin set.
    if (UnloadStarted) return;
    WaitSeconds(kJoinPause);
    if (!UnloadStarted) close();
}

void HQRoomForm::HotLineClick() {
    HQBusy busy(*this);
    SetScreenPointerBusy();
    ShowRoomForm();
    SetScreenPointerNormal();
}

void HQRoomForm::Activate() {
    if (UnloadStarted) return;
    // Runs on every activation; only the first, marked by Activated, connects.
    IPPort1.SetKeepAlive(true);
    ChatCaretToEnd(*TextReceive);
    FocusMessageBox();
    SetScreenPointerNormal();
    if (Activated == 0) {
        Activated = -1;
        ConnectToggle();
    }
}

void HQRoomForm::Unload() {
    if (UnloadStarted) return;
    UnloadStarted = true;
    HQBusy busy(*this);
    // TheForm is cleared first, so LoadedHQRoomForm reports no window during the waits below, and
    // an opener may make a new one.
    if (TheForm == this) TheForm = nullptr;
    setObjectName(QString());
    hide();
    if (Shadow) {
        Shadow->Unloading = true;
        Shadow->close();
        Shadow->deleteLater();
        Shadow = nullptr;
    }
    WaitSeconds(0.2);
    // The window closes its own link: what the disconnected event would
    // change is going anyway.
    Disconnecting = -1;
    // The link is reset only when it is up; the wait then allows up to 2 seconds for it to go
    // down.
    if (IPPort1.Connected()) ResetClientLink(IPPort1);
    WaitUntil([this] { return !IPPort1.Connected(); }, 2.0, WhileClosing::KeepWaiting);
    // HQOpen is cleared only when no newer window took TheForm during the waits.
    if (!TheForm) HQOpen = 0;
    if (ModalLoop) ModalLoop->quit();
    // The deletion happens as the last HQBusy leaves, this function's own included.
    DeleteWhenIdle = true;
}

// ---- events ----

bool HQRoomForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && !UnloadStarted) {
        // A long step must not run inside the activation itself.
        QTimer::singleShot(0, this, &HQRoomForm::Activate);
    }
    // Keys sent to the window itself go through the same Enter handling as its controls' keys.
    if (event->type() == QEvent::KeyPress && eventFilter(this, event)) return true;
    return PictureBox::event(event);
}

bool HQRoomForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched == TextToSend) {
        // An empty box has nothing to select.
        if (!TextToSend->toPlainText().isEmpty()) TextToSend->selectAll();
        return false;
    }
    if (event->type() != QEvent::KeyPress) return PictureBox::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Every key other than Return and Enter goes on as usual.
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if (key->modifiers() & Qt::ControlModifier) {
        // Ctrl+Enter starts a new line in the box that has the focus.
        if (auto* box = qobject_cast<QPlainTextEdit*>(watched); box && !box->isReadOnly()) {
            box->insertPlainText("\n");
            return true;
        }
        return false;
    }
    // Plain Enter is always taken, even while Send is off, so it never reaches a button or list.
    if (ComSend->isEnabled()) SendSteps();
    return true;
}

void HQRoomForm::mousePressEvent(QMouseEvent* event) {
    FocusMessageBox();
    PictureBox::mousePressEvent(event);
}

void HQRoomForm::closeEvent(QCloseEvent* event) {
    // The close is always accepted; Unload does the rest.
    event->accept();
    Unload();
}

// ---- the one window ----

HQRoomForm* LoadedHQRoomForm() { return TheForm && !TheForm->Unloaded() ? TheForm.data() : nullptr; }

namespace {
void ShowModeless() {
    HQRoomForm* form = LoadedHQRoomForm();
    // An existing window is reused; only a new one needs HQOpenedFromMap set first.
    if (!form) {
        HQOpenedFromMap = 1;
        form = new HQRoomForm();
        TheForm = form;
    }
    if (form->Shadow && (form->Shadow->windowState() & Qt::WindowMinimized))
        form->Shadow->setWindowState(form->Shadow->windowState() & ~Qt::WindowMinimized);
    form->show();
    form->raise();
    form->activateWindow();
    // Some window systems never activate a window they did not expect.
    QTimer::singleShot(0, form, &HQRoomForm::Activate);
}
}  // namespace

void ShowHQRoomForm() { ShowModeless(); }

// The old window's Unload clears TheForm, so ShowModeless always builds a new one.
void ShowHQRoomFormAfterLogon() {
    UnloadHQRoomForm();
    ShowModeless();
    if (HQRoomForm* form = LoadedHQRoomForm()) {
        form->repaint();
        form->TextToSend->setFocus(Qt::OtherFocusReason);
    }
}

void ShowHQRoomFormModal(QWidget* /*parent*/) {
    UnloadHQRoomForm();
    HQOpenedFromMap = 0;
    // The window can be deleted while the loop runs, so it is held through a QPointer.
    QPointer<HQRoomForm> form = new HQRoomForm();
    TheForm = form;
    QEventLoop loop;
    form->ModalLoop = &loop;
    form->show();
    form->activateWindow();
    QTimer::singleShot(0, form, &HQRoomForm::Activate);
    // Unload ends this loop; a window that unloaded before the loop starts skips it.
    if (form && !form->Unloaded()) RunModalBox([&] { loop.exec(); });
}

void UnloadHQRoomForm() {
    if (HQRoomForm* form = LoadedHQRoomForm()) form->close();
}
