#pragma once
#include <QFrame>
#include <QLabel>
#include <QTimer>

#include "platform/picture_box.h"
#include "platform/push_button.h"
#include "rules/online_turn_view.h"

class ContMap;

// The online turn panel FrameOrbalTurn in the middle of the world map, its
// "&Okay" button and the world map's Timer1 that closes it for another
// general's turn. Its controls carry their established names. Installed by
// the app as the online turn view; the window must outlive it.
class OnlineTurnPanel : public QObject, public OnlineTurnView {
    Q_OBJECT
public:
    explicit OnlineTurnPanel(ContMap& window);
    ~OnlineTurnPanel() override;

    void ShowOnlineTurnFrame(bool visible) override;
    void SetTurnTop(const std::string& caption) override;
    void SetArmiesCaption(const std::string& caption) override;
    void SetArmyColumns(const std::string& names, const std::string& numbers) override;
    void SetNativeState(const std::string& text) override;
    void SetTurnPictures(int photo, int flag) override;
    void ShowBlast(bool visible) override;
    void ShowTurnButton(bool visible, bool enabled) override;
    void BringWindowForward() override;
    void PointToArmies(int general) override;
    void StartCloseTimer(int milliseconds) override;
    void StopCloseTimer() override;

    QFrame* FrameOrbalTurn;
    QLabel* LabelTurnTop;
    QLabel* LabelArmies;
    QLabel* LabelListArmies;
    QLabel* LabelArmiesCount;
    QLabel* LabelNativeState;
    PictureBox* PicTurn;
    PictureBox* PicBlast;
    PictureBox* ImageBlast;
    PushButton* ComOrbalTurn;
    QTimer* Timer1;

private:
    ContMap& Window;
};
