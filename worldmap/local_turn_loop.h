#pragma once
#include <QObject>

class ContMap;

// The local turn loop on the world map: the Pass button (the computer
// generals' turns in a loop, or the pass request of internet play), the
// local-turn button (a human turn, or the end of a deposition), Blitz,
// Surrender, and the end of a won local game. While it lives it is the
// new-game dialog's first-turn pass.
class LocalTurnLoop : public QObject {
    Q_OBJECT
public:
    explicit LocalTurnLoop(ContMap& window);
    ~LocalTurnLoop() override;
    LocalTurnLoop(const LocalTurnLoop&) = delete;
    LocalTurnLoop& operator=(const LocalTurnLoop&) = delete;

    void ComPassClick();
    void ComLocalTurnClick();
    void ComBlitzClick();
    void ComSurrenderClick();
    // ComLocalTurn and FrameLocalTurn hidden, the panel's rows emptied.
    void HideLocalTurnPanel();
    // The end of a local game once Winner is the last general in play.
    void ShowGameWon();

private:
    void LocalPass();
    // False when the host did not confirm and the session ended.
    bool InternetPass();
    // The background piece of a press of Pass that reached a computer general.
    void NextBackgroundPiece();
    void DefaultPointer();

    ContMap& Window;
};
