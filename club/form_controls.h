#pragma once
#include <QColor>
#include <QString>

#include "platform/push_button.h"

class PictureBox;
class QFont;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QWidget;

// The controls the club windows are built from, so that every one of them
// looks and places the same way. Positions and sizes are in twips.

int Px(int twips);
void PlaceTwips(QWidget& control, int left, int top, int width, int height);

// How a borderless club window stands among the others: a modal dialog, a
// tool window without a taskbar button, or such a tool window kept on top.
enum class ClubWindowKind { ModalDialog, Tool, ToolOnTop };

// No border and no title bar, the back colour, the bold small form font and
// the design size.
void SetUpClubWindow(PictureBox& form, ClubWindowKind kind, const QColor& back, int width, int height);

// A plain-text label in `colour` on the form's back colour; the wrapped one
// breaks long text over several lines.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const char* colour);
QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, const char* colour);
QLabel* MakeWrappedLabel(QWidget* parent, const char* name, const char* text, const char* colour);

// The centred yellow caption across the top of a window.
QLabel* MakeTitleLabel(QWidget* parent, const char* name, const char* text, int left, int top, int width,
                       int height);

PushButton* MakeButton(QWidget* parent, const char* name, const char* caption, ButtonKind kind = ButtonKind::Push);
PushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
                       int height);

// A one-line entry box, white on black.
QLineEdit* MakeBox(QWidget* parent, const char* name);

// A black rectangle.
QFrame* MakeShape(QWidget* parent, const char* name, int left, int top, int width, int height);

// A chat box in `colour` on black with its scroll bar always shown.
QPlainTextEdit* MakeTextBox(QWidget* parent, const char* name, const char* colour, const QFont& font);

// A sorted list of names, green on black.
QListWidget* MakeNameList(QWidget* parent, const char* name, const QFont& font);

// A regular font of `points` in `family`.
QFont FontOf(const char* family, double points);
