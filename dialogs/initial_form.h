#pragma once
#include <QLabel>
#include <QTimer>
#include <string>

#include "dialogs/splash_animation.h"
#include "platform/picture_box.h"

// The splash: the first window the user sees. It reads the game options,
// plays the opening sound and music, shakes the logo and lets captions slide
// by until the user clicks it or presses a key; then its hidden Label2 shows,
// the signal the start-up waits for.
class InitialForm : public PictureBox {
    Q_OBJECT
public:
    // The load sets AppPath to `programFolder` (without a trailing slash).
    explicit InitialForm(const std::string& programFolder, QWidget* parent = nullptr);
    ~InitialForm() override;

    // The activation: a repaint and a one-second wait; the first time also
    // the options file, WAVE 101, MIDI 109 and the timer.
    void Activate();
    // The user ended the splash: Label2 is visible.
    bool Ended() const { return !Label2->isHidden(); }
    // One timer tick (the timer calls it every 30 ms).
    void TimerTick();

    PictureBox* PicLogo;
    PictureBox* Picture1;  // the logo
    QLabel* Label1;  // the sliding caption
    QLabel* Label2;  // hand-over signal, then "Loading..."
    QLabel* ImageBots;
    QTimer* Timer1;
    SplashAnimation Animation;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void EndSplash();
    void ShowCaption(int number);
    void PushBusyPointer();
    void PopBusyPointers();

    QPoint LogoStart;
    bool Activating = false;
    int BusyPointers = 0;
};
