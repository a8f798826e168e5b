#pragma once
#include <QImage>
#include <QString>
#include <cstdint>

#include "platform/picture_box.h"

class QWidget;

// −1 when the world map picture measured more than 550 pixels across when the
// world map window loaded, else 0: resource pictures are then stretched to
// their boxes. Set once by the world map window.
extern int16_t LargeScreen;

// The world map window and its map picture, whose place the dialogs are
// centred over, and whose top status line a dressed dialog empties. The
// window registers itself once its controls exist; nullptr forgets it.
void RegisterWorldMapWindow(QWidget* window, QWidget* mapPicture);

// Gives `target` the numbered bitmap; on a large screen also paints it
// stretched over the whole box into the box's image. A missing bitmap leaves
// the picture as it was.
void LoadResPictureFit(int32_t resource, PictureBox& target);
// The same for a picture already loaded. Shown AtRefresh, for a caller that
// has switched the target's persistent drawing on and refreshes it after
// drawing over the picture: the picture goes into the target's image without
// a repaint of its own, and persistent drawing stays on.
void LoadPictureFit(const QImage& picture, PictureBox& target, PictureShown shown = PictureShown::AtOnce);

// Red, green and blue of a 32-bit RGB value (red in the lowest byte).
void SplitColor(int32_t colour, int16_t& red, int16_t& green, int16_t& blue);

// A raised border one pixel inside the form: top and left in the back colour
// lightened by `depth` per channel, right and bottom darkened by it, drawn
// into the form's image. Leaves the form in twips with persistent drawing off.
void DrawFormBevel(PictureBox& form, int16_t depth);

// The top strip of a dressed form: 105 for the five large windows, else 789.
int FormTopStripNumber(const QString& formName);

// Mode 1 dresses the form (top strip, bottom strip in its `ImageBots`, the
// world map's top status line emptied); every mode places it over the world
// map picture, widens its `PicBots` strip to the world map window and draws
// the bevel. A step that cannot be done (no world map window, no such
// control, a missing bitmap, a form that is not a picture box) is skipped.
void SkinAndPlaceForm(QWidget& form, int16_t mode);

// A dressed form that has grown: its bottom strip goes back to its foot and
// its bevel is drawn afresh along its new edges.
void RedressResizedForm(PictureBox& form);
