#pragma once

class QLabel;
class QWidget;

// Building the continent window's controls at their layout places.
namespace countmap {

// Places a control at (left, top) with its size, all in twips.
void PlaceTwips(QWidget* control, int left, int top, int width, int height);
// A label named `name` that shows its caption as plain text.
QLabel* MakeLabel(QWidget* parent, const char* name);
// An image control: its picture stretched over it, the rest transparent.
QLabel* MakeImage(QWidget* parent, const char* name, int left, int top, int width, int height);

}  // namespace countmap
