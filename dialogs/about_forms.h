#pragma once
#include <QPointer>

#include "platform/picture_box.h"

class PushButton;
class QEventLoop;
class QLabel;

// What the about box and the contact sheet share: a dressed borderless
// dialog, shown modally, dragged by its title strip, that greets with WAVE
// 103 unless SoundOff is set.
class SmallModalForm : public PictureBox {
    Q_OBJECT
public:
    explicit SmallModalForm(QWidget* parent);
    // Shows the form modally; returns once it has closed.
    void ShowModal();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    virtual void Activate();
    bool ActivatedOnce = false;

private:
    QPointer<QEventLoop> Loop;
};

// The about box, from the Help menu's "&About".
class AAAForm : public SmallModalForm {
    Q_OBJECT
public:
    explicit AAAForm(QWidget* parent = nullptr);

    QLabel* Label5;  // title strip
    PictureBox* Picture1;  // logo, bitmap 786
    QLabel* Label1;  // version line
    QLabel* Label7;  // credit for the world data
    QLabel* Label8;  // link to DataSourceAddress
    QLabel* Label2;  // link to HomePageAddress
    PushButton* Command1;
    PictureBox* ImageBots;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Activate() override;
};

// The contact sheet, from the Help menu's "Contact &Information".
class InfoForm : public SmallModalForm {
    Q_OBJECT
public:
    explicit InfoForm(QWidget* parent = nullptr);

    QLabel* Label3;  // title strip
    PictureBox* Picture1;
    QLabel* LabelText;
    PushButton* Command1;
    PictureBox* ImageBots;
};
