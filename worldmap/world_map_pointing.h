#pragma once
#include <QObject>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <string>

class ContMap;
class PushButton;

// The world map's answers to the mouse: the continent hot spots and the army
// pointer open a continent, the country under the mouse is named and ringed,
// a released click opens the club's page for that country, and the buttons
// and labels explain themselves in the top status line.
class WorldMapPointing : public QObject {
    Q_OBJECT
public:
    explicit WorldMapPointing(ContMap& window);

    // Opens the continent map window (name, map bitmap 149..154, quiet flag);
    // the app connects it to the continent map window. Unset, nothing opens.
    std::function<void(const std::string& name, std::int32_t bitmap, std::int16_t quiet)> ShowContinent;

    // Continent n (1..6) is shown: the army pointer hidden, the shown
    // continent's countries set, the game under way.
    void OpenContinent(int n);
    // A click on hot spot n at `point` of the map (twips). Where the point is
    // in a country's box, that country's continent opens, since the hot-spot
    // rectangles overlap; elsewhere continent n.
    void ContinentClick(int n, QPoint point);
    void LabelPointClick();
    // Mouse move and release over the map at (x, y), twips.
    void PictureMouseMove(int x, int y);
    void PictureMouseUp(int x, int y);
    // The hint and tool tip of a bottom-bar button under the mouse.
    void ButtonHint(PushButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void HideRings();
    void ClearHintIfShown();
    ContMap& Window;
};

// Names of the continents as the continent map window takes them, 1..6.
std::string ContinentWindowName(int n);
