#pragma once
#include <QWidget>

class ContMap;

// The world map's taskbar companion: a tiny bordered window kept above the
// screen's top edge that carries the program's taskbar button. Minimising it
// hides the world map; restoring it shows the map again.
class ContMapShadow : public QWidget {
    Q_OBJECT
public:
    explicit ContMapShadow(ContMap& map);

    // The resize event of the window (raised when it is shown, minimised or
    // restored): the first is ignored, and nothing happens before the world
    // map's first activation.
    void ResizeEvent();

    std::int16_t FirstResizeDone = 0;
    // Refused close requests, each with a beep.
    int Beeps = 0;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    ContMap& Map;
    bool Shown = false;
};
