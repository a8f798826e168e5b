/*
 * Dresses dialogs in the program's skin and places them over the world map. RegisterWorldMapWindow
 * stores the window and its map picture in guarded pointers. SkinAndPlaceForm reads them to move a
 * form and widen its strip; before registration, or once either widget is destroyed, those steps
 * are skipped. Within SkinAndPlaceForm the bevel comes last. LargeScreen decides whether
 * LoadPictureFit stretches pictures.
 */
#include "platform/form_dressing.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "platform/colour_value.h"
#include "platform/picture_box.h"
#include "platform/resource_store.h"
#include "platform/twips.h"

int16_t LargeScreen = 0;

namespace {
constexpr int kLargeTopStrip = 105;
constexpr int kTopStrip = 789;
constexpr int kBottomStrip = 107;
constexpr int16_t kBevelDepth = 85;
// Dialogs stand three pixels right of the centre of the world map picture.
constexpr int kRightShift = 3;
// The bottom strip ends this far short of the world map window's right edge.
constexpr int kBottomStripShortfall = 3;

// QPointer turns null when its widget is destroyed, so the checks below skip a closed world map
// window.
QPointer<QWidget> WorldMapWindow;
QPointer<QWidget> WorldMapPicture;

// An image control sizes itself to its picture.
void SetImageControlPicture(QWidget& control, const QImage& picture) {
    // A null picture leaves the control's picture and size unchanged, and so does a control that
    // is neither a picture box nor a label.
    if (picture.isNull()) return;
    if (auto* box = qobject_cast<PictureBox*>(&control)) {
        box->SetPicture(picture);
    } else if (auto* label = qobject_cast<QLabel*>(&control)) {
        label->setPixmap(QPixmap::fromImage(picture));
    } else {
        return;
    }
    control.resize(picture.size());
}

void PlaceOverWorldMap(QWidget& form, const QWidget& window, const QWidget& picture) {
    // mapTo needs the picture to lie inside the window; otherwise the form stays where it is.
    if (!window.isAncestorOf(&picture)) return;
    const QRect main = window.frameGeometry();
    const QPoint pictureAt = picture.mapTo(&window, QPoint(0, 0));
    const QSize size = form.frameGeometry().size();
    // Centred across the picture: window at x 100, picture 10 in from its edge and 600 wide, form
    // 400 wide gives 100 + 10 + 100 + 3 = 213.
    const double left = main.x() + pictureAt.x() + (picture.width() - size.width()) / 2.0 + kRightShift;
    const QString name = form.objectName();
    double top = 0.0;
    // HQRoomForm stands on the window's bottom edge, NewGameForm is centred on the whole window,
    // and any other form on the picture.
    if (name == "HQRoomForm") {
        top = main.y() + main.height() - size.height();
    } else if (name == "NewGameForm") {
        top = main.y() + (main.height() - size.height()) / 2.0;
    } else {
        top = main.y() + pictureAt.y() + (picture.height() - size.height()) / 2.0;
    }
    form.move(RoundToEven(left), RoundToEven(top));
}
}  // namespace

void RegisterWorldMapWindow(QWidget* window, QWidget* mapPicture) {
    WorldMapWindow = window;
    WorldMapPicture = mapPicture;
}

void LoadResPictureFit(int32_t resource, PictureBox& target) {
    LoadPictureFit(ResourcePicture(resource), target);
}

void LoadPictureFit(const QImage& picture, PictureBox& target, PictureShown shown) {
    if (LargeScreen == 0) {
        if (!picture.isNull()) target.SetPicture(picture, shown);
        return;
    }
    // Pixels for the moment, so that the box's own width and height serve as the stretch size.
    // Persistent drawing keeps the stretched copy in the image without a repaint of its own.
    target.SetAutoRedraw(true);
    target.SetScaleMode(ScaleMode::Pixels);
    if (!picture.isNull()) {
        target.SetPicture(picture, shown);
        // A picture of the box's own size lies there already as it is.
        if (picture.size() != target.size()) target.PaintPicture(picture, 0, 0, target.width(), target.height());
    }
    // The box is left in twips whatever scale it had before.
    target.SetScaleMode(ScaleMode::Twips);
    if (shown == PictureShown::AtOnce) target.SetAutoRedraw(false);
}

