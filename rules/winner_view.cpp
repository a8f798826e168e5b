/*
 * Backs the winner window calls with a program-wide recording view, used until InstallWinnerView
 * sets another one. The recording methods only store what each call passed.
 */
#include "rules/winner_view.h"

namespace {
RecordingWinnerView DefaultView;
WinnerView* Installed = nullptr;
}  // namespace

void RecordingWinnerView::ClearWinPicture(int picture) {
    ImageWin = picture;
    Lines.clear();
    ++Clears;
}

void RecordingWinnerView::ShowBotsPicture(int picture) {
    ImageBots = picture;
    ImageBotsVisible = true;
}

void RecordingWinnerView::PrintWinLine(const std::vector<ColumnText>& pieces) {
    // Each line keeps the colour and size in force when it was printed, so later SetWinTextColour
    // or SetWinFontSize calls leave it unchanged.
    Lines.push_back({TextColour, FontSize, pieces});
}

WinnerView& CurrentWinnerView() { return Installed ? *Installed : DefaultView; }

void InstallWinnerView(WinnerView* view) { Installed = view; }
