#pragma once
#include <QPointer>

#include "dialogs/message_text.h"
#include "platform/picture_box.h"

class PushButton;
class QEventLoop;
class QLabel;

// The program's own small modal message window: one message with a question
// (Com_True yes, Com_False no) or a single button to acknowledge. It leaves
// its answer in QueryAnswer and refuses every way out but its buttons (Enter
// the focused one, Escape the second or the only one) while
// QueryCloseAllowed is 0. Built afresh for every use, from the design layout.
class Zarvan_Query : public PictureBox {
    Q_OBJECT
public:
    // The load: brings a minimised game back, skins and places the box over
    // the world map when the screen has room, else leaves it at its design
    // place, and centres the logo.
    explicit Zarvan_Query(QWidget* parent = nullptr);
    ~Zarvan_Query() override;

    // The caller's layout steps: a message, then two captions, or one with
    // Com_True moved to the middle and Com_False hidden. A message longer
    // than the box holds is set in smaller type, down to a floor, and then
    // makes the box taller, as far as the screen allows.
    void SetMessage(const QString& text);
    void SetButtons(const QString& trueCaption, const QString& falseCaption);
    void SetSingleButton(const QString& caption);
    // The continent map's notices stand 2000 twips left of the normal place;
    // the old left edge goes to QueryLeftSaved.
    void MoveAside();

    // Shows the box modally; returns once a button has closed it.
    void ShowModal();

    // Left edge in twips, as the callers store it.
    int LeftTwips() const;
    bool Skinned() const { return SkinnedAtLoad; }

    QLabel* Label2 = nullptr;
    QLabel* Picture1 = nullptr;
    MessageLabel* Label1 = nullptr;
    PushButton* Com_True = nullptr;
    PushButton* Com_False = nullptr;
    QLabel* ImageBots = nullptr;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ComTrueClick();
    void ComFalseClick();
    void Unload();

    QPointer<QEventLoop> Loop;
    bool SkinnedAtLoad = false;
    bool Activated = false;
};
