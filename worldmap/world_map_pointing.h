#pragma once
#include <QObject>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <string>

class ContMap;
class PushButton;
class QLabel;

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
    // The continent a click at `pixels` of the map opens, given the hot spot
    // n (1..6) the window routed it to, 0 for the map picture itself: a
    // country's land, and the coast and border lines round it, open its own
    // continent wherever they lie, and so does the box around its point,
    // while that continent's hot spot is enabled; the sea in a sea spot its
    // continent, or none; elsewhere in a hot spot continent n. Where the
    // text of the bottom status line or the attack report shows, none.
    // 0: none.
    int ContinentAt(QPoint pixels, int n) const;
    // The bottom status line or attack report row whose text shows at
    // `pixels` of the map, nullptr where none does.
    QLabel* TextShownAt(QPoint pixels) const;
    // The continent the army pointer opens (its tag's leading number), 0
    // for none.
    int PointerContinent() const;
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
    // The hot spots' hint: "- North America -" for n = 1.
    void ContinentHint(int n);
    // The map picture's own pointer: the hot spots' hand over land that
    // opens a continent, else the arrow.
    void ShowHandOverMap(bool hand);
    void ClearHintIfShown();
    ContMap& Window;
};

// Names of the continents as the continent map window takes them, 1..6.
std::string ContinentWindowName(int n);
