#pragma once
#include <QPointer>
#include <cstdint>
#include <string>
#include <vector>

#include "club/chat_boxes.h"
#include "netplay/room_chat.h"
#include "platform/picture_box.h"

class PushButton;
class QAction;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QTimer;


// The Hot Line: the chat room of an internet game, over the game link.
// Loaded hidden on first touch; only its own buttons hide it, and only
// disconnection, leaving internet mode and shutdown unload it. Its minute
// timer runs the connection keep-alive.
class RoomForm : public PictureBox, public RoomWindow {
    Q_OBJECT
public:
    // The load: dressed, centred on the screen, RoomFormOpen set, the list
    // holding " --All-- ", hidden.
    explicit RoomForm(QWidget* parent = nullptr);
    ~RoomForm() override;

    // RoomWindow.
    QString TranscriptText() const override;
    void SetTranscriptText(const QString& text) override;
    void AppendTranscript(const QString& text) override;
    void ShowRoom() override;
    void FocusMessageBox() override;
    void HideRoom() override;
    void ClearTexts() override;
    std::vector<std::string> Users() const override;
    void SetUsers(const std::vector<std::string>& names) override;
    void AddUser(const std::string& name) override;
    void RemoveUser(const std::string& name) override;

    // The send steps of Send, Ring, a double-click on a user and Enter.
    void SendSteps();
    void RingClick();
    void WhosClick();
    void ResumeClick();
    // A minute of Timer1: the connection keep-alive.
    void TimerTick();

    // The states the Edit menu takes as it opens, then its items.
    void MenuEditOpening();
    void MenuEditCopyClick();
    void MenuEditPasteClick();
    void MenuEditFontClick();
    void MenuEditFixedClick();

    // The next send is a ring.
    std::int16_t RingPending = 0;
    // Set while the room is being unloaded: its close is then no hiding.
    bool Unloading = false;

    QLabel* Label3 = nullptr;
    QLabel* Image1 = nullptr;
    PushButton* ComControlExit = nullptr;
    PushButton* ComMenuFile = nullptr;
    PushButton* ComMenuEdit = nullptr;
    QFrame* Shape1 = nullptr;
    QPlainTextEdit* TextReceive = nullptr;
    QFrame* Shape2 = nullptr;
    QPlainTextEdit* TextToSend = nullptr;
    PushButton* ComResume = nullptr;
    PushButton* ComWhos = nullptr;
    PushButton* ComRing = nullptr;
    QListWidget* ListUsers = nullptr;
    PushButton* ComSend = nullptr;
    QLabel* ImageBots = nullptr;
    QTimer* Timer1 = nullptr;
    QMenu* MenuFile = nullptr;
    QAction* MenuFileLeave = nullptr;
    QMenu* MenuEdit = nullptr;
    QAction* MenuEditCopy = nullptr;
    QAction* MenuEditPaste = nullptr;
    QAction* MenuEditFont = nullptr;
    QAction* MenuEditFixed = nullptr;

    // Pops a menu up at a point of the screen; tests replace it to pick an
    // item without a real pop-up.
    std::function<void(QMenu& menu, const QPoint& at)> PopUp;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    void Activate();
    void AddNotice(const QString& text);
    // The message box takes no more than one chat line carries.
    void KeepTypedTextToOneMessage();

    ChatEditMenu* EditMenu = nullptr;
};

// The one room of the program.
RoomForm& LoadRoomForm();
// Nothing while it is not loaded.
RoomForm* LoadedRoomForm();
// Unloads the room when it is loaded; RoomFormOpen stays as it is.
void UnloadRoom();
// Fills the room entries of `hooks` (LoadRoom, UnloadRoom, RoomLoaded).
void SetRoomFormHooks(RoomChatHooks& hooks);
