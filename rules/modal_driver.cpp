/*
 * Sends the query box, the message box and the OK/Cancel box through a replaceable driver, falling
 * back to a quiet driver that shows nothing, answers -1 to queries and false to OK/Cancel. Each
 * free function runs its box inside RunModalBox and asks whichever driver CurrentModalDriver
 * returns at that moment. AskQuery also leaves its answer and the close flag in shared globals.
 * ScriptedModalDriver records every request and hands out queued answers in order.
 */
#include "rules/modal_driver.h"

#include "rules/waits.h"

std::int16_t QueryAnswer = 0;
std::int16_t QueryCloseAllowed = -1;
std::int32_t QueryLeftSaved = 0;

namespace {
class QuietDriver : public ModalDriver {
public:
    std::int16_t ShowQuery(const QueryRequest&) override { return -1; }
    void ShowMessage(const std::string&, const std::string&) override {}
};
QuietDriver DefaultDriver;
ModalDriver* Installed = nullptr;
}  // namespace

std::int16_t ScriptedModalDriver::ShowQuery(const QueryRequest& request) {
    Queries.push_back(request);
    if (WhileOpen) WhileOpen();
    // A one-button notice is still recorded and still runs WhileOpen, but takes no queued answer,
    // so Answers lines up with two-button queries only.
    if (request.FalseCaption.empty() || Answers.empty()) return -1;
    const std::int16_t answer = Answers.front();
    Answers.pop_front();
    return answer;
}

void ScriptedModalDriver::ShowMessage(const std::string& text, const std::string& title) {
    Messages.push_back({text, title});
    if (WhileOpen) WhileOpen();
}

bool ScriptedModalDriver::AskOkCancel(const std::string& text, const std::string& title) {
    Messages.push_back({text, title});
    if (WhileOpen) WhileOpen();
    if (OkCancelAnswers.empty()) return false;
    const bool answer = OkCancelAnswers.front();
    OkCancelAnswers.pop_front();
    return answer;
}

ModalDriver& CurrentModalDriver() { return Installed ? *Installed : DefaultDriver; }

void InstallModalDriver(ModalDriver* driver) { Installed = driver; }

std::int16_t AskQuery(const std::string& message, const std::string& trueCaption,
                      const std::string& falseCaption, bool movedAside) {
    // QueryCloseAllowed reads 0 only while this box is open and goes back to -1 once it closes.
    QueryCloseAllowed = 0;
    RunModalBox([&] {
        QueryAnswer = CurrentModalDriver().ShowQuery({message, trueCaption, falseCaption, movedAside});
    });
    QueryCloseAllowed = -1;
    return QueryAnswer;
}

void ShowMessageBox(const std::string& text, const std::string& title) {
    RunModalBox([&] { CurrentModalDriver().ShowMessage(text, title); });
}

bool AskOkCancel(const std::string& text, const std::string& title) {
    bool ok = false;
    RunModalBox([&] { ok = CurrentModalDriver().AskOkCancel(text, title); });
    return ok;
}
