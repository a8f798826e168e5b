#pragma once
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QWidget>
#include <functional>

// Units of the drawing coordinates of a picture box.
enum class ScaleMode { Twips, Pixels };
// Whether circles are filled with the fill colour.
enum class FillStyle { Transparent, Solid };
enum class BoxKind { Outline, Filled };
// When a new picture shows: at once (the box repaints at the event loop's
// next turn), or only at the next refresh, as a drawing does with persistent
// drawing on.
enum class PictureShown { AtOnce, AtRefresh };

// A widget that keeps its drawing in its own image and shows that image on
// every repaint, with the drawing operations the map painters and panels use.
// A window that wears the program's dress (back colour, picture strips,
// bevel) derives from it as well: a form draws like a picture box.
//
// The back colour is black until set. Coordinates are in the box's scale:
// twips (the default) or pixels. Every drawing goes into the persistent
// image. Persistent drawing (AutoRedraw) on means the drawing shows at the
// next refresh, as when a whole map is repainted at once; off means each
// drawing step is shown as soon as the window system repaints.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // The picture: the image is reset to the back colour with the picture at
    // its top left corner, unstretched. A null picture empties it. With
    // AutoSize on, the box takes the picture's size.
    void SetPicture(const QImage& picture, PictureShown shown = PictureShown::AtOnce);
    const QImage& Picture() const { return PictureImage; }
    // What the box shows: the picture and everything drawn on it since.
    const QImage& Image() const;

    void SetAutoRedraw(bool on);
    bool AutoRedraw() const { return Persistent; }
    void SetAutoSize(bool on);
    bool AutoSize() const { return SizeToPicture; }
    // Clears the drawing to the new colour and the picture.
    void SetBackColor(const QColor& colour);
    QColor BackColor() const { return Back; }

    void SetScaleMode(ScaleMode mode) { Scale = mode; }
    ScaleMode CurrentScale() const { return Scale; }
    // A length in the box's scale, in pixels (twips / Tx, or unchanged).
    double ScaleToPixels(double value) const;
    double PixelsToScale(double pixels) const;

    void SetForeColor(const QColor& colour) { Fore = colour; }
    QColor ForeColor() const { return Fore; }
    void SetFillStyle(FillStyle style) { Fill = style; }
    FillStyle CurrentFillStyle() const { return Fill; }
    void SetFillColor(const QColor& colour) { FillColour = colour; }
    QColor FillColor() const { return FillColour; }
    // Line width in pixels, at least 1.
    void SetDrawWidth(int pixels);
    int DrawWidth() const { return LineWidth; }

    // The font of printed text. It is the box's own: children of a form keep
    // theirs.
    void SetFontName(const QString& family);
    void SetFontSize(double points);
    void SetFontBold(bool bold);
    const QFont& PrintFont() const { return DrawFont; }

    // The print position, in the box's scale.
    void SetCurrentX(double x);
    void SetCurrentY(double y);
    double CurrentX() const;
    double CurrentY() const;

    // Back colour and picture only; the print position goes to (0, 0).
    void Clear();
    // A circle outlined in `colour`, filled with the fill colour when the
    // fill style is solid. Radius 0 is a single pixel.
    void DrawCircle(double x, double y, double radius, const QColor& colour);
    // A line of the line width; both end points are drawn.
    void DrawLine(double x1, double y1, double x2, double y2, const QColor& colour);
    // A box from corner to corner, both corners included.
    void DrawBox(double x1, double y1, double x2, double y2, const QColor& colour, BoxKind kind);
    // Prints plain text at the print position in the fore colour, on a
    // transparent background, and moves the print position past it.
    void PrintText(const QString& text);
    // The width `text` would take when printed, in the box's scale.
    double TextWidth(const QString& text) const;
    // Moves the print position to the start of the next line.
    void NewLine();
    // Moves the print position to character column `column` (1 is the left
    // edge), columns being the average character width of the font.
    void Tab(int column);
    // Paints `picture` stretched to width × height, nearest pixel, so that
    // border colours stay exact for a later flood fill.
    void PaintPicture(const QImage& picture, double x, double y, double width, double height);
    // Copies `picture` at its own size; the copy replaces the pixels beneath.
    void CopyPicture(const QImage& picture, double x, double y);
    // Runs `draw` on the persistent image (pixel coordinates), for drawing
    // the operations above do not offer, such as a flood fill.
    void DrawIntoImage(const std::function<void(QImage&)>& draw);

    // Repaints at once.
    void Refresh();

    // A count that moves on every change to the image (a picture set, a
    // drawing, a resize), so that a painter can tell whether anything else
    // has drawn since it last did.
    quint64 Changes() const { return ChangeCount; }
    // The count when the image was last reset to the back colour and the
    // picture: while Changes() still equals it, nothing has been drawn.
    quint64 ChangesAtReset() const { return ResetChangeCount; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void EnsureImageSize() const;
    void ResetImage(PictureShown shown = PictureShown::AtOnce);
    void Drawn();
    int ToPixel(double value) const;
    QFontMetricsF Metrics() const;

    QImage PictureImage;
    mutable QImage Canvas;
    QFont DrawFont;
    QColor Back{0, 0, 0};
    QColor Fore{0, 0, 0};
    QColor FillColour{0, 0, 0};
    FillStyle Fill = FillStyle::Transparent;
    ScaleMode Scale = ScaleMode::Twips;
    int LineWidth = 1;
    bool Persistent = false;
    bool SizeToPicture = false;
    mutable quint64 ChangeCount = 0;
    mutable quint64 ResetChangeCount = 0;
    // Print position in pixels, whatever the scale.
    double PrintX = 0.0;
    double PrintY = 0.0;
};
