#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

// The Hot Line room's chat display: every chat line the game host sends
// reaches the player here. The room window itself lives above this layer;
// it is reached through RoomWindow, loaded on first touch by the installed
// hooks, so the display works whether or not the room is loaded yet.

// The first row of the room's user list: everybody.
inline constexpr char RoomEverybody[] = " --All-- ";
// The word a ring carries.
inline constexpr char RingWord[] = "'Ring'";
// The transcript keeps its last RoomKeptCharacters once a line would take it
// past RoomMostCharacters.
inline constexpr int RoomMostCharacters = 12000;
inline constexpr int RoomKeptCharacters = 4000;
inline constexpr int ChatChimeSound = 104;
inline constexpr int RingSound = 105;

// A chat window's transcript (the Hot Line's, the Headquarters'). Texts
// are the transcript's own characters, line breaks as CR LF.
class ChatTranscript {
public:
    virtual ~ChatTranscript() = default;
    virtual QString TranscriptText() const = 0;
    // Replaces the transcript; the caret goes to its end.
    virtual void SetTranscriptText(const QString& text) = 0;
    // Caret to the end, repaint, `text` inserted there, caret to the end,
    // repaint.
    virtual void AppendTranscript(const QString& text) = 0;
};

// Adds `entry` and `ending` to `transcript` under the chat limits: once the
// entry would take it past RoomMostCharacters the transcript keeps only its
// last RoomKeptCharacters first; when it holds no more than that already,
// the entry replaces it whole, without `ending`. False in that last case
// (the caller then plays no chime).
bool AddTranscriptEntry(ChatTranscript& transcript, const QString& entry, const QString& ending);

// What the chat display and the client dispatch need of the room window.
class RoomWindow : public ChatTranscript {
public:
    // What the Hot Line buttons do: shown modeless; once visible repainted,
    // the transcript's caret at its end and the focus in the message box.
    virtual void ShowRoom() = 0;
    virtual void FocusMessageBox() = 0;
    // Hidden (loaded when it was not): entering internet mode, a logon.
    virtual void HideRoom() = 0;
    // Empties the transcript and the message box (each logon).
    virtual void ClearTexts() = 0;
    // The user list, " --All-- " first; the rest as the host names them.
    virtual std::vector<std::string> Users() const = 0;
    // Refills the list: " --All-- " and `names`.
    virtual void SetUsers(const std::vector<std::string>& names) = 0;
    virtual void AddUser(const std::string& name) = 0;
    // Removes every row holding `name` (never " --All-- ").
    virtual void RemoveUser(const std::string& name) = 0;
};

// The windows the chat display reaches, installed by the program (and by
// tests). Unset entries are skipped.
struct RoomChatHooks {
    // Loads the room hidden when it is not loaded (RoomFormOpen set) and
    // returns it.
    std::function<RoomWindow&()> LoadRoom;
    // Unloads the room when it is loaded: its transcript and list are gone,
    // its timer stops. RoomFormOpen stays as it is.
    std::function<void()> UnloadRoom;
    // True while the room is loaded.
    std::function<bool()> RoomLoaded;
    // The world map window, its taskbar companion and the focus sink beyond
    // its visible part.
    QPointer<QWidget> MainWindow;
    QPointer<QWidget> MainShadow;
    QPointer<QWidget> MainFocus;
};
// Installs `hooks` (not owned); nullptr uninstalls them.
void InstallRoomChatHooks(RoomChatHooks* hooks);

// Shows one chat line (public, private, system text, who's-on answer) to
// this player when it concerns him; never fails towards its caller.
void ShowRoomText(const std::string& text);
// Brings the world map and the room to the front with the ring sound.
void RingAlert();
// Raises `form` above every window of the desktop and lets it drop back
// into the normal band at once; failures are ignored.
void BringFormToFront(QWidget& form);

// The room's user list, for the client dispatch; each loads the room hidden
// when needed.
void SetRoomUsers(const std::vector<std::string>& names);
void AddRoomUser(const std::string& name);
void RemoveRoomUser(const std::string& name);
// A user known under a new name: `oldName`'s rows go, `newName` comes.
void ReplaceRoomUser(const std::string& oldName, const std::string& newName);
std::vector<std::string> RoomUsers();
// Hot Line buttons: loads the room when needed and shows it.
void ShowRoomForm();
// Entering internet mode and each logon: the room loaded and hidden.
void HideRoomForm();
// Each logon: the transcript and the message box emptied.
void ClearRoomTexts();
// Disconnection and leaving internet mode: the room goes with its
// transcript; the next touch loads a fresh one.
void UnloadRoomForm();

// How ShowRoomText reads a line; for the display and its tests.
struct ChatLineKind {
    bool Private = false;
    std::string Sender;  // private lines: as written, untrimmed
    std::string Recipient;  // private lines: trimmed
};
ChatLineKind ClassifyChatLine(const std::string& line);
