// The link arrows of the continent map window: their tool tips, the opening
// of the neighbouring continent and the target across a link.
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "continentmap/continent_map_state.h"
#include "continentmap/count_map.h"
#include "continentmap/count_map_handler.h"
#include "continentmap/link_arrows.h"
#include "platform/game_text.h"
#include "rules/game_state.h"
#include "rules/window_state.h"
#include "rules/world_map_view.h"

void CountMap::ConnectInvasionAndLinks() {
    connect(ComAirBorne, &QPushButton::clicked, this, &CountMap::ComAirBorne_Click);
    connect(ComSeaborne, &QPushButton::clicked, this, &CountMap::ComSeaborne_Click);
    // Their tool tips are blanked while tool tips are off.
    ComAirBorne->installEventFilter(this);
    ComSeaborne->installEventFilter(this);
    int image = 1;
    for (QLabel* arrow : {Image1, Image2, Image3, Image4}) {
        arrow->setProperty("LinkArrow", image++);
        arrow->setMouseTracking(true);
        arrow->installEventFilter(this);
    }
}

bool CountMap::HandleLinkArrowEvent(QObject* watched, QEvent* event) {
    const QVariant arrow = watched->property("LinkArrow");
    if (!arrow.isValid()) return false;
    const int image = arrow.toInt();
    switch (event->type()) {
    case QEvent::MouseMove:
        // The arrow's own: the map beneath never sees it.
        LinkArrowMouseMove(image);
        return true;
    case QEvent::Enter:
        // Never blanked with the other tips: the arrows always name their way.
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Taken here, so the release comes back to this arrow.
        return true;
    case QEvent::MouseButtonRelease: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::LeftButton) LinkArrowMouseUp(image, 1);
        if (button == Qt::RightButton) LinkArrowMouseUp(image, 2);
        return true;
    }
    default:
        return false;
    }
}

void CountMap::LinkArrowMouseMove(int image) {
    QLabel* arrows[] = {Image1, Image2, Image3, Image4};
    if (image < 1 || image > 4) return;
    // Shown whatever the tool-tip option says: the arrows name where they lead.
    const LinkArrow arrow = FindLinkArrow(TextToGame(LabelContName->text()), image);
    arrows[image - 1]->setToolTip(arrow.ToolTip ? QString(arrow.ToolTip) : QString());
    // The move ends a country hover; leader lines and outlines stay.
    if (HoverButton > 0) HideHighlight();
    HideHoverPanel();
}

void CountMap::LinkArrowMouseUp(int image, int button) {
    if (button == 1) OpenLinkedContinent(image);
    if (button == 2) PickAcrossLink(image);
}

void CountMap::OpenLinkedContinent(int image) {
    CountMapHandler running(*this);
    const LinkArrow arrow = FindLinkArrow(TextToGame(LabelContName->text()), image);
    if (!arrow.ToolTip) return;
    if (Busy()) {
        Beep();
        return;
    }
    CurrentWorldMapView().SetBusyPointer(true);
    HideHoverPanel();
    NewContinentView = -1;
    CloseContinentMap(1);
    const int n = arrow.Destination;
    ShownContinentCountries = static_cast<std::int16_t>(Continents[n].LastCountry - Continents[n].FirstCountry + 1);
    ShownContinentFirst = Continents[n].FirstCountry;
    ShowContinent(ContinentNames[n], 148 + n, 1);
    if (Gone()) return;
    if (LabelContName->text() != ContinentNames[n]) {
        // The destination was not shown (the game link is down): back to
        // the world map rather than an empty window.
        CloseContinentMap(0);
        CurrentWorldMapView().SetBusyPointer(false);
        return;
    }
    Picture1->Refresh();
    Picture1->show();
    SelectStrongestCountry();
    CurrentWorldMapView().SetBusyPointer(false);
}

void CountMap::PickAcrossLink(int image) {
    CountMapHandler running(*this);
    if (image < 1 || image > MaxContinentLinks) return;
    if (Busy() || !IsLoadedCountry(Tater) || Countries[Tater].Owner != CurrentPlayer) {
        Beep();
        return;
    }
    const int continent = CountryInfos[Tater].Continent;
    if (continent < 1 || continent > MaxContinents) {
        Beep();
        return;
    }
    const ContinentLink& link = Continents[continent].Links[image];
    if (link.GatewayCountry != Tater || !IsLoadedCountry(link.FarCountry)) {
        Beep();
        return;
    }
    const auto& neighbours = CountryInfos[Tater].Neighbours;
    for (int s = 1; s <= MaxNeighbours; ++s) {
        if (neighbours[s] != link.FarCountry) continue;
        const int row = s - 1;
        // The list must be the source's own, row for slot.
        if (row > AttackableCount || AttackableList[row] != link.FarCountry) break;
        Box_Attackables_Click(row);
        return;
    }
    // World data that contradict themselves: the far country is no neighbour.
    Beep();
}
