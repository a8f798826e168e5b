#pragma once
#include "rules/modal_driver.h"

class QMessageBox;

// Shows the real boxes: the query box Zarvan_Query, and a plain message box
// whose text is never markup.
class QtModalDriver : public ModalDriver {
public:
    std::int16_t ShowQuery(const QueryRequest& request) override;
    void ShowMessage(const std::string& text, const std::string& title) override;
    bool AskOkCancel(const std::string& text, const std::string& title) override;
};

// Shows a plain box of Qt's modally, its text in a label of ours that breaks
// a word too long for a line rather than cutting it. Returns its answer.
int ExecMessageBox(QMessageBox& box);
