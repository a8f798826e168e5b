#pragma once
#include <QPoint>
#include <QWidget>

class PushButton;

// The return-to-game button: a small always-on-top window at the middle of
// the screen's right edge that brings the game back in front of the browser.
// A right-button release hides it until the next page opens.
class FrontForm : public QWidget {
    Q_OBJECT
public:
    explicit FrontForm(QWidget* parent = nullptr);
    ~FrontForm() override;

    PushButton* Command1;

    // Brings the continent map window forward while a continent is open,
    // else the world map window (restoring a minimised game first).
    void Command1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool Unloaded = false;
    QPoint PressedAt;
    bool Dragged = false;
};

// Shows the return-to-game button, or only activates it while it is up.
FrontForm* ShowFrontForm();
