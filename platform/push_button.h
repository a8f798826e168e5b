#pragma once
#include <QFont>
#include <QImage>
#include <QPushButton>

// What a push button is: a plain button, a check button (value 0 clear, 1
// ticked) or an option button of a numbered group (value −1 selected, 0 not).
enum class ButtonKind { Push, Check, Option };

// Our stand-in for the bought push-button control the windows are built
// with: caption (an "&" marks the accelerator, "&Okay" answers Alt+O),
// picture, value, enabled and visible, and the click, mouse press, mouse
// release, mouse-over and got-focus events. The caption is never markup; one
// too wide for a line wraps at its words, and a picture with a caption too
// wide beside it stands above it, as on the bought control. A ticked check
// button or a selected option button shows a gold face.
class PushButton : public QPushButton {
    Q_OBJECT
public:
    explicit PushButton(QWidget* parent = nullptr);
    PushButton(const QString& caption, QWidget* parent = nullptr);

    void SetCaption(const QString& caption) { setText(caption); }
    QString Caption() const { return text(); }
    // Shown beside the caption at its own size; a null picture removes it.
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return PictureImage; }
    // Shown instead of the picture while the button is disabled; a null
    // picture greys the normal one.
    void SetDisabledPicture(const QImage& picture);
    const QImage& DisabledPicture() const { return DisabledImage; }

    void SetKind(ButtonKind kind);
    ButtonKind Kind() const { return ButtonKindValue; }
    // Option buttons of the same group under the same parent exclude each
    // other.
    void SetOptionGroup(int group) { Group = group; }
    int OptionGroup() const { return Group; }
    // Setting the value raises no click; a selected option clears the other
    // options of its group.
    void SetValue(int value);
    int Value() const;

    // The face of a ticked check button or a selected option button.
    static QColor ChosenFace() { return {240, 200, 80}; }

signals:
    // The click that acts: mouse, space key or accelerator.
    void Click();
    void MousePressed(Qt::MouseButton button);
    void MouseReleased(Qt::MouseButton button);
    // The mouse came over the button.
    void MouseOver();
    void GotFocus();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;

private:
    void SelectOption();

    void ShowPictures();
    // The size `caption` takes in one line.
    QSize CaptionSize(const QString& caption, const QFontMetrics& metrics, int flags) const;

    QImage PictureImage;
    QImage DisabledImage;
    ButtonKind ButtonKindValue = ButtonKind::Push;
    int Group = 0;
    // The caption last measured, and what it was measured in.
    mutable QString MeasuredCaption;
    mutable QFont MeasuredFont;
    mutable qreal MeasuredDpi = 0;
    mutable QSize MeasuredSize;
};
