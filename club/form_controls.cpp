/*
 * Builds the controls of the club windows. Each builder creates a Qt widget as a child of
 * `parent`, names it, and colours it through a style sheet. Where a builder takes a position, it
 * places the widget in twips, each of the four values converted to pixels and rounded on its own.
 * SetUpClubWindow gives a window its flags by kind, its background, a bold 8.25-point font and its
 * size in twips. FontOf makes the fonts from a family name and a fractional point size.
 */
#include "club/form_controls.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include "platform/picture_box.h"
#include "platform/twips.h"

namespace {

constexpr double kFormPoints = 8.25;
constexpr double kTitlePoints = 12;

}  // namespace

int Px(int twips) { return TwipsToPixelsRounded(twips); }

void PlaceTwips(QWidget& control, int left, int top, int width, int height) {
    control.setGeometry(Px(left), Px(top), Px(width), Px(height));
}

// Every kind is frameless. Only ModalDialog blocks the rest of the application, and only ToolOnTop
// stays above other windows. `width` and `height` are in twips.
void SetUpClubWindow(PictureBox& form, ClubWindowKind kind, const QColor& back, int width, int height) {
    switch (kind) {
        case ClubWindowKind::ModalDialog:
            form.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
            form.setWindowModality(Qt::ApplicationModal);
            break;
        case ClubWindowKind::Tool: form.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint); break;
        case ClubWindowKind::ToolOnTop:
            form.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
            break;
    }
    form.SetBackColor(back);
    // This bold font passes to each child that sets no font of its own.
    QFont font = FontOf("MS Sans Serif", kFormPoints);
    font.setBold(true);
    form.setFont(font);
    form.resize(Px(width), Px(height));
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const char* colour) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Plain text, so a caption is never read as rich-text markup.
    label->setTextFormat(Qt::PlainText);
    // `colour` goes into the style sheet as it stands, so it must be a colour the style sheet
    // accepts, such as "yellow" or "rgb(0, 255, 0)".
    label->setStyleSheet(QString("color: %1; background: transparent;").arg(colour));
    return label;
}

// The caption's bytes are read as Latin-1.
QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, const char* colour) {
    return MakeLabel(parent, name, QString::fromLatin1(text), colour);
}

QLabel* MakeWrappedLabel(QWidget* parent, const char* name, const char* text, const char* colour) {
    QLabel* label = MakeLabel(parent, name, text, colour);
    label->setWordWrap(true);
    return label;
}

// A centred yellow caption in 12-point Arial, placed in twips.
QLabel* MakeTitleLabel(QWidget* parent, const char* name, const char* text, int left, int top, int width,
                       int height) {
    QLabel* label = MakeLabel(parent, name, text, "yellow");
    label->setAlignment(Qt::AlignCenter);
    label->setFont(FontOf("Arial", kTitlePoints));
    PlaceTwips(*label, left, top, width, height);
    return label;
}

PushButton* MakeButton(QWidget* parent, const char* name, const char* caption, ButtonKind kind) {
    auto* button = new PushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(name);
    button->SetKind(kind);
    return button;
}

// Builds the button through the other overload, then places it in twips.
PushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
                       int height) {
    PushButton* button = MakeButton(parent, name, caption);
    PlaceTwips(*button, left, top, width, height);
    return button;
}

QLineEdit* MakeBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setStyleSheet("color: white; background: black;");
    return box;
}

QFrame* MakeShape(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* shape = new QFrame(parent);
    shape->setObjectName(name);
    shape->setStyleSheet("background: black;");
    PlaceTwips(*shape, left, top, width, height);
    return shape;
}

QPlainTextEdit* MakeTextBox(QWidget* parent, const char* name, const char* colour, const QFont& font) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setFrameShape(QFrame::NoFrame);
    // The vertical bar is always shown and the horizontal bar never is.
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setStyleSheet(QString("QPlainTextEdit { color: %1; background: black; }").arg(colour));
    box->setFont(font);
    return box;
}

QListWidget* MakeNameList(QWidget* parent, const char* name, const QFont& font) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    // With sorting on, names appear in sorted order whatever order they are added in.
    list->setSortingEnabled(true);
    list->setStyleSheet("QListWidget { color: rgb(0, 255, 0); background: black; }");
    list->setFont(font);
    return list;
}

// The size is set in fractional points, so 8.25 is kept as it is.
QFont FontOf(const char* family, double points) {
    QFont font(family);
    font.setPointSizeF(points);
    return font;
}
