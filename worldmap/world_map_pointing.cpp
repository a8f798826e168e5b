#include "worldmap/world_map_pointing.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <array>

#include "dialogs/dialog_chrome.h"
#include "mapdraw/world_map_lands.h"
#include "mapdraw/world_map_painting.h"
#include "platform/tcp_control.h"
#include "platform/twips.h"
#include "resources/world/generated/world_hot_spots.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/shell_open.h"
#include "rules/small_window_state.h"
#include "rules/sound_options.h"
#include "rules/web_addresses.h"
#include "rules/window_state.h"
#include "rules/world_map_hits.h"
#include "rules/world_tables.h"
#include "worldmap/cont_map.h"

namespace {
const std::array<const char*, 7> ContinentNames{"", "North America", "South America", "Africa",
                                                "Europe", "Asia", "Oceania"};

QPoint TwipsOf(const QPoint& pixels) {
    return {static_cast<int>(PixelsToTwips(pixels.x())), static_cast<int>(PixelsToTwips(pixels.y()))};
}

void SetHint(ContMap& window, const QString& text) { window.LabelStatusTop->setText(text); }

bool IsMouseEvent(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::Wheel:
            return true;
        default:
            return false;
    }
}

int ContinentOf(int country) {
    if (!IsLoadedCountry(country)) return 0;
    const int home = CountryInfos[country].Continent;
    return home >= 1 && home <= 6 ? home : 0;
}

// What the sea at a pixel of the map opens where a sea spot holds it: the
// continent, 0 for none; -1 where no sea spot holds it.
int SeaSpotAt(QPoint pixels) {
    for (const worldgen::WorldSeaSpot& spot : worldgen::WorldSeaSpots)
        if (pixels.x() >= spot.Left && pixels.x() < spot.Left + spot.Width && pixels.y() >= spot.Top &&
            pixels.y() < spot.Top + spot.Height)
            return spot.Continent;
    return -1;
}
}  // namespace

std::string ContinentWindowName(int n) { return n >= 1 && n <= 6 ? ContinentNames[n] : ""; }

WorldMapPointing::WorldMapPointing(ContMap& window) : QObject(&window), Window(window) {
    for (QWidget* widget : {static_cast<QWidget*>(&Window), static_cast<QWidget*>(Window.Picture1)}) {
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
    }
    for (int n = 1; n <= 6; ++n) {
        QLabel* image = Window.ContinentImages[static_cast<std::size_t>(n)];
        image->setMouseTracking(true);
        image->installEventFilter(this);
    }
    // What stands on the map and takes its own clicks: the army pointer
    // opens its continent, the photo names itself, the rest clears the hint.
    for (QObject* child : Window.Picture1->children())
        if (auto* over = qobject_cast<QWidget*>(child); over && over->testAttribute(Qt::WA_NoMousePropagation))
            over->installEventFilter(this);
    for (PushButton* button : {Window.ComBlitz, Window.ComConnect, Window.ComGameMode, Window.ComNewLocalGame,
                               Window.ComHotLine, Window.ComHelp, Window.ComSurrender, Window.ComWeb, Window.ComPass})
        connect(button, &PushButton::MouseOver, this, [this, button] { ButtonHint(button); });
}

void WorldMapPointing::OpenContinent(int n) {
    if (n < 1 || n > 6) return;
    SetScreenPointerBusy();
    ::ShowArmiesPointer(Window.MapControls(), 0);
    const ContinentInfo& continent = Continents[static_cast<std::size_t>(n)];
    ShownContinentCountries = static_cast<std::int16_t>(continent.LastCountry - continent.FirstCountry + 1);
    ShownContinentFirst = continent.FirstCountry;
    GameUnderway = -1;
    if (ShowContinent) ShowContinent(ContinentWindowName(n), 148 + n, 0);
}

QLabel* WorldMapPointing::TextShownAt(QPoint pixels) const {
    for (QLabel* line : Window.TextOnMap()) {
        if (!line->isVisible() || line->text().isEmpty()) continue;
        // Across the text as far as the label shows it, the line's full
        // height.
        const QRect room = line->contentsRect();
        const QRect text = line->fontMetrics().boundingRect(room, static_cast<int>(line->alignment()), line->text());
        if ((QRect(text.left(), room.top(), text.width(), room.height()) & room)
                .contains(line->mapFrom(Window.Picture1, pixels)))
            return line;
    }
    return nullptr;
}

