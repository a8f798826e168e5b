/*
 * Paints the world map window: it reloads the bare map picture, marks each owned country in its
 * owner's colour in the style chosen by VideoOption, and places the general's photo and flag, the
 * attack arrows and the army pointer. RedrawWorldMap and RepaintWorldMapStyle both start from the
 * cached bare map and run PaintOwnedCountries. That function keeps persistent drawing on around
 * every PaintCountry call, so the marks outlast repaints. Seed points, arrows and pointer ends are
 * kept in twips and turned into pixels at the controls. The status labels are hidden while the
 * countries go on and shown again afterwards.
 */
#include "mapdraw/world_map_painting.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QVariant>

#include "mapdraw/flood_fill.h"
#include "mapdraw/kept_pictures.h"
#include "mapdraw/map_lines.h"
#include "platform/colour_value.h"
#include "platform/form_dressing.h"
#include "platform/picture_box.h"
#include "platform/resource_store.h"
#include "platform/twips.h"
#include "rules/game_state.h"
#include "rules/turn_panel.h"
#include "rules/waits.h"
#include "rules/window_state.h"
#include "rules/world_tables.h"

namespace {
constexpr int WorldMapPicture = 148;
constexpr int BlankPhoto = 147;
constexpr int BlankFlag = 119;
constexpr int FirstPhoto = 738;
constexpr int FirstFlag = 312;

// Country and general numbers are 1-based, so 0 and anything past LoadedCountries() or MaxGenerals
// is turned away before any table is indexed.
bool ValidCountry(int country) { return country >= 1 && country <= LoadedCountries(); }
bool ValidGeneral(int general) { return general >= 1 && general <= MaxGenerals; }

// Places a control at a position in twips of its container.
void MoveTwips(QWidget& control, double left, double top) {
    control.move(TwipsToPixelsRounded(left), TwipsToPixelsRounded(top));
}

// Photo and Flag are 1-based picture numbers, and the loaders take 0-based indices: Photo 3
// becomes index 2, which loads picture FirstPhoto + 2 = 740. The flag is shown again because
// RedrawWorldMap hides it in internet play while no general is current.
void ShowGeneral(const WorldMapControls& map, int general) {
    if (!ValidGeneral(general)) return;
    const Player& p = Players[static_cast<std::size_t>(general)];
    if (map.ImageWhoseTurn) SetPhotoPicture(p.Photo - 1, *map.ImageWhoseTurn);
    if (map.PicFlag) {
        LoadFlagPicture(p.Flag - 1, *map.PicFlag);
        map.PicFlag->show();
    }
}

// The bare world map, decoded once: a repaint starts from it every time.
const QImage& BlankWorldMap() {
    // The static is decoded at the first call and reused afterwards. A null result stays null, so
    // the next call tries the decode again.
    static QImage map;
    if (map.isNull()) map = ResourcePicture(WorldMapPicture);
    return map;
}

// PaintWorldCountry, with the window system's turn before the drawing left
// out where it has just had one.
void PaintCountry(const WorldMapControls& map, int country, std::int32_t colour, std::int16_t keep,
                  bool yieldBefore);

// Repaints the whole window at once, the controls shown since its last paint
// included: Qt leaves a control that is shown a request to paint it at the
// event loop's next turn, which would paint the map beneath the status lines
// once more, by itself, right after this.
void RefreshWindow(QWidget& window) {
    // The posted UpdateLater requests must be flushed before the repaint so that they are folded
    // into it. Repainting first would leave them queued, and they would paint the map again
    // afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    window.repaint();
}

// A picture that is not kept is null, and the target then keeps whatever it showed before; it is
// not blanked.
void LoadNumbered(int number, PictureBox& target) {
    const QImage& picture = KeptPicture(number);
    if (!picture.isNull()) target.SetPicture(picture);
}

// Every owned country in its owner's colour, in the map style, with
// persistent drawing on around them; then the picture is refreshed.
void PaintOwnedCountries(const WorldMapControls& map, PictureBox& picture) {
    picture.SetAutoRedraw(true);
    // Each country lets the window system run after its drawing; right
    // after that the next one has nothing new to let run before its own.
    const int last = LoadedCountries();
    // Example: with owned countries 2, 5 and 7, only country 2 yields before its drawing, and all
    // three yield after theirs. In internet play PaintCountry never yields at all.
    bool first = true;
    for (int c = 1; c <= last; ++c) {
        const int owner = Countries[static_cast<std::size_t>(c)].Owner;
        // Unowned countries keep the bare map's look and do not use up `first`.
        if (!ValidGeneral(owner)) continue;
        // keep 1 tells PaintCountry to leave persistent drawing alone, because this loop switched
        // it on for the whole pass.
        PaintCountry(map, c, Players[static_cast<std::size_t>(owner)].Colour, 1, first);
        first = false;
    }
    picture.SetAutoRedraw(false);
    picture.Refresh();
}
}  // namespace

