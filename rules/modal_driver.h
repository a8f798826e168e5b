#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// The modal boxes the rules and windows ask through: the program's query box
// Zarvan_Query and the plain message box. The app installs the driver that
// shows the real windows; tests and headless games script the answers, so
// nothing ever blocks on a box nobody can click.

extern std::int16_t QueryAnswer;  // -1 the first button closed the box, 0 the second
extern std::int16_t QueryCloseAllowed;  // 0 while the box may not be closed but by its buttons
extern std::int32_t QueryLeftSaved;  // the box's left (twips) before it was moved aside, 0 for none

struct QueryRequest {
    std::string Message;  // Label1
    std::string TrueCaption;  // Com_True
    std::string FalseCaption;  // Com_False; empty for a one-button notice
    bool MovedAside = false;  // the continent map's notices stand 2000 twips further left
    bool operator==(const QueryRequest&) const = default;
};

class ModalDriver {
public:
    virtual ~ModalDriver() = default;
    // Shows the query box modally; returns -1 for Com_True, 0 for Com_False.
    virtual std::int16_t ShowQuery(const QueryRequest& request) = 0;
    // A plain message box with an OK button.
    virtual void ShowMessage(const std::string& text, const std::string& title) = 0;
    // A plain question box with OK and Cancel, Cancel the default; true for OK.
    virtual bool AskOkCancel(const std::string& text, const std::string& title) {
        ShowMessage(text, title);
        return false;
    }
};

// Answers from a script and keeps every box it was asked to show.
class ScriptedModalDriver : public ModalDriver {
public:
    std::int16_t ShowQuery(const QueryRequest& request) override;
    void ShowMessage(const std::string& text, const std::string& title) override;
    // Answers from OkCancelAnswers (false once empty); the question is kept in Messages.
    bool AskOkCancel(const std::string& text, const std::string& title) override;
    std::deque<bool> OkCancelAnswers;

    // Answers for the coming two-button queries, first first; -1 once empty.
    std::deque<std::int16_t> Answers;
    std::vector<QueryRequest> Queries;
    struct Message {
        std::string Text, Title;
        bool operator==(const Message&) const = default;
    };
    std::vector<Message> Messages;
    // Runs inside each box while it is "open", for tests that act meanwhile.
    void (*WhileOpen)() = nullptr;
};

// The driver in use. Until one is installed, a program-wide scripted driver
// that answers -1 and keeps nothing.
ModalDriver& CurrentModalDriver();
// Installs `driver` (not owned); nullptr goes back to the default.
void InstallModalDriver(ModalDriver* driver);

// The calling protocol of the query box: clears QueryCloseAllowed, shows the
// box and leaves the answer in QueryAnswer, which is also returned. An empty
// falseCaption makes a one-button notice.
std::int16_t AskQuery(const std::string& message, const std::string& trueCaption,
                      const std::string& falseCaption = "", bool movedAside = false);
// A plain message box.
void ShowMessageBox(const std::string& text, const std::string& title = "Zarvania");
// A plain OK/Cancel question; true for OK.
bool AskOkCancel(const std::string& text, const std::string& title);
