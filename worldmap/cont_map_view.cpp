/*
 * Adapts the rules' WorldMapView and StatusTopLine to the ContMap window. Each override either
 * writes the matching ContMap control directly or forwards to the shared painting and command-bar
 * functions, passing Window.MapControls() or the window itself. Booleans become the -1/0 flags
 * those functions take, and all text goes through CaptionText. Busy records whether this view has
 * pushed the wait cursor, so that pushes and pops stay paired.
 */
#include "worldmap/cont_map_view.h"

#include <QApplication>
#include <QString>

#include "mapdraw/world_map_painting.h"
#include "platform/form_dressing.h"
#include "platform/resource_store.h"
#include "worldmap/command_bar.h"
#include "worldmap/cont_map.h"

QString CaptionText(const std::string& text) {
    // Each byte becomes the character of the same code, and the size is passed explicitly, so the
    // text need not end in a null byte.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

void ContMapTopLine::SetStatusTop(const std::string& caption) { Window.LabelStatusTop->setText(CaptionText(caption)); }

ContMapView::ContMapView(ContMap& window) : Window(window) {}

// Pops a wait cursor this view pushed and never restored, so that none is left on Qt's override
// stack.
ContMapView::~ContMapView() {
    if (Busy) QApplication::restoreOverrideCursor();
}

void ContMapView::SetBusyPointer(bool busy) {
    // Repeated calls with the same value do nothing. Two calls with true push one cursor, and one
    // call with false pops it.
    if (busy == Busy) return;
    Busy = busy;
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void ContMapView::Refresh() { Window.repaint(); }

void ContMapView::ShowLocalTurnFrame(bool visible) { Window.FrameLocalTurn->setVisible(visible); }

void ContMapView::SetLocalTurnTop(const std::string& caption) { Window.LabelLocalTurnTop->setText(CaptionText(caption)); }

void ContMapView::SetLocalArmiesHeading(const std::string& caption) {
    Window.LabelLocalArmiesHeading->setText(CaptionText(caption));
}

void ContMapView::SetLocalCountriesRow(const std::string& label, const std::string& count,
                                       const std::string& armies) {
    Window.LabelLocalCountries->setText(CaptionText(label));
    Window.LabelLocalCountriesNum->setText(CaptionText(count));
    Window.LabelLocalCountryArmies->setText(CaptionText(armies));
}

void ContMapView::SetLocalContinentRow(int row, const std::string& name, const std::string& number) {
    // A row outside the panel is ignored rather than indexing past the label arrays.
    if (row < 0 || row >= LocalTurnPanelRows) return;
    Window.LabelLocalContList[static_cast<std::size_t>(row)]->setText(CaptionText(name));
    Window.LabelLocalContNum[static_cast<std::size_t>(row)]->setText(CaptionText(number));
}

void ContMapView::ShowLocalTurnButton() {
    Window.ComLocalTurn->show();
    // Shown first, because a hidden button cannot take the focus.
    Window.ComLocalTurn->setFocus();
}

void ContMapView::ShowRevoltNotice(const std::string& text, int picture) {
    Window.FrameLocalTurn->show();
    Window.Label_Revolt->setText(CaptionText(text));
    Window.Label_Revolt->show();
    const QImage image = ResourcePicture(picture);
    Window.ImageRevolt->SetPicture(image);
    // Centres the picture across the frame and keeps its height on the frame. With a frame 200
    // wide and a picture 64 wide, x is (200 − 64) / 2 = 68.
    Window.ImageRevolt->move((Window.FrameLocalTurn->width() - Window.ImageRevolt->width()) / 2,
                             Window.ImageRevolt->y());
    Window.ImageRevolt->show();
}

void ContMapView::CloseRevoltNotice() {
    Window.FrameLocalTurn->hide();
    // Drops the picture as well as hiding it, so the next notice starts from an empty box.
    Window.ImageRevolt->SetPicture(QImage());
    Window.ImageRevolt->hide();
    Window.Label_Revolt->hide();
}

// The command bar takes -1 for enabled and 0 for disabled.
void ContMapView::EnableMainMenus(bool enable) { ::EnableMainMenus(Window, enable ? -1 : 0); }

void ContMapView::PaintWorldCountry(int country, std::int32_t colour) {
    ::PaintWorldCountry(Window.MapControls(), country, colour, 0);
}

void ContMapView::RefreshMap() { Window.Picture1->Refresh(); }

void ContMapView::SetPhotoPicture(int index) { ::SetPhotoPicture(index, *Window.ImageWhoseTurn); }

void ContMapView::LoadFlagPicture(int index) {
    ::LoadFlagPicture(index, *Window.PicFlag);
    Window.PicFlag->show();
}

void ContMapView::ShowArmiesPointer(bool visible) { ::ShowArmiesPointer(Window.MapControls(), visible ? -1 : 0); }

void ContMapView::ShowStatusLabels(bool visible) { ::ShowStatusLabels(Window.MapControls(), visible ? -1 : 0); }

void ContMapView::RedrawWorldMap() { ::RedrawWorldMap(Window.MapControls()); }

void ContMapView::RepaintMapStyle() { ::RepaintWorldMapStyle(Window.MapControls()); }

void ContMapView::SetMainButtons(int state) { ::SetMainButtons(Window, state); }

void ContMapView::EnablePass(bool enable) { Window.ComPass->setEnabled(enable); }

void ContMapView::ShowAttackArrows(int from, int to) { ::ShowAttackArrows(Window.MapControls(), from, to); }

void ContMapView::HideAttackArrows() { ::HideAttackArrows(Window.MapControls()); }

// Bitmap 148, the map picture, fitted to Picture1.
void ContMapView::LoadBlankWorldMap() { LoadResPictureFit(148, *Window.Picture1); }

void ContMapView::ShowBlankGeneral() {
    // Each picture is replaced only if its resource loads; otherwise the previous one stays in
    // place.
    const QImage photo = ResourcePicture(147);
    if (!photo.isNull()) Window.ImageWhoseTurn->SetPicture(photo);
    const QImage flag = ResourcePicture(119);
    if (!flag.isNull()) Window.PicFlag->SetPicture(flag);
    // No general, no flag: not even an empty box under the photo.
    Window.PicFlag->hide();
}

void ContMapView::PointToArmies(int player) {
    ::PointToArmies(Window.MapControls(), static_cast<std::int16_t>(player));
}

// Any value outside the listed cases leaves label null, so nothing is written.
void ContMapView::WriteStatusCaption(StatusCaption which, const std::string& text) {
    QLabel* label = nullptr;
    switch (which) {
        case StatusCaption::Bottom: label = Window.LabelStatusBottom; break;
        case StatusCaption::Attackee: label = Window.Label_Comp_Attackee; break;
        case StatusCaption::Attacker: label = Window.Label_Comp_Attacker; break;
        case StatusCaption::AttackeeArmies: label = Window.Label_Attackee_Armies; break;
        case StatusCaption::AttackerArmies: label = Window.Label_Attacker_Armies; break;
    }
    if (label) label->setText(CaptionText(text));
}

// Only ContList and ContNum use row; the other labels ignore it.
void ContMapView::WriteLocalTurnLabel(LocalTurnLabel label, int row, const std::string& caption, bool visible) {
    QLabel* target = nullptr;
    switch (label) {
        case LocalTurnLabel::TurnTop: target = Window.LabelLocalTurnTop; break;
        case LocalTurnLabel::Countries: target = Window.LabelLocalCountries; break;
        case LocalTurnLabel::CountriesNum: target = Window.LabelLocalCountriesNum; break;
        case LocalTurnLabel::CountryArmies: target = Window.LabelLocalCountryArmies; break;
        case LocalTurnLabel::ArmiesHeading: target = Window.LabelLocalArmiesHeading; break;
        case LocalTurnLabel::ContList:
        case LocalTurnLabel::ContNum:
            // An out-of-range row returns before any label changes, including its visibility.
            if (row < 0 || row >= LocalTurnPanelRows) return;
            target = (label == LocalTurnLabel::ContList ? Window.LabelLocalContList
                                                        : Window.LabelLocalContNum)[static_cast<std::size_t>(row)];
            break;
    }
    if (!target) return;
    target->setText(CaptionText(caption));
    // The text is set even when the label is hidden, so a later show displays it.
    target->setVisible(visible);
}

void ContMapView::WriteContinentsEnabled(bool enable) {
    // Indices 1 to 6 are the six continents; element 0 of ContinentImages is empty and skipped.
    for (int n = 1; n <= 6; ++n) Window.ContinentImages[static_cast<std::size_t>(n)]->setEnabled(enable);
}

void ContMapView::HideHoverMarks() {
    // The ring and its shadow are hidden together, so neither is left on the map alone.
    Window.LabelSpot->hide();
    Window.LabelSpotS->hide();
}
