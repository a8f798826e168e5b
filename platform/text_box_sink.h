#pragma once
#include <QPlainTextEdit>
#include <QPointer>

#include "rules/text_sink.h"

// A window's read-only message box as a text sink. A box that has gone with
// its window is skipped. Nobody undoes a log: the box keeps no copy of each
// line for it, which would grow with every line until the box is cut.
class QtTextBoxSink : public TextSink {
public:
    explicit QtTextBoxSink(QPlainTextEdit* box) : Box(box) {
        if (box) box->setUndoRedoEnabled(false);
    }

    std::size_t Length() override;
    void KeepLast(std::size_t count) override;
    void Replace(const std::string& text) override;
    void AppendLine(const std::string& text) override;
    void ShowNow() override;

private:
    QPointer<QPlainTextEdit> Box;
};
