#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What the hall of fame draws on the winner window TurnForm, and nothing
// more. The window implements it; tests use the recording view.

// Text printed from a text column of ImageWin's font: column n is the n-th
// character cell from the left, 1 the first.
struct ColumnText {
    int Column = 1;
    std::string Text;  // game text (Latin-1), shown as plain text
    bool operator==(const ColumnText&) const = default;
};

class WinnerView {
public:
    virtual ~WinnerView() = default;
    // LabelWin hidden.
    virtual void HideWinLabel() = 0;
    // ImageWin cleared, its printing position back at the top left, with
    // bitmap `picture` as its picture.
    virtual void ClearWinPicture(int picture) = 0;
    // ImageBots gets bitmap `picture`, stands at the bottom of ImageWin (top
    // := the inner height of ImageWin - its height) and is shown.
    virtual void ShowBotsPicture(int picture) = 0;
    // Text colour (red + 256 × green + 65536 × blue) and font size (points)
    // of what is printed next on ImageWin.
    virtual void SetWinTextColour(std::int32_t colour) = 0;
    virtual void SetWinFontSize(double points) = 0;
    // Prints one line on ImageWin at the printing position, then moves to
    // the next line. Each piece starts at its column; a piece whose column
    // the line has already passed starts on the next line at its column.
    // No pieces: an empty line.
    virtual void PrintWinLine(const std::vector<ColumnText>& pieces) = 0;
};

// Keeps what the window would show, for tests.
class RecordingWinnerView : public WinnerView {
public:
    void HideWinLabel() override { LabelWinVisible = false; }
    void ClearWinPicture(int picture) override;
    void ShowBotsPicture(int picture) override;
    void SetWinTextColour(std::int32_t colour) override { TextColour = colour; }
    void SetWinFontSize(double points) override { FontSize = points; }
    void PrintWinLine(const std::vector<ColumnText>& pieces) override;

    bool LabelWinVisible = true;
    int ImageWin = 0;  // bitmap numbers, 0 for none
    int ImageBots = 0;
    bool ImageBotsVisible = false;
    int Clears = 0;
    std::int32_t TextColour = 0;  // in force for the next line
    double FontSize = 0.0;  // 0 until set: the picture box's own
    // The lines printed since the last clear, with the colour and size each
    // was printed in.
    struct Line {
        std::int32_t Colour;
        double FontSize;
        std::vector<ColumnText> Pieces;
    };
    std::vector<Line> Lines;
};

// The view in use. Until one is installed, a program-wide recording view.
WinnerView& CurrentWinnerView();
// Installs `view` (not owned); nullptr goes back to the default view.
void InstallWinnerView(WinnerView* view);