// Nothing happens at all without the map picture. The window is repainted after the reload and
// before any country is painted, and RedrawWorldMap leaves that repaint out.
void RepaintWorldMapStyle(const WorldMapControls& map) {
    if (!map.Picture1) return;
    PictureBox& picture = *map.Picture1;
    LoadPictureFit(BlankWorldMap(), picture);
    if (map.Window) map.Window->repaint();
    ShowStatusLabels(map, 0);
    PaintOwnedCountries(map, picture);
    ShowStatusLabels(map, -1);
}

void RedrawWorldMap(const WorldMapControls& map) {
    // The pointer and status labels are hidden before the early return, so they end up hidden even
    // when there is no map picture. The photo and flag are then left as they are.
    ShowArmiesPointer(map, 0);
    ShowStatusLabels(map, 0);
    if (!map.Picture1) return;
    PictureBox& picture = *map.Picture1;
    // Persistent drawing is on from the reload: the bare map shows only with
    // the countries over it, at the refresh after them, and is not painted
    // once more by itself at the first yield.
    picture.SetAutoRedraw(true);
    LoadPictureFit(BlankWorldMap(), picture, PictureShown::AtRefresh);
    PaintOwnedCountries(map, picture);
    ShowStatusLabels(map, -1);
    // With no current general, local play falls back to general 1. Example: InternetMode 0 and
    // CurrentPlayer 0 show general 1; InternetMode 1 and CurrentPlayer 0 take the blank branch
    // below.
    const int p = CurrentPlayer == 0 ? 1 : CurrentPlayer;
    picture.setVisible(true);
    if (InternetMode == 1 && CurrentPlayer <= 0) {
        if (map.ImageWhoseTurn) LoadNumbered(BlankPhoto, *map.ImageWhoseTurn);
        // No general, no flag: not even an empty box under the photo.
        if (map.PicFlag) {
            LoadNumbered(BlankFlag, *map.PicFlag);
            map.PicFlag->hide();
        }
    } else {
        ShowGeneral(map, InternetMode == 1 ? CurrentPlayer : p);
    }
    if (map.ImageWhoseTurn) map.ImageWhoseTurn->setVisible(true);
    // The window is refreshed last, so the map, photo and flag appear in one paint.
    if (map.Window) RefreshWindow(*map.Window);
}

void PaintWorldCountry(const WorldMapControls& map, int country, std::int32_t colour, std::int16_t keep) {
    // The public entry always lets the window system run before drawing in local play. Only
    // PaintOwnedCountries leaves that turn out for later countries.
    PaintCountry(map, country, colour, keep, true);
}

