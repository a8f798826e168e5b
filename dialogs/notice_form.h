#pragma once
#include <QWidget>
#include <cstdint>

#include "dialogs/message_text.h"

class PushButton;
class PictureBox;
class QLabel;
class QTimer;
class QPushButton;

// The "Flash!" notice: a picture and a line of text announcing an invasion
// or a surrender. It closes itself 3.5 seconds after loading or when its
// picture is clicked, and stands above every window meanwhile.
class NoticeForm : public QWidget {
    Q_OBJECT
public:
    // The load: reads NoticeMode for the picture, restores a minimised game
    // and moves to the world map window's top-left corner. Starts hidden.
    explicit NoticeForm(QWidget* parent = nullptr);
    ~NoticeForm() override;

    MessageLabel* Label1;
    PictureBox* Image1;
    QTimer* Timer1;
    QPushButton* ComOkay;  // the default button, never shown
    std::int16_t Activated = 0;
    double LoadedAt = 0.0;  // the pacer's clock at the load

    // The timer's tick; public so tests need not wait 3.5 seconds.
    void Timer1Timer();
    void ComOkayClick();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Unload();
    bool Unloaded = false;
};

// The calling protocol: NoticeFormOpen = -1, NoticeMode = mode, the notice
// loaded with caption "Flash!" and `text`, shown modeless; then waits through
// the pacer until it closed or `limitSeconds` passed. Returns the notice,
// which deletes itself once closed.
NoticeForm* ShowNotice(std::int16_t mode, const QString& text, double limitSeconds);
