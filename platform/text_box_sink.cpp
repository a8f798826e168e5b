/*
 * Carries the sink's operations to the box, turning game text and its CR LF breaks into the box's
 * single newlines and counting each newline back as two characters, so lengths and cuts agree with
 * the text as written to disk. Every operation returns at once when the box has gone.
 */
#include "platform/text_box_sink.h"

#include <QScrollBar>
#include <QTextCursor>

#include "platform/game_text.h"

namespace {
// The box holds one paragraph a line; on disk and in counts a break is CR LF.
QString ForBox(const std::string& text) {
    QString shown = TextFromGame(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.remove(QChar('\r'));
    return shown;
}

void CaretToEnd(QPlainTextEdit& box) {
    box.moveCursor(QTextCursor::End);
    box.ensureCursorVisible();
    QScrollBar* bar = box.verticalScrollBar();
    bar->setValue(bar->maximum());
}
}  // namespace

std::size_t QtTextBoxSink::Length() {
    if (!Box) return 0;
    const QString text = Box->toPlainText();
    // Each shown newline counts as CR LF: a box holding "ab\ncd" has 5 characters and gives 6.
    return static_cast<std::size_t>(text.size() + text.count(QChar('\n')));
}

void QtTextBoxSink::KeepLast(std::size_t count) {
    if (!Box) return;
    QString text = Box->toPlainText();
    text.replace(QChar('\n'), QStringLiteral("\r\n"));
    if (static_cast<std::size_t>(text.size()) <= count) return;
    // The tail is cut in CR LF characters, so it keeps as many as Length counts; the breaks are
    // then turned back into single newlines for the box.
    text = text.right(static_cast<qsizetype>(count));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.remove(QChar('\r'));
    Box->setPlainText(text);
    CaretToEnd(*Box);
}

void QtTextBoxSink::Replace(const std::string& text) {
    if (!Box) return;
    Box->setPlainText(ForBox(text));
    CaretToEnd(*Box);
}

void QtTextBoxSink::AppendLine(const std::string& text) {
    if (!Box) return;
    // insertPlainText inserts at the caret, which the user may have moved, so the caret goes to
    // the end first.
    CaretToEnd(*Box);
    Box->insertPlainText(QChar('\n') + ForBox(text));
    CaretToEnd(*Box);
}

void QtTextBoxSink::ShowNow() {
    if (!Box) return;
    Box->viewport()->repaint();
}