namespace {
void PaintCountry(const WorldMapControls& map, int country, std::int32_t colour, std::int16_t keep,
                  bool yieldBefore) {
    if (!map.Picture1) return;
    PictureBox& picture = *map.Picture1;
    // Only keep 0 switches persistent drawing on here and off at the end. Any other value leaves
    // it as the caller set it.
    if (keep == 0) picture.SetAutoRedraw(true);
    // Drawing uses pixels, and twips are restored before returning. The seeds are stored in twips
    // and converted one by one with TwipsToPixelsRounded.
    picture.SetScaleMode(ScaleMode::Pixels);
    const bool local = InternetMode == 0;
    if (local && yieldBefore) RunEventsOnce();
    const QColor paint = ColourToQt(colour);
    // An invalid country draws nothing, but it still gets the yields and the scale mode reset.
    if (ValidCountry(country)) {
        const SeedPoints& seeds = CountryInfos[static_cast<std::size_t>(country)].WorldSeeds;
        switch (VideoOption) {
            case 0: {
                const QColor border = ColourToQt(BorderColour);
                // Seed lists are 1-based and end at the first X of 0 or at MaxSeedPoints. Each
                // seed starts its own fill bounded by BorderColour, so land that one fill does not
                // reach needs a seed of its own.
                for (int k = 1; k <= MaxSeedPoints && seeds.X[static_cast<std::size_t>(k)] != 0; ++k) {
                    picture.SetFillStyle(FillStyle::Solid);
                    picture.SetFillColor(paint);
                    FloodFillPicture(picture, TwipsToPixelsRounded(seeds.X[static_cast<std::size_t>(k)]),
                                     TwipsToPixelsRounded(seeds.Y[static_cast<std::size_t>(k)]), border);
                }
                break;
            }
            case 2:
            case 3: {
                // The pin styles use only the first seed.
                const int x = TwipsToPixelsRounded(seeds.X[1]);
                const int y = TwipsToPixelsRounded(seeds.Y[1]);
                // Only style 3 sets a solid fill style; style 2 keeps whatever fill style the
                // picture already had.
                if (VideoOption == 3) picture.SetFillStyle(FillStyle::Solid);
                picture.SetDrawWidth(1);
                const bool large = VideoOption == 3;
                // The radii in twips are truncated to pixels. At 15 twips per pixel, style 3 gives
                // 72→4, 56→3 and 22→1, and style 2 gives 57→3, 40→2 and 8→0.
                const int outer = TwipsToPixelsTruncated(large ? 72 : 57);
                const int middle = TwipsToPixelsTruncated(large ? 56 : 40);
                const int inner = TwipsToPixelsTruncated(large ? 22 : 8);
                const QColor black(0, 0, 0);
                const QColor white(255, 255, 255);
                picture.SetFillColor(black);
                // The circles go on outermost first: black, then the colour 15 twips higher, then
                // white 30 twips higher and one pixel left. Each later circle covers part of the
                // earlier ones, so this order matters.
                picture.DrawCircle(x, y, outer, black);
                picture.SetFillColor(paint);
                picture.DrawCircle(x, y - TwipsToPixelsTruncated(15), middle, paint);
                picture.SetFillColor(white);
                picture.DrawCircle(x - 1, y - TwipsToPixelsTruncated(30), inner, white);
                break;
            }
            default:  // 1 "Paint 2" draws nothing; any other style never reaches here
                break;
        }
    }
    // The yield after drawing lets the window system show this mark before the caller goes on.
    if (local) RunEventsOnce();
    if (keep == 0) picture.SetAutoRedraw(false);
    picture.SetScaleMode(ScaleMode::Twips);
}
}  // namespace

void ShowStatusLabels(const WorldMapControls& map, std::int16_t flag) {
    if (map.LabelStatusTop) map.LabelStatusTop->setVisible(flag != 0);
    if (map.LabelStatusBottom) map.LabelStatusBottom->setVisible(flag != 0);
}

void SetPhotoPicture(int index, PictureBox& target) { LoadNumbered(FirstPhoto + index, target); }

void LoadFlagPicture(int index, PictureBox& target) { LoadNumbered(FirstFlag + index, target); }

// A picture box goes through LoadFlagPicture. A label gets the picture as a pixmap and is resized
// to it. Any other widget is left untouched, and so is every target when the picture is missing.
void LoadFlagPictureObject(int index, QWidget& target) {
    if (auto* box = qobject_cast<PictureBox*>(&target)) {
        LoadFlagPicture(index, *box);
        return;
    }
    const QImage& picture = KeptPicture(FirstFlag + index);
    if (picture.isNull()) return;
    if (auto* label = qobject_cast<QLabel*>(&target)) {
        label->setPixmap(QPixmap::fromImage(picture));
        label->resize(picture.size());
    }
}

void ShowAttackArrows(const WorldMapControls& map, int from, int to) {
    if (!ValidCountry(from) || !ValidCountry(to)) return;
    if (!map.ImageAttackLeft || !map.ImageAttackRight || !map.ImageAttackLeft2 || !map.ImageAttackRight2) return;
    // Only ImageAttackRight is measured, and its size is used for both pairs of arrows.
    const double w = PixelsToTwips(map.ImageAttackRight->width());
    const double h = PixelsToTwips(map.ImageAttackRight->height());
    // The height is rounded to even and then halved, so that the arrow's middle sits on the seed.
    // Example: 250.4 twips rounds to 250, giving half = 125.
    const int half = RoundToEven(h) / 2;
    const SeedPoints& a = CountryInfos[static_cast<std::size_t>(from)].WorldSeeds;
    const SeedPoints& t = CountryInfos[static_cast<std::size_t>(to)].WorldSeeds;
    const double ax = a.X[1], ay = a.Y[1] - half;
    const double tx = t.X[1], ty = t.Y[1] - half;
    if (map.Picture1) map.Picture1->Refresh();
    // A target to the left of the attacker uses the "2" pair. In both branches the Left image
    // starts at the right-hand seed, and the Right image is placed w twips before the left-hand
    // seed, so it ends there.
    if (tx < ax) {
        MoveTwips(*map.ImageAttackLeft2, ax, ay);
        MoveTwips(*map.ImageAttackRight2, tx - w, ty);
        map.ImageAttackRight2->show();
        map.ImageAttackLeft2->show();
    } else {
        MoveTwips(*map.ImageAttackLeft, tx, ty);
        MoveTwips(*map.ImageAttackRight, ax - w, ay);
        map.ImageAttackRight->show();
        map.ImageAttackLeft->show();
    }
}

