#pragma once
#include <QGroupBox>
#include <QLabel>
#include <QPoint>

#include "dialogs/game_options.h"
#include "platform/picture_box.h"
#include "platform/push_button.h"

// The game options dialog: the six settings of the options file as pairs of
// option buttons; its only button "&Okay" writes the file and the globals.
class ConfigForm : public PictureBox {
    Q_OBJECT
public:
    explicit ConfigForm(QWidget* parent = nullptr);
    ~ConfigForm() override;

    // The values the buttons chose, written by "&Okay".
    GameOptions Pending;

    QLabel* Label1;  // title strip, drags the window
    PushButton* OptionMusicEffectsOn;
    PushButton* OptionMusicEffectsOff;
    PushButton* OptionMusicScoreOn;
    PushButton* OptionMusicScoreOff;
    PushButton* OptionSoundOn;
    PushButton* OptionSoundOff;
    PushButton* OptionToolTipsOn;
    PushButton* OptionToolTipsOff;
    QGroupBox* Frame3;  // "Video Options"
    PushButton* OptionPaint1;
    PushButton* OptionPaint2;  // never shown
    PushButton* OptionPins1;
    PushButton* OptionPins2;
    PushButton* ComOkay;
    QLabel* ImageBots;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ComOkayClick();

    QPoint DragOffset;
    bool Dragging = false;
};

// The menu command "Game &Options...": modal while no game host link is up,
// and the world map's countries are repainted when the map style changed; modeless and on
// top of every window while linked. The dialog deletes itself when closed.
void OpenGameOptions(QWidget* owner);
