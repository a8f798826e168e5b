#pragma once
#include <QColor>
#include <QWidget>

// The shape and line controls of a form: drawn over their parent, placed in
// twips of the parent's scale, and never taking the mouse, so the pointer
// still reaches the map and the buttons beneath them.

enum class ShapeKind { Circle, RoundedRectangle };

class ShapeControl : public QWidget {
public:
    ShapeControl(ShapeKind kind, const QColor& border, int borderPixels, QWidget* parent);
    // Places the shape at (left, top) with its size, all in twips.
    void Place(double left, double top, double width, double height);
    void SetBorderColour(const QColor& colour);
    double LeftTwips() const { return Left; }
    double TopTwips() const { return Top; }
    double WidthTwips() const { return Width; }
    double HeightTwips() const { return Height; }
    QColor BorderColour() const { return Border; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ShapeKind Kind;
    QColor Border;
    int BorderPixels;
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
};

class LineControl : public QWidget {
public:
    LineControl(const QColor& colour, int widthPixels, QWidget* parent);
    // Sets both ends, in twips.
    void SetEnds(double x1, double y1, double x2, double y2);
    void SetBorderColour(const QColor& colour);
    double X1() const { return Ends[0]; }
    double Y1() const { return Ends[1]; }
    double X2() const { return Ends[2]; }
    double Y2() const { return Ends[3]; }
    QColor BorderColour() const { return Colour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor Colour;
    int WidthPixels;
    double Ends[4] = {0, 0, 0, 0};
};
