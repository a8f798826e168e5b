#pragma once
#include <QObject>
#include <QString>
#include <string>

class QAction;
class QMenu;
class QPlainTextEdit;
class QWidget;

// What the two chat windows (the Hot Line room and the Headquarters) share:
// their text boxes and their Edit menu.

// The boxes hold one paragraph a line; a transcript's own text and its
// counts have CR LF breaks.
QString ChatTextForBox(QString text);
QString ChatTextFromBox(QString text);
// The caret at the end of `box`, scrolled into view.
void ChatCaretToEnd(QPlainTextEdit& box);
// True for a text of blanks only (an empty text included).
bool ChatTextIsBlank(const QString& text);

// The fonts of the Edit menu: the proportional and the fixed-pitch one the
// world map chose at start-up.
struct RoomFormFonts {
    std::string Text = "Arial";
    std::string Fixed = "Courier New";
    bool operator==(const RoomFormFonts&) const = default;
};
extern RoomFormFonts RoomFonts;

// The Edit menu of a chat window, on its transcript and its message box:
// "&Copy" (Ctrl+C) and "&Paste" (Ctrl+V), a separator, "&Large Font" and
// "&Fixed Font".
class ChatEditMenu : public QObject {
    Q_OBJECT
public:
    ChatEditMenu(QWidget& owner, QPlainTextEdit& transcript, QPlainTextEdit& messageBox);

    // The states the menu takes as it opens.
    void Opening();
    void CopyClick();
    void PasteClick();
    void FontClick();
    void FixedClick();

    QMenu* Menu = nullptr;
    QAction* Copy = nullptr;
    QAction* Paste = nullptr;
    QAction* Font = nullptr;
    QAction* Fixed = nullptr;

private:
    void SetBoxFonts(const QString& family, double points);

    QPlainTextEdit& Transcript;
    QPlainTextEdit& MessageBox;
};
