#pragma once
#include <QImage>
#include <QPointer>
#include <array>
#include <vector>

#include "platform/picture_box.h"
#include "rules/winner_view.h"

class PushButton;
class QEventLoop;
class QLabel;
class QTimer;

// The scene picture of the winner screen: a picture box on which the blasts
// are drawn onto the screen only, so a refresh shows the picture again.
class WinnerPicture : public PictureBox {
    Q_OBJECT
public:
    explicit WinnerPicture(QWidget* parent = nullptr);
    // Draws one frame at (x, y) in pixels: `mask` combined by AND, then
    // `image` by XOR, over what the screen shows now; it shows at once.
    void DrawBlastFrame(const QImage& mask, const QImage& image, int x, int y);
    // Drops the blasts and repaints the picture and its drawing.
    void RefreshPicture();
    // What the screen shows now, blasts included.
    QImage Shown() const;

signals:
    void MousePressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage Screen;
};

// The winner screen. The caller sets TurnFormMode (rules/dialog_answers.h):
// face 0 hails the winner with a short scene, then on OK shows the hall of
// fame with the winner entered; face 2 shows the hall of fame alone.
// ShowTurnForm shows it modally; with `modal` false (the high scores in
// internet play) it returns at once and the window stays above the others.
// While it is open the window is the one the hall of fame draws on.
void ShowTurnForm(bool modal = true, QWidget* parent = nullptr);

class TurnForm : public PictureBox, public WinnerView {
    Q_OBJECT
public:
    // The load: builds the face TurnFormMode asks for.
    explicit TurnForm(QWidget* parent = nullptr);
    ~TurnForm() override;

    void ShowModal();

    // One tick of the scene's timer (face 0).
    void Timer1Timer();

    WinnerPicture* ImageWin = nullptr;
    QLabel* LabelWin = nullptr;
    QLabel* ImageBots = nullptr;
    PushButton* ComOkayWin = nullptr;
    PushButton* ComClear = nullptr;
    QTimer* Timer1 = nullptr;
    // Blast frames: 0..2 the masks, 3..5 the images.
    std::array<QImage, 6> PicBlastM;

    int TickCount = 0;
    bool HallShown = false;
    // The revolt step of every blast drawn so far, for whoever watches.
    std::vector<int> BlastsDrawn;

    // The hall of fame's drawing on ImageWin.
    void HideWinLabel() override;
    void ClearWinPicture(int picture) override;
    void ShowBotsPicture(int picture) override;
    void SetWinTextColour(std::int32_t colour) override;
    void SetWinFontSize(double points) override;
    void PrintWinLine(const std::vector<ColumnText>& pieces) override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Activate();
    void ComOkayWinClick();
    void ComClearClick();
    void DrawBlast(int step);
    void DrawHallOfFame(bool viewOnly);
    void Unload();

    std::int16_t Face = 0;
    bool Activated = false;
    QPointer<QEventLoop> Loop;
};