int WorldMapPointing::ContinentAt(QPoint pixels, int n) const {
    // The text of a status line written over the map is the line's.
    if (TextShownAt(pixels)) return 0;
    // Land, and the lines drawn round it, always open its own country's
    // continent, wherever the hot-spot rectangles lie, as long as that
    // continent's hot spot is enabled.
    const auto enabled = [this](int k) { return Window.ContinentImages[static_cast<std::size_t>(k)]->isEnabled(); };
    const int land = ContinentOf(CountryBoundedAtWorldPixel(pixels.x(), pixels.y()));
    if (land > 0 && enabled(land)) return land;
    // Off the land, the box around a country's point, since the rectangles
    // overlap and leave out the islands across the map's edge from the rest
    // of their continent.
    const QPoint twips = TwipsOf(pixels);
    const int near = ContinentOf(CountryAtWorldPoint(twips.x(), twips.y()));
    if (near > 0) return enabled(near) ? near : 0;
    // The sea that a rectangle holds though another continent's land is
    // much nearer: that continent or none, as the world generator fitted it.
    const int sea = SeaSpotAt(pixels);
    if (sea >= 0) return sea > 0 && enabled(sea) ? sea : 0;
    // Elsewhere the hot spot itself.
    return n >= 1 && n <= 6 ? n : 0;
}

void WorldMapPointing::ShowHandOverMap(bool hand) {
    if (hand == Window.Picture1->testAttribute(Qt::WA_SetCursor)) return;
    if (hand) {
        Window.Picture1->setCursor(Qt::PointingHandCursor);
    } else {
        Window.Picture1->unsetCursor();
    }
}

void WorldMapPointing::ContinentHint(int n) { SetHint(Window, QString("- %1 -").arg(ContinentNames[n])); }

int WorldMapPointing::PointerContinent() const {
    // The tag's leading number, 0 when there is none.
    const QString tag = Window.LabelPoint->property(PointerTagProperty).toString().trimmed();
    int digits = 0;
    while (digits < tag.size() && digits < 4 && tag[digits].isDigit()) ++digits;
    const int n = digits > 0 ? tag.left(digits).toInt() : 0;
    return n >= 1 && n <= 6 ? n : 0;
}

void WorldMapPointing::LabelPointClick() {
    if (const int n = PointerContinent()) OpenContinent(n);
    ::ShowArmiesPointer(Window.MapControls(), 0);
}

void WorldMapPointing::HideRings() {
    Window.LabelSpot->hide();
    Window.LabelSpotS->hide();
}

void WorldMapPointing::PictureMouseMove(int x, int y) {
    const int country = CountryAtWorldPoint(x, y);
    if (country == 0) {
        Window.LabelStatusTop->setText("");
        HideRings();
        return;
    }
    const QString name = TextFromGame(CountryInfos[country].Name.Trimmed());
    if (Window.LabelStatusTop->text() == name) return;
    SetHint(Window, TextFromGame(CountryHintText(country)));
    const int cx = CountryInfos[country].WorldSeeds.X[1];
    const int cy = CountryInfos[country].WorldSeeds.Y[1];
    Window.LabelSpot->move(TwipsToPixelsRounded(cx - 90), TwipsToPixelsRounded(cy - 90));
    Window.LabelSpotS->move(TwipsToPixelsRounded(cx - 75), TwipsToPixelsRounded(cy - 75));
    Window.LabelSpotS->show();
    Window.LabelSpot->show();
    Window.LabelSpotS->raise();
    Window.LabelSpot->raise();
}

void WorldMapPointing::PictureMouseUp(int x, int y) {
    const int country = CountryAtWorldPoint(x, y);
    if (country == 0) return;
    const std::string address = ClubCountryPage(country);
    if (address.empty()) return;
    HideRings();
    ShellOpen(address, false);
    WebLinkOpened = -1;
}

void WorldMapPointing::ButtonHint(PushButton* button) {
    // A button of the disabled window still hears the mouse pass over it.
    if (!Window.isEnabled()) return;
    QString hint;
    QString tip;
    bool setsTip = false;
    bool blanks = true;
    if (button == Window.ComBlitz) {
        hint = BlitzOn != 0 ? "Click to SHOW Computer Player Army Status during play"
                            : "Click to HIDE Computer Player Army Status during play";
        tip = hint;
        setsTip = true;
    } else if (button == Window.ComConnect) {
        hint = Window.IPPort1->Connected() ? "Disconnect And End The Current Game"
                                           : "Connect To Another Player's Host Game";
        tip = hint;
        setsTip = true;
    } else if (button == Window.ComGameMode) {
        const bool internet = InternetMode == 1;
        hint = internet ? "Returns the game to Local Game Mode" : "Click Here To Enter Orbalon Mode (Internet Play)";
        tip = internet ? hint : "Sets the game to Orbalon Game Mode";
        setsTip = true;
    } else if (button == Window.ComNewLocalGame) {
        hint = "Start A New Game";
        tip = "Click this button to Start A New Game";
        setsTip = true;
    } else if (button == Window.ComHotLine) {
        hint = "Talk To Other On-line Players";
    } else if (button == Window.ComHelp) {
        hint = "Display the Zarvania Help File!";
    } else if (button == Window.ComSurrender) {
        hint = "Surrender Your Armies To Another Player";
    } else if (button == Window.ComWeb) {
        hint = "Activates Web Browser";
        blanks = false;
    } else if (button == Window.ComPass) {
        hint = CurrentPlayer <= 0 ? "Press This Button To Begin Game Play" : "Pass Your Turn To The Next Player";
        blanks = false;
    } else {
        return;
    }
    SetHint(Window, hint);
    if (setsTip) button->setToolTip(tip);
    if (blanks && ToolTipsOn == 0) button->setToolTip("");
}

