#pragma once
#include <QString>
#include <cstdint>

class MapLines;
class PictureBox;
class QLabel;
class QWidget;

// The controls of the world map window that the painters write. All of them
// but the window lie on the map picture and take positions in twips of it.
struct WorldMapControls {
    QWidget* Window = nullptr;  // ContMap
    PictureBox* Picture1 = nullptr;  // the world map
    PictureBox* ImageWhoseTurn = nullptr;  // the current general's photo
    PictureBox* PicFlag = nullptr;  // his flag; sizes itself to its picture
    QLabel* LabelStatusTop = nullptr;
    QLabel* LabelStatusBottom = nullptr;
    QLabel* LabelPoint = nullptr;  // the army pointer caption, white
    QLabel* LabelPoints = nullptr;  // its black shadow
    MapLines* Lines = nullptr;  // Line1 (white) and Line2 (its shadow)
    QLabel* ImageAttackLeft = nullptr;
    QLabel* ImageAttackRight = nullptr;
    QLabel* ImageAttackLeft2 = nullptr;
    QLabel* ImageAttackRight2 = nullptr;
};

// The property of LabelPoint that holds the continent it points into, as
// decimal text.
inline constexpr char PointerTagProperty[] = "Tag";

// Reloads the map bitmap, paints every owned country in its owner's colour
// and shows the current general's photo and flag (blank ones in internet
// play before a general is current).
void RedrawWorldMap(const WorldMapControls& map);

// The map in a new map style: the blank map again and every owned country
// painted in the style VideoOption. The photo and the flag stay as they are.
void RepaintWorldMapStyle(const WorldMapControls& map);

// Marks `country` in `colour`, in the map style VideoOption: flood fill from
// each world point (0), nothing (1), or a pin at the spot (2, 3). keep 0
// switches persistent drawing on and off around the drawing; otherwise the
// caller has switched it on. In local play the window system gets a turn
// before and after.
void PaintWorldCountry(const WorldMapControls& map, int country, std::int32_t colour, std::int16_t keep);

// LabelStatusTop and LabelStatusBottom shown (non-zero) or hidden (0).
void ShowStatusLabels(const WorldMapControls& map, std::int16_t flag);

// The target gets portrait 738 + index, or the flag 312 + index. A bitmap
// that does not exist leaves the target as it was.
void SetPhotoPicture(int index, PictureBox& target);
void LoadFlagPicture(int index, PictureBox& target);
// The same for any picture-holding control (a picture box or a label).
void LoadFlagPictureObject(int index, QWidget& target);

// Places and shows the pair of arrows from the attacker to the target.
void ShowAttackArrows(const WorldMapControls& map, int from, int to);
// Hides all four arrows and repaints the map.
void HideAttackArrows(const WorldMapControls& map);

// The pointer: both captions and both lines shown (non-zero) or hidden (0).
void ShowArmiesPointer(const WorldMapControls& map, std::int16_t flag);

// Aims the pointer at the strongest country of a human general and shows it;
// nothing for a computer general; hidden when he holds no armies anywhere.
void PointToArmies(const WorldMapControls& map, std::int16_t player);

// The caption the pointer shows for `country`.
QString PointerCaption(int country);
