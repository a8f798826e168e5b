/*
 * Converts chat text between the CR LF breaks of transcripts and the one-paragraph-a-line form of
 * Qt text boxes, and runs the Edit menu of a chat window. The menu acts on two boxes held by
 * reference. Opening sets Copy, Paste and both check marks from the current selection, clipboard
 * and transcript font, so it belongs just before the menu shows. The font actions read the
 * transcript's font and write the result to both boxes, so the two keep the same family and size.
 */
#include "club/chat_boxes.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

RoomFormFonts RoomFonts;

namespace {
// The two sizes sit either side of kLargeFrom (10), so FontClick always flips from one to the
// other.
constexpr double kSmallPoints = 8.25;
constexpr double kLargePoints = 14;
// Above this the transcript counts as large.
constexpr double kLargeFrom = 10;
const QString kCrLf = QStringLiteral("\r\n");
}  // namespace

// The CR LF pairs go first, then any lone CR is dropped: "a\r\nb\rc" becomes "a\nbc".
QString ChatTextForBox(QString text) {
    text.replace(kCrLf, QStringLiteral("\n"));
    text.remove(QChar('\r'));
    return text;
}

QString ChatTextFromBox(QString text) {
    text.replace(QChar(0x2029), QChar('\n'));
    text.replace(QChar('\n'), kCrLf);
    return text;
}

void ChatCaretToEnd(QPlainTextEdit& box) {
    box.moveCursor(QTextCursor::End);
    box.ensureCursorVisible();
    QScrollBar* bar = box.verticalScrollBar();
    bar->setValue(bar->maximum());
}

// Only the space character counts as blank; a tab or a line break makes the text not blank.
bool ChatTextIsBlank(const QString& text) {
    for (const QChar c : text)
        if (c != QChar(' ')) return false;
    return true;
}

// The object and the menu are both children of `owner` and go with it; the two boxes must outlive
// this menu.
ChatEditMenu::ChatEditMenu(QWidget& owner, QPlainTextEdit& transcript, QPlainTextEdit& messageBox)
    : QObject(&owner), Transcript(transcript), MessageBox(messageBox) {
    Menu = new QMenu("&Edit", &owner);
    Menu->setObjectName("MenuEdit");
    Copy = Menu->addAction("&Copy");
    Copy->setObjectName("MenuEditCopy");
    Copy->setShortcut(QKeySequence("Ctrl+C"));
    Paste = Menu->addAction("&Paste");
    Paste->setObjectName("MenuEditPaste");
    Paste->setShortcut(QKeySequence("Ctrl+V"));
    Menu->addSeparator();
    Font = Menu->addAction("&Large Font");
    Font->setObjectName("MenuEditFont");
    Font->setCheckable(true);
    Fixed = Menu->addAction("&Fixed Font");
    Fixed->setObjectName("MenuEditFixed");
    Fixed->setCheckable(true);
    connect(Copy, &QAction::triggered, this, &ChatEditMenu::CopyClick);
    connect(Paste, &QAction::triggered, this, &ChatEditMenu::PasteClick);
    connect(Font, &QAction::triggered, this, &ChatEditMenu::FontClick);
    connect(Fixed, &QAction::triggered, this, &ChatEditMenu::FixedClick);
}

void ChatEditMenu::Opening() {
    Copy->setEnabled(Transcript.textCursor().hasSelection());
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    Paste->setEnabled(clip && clip->hasText());
    Font->setChecked(Transcript.font().pointSizeF() > kLargeFrom);
    Fixed->setChecked(Transcript.font().family() == QString::fromStdString(RoomFonts.Fixed));
}

// Equal lengths mean everything is selected, and then the transcript's plain text is copied as it
// is. The cursor is a copy, so the cleared selection must be set back on the box.
void ChatEditMenu::CopyClick() {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    QTextCursor cursor = Transcript.textCursor();
    const QString whole = Transcript.toPlainText();
    const QString selected = cursor.selectedText().replace(QChar(0x2029), QChar('\n'));
    clipboard->setText(selected.size() == whole.size() ? whole : selected);
    cursor.clearSelection();
    Transcript.setTextCursor(cursor);
}

// Pastes into the message box at its caret, whichever box has the focus.
void ChatEditMenu::PasteClick() {
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    if (!clip || !clip->hasText()) return;
    MessageBox.insertPlainText(clip->text());
}

// An empty family or a size of 0 or less leaves that part of each box's font unchanged.
void ChatEditMenu::SetBoxFonts(const QString& family, double points) {
    for (QPlainTextEdit* box : {&Transcript, &MessageBox}) {
        QFont font = box->font();
        if (!family.isEmpty()) font.setFamily(family);
        if (points > 0) font.setPointSizeF(points);
        box->setFont(font);
    }
}

void ChatEditMenu::FontClick() {
    SetBoxFonts({}, Transcript.font().pointSizeF() > kLargeFrom ? kSmallPoints : kLargePoints);
}

void ChatEditMenu::FixedClick() {
    const QString fixed = QString::fromStdString(RoomFonts.Fixed);
    SetBoxFonts(Transcript.font().family() == fixed ? QString::fromStdString(RoomFonts.Text) : fixed, 0);
}