void HideAttackArrows(const WorldMapControls& map) {
    for (QLabel* arrow : {map.ImageAttackLeft, map.ImageAttackRight, map.ImageAttackLeft2, map.ImageAttackRight2})
        if (arrow) arrow->hide();
    if (map.Picture1) map.Picture1->Refresh();
}

void ShowArmiesPointer(const WorldMapControls& map, std::int16_t flag) {
    // Both lines change before a single Changed() call, which tells the line holder to draw them
    // again.
    const bool visible = flag != 0;
    if (map.LabelPoints) map.LabelPoints->setVisible(visible);
    if (map.LabelPoint) map.LabelPoint->setVisible(visible);
    if (map.Lines) {
        map.Lines->Line1.Visible = visible;
        map.Lines->Line2.Visible = visible;
        map.Lines->Changed();
    }
}

QString PointerCaption(int country) {
    if (!ValidCountry(country)) return {};
    // The name is trimmed both as stored text and after the Latin-1 conversion. Example: "  France
    // " gives "Armies Are Massed In France".
    const std::string name = CountryInfos[static_cast<std::size_t>(country)].Name.Trimmed();
    return "Armies Are Massed In " + QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())).trimmed();
}

void PointToArmies(const WorldMapControls& map, std::int16_t player) {
    if (!ValidGeneral(player)) return;
    // Only a general whose trimmed Kind equals PlayerKindHuman gets a pointer. For any other
    // general the pointer stays as it was.
    if (Players[static_cast<std::size_t>(player)].Kind.Trimmed() != PlayerKindHuman) return;
    const int c = FindStrongestCountry(player);
    // Nowhere to point: the pointer must not lead to the map's corner.
    if (c == 0) {
        ShowArmiesPointer(map, 0);
        return;
    }
    if (!map.LabelPoint || !map.LabelPoints || !map.Picture1) return;
    const CountryInfo& info = CountryInfos[static_cast<std::size_t>(c)];
    const double X = info.WorldSeeds.X[1];
    const double Y = info.WorldSeeds.Y[1];
    if (map.Window) map.Window->repaint();
    const QString text = PointerCaption(c);
    QLabel& point = *map.LabelPoint;
    // The continent is stored as decimal text in the Tag property, for whatever reads the pointer
    // later.
    point.setProperty(PointerTagProperty, QString::number(info.Continent));
    point.setText(text);
    point.adjustSize();
    const double width = PixelsToTwips(point.width());
    const double left = (PixelsToTwips(map.Picture1->width()) - width) / 2.0;
    // The caption keeps its current height on the map; only its left edge is centred over the
    // picture.
    const double top = PixelsToTwips(point.y());
    MoveTwips(point, left, top);
    if (map.Lines) {
        // m is taken from the caption's position after the move, so the lines start from the
        // pixel-rounded centre of the caption.
        const double m = PixelsToTwips(point.x()) + width / 2.0;
        const double at = PixelsToTwips(point.y());
        MapLine& line1 = map.Lines->Line1;
        line1.X1 = m;
        // Line1 runs from 3 Ty above the caption's middle to the first seed. Line2 is offset by 6
        // Tx and 1 Tx along x and starts at 1 Ty, and it serves as the white line's shadow.
        line1.Y1 = at - 3 * Ty;
        line1.X2 = X;
        line1.Y2 = Y;
        MapLine& line2 = map.Lines->Line2;
        line2.X1 = m + 6 * Tx;
        line2.Y1 = at - 1 * Ty;
        line2.X2 = X + 1 * Tx;
        line2.Y2 = Y;
        map.Lines->Changed();
    }
    QLabel& shadow = *map.LabelPoints;
    shadow.setText(text);
    shadow.adjustSize();
    // The black shadow sits one pixel right of and below the white caption.
    shadow.move(point.x() + 1, point.y() + 1);
    // The pointer is shown only after both captions and both lines are in place.
    ShowArmiesPointer(map, -1);
}