void SplitColor(int32_t colour, int16_t& red, int16_t& green, int16_t& blue) {
    red = static_cast<int16_t>(ColourRed(colour));
    green = static_cast<int16_t>(ColourGreen(colour));
    blue = static_cast<int16_t>(ColourBlue(colour));
}

void DrawFormBevel(PictureBox& form, int16_t depth) {
    int16_t red = 0;
    int16_t green = 0;
    int16_t blue = 0;
    SplitColor(ColourFromQt(form.BackColor()), red, green, blue);
    form.SetScaleMode(ScaleMode::Pixels);
    form.SetAutoRedraw(true);
    // Example with depth 85: back colour (200, 100, 50) gives light (255, 185, 135) and dark (115,
    // 15, 0) after clamping to 0..255.
    const auto tone = [](int channel) { return std::clamp(channel, 0, 255); };
    const QColor light(tone(red + depth), tone(green + depth), tone(blue + depth));
    const QColor dark(tone(red - depth), tone(green - depth), tone(blue - depth));
    const int w = form.width();
    const int h = form.height();
    form.DrawBox(1, 1, w - 1, h - 1, light, BoxKind::Outline);
    // The right and bottom edges are drawn after the outline, so they end dark over its light
    // edges.
    form.DrawLine(w - 1, 1, w - 1, h - 1, dark);
    form.DrawLine(1, h - 1, w - 1, h - 1, dark);
    form.SetScaleMode(ScaleMode::Twips);
    form.SetAutoRedraw(false);
}

int FormTopStripNumber(const QString& formName) {
    static const QStringList large{"ContMap", "CountMap", "NewGameForm", "RoomForm", "HQRoomForm"};
    return large.contains(formName) ? kLargeTopStrip : kTopStrip;
}

void SkinAndPlaceForm(QWidget& form, int16_t mode) {
    auto* dressed = qobject_cast<PictureBox*>(&form);
    if (mode == 1) {
        if (dressed) {
            const QImage strip = ResourcePicture(FormTopStripNumber(form.objectName()));
            if (!strip.isNull()) dressed->SetPicture(strip);
        }
        if (auto* bottom = form.findChild<QWidget*>("ImageBots")) {
            SetImageControlPicture(*bottom, ResourcePicture(kBottomStrip));
            bottom->move(bottom->x(), form.height() - bottom->height());
            // A picture of the skin, so it lies under the dialog's buttons
            // and labels near the bottom edge, never over them.
            bottom->lower();
        }
        if (WorldMapWindow) {
            if (auto* status = WorldMapWindow->findChild<QLabel*>("LabelStatusTop")) status->setText("");
        }
    }
    if (WorldMapWindow && WorldMapPicture) PlaceOverWorldMap(form, *WorldMapWindow, *WorldMapPicture);
    if (WorldMapWindow) {
        if (auto* strip = form.findChild<QWidget*>("PicBots")) {
            strip->resize(WorldMapWindow->width() - kBottomStripShortfall, strip->height());
        }
    }
    // Last, because SetPicture above resets the image and would erase an earlier bevel.
    if (dressed) DrawFormBevel(*dressed, kBevelDepth);
}

void RedressResizedForm(PictureBox& form) {
    if (auto* bottom = form.findChild<QWidget*>("ImageBots")) bottom->move(bottom->x(), form.height() - bottom->height());
    // The old bevel goes with the drawing: the picture and back colour only.
    form.Clear();
    DrawFormBevel(form, kBevelDepth);
}