void WorldMapPointing::ClearHintIfShown() {
    if (!Window.LabelStatusTop->text().isEmpty()) Window.LabelStatusTop->setText("");
}

bool WorldMapPointing::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The window is disabled while the continent window is up: the map, its
    // hot spots and labels then take no mouse at all.
    if (IsMouseEvent(type) && !Window.isEnabled()) return false;
    const bool moved = type == QEvent::MouseMove || type == QEvent::Enter;
    // The event's point on the map picture, pixels.
    const auto inMap = [event](QWidget* widget, QWidget* map) {
        return widget->mapTo(map, static_cast<QSinglePointEvent*>(event)->position().toPoint());
    };
    const auto leftRelease = [event, type] {
        return type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    };
    if (watched == Window.Picture1) {
        if (type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) return false;
        const QPoint at = inMap(Window.Picture1, Window.Picture1);
        // Over the text of the bottom status line or of the attack report
        // the map neither hints nor opens anything.
        if (TextShownAt(at)) {
            if (type == QEvent::MouseMove) {
                ShowHandOverMap(false);
                ClearHintIfShown();
            }
            return true;
        }
        // Land beyond every hot spot's rectangle is its continent's hot spot
        // all the same, hand pointer and all.
        const int n = ContinentAt(at, 0);
        if (type == QEvent::MouseMove) ShowHandOverMap(n > 0);
        if (n > 0) {
            if (type == QEvent::MouseMove) {
                ContinentHint(n);
                return true;
            }
            if (leftRelease()) {
                OpenContinent(n);
                return true;
            }
        }
        const QPoint twips = TwipsOf(at);
        if (type == QEvent::MouseMove) {
            PictureMouseMove(twips.x(), twips.y());
            return true;  // the window behind must not clear the hint again
        }
        PictureMouseUp(twips.x(), twips.y());
        return false;
    }
    for (int n = 1; n <= 6; ++n) {
        QLabel* image = Window.ContinentImages[static_cast<std::size_t>(n)];
        if (watched != image) continue;
        // A disabled hot spot takes nothing: the event goes on to the map
        // picture beneath, for the country hint and the country page. So
        // does the sea of one that opens no continent there, and it shows
        // no hand.
        if (!image->isEnabled()) return false;
        if (!moved && type != QEvent::MouseButtonRelease) return false;
        const int k = ContinentAt(inMap(image, Window.Picture1), n);
        if (moved) {
            const Qt::CursorShape pointer = k > 0 ? Qt::PointingHandCursor : Qt::ArrowCursor;
            if (image->cursor().shape() != pointer) image->setCursor(pointer);
        }
        if (k == 0) return false;
        if (moved) {
            ContinentHint(k);
            return type == QEvent::MouseMove;
        }
        if (leftRelease() && image->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            OpenContinent(k);
            return true;
        }
        return false;
    }
    if (watched == Window.LabelPoint) {
        // It names the continent it opens, not the map's beneath.
        if (moved) {
            if (const int n = PointerContinent()) {
                ContinentHint(n);
            } else {
                ClearHintIfShown();
            }
        }
        if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            LabelPointClick();
            return true;
        }
        return false;
    }
    if (watched == Window.FrameWhoHolder) {
        if (moved) SetHint(Window, "Picture Of The Current Player.");
        return false;
    }
    // Anything else on the map opens no continent: no continent's or
    // country's hint stays over it from the map beside. The buttons give
    // their own hints.
    if (watched->parent() == Window.Picture1 && !qobject_cast<PushButton*>(watched)) {
        if (moved) ClearHintIfShown();
        return false;
    }
    if (watched == &Window) {
        // Only the window's own background: moves over its controls arrive
        // here too once the control passed them on.
        if (type == QEvent::MouseMove &&
            !Window.childAt(static_cast<QMouseEvent*>(event)->position().toPoint()))
            ClearHintIfShown();
        return false;
    }
    return QObject::eventFilter(watched, event);
}
