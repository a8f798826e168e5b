#pragma once
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "netplay/room_chat.h"
#include "platform/picture_box.h"
#include "platform/qt_tcp.h"

class ChatEditMenu;
class HQRoomForm;
class PushButton;
class QAction;
class QEventLoop;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;

// The identity a player without a profile logs on to the Headquarters
// with. Read from the program's settings ("Headquarters/GuestName",
// "GuestEmail", "GuestPassword"), each with its built-in default; used for
// that one logon only, never written to the profile nor left in UserName,
// UserEmail or UserPassword.
struct HeadquartersGuest {
    std::string UserName;
    std::string UserEmail;
    std::string UserPassword;
};
HeadquartersGuest HeadquartersGuestIdentity();

// The Headquarters window's taskbar companion: a tiny bordered window above
// the screen's top edge. Minimising it hides the Headquarters window,
// restoring it shows the window again.
class HQShadow : public QWidget {
    Q_OBJECT
public:
    explicit HQShadow(HQRoomForm& form);

    // The resize event (shown, minimised, restored): the first only marks
    // itself done, and nothing happens before the world map's activation.
    void ResizeEvent();

    std::int16_t FirstResizeDone = 0;
    bool Unloading = false;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPointer<HQRoomForm> Form;
    bool Shown = false;
};

// The Headquarters: the club server's chat room on its own link. Opened
// modeless from the world map (with HQShadow) or by the host's logon, or
// modally from the internet player dialog to pick a game host (HostToJoin).
// It connects on its first activation and closes its link when unloaded.
class HQRoomForm : public PictureBox, public ChatTranscript {
    Q_OBJECT
public:
    // The load: dressed and placed, HQOpen set, the shadow shown when
    // HQOpenedFromMap is 1, Hot Line instead of Join on a hosting program.
    explicit HQRoomForm(QWidget* parent = nullptr);
    ~HQRoomForm() override;

    // ChatTranscript.
    QString TranscriptText() const override;
    void SetTranscriptText(const QString& text) override;
    void AppendTranscript(const QString& text) override;

    // ---- the connection ----
    // Connects and logs on; `err` is empty on success or one of the four
    // failure texts. The link may be left open on failure.
    void ChatConnect(std::string& err);
    // Sends one whole message; silent when not connected or on failure.
    void HQSendRoomIP(const std::string& text);

    // ---- the window ----
    // One entry of the transcript, under the chat limits, with the chime.
    void ShowChatText(const std::string& text);
    void ConnectToggle();
    void SendSteps();
    void JoinClick();
    void HotLineClick();
    // Runs the activation steps; the first one connects.
    void Activate();
    // Unloads the window: the shadow goes, the link is closed (up to 2 s),
    // HQOpen is cleared. Safe to call more than once.
    void Unload();
    bool Unloaded() const { return UnloadStarted; }

    enum class State { Idle, Connecting, Connected, Joining };
    State CurrentState() const { return Shown; }

    // The link's flags, true = -1.
    std::int16_t ConnectOk = 0;
    std::int16_t ConnectFailed = 0;
    std::int16_t GotReply = 0;
    std::int16_t Disconnecting = 0;
    std::int16_t Activated = 0;

    QtTcpClient IPPort1;
    HQShadow* Shadow = nullptr;

    QLabel* Label3 = nullptr;
    QLabel* Image1 = nullptr;
    PushButton* ComControlMin = nullptr;
    PushButton* ComControlExit = nullptr;
    PushButton* ComMenuFile = nullptr;
    PushButton* ComMenuEdit = nullptr;
    QFrame* Shape1 = nullptr;
    QPlainTextEdit* TextReceive = nullptr;
    QFrame* Shape2 = nullptr;
    QPlainTextEdit* TextToSend = nullptr;
    QLabel* Label1 = nullptr;
    QListWidget* ListHosts = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* ListUsers = nullptr;
    PushButton* ComResume = nullptr;
    PushButton* ComConnect = nullptr;
    PushButton* ComJoin = nullptr;
    PushButton* ComHotLine = nullptr;
    PushButton* ComSend = nullptr;
    QLabel* Image3 = nullptr;
    QLabel* Image4 = nullptr;
    QLabel* ImageBots = nullptr;
    QMenu* MenuFile = nullptr;
    QAction* MenuFileLeave = nullptr;
    QMenu* MenuEdit = nullptr;
    QAction* MenuEditCopy = nullptr;
    QAction* MenuEditPaste = nullptr;
    QAction* MenuEditFont = nullptr;
    QAction* MenuEditFixed = nullptr;
    ChatEditMenu* EditMenu = nullptr;

    // Pops a menu up at a point of the screen; tests replace it.
    std::function<void(QMenu& menu, const QPoint& at)> PopUp;
    // The modal opener's loop, ended by the unload.
    QPointer<QEventLoop> ModalLoop;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    friend class HQBusy;
    void BuildControls();
    void BuildMenus();
    void SetState(State state);
    void SetConnectFace(bool connected);
    void FocusMessageBox();
    void AddNotice(const QString& text);
    void EmptyLists();
    // Ends a wait of ChatConnect: the window is going.
    bool Going() const;

    void HQSendText(const std::string& text);
    void LinkConnected(int status, const std::string& description);
    void LinkDataIn(const std::string& text);
    void LinkDisconnected();
    void DispatchMessage(std::string_view tag, std::string_view payload);
    void FillChatList(std::string_view payload, int isHosts);
    void HandleLogNotice(std::string_view payload);

    State Shown = State::Idle;
    bool UnloadStarted = false;
    int BusyDepth = 0;  // handlers of this window still running a wait
    bool DeleteWhenIdle = false;
    std::string LoggedOnAs;  // the name of the last logon, for the echo of a join
};

// Rows of the lists from a list payload ("XJ4_LIST" isHosts 0, "XJ4_LSTH"
// isHosts 1); texts as received (one byte a character).
std::vector<std::string> ChatListRows(std::string_view payload, int isHosts);

// The one Headquarters window of the program, nullptr while none is loaded.
HQRoomForm* LoadedHQRoomForm();
// The world map's HQ button: HQOpenedFromMap 1, shown modeless with its
// shadow; a minimised shadow is restored.
void ShowHQRoomForm();
// The host's logon when its welcome asked for the Headquarters: an open
// window is unloaded first, then it is shown as from the map, repainted and
// the message box focused.
void ShowHQRoomFormAfterLogon();
// The internet player dialog: HQOpenedFromMap 0, shown modally over
// `parent` until it unloads; HostToJoin holds the host picked with Join.
void ShowHQRoomFormModal(QWidget* parent);
// Unloads the window when it is loaded (mode switch, disconnection).
void UnloadHQRoomForm();
