/*
 * Shows chat lines in the room window, which it reaches only through the hooks set by
 * InstallRoomChatHooks. Private lines are filtered to their sender and recipient, ring or chime,
 * and are copied to the count map. Every line is then appended to the transcript under the size
 * limits. The user-list and show/hide calls all go through Room(), which loads the room via
 * LoadRoom. While no hooks or no LoadRoom are installed, these calls do nothing.
 */
#include "netplay/room_chat.h"

#include <QWindow>

#include "netplay/box_status_log.h"
#include "platform/game_text.h"
#include "rules/fixed_text.h"
#include "rules/internet_state.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/waits.h"
#include "rules/window_state.h"

namespace {

RoomChatHooks* Hooks = nullptr;

// Every room operation below checks this for nullptr and silently skips its work.
RoomWindow* Room() {
    if (!Hooks || !Hooks->LoadRoom) return nullptr;
    return &Hooks->LoadRoom();
}

void Chime() {
    if (SoundOff == 0) PlayWave(ChatChimeSound);
}

}  // namespace

void InstallRoomChatHooks(RoomChatHooks* hooks) { Hooks = hooks; }

ChatLineKind ClassifyChatLine(const std::string& line) {
    ChatLineKind kind;
    const auto colon = line.find(':');
    if (colon == std::string::npos) return kind;
    // " To " is searched only up to the first colon, so the word in a message body never makes a
    // line private. For "Ann To Bob: hi", colon is 10 and `to` is 3, giving Sender "Ann" and
    // Recipient "Bob".
    const auto to = line.substr(0, colon + 1).find(" To ");
    if (to == std::string::npos) return kind;
    kind.Private = true;
    kind.Sender = line.substr(0, to);
    kind.Recipient = TrimBlanks(line.substr(to + 4, colon - (to + 4)));
    return kind;
}

bool AddTranscriptEntry(ChatTranscript& transcript, const QString& entry, const QString& ending) {
    const QString old = transcript.TranscriptText();
    // Example: 11,000 characters held plus a 1,500-character entry exceeds 12,000, so only the
    // last 4,000 are kept before the entry and its ending are appended.
    if (old.size() + entry.size() > RoomMostCharacters) {
        if (old.size() > RoomKeptCharacters) {
            transcript.SetTranscriptText(old.right(RoomKeptCharacters));
        } else {
            // An entry longer than the whole kept part stands alone.
            transcript.SetTranscriptText(entry);
            return false;
        }
    }
    transcript.AppendTranscript(entry + ending);
    return true;
}

void ShowRoomText(const std::string& text) {
    const ChatLineKind kind = ClassifyChatLine(text);
    bool copied = false;
    if (kind.Private) {
        const std::string me = TrimBlanks(UserName);
        // A private line neither to nor from this player is dropped whole, with no sound or log.
        if (me != kind.Recipient && me != kind.Sender) return;
        // Only the recipient is alerted by a ring; the sender of a ring hears the ordinary chime.
        if (text.find(RingWord) != std::string::npos && me == kind.Recipient) {
            RingAlert();
        } else {
            Chime();
        }
        // A private line is logged here, before the room is looked up, so it reaches the count map
        // even when no room can be loaded.
        if (CountMapOpen) {
            LogToCountMap(text);
            copied = true;
        }
    }
    RoomWindow* room = Room();
    if (!room) return;
    // When the entry replaced the whole transcript, a line not yet logged still goes to the count
    // map, and a public line chimes only when the count map is open.
    if (!AddTranscriptEntry(*room, TextFromGame(text), QStringLiteral("\r\n\r\n"))) {
        if (!copied && CountMapOpen) {
            LogToCountMap(text);
            if (!kind.Private) Chime();
        }
        return;
    }
    if (!copied && CountMapOpen) LogToCountMap(text);
    if (!kind.Private) Chime();
}

void BringFormToFront(QWidget& form) {
    // Top-most for a moment lifts it above other programs' windows; dropping
    // the flag again leaves it a normal window where it stands. The flags go
    // to the native window, so the widget is never hidden and shown again.
    QPointer<QWidget> target(&form);
    QWindow* handle = form.windowHandle();
    const bool wasOnTop = handle && (handle->flags() & Qt::WindowStaysOnTopHint);
    if (handle && !wasOnTop) handle->setFlags(handle->flags() | Qt::WindowStaysOnTopHint);
    form.raise();
    form.activateWindow();
    RunEventsOnce();
    // Running events may destroy the form; the QPointer detects that before the handle is touched
    // again.
    if (!target) return;
    handle = target->windowHandle();
    // The flag is dropped only when it was added here, so a form that was already on top stays on
    // top.
    if (handle && !wasOnTop) handle->setFlags(handle->flags() & ~Qt::WindowStaysOnTopHint);
}

void RingAlert() {
    if (Hooks) {
        QWidget* shadow = Hooks->MainShadow;
        if (shadow && (shadow->windowState() & Qt::WindowMinimized))
            shadow->setWindowState(shadow->windowState() & ~Qt::WindowMinimized);
        QWidget* main = Hooks->MainWindow;
        if (main && main->isEnabled()) {
            if (QWidget* focus = Hooks->MainFocus) focus->setFocus();
            main->repaint();
        }
        main = Hooks->MainWindow;  // the restore may have run events
        if (main && main->isEnabled()) BringFormToFront(*main);
    }
    RoomWindow* room = Room();
    // The room is shown before the ring sound plays, and focus moves to the message box last.
    if (room) room->ShowRoom();
    if (SoundOff == 0) PlayWave(RingSound);
    if (room) room->FocusMessageBox();
}

void SetRoomUsers(const std::vector<std::string>& names) {
    if (RoomWindow* room = Room()) room->SetUsers(names);
}

void AddRoomUser(const std::string& name) {
    if (RoomWindow* room = Room()) room->AddUser(name);
}

void RemoveRoomUser(const std::string& name) {
    if (RoomWindow* room = Room()) room->RemoveUser(name);
}

void ReplaceRoomUser(const std::string& oldName, const std::string& newName) {
    if (RoomWindow* room = Room()) {
        // Removing first means that when both names are equal, the user ends up with exactly one
        // row.
        room->RemoveUser(oldName);
        room->AddUser(newName);
    }
}

std::vector<std::string> RoomUsers() {
    if (RoomWindow* room = Room()) return room->Users();
    return {};
}

void ShowRoomForm() {
    if (RoomWindow* room = Room()) room->ShowRoom();
}

void HideRoomForm() {
    if (RoomWindow* room = Room()) room->HideRoom();
}

void ClearRoomTexts() {
    if (RoomWindow* room = Room()) room->ClearTexts();
}

void UnloadRoomForm() {
    if (Hooks && Hooks->UnloadRoom) Hooks->UnloadRoom();
}
