// The side panel of the continent map window: the picked country above, its
// neighbours in a list, the target below, and the order buttons.
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "continentmap/continent_map_state.h"
#include "continentmap/control_layout.h"
#include "continentmap/count_map.h"
#include "mapdraw/country_panels.h"
#include "platform/colour_value.h"
#include "platform/game_text.h"
#include "platform/resource_store.h"
#include "platform/twips.h"
#include "rules/battle_round.h"
#include "rules/game_state.h"
#include "rules/number_text.h"
#include "rules/window_state.h"

using namespace countmap;

namespace {

// Green for the panel's lines, yellow for the two country names.
const QColor kPanelText(0, 255, 0);
const QColor kPanelName(255, 255, 0);
constexpr int kFirstFlag = 312;  // flag index i is bitmap 312 + i
constexpr int kRowHeight = 195;  // twips between neighbour rows
// Tab column of the army count in a neighbour row, before DrawNeighbourRow moves it left for wide
// fonts.
constexpr int kArmiesColumn = 28;
constexpr double kColourBoxLeft = 2410;  // twips: the owner's colour box of a neighbour row
constexpr double kCountGap = 45;  // twips between the army count and that box
// Set on row 0 and copied to every other neighbour row by SelectCountry.
const char kNeighbourTip[] = "Click a Country name here to attack that Country or to Transfer Armies to it";

// Changes only the text colour of the palette; the background is untouched.
void Colour(QWidget* control, const QColor& colour) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, colour);
    control->setPalette(palette);
}

// Every panel line starts green in an 8.25-point plain font at the given twips place; the names
// are made bold and underlined afterwards.
QLabel* PanelLabel(QWidget* parent, const char* name, int left, int top, int width, int height) {
    QLabel* label = MakeLabel(parent, name);
    PlaceTwips(label, left, top, width, height);
    Colour(label, kPanelText);
    QFont small = label->font();
    small.setPointSizeF(8.25);
    small.setBold(false);
    label->setFont(small);
    return label;
}

// Order buttons are created hidden; SelectCountry and SetupArmiesMove show the ones that apply.
QPushButton* OrderButton(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                         int height) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    PlaceTwips(button, left, top, width, height);
    button->hide();
    return button;
}

// The army mix as three adjoining bars, 2300 twips together.
void ShowBars(std::int16_t country, QFrame* frame, QLabel* mech, QLabel* inf, QLabel* air) {
    // Without RealWorldMode the frame stays as it was, hidden by ClearAttackerPanel or
    // HideAttackControls.
    if (RealWorldMode == 0) return;
    const OwnerBarWidths widths = ComputeOwnerBarWidths(country);
    // Tx and Ty convert pixels to twips; the bars are laid out in twips and converted back.
    const double left = mech->x() * Tx;
    const double top = mech->y() * Ty;
    const double height = mech->height() * Ty;
    // Each bar's pixel width is its rounded right edge minus its rounded left edge, so neighbours
    // share an edge with no gap: with Tx 15, from 300 and 700 wide gives 20 to 67, 47 pixels, and
    // the next bar starts at 67.
    const auto place = [&](QLabel* bar, double from, double width) {
        bar->setGeometry(RoundToEven(from / Tx), RoundToEven(top / Ty), RoundToEven((from + width) / Tx) - RoundToEven(from / Tx),
                         RoundToEven(height / Ty));
        // The unrounded twips width is kept on the label.
        bar->setProperty("WidthTwips", width);
    };
    place(mech, left, widths.Mech);
    place(inf, left + widths.Mech, widths.Inf);
    place(air, left + widths.Mech + widths.Inf, widths.Air);
    frame->show();
}

void ShowFlag(QLabel* image, std::int16_t country) {
    const int owner = Countries[country].Owner;
    // A general's country shows the player's flag, any other its own: flag index i is bitmap 312 +
    // i, so unowned country 7 uses 318.
    const int index = owner >= 1 && IsGeneralSlot(owner) ? Players[owner].Flag - 1 : country - 1;
    const QImage flag = ResourcePicture(kFirstFlag + index);
    // Without that bitmap the label is emptied instead of keeping the previous flag.
    if (flag.isNull()) {
        image->clear();
    } else {
        image->setPixmap(QPixmap::fromImage(flag));
    }
}

}  // namespace

void CountMap::BuildPanelHalf(bool upper) {
    const int dy = upper ? 0 : 2685;  // the lower half stands this far below
    // References to the members, so one body builds either half and fills the right pointers.
    QLabel*& name = upper ? Label_Attacker_Name : Label_Attackee_Name;
    name = PanelLabel(Picture3, upper ? "Label_Attacker_Name" : "Label_Attackee_Name", 30, 15 + dy, 2985, 255);
    Colour(name, kPanelName);
    QFont bold = name->font();
    bold.setBold(true);
    bold.setUnderline(true);
    name->setFont(bold);
    // The four lines below stand 195 twips apart from here, 2700 twips lower in the lower half.
    const int linesTop = upper ? 750 : 3450;
    (upper ? Label_Attacker_Armies : Label_Attackee_Armies) =
        PanelLabel(Picture3, upper ? "Label_Attacker_Armies" : "Label_Attackee_Armies", 90, linesTop, 2310, 195);
    (upper ? Label_Attacker_Capitol : Label_Attackee_Capitol) =
        PanelLabel(Picture3, upper ? "Label_Attacker_Capitol" : "Label_Attackee_Capitol", 90, linesTop + 195, 2895, 195);
    (upper ? Label_Attacker_Pop : Label_Attackee_Pop) =
        PanelLabel(Picture3, upper ? "Label_Attacker_Pop" : "Label_Attackee_Pop", 90, linesTop + 390, 2895, 195);
    (upper ? LabelAttackerGDP : LabelAttackeeGDP) =
        PanelLabel(Picture3, upper ? "LabelAttackerGDP" : "LabelAttackeeGDP", 90, linesTop + 585, 2895, 195);
    (upper ? Box_Attacker_Flag2 : Box_Attackee_Flag2) =
        MakeImage(Picture3, upper ? "Box_Attacker_Flag2" : "Box_Attackee_Flag2", 1860, upper ? 225 : 2940, 525,
                  upper ? 375 : 360);
    PictureBox*& status = upper ? Box_Attacker_Status : Box_Attackee_Status;
    status = new PictureBox(Picture3);
    status->setObjectName(upper ? "Box_Attacker_Status" : "Box_Attackee_Status");
    PlaceTwips(status, 2415, linesTop - 15, 540, 195);
    status->SetAutoRedraw(true);

    // The bar frame is hidden until ShowBars shows it.
    QFrame*& frame = upper ? Frame1 : Frame2;
    frame = new QFrame(Picture3);
    frame->setObjectName(upper ? "Frame1" : "Frame2");
    PlaceTwips(frame, 15, upper ? 1560 : 4275, 2730, 435);
    frame->hide();
    // Row 0 of each table belongs to the upper half, row 1 to the lower.
    const char* bars[2][3] = {{"Label2", "Label3", "Label4"}, {"Label18", "Label19", "Label20"}};
    const char* captions[2][3] = {{"Label7", "Label8", "Label9"}, {"Label17", "Label15", "Label14"}};
    const QColor barColours[] = {{192, 192, 0}, {0, 192, 0}, {0, 192, 192}};
    const char* captionTexts[] = {"Mechan.", "Infantry", "Air"};
    QLabel** barControls[2][3] = {{&Label2, &Label3, &Label4}, {&Label18, &Label19, &Label20}};
    QLabel** captionControls[2][3] = {{&Label7, &Label8, &Label9}, {&Label17, &Label15, &Label14}};
    const int side = upper ? 0 : 1;
    for (int b = 0; b < 3; ++b) {
        QLabel* bar = MakeLabel(frame, bars[side][b]);
        // Swatches at 180, 360 and 540 twips; their captions sit under them at 180, 960 and 1740,
        // 780 wide.
        PlaceTwips(bar, 180 * (b + 1), 15, 195, 195);
        bar->setFrameShape(QFrame::Box);
        bar->setAutoFillBackground(true);
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Window, barColours[b]);
        bar->setPalette(palette);
        *barControls[side][b] = bar;
        QLabel* caption = PanelLabel(frame, captions[side][b], 180 + 780 * b, 225, 780, 195);
        caption->setText(captionTexts[b]);
        *captionControls[side][b] = caption;
    }
    // The lower half starts hidden; ShowAttackeeInfo shows it when a target is chosen.
    if (!upper) {
        for (QWidget* hidden : std::initializer_list<QWidget*>{Label_Attackee_Name, Label_Attackee_Armies,
                                                              Label_Attackee_Capitol, Label_Attackee_Pop,
                                                              Box_Attackee_Status}) {
            hidden->hide();
        }
    }
}

void CountMap::BuildPanel() {
    Picture3 = new PictureBox(this);
    Picture3->setObjectName("Picture3");
    // Panel at the window's right side, in twips; every control below except the invasion buttons
    // is its child, placed relative to it.
    PlaceTwips(Picture3, 8820, 510, 3060, 6645);
    Picture3->SetBackColor(Qt::black);
    BuildPanelHalf(true);
    BuildPanelHalf(false);

    Label_Inform = PanelLabel(Picture3, "Label_Inform", 90, 2070, 2895, 315);
    Label_Inform->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont bold = Label_Inform->font();
    bold.setBold(true);
    Label_Inform->setFont(bold);
    Label_Inform->hide();

    // Row 0 is the only neighbour row that lives as long as the panel; SelectCountry copies its
    // look into every other row.
    AttackableRow0 = new PictureBox(Picture3);
    AttackableRow0->setObjectName("Box_Attackables");
    PlaceTwips(AttackableRow0, 90, 2430, 2895, 195);
    AttackableRow0->SetBackColor(Qt::black);
    AttackableRow0->SetAutoRedraw(true);
    AttackableRow0->SetFontSize(8.25);
    AttackableRow0->setCursor(Qt::PointingHandCursor);
    AttackableRow0->setToolTip(kNeighbourTip);
    AttackableRow0->setFocusPolicy(Qt::StrongFocus);
    // Row property: 0 here, neighbour slot minus 1 on the rows SelectCountry adds.
    AttackableRow0->setProperty("Row", 0);
    AttackableRow0->installEventFilter(this);
    AttackableRow0->hide();

    // Attack, Blitz and Cancel share the band at 4845 twips with Transfer and its Cancel, and
    // Label_Transfer_Inform covers the same band.
    Command9 = OrderButton(Picture3, "Command9", "Cancel", 45, 4845, 1005, 1050);
    Com_Attack = OrderButton(Picture3, "Com_Attack", "Attack!", 1065, 4845, 945, 1050);
    ComBlitz = OrderButton(Picture3, "ComBlitz", "Blitz!", 2040, 4845, 975, 1050);
    Com_Transfer = OrderButton(Picture3, "Com_Transfer", "Transfer", 45, 4845, 1995, 1050);
    ComTranCancel = OrderButton(Picture3, "ComTranCancel", "Cancel", 2070, 4845, 945, 1065);
    Com_Assign = OrderButton(Picture3, "Com_Assign", "&Assign", 2100, 5805, 915, 795);
    Com_Assign->setToolTip("Click here to Assign New Armies to the selected Country");
    Label_Transfer_Inform = PanelLabel(Picture3, "Label_Transfer_Inform", 45, 4830, 2970, 1035);
    Label_Transfer_Inform->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label_Transfer_Inform->setWordWrap(true);
    Label_Transfer_Inform->hide();
    // Children of the window, not of the panel, so these coordinates are window twips.
    ComAirBorne = OrderButton(this, "ComAirBorne", "Air&borne", 8865, 6315, 1005, 795);
    ComAirBorne->setToolTip("Click here to launch an Airborne Attack on the selected Country");
    ComSeaborne = OrderButton(this, "ComSeaborne", "&Seaborne", 9885, 6315, 1005, 795);
    ComSeaborne->setToolTip("Click here to launch a Seaborne Invasion of the selected Country");

    Scroll_Armies_Move = new QScrollBar(Qt::Horizontal, Picture3);
    Scroll_Armies_Move->setObjectName("Scroll_Armies_Move");
    PlaceTwips(Scroll_Armies_Move, 45, 5820, 2955, 315);
    Scroll_Armies_Move->hide();
    // Every value change redraws the preview; SetupArmiesMove blocks it while setting the bar up.
    connect(Scroll_Armies_Move, &QScrollBar::valueChanged, this, &CountMap::Scroll_Armies_Move_Change);
    CoM_Transfer_Done = OrderButton(Picture3, "CoM_Transfer_Done", "&Done", 870, 6180, 1395, 345);
    QFont done = CoM_Transfer_Done->font();
    done.setPointSizeF(9.75);
    CoM_Transfer_Done->setFont(done);
}

// Row 0 is the fixed box; other rows come from AttackableRows, whose entry 0 stays unused, and a
// row already deleted or out of range gives nullptr.
PictureBox* CountMap::Box_Attackables(int k) const {
    if (k == 0) return AttackableRow0;
    if (k < 1 || k >= static_cast<int>(AttackableRows.size())) return nullptr;
    return AttackableRows[k].data();
}

// Left box in the owner's colour, right box in the supporter's, on the status box's own
// coordinates.
void CountMap::PaintStatusBox(PictureBox& box, std::int16_t country) {
    box.DrawBox(100, 30, 250, 170, ColourToQt(Countries[country].Colour), BoxKind::Filled);
    box.DrawBox(300, 30, 450, 170, ColourToQt(SupporterColour(country)), BoxKind::Filled);
}

void CountMap::FillCommonLines(std::int16_t country, bool upper) {
    const CountryInfo& info = CountryInfos[country];
    (upper ? Label_Attacker_Name : Label_Attackee_Name)
        ->setText(TextFromGame(PanelCountryName(info.Name.Text())));
    std::int16_t garrison = 0, showGarrison = 0;
    // PanelGarrison fills both outs: the garrison to bracket and whether to show it.
    PanelGarrison(country, garrison, showGarrison);
    (upper ? Label_Attacker_Armies : Label_Attackee_Armies)
        ->setText(TextFromGame(BattleArmiesCaption(Countries[country].Armies, garrison, showGarrison)));
    (upper ? Label_Attacker_Capitol : Label_Attackee_Capitol)
        ->setText(TextFromGame("Capital      : " + info.Capital.Text()));
    (upper ? LabelAttackerGDP : LabelAttackeeGDP)
        ->setText(TextFromGame("Per Capita: " + PerCapitaText(info.GDP, info.Population)));
    (upper ? Label_Attacker_Pop : Label_Attackee_Pop)
        ->setText(TextFromGame("Population: " + GroupedNumberText(info.Population)));
}

// Clears first, so a country that is not loaded leaves an empty upper half.
void CountMap::ShowAttackerInfo(std::int16_t country) {
    ClearAttackerPanel();
    Box_Attacker_Flag2->clear();
    if (!IsLoadedCountry(country)) return;
    FillCommonLines(country, true);
    ShowBars(country, Frame1, Label2, Label3, Label4);
    PaintStatusBox(*Box_Attacker_Status, country);
    Picture3->Refresh();
    ShowFlag(Box_Attacker_Flag2, country);
}

// Unlike the upper half, the text lines are not cleared first; a country that is not loaded
// empties only the flag and status box.
void CountMap::ShowAttackeeInfo(std::int16_t country) {
    Box_Attackee_Flag2->clear();
    Box_Attackee_Status->Clear();
    if (!IsLoadedCountry(country)) return;
    FillCommonLines(country, false);
    for (QWidget* shown : std::initializer_list<QWidget*>{Label_Attackee_Name, Box_Attackee_Flag2, Box_Attackee_Status,
                                                          Label_Attackee_Armies, Label_Attackee_Capitol,
                                                          Label_Attackee_Pop}) {
        shown->show();
    }
    ShowBars(country, Frame2, Label18, Label19, Label20);
    PaintStatusBox(*Box_Attackee_Status, country);
    ShowFlag(Box_Attackee_Flag2, country);
    Picture3->Refresh();
}

void CountMap::ClearAttackerPanel() {
    for (QLabel* line : {Label_Attacker_Name, Label_Attacker_Armies, Label_Attacker_Capitol, Label_Attacker_Pop,
                         LabelAttackerGDP}) {
        line->setText("");
    }
    Box_Attacker_Flag2->clear();
    Box_Attacker_Status->Clear();
    Frame1->hide();
}

// Hides every order button and empties and hides the lower half; SelectCountry shows again what
// the new country offers.
void CountMap::HideAttackControls() {
    Frame2->hide();
    for (QPushButton* button :
         {Com_Attack, ComBlitz, Command9, Com_Transfer, ComTranCancel, Com_Assign, ComSeaborne, ComAirBorne}) {
        button->hide();
    }
    for (QLabel* line : {Label_Attackee_Name, Label_Attackee_Armies, Label_Attackee_Capitol, Label_Attackee_Pop,
                         LabelAttackeeGDP}) {
        line->setText("");
    }
    Box_Attackee_Flag2->clear();
    Box_Attackee_Status->Clear();
    for (QWidget* hidden : std::initializer_list<QWidget*>{Label_Attackee_Name, Box_Attackee_Flag2,
                                                           Box_Attackee_Status, Label_Attackee_Armies,
                                                           Label_Attackee_Capitol, Label_Attackee_Pop}) {
        hidden->hide();
    }
}

void CountMap::RemoveNeighbourRows() {
    for (QPointer<PictureBox>& row : AttackableRows) {
        // Removed later: the row may be the one whose click runs this.
        if (row) {
            row->hide();
            row->deleteLater();
        }
    }
    AttackableRows.clear();
    // Row 0 is kept and only wiped.
    AttackableRow0->Clear();
}

void CountMap::DrawNeighbourRow(PictureBox* row, std::int16_t n, const QColor& colour) {
    if (!row || !IsLoadedCountry(n)) return;
    row->SetForeColor(colour);
    row->SetCurrentY(0);
    // The army count stands at its column, or further left where the font
    // is too wide for it to end before the colour boxes; the name gives way
    // to the count, never the other way round.
    const QString armies = TextFromGame(NumberText(Countries[n].Armies));
    row->SetCurrentX(0);
    row->Tab(kArmiesColumn);
    // Example: a tab to 1900 with a count 120 wide keeps 1900, as 2410 - 45 - 120 = 2245; a wide
    // font tabbing to 2300 is pulled back to 2245.
    const double countLeft = std::min(row->CurrentX(), kColourBoxLeft - kCountGap - row->TextWidth(armies));
    QString name = TextFromGame(CountryInfos[n].Name.Trimmed());
    // The name needs room for a space before the count; when too long it loses one character at a
    // time until it fits with a trailing dot, and trailing spaces are trimmed before the dot.
    const double room = countLeft - row->TextWidth(" ");
    if (row->TextWidth(name) > room) {
        while (!name.isEmpty() && row->TextWidth(name + ".") > room) name.chop(1);
        name = name.trimmed() + ".";
    }
    row->SetCurrentX(0);
    row->PrintText(name);
    row->SetCurrentX(countLeft);
    row->PrintText(armies);
    // Owner colour from 2410 to 2570 twips, supporter colour from 2610 to 2770, 140 high.
    row->DrawBox(kColourBoxLeft, 0, 2570, 140, ColourToQt(Countries[n].Colour), BoxKind::Filled);
    row->DrawBox(2610, 0, 2770, 140, ColourToQt(SupporterColour(n)), BoxKind::Filled);
    // The row keeps its drawing; row 0 stays shown from one source to the
    // next and would otherwise go on showing what the last repaint found.
    row->update();
}

void CountMap::SelectCountry(std::int16_t country) {
    // The picked country goes to the upper half, the lower half and all order buttons are cleared,
    // then only the offered orders come back.
    ShowAttackerInfo(country);
    HideAttackControls();
    const OfferedOrders offer = OrdersOffered(country);
    if (offer.Assign) Com_Assign->show();
    if (offer.Invasion) {
        ComSeaborne->show();
        ComAirBorne->show();
    }
    Label_Inform->setText("Shares Borders With:");
    Label_Inform->show();

    RemoveNeighbourRows();
    if (isVisible()) repaint();
    // Counts only the rows added beside row 0: three neighbours give 2.
    AttackableCount = 0;
    if (IsLoadedCountry(country)) {
        const CountryInfo& info = CountryInfos[country];
        QWidget* previous = AttackableRow0;
        // Slot 1's neighbour always goes to row 0; an empty slot 1 leaves row 0 blank. Each row
        // stands at its slot's place, 2430 + (slot - 1) * 195 twips, so empty slots leave gaps.
        for (int i = 1; i <= MaxNeighbours; ++i) {
            const std::int16_t n = info.Neighbours[i];
            if (!IsLoadedCountry(n)) continue;
            PictureBox* row = AttackableRow0;
            if (i > 1) {
                row = new PictureBox(Picture3);
                row->setObjectName("Box_Attackables");
                row->setGeometry(AttackableRow0->geometry());
                row->SetBackColor(AttackableRow0->BackColor());
                row->SetAutoRedraw(true);
                row->SetFontSize(AttackableRow0->PrintFont().pointSizeF());
                row->setCursor(AttackableRow0->cursor());
                row->setToolTip(AttackableRow0->toolTip());
                row->setFocusPolicy(Qt::StrongFocus);
                row->setProperty("Row", i - 1);
                row->installEventFilter(this);
                // Tab order follows the slots, starting from row 0.
                QWidget::setTabOrder(previous, row);
                // AttackableRows and AttackableList are indexed by slot minus 1, not by shown
                // order.
                if (static_cast<int>(AttackableRows.size()) < i) AttackableRows.resize(i);
                AttackableRows[i - 1] = row;
                ++AttackableCount;
            }
            previous = row;
            AttackableList[i - 1] = n;
            PlaceTwips(row, 90, 2430 + (i - 1) * kRowHeight, 2895, 195);
            row->show();
            DrawNeighbourRow(row, n, Qt::white);
        }
    }

    if (LastSelectedCountry != -1) {
        ImagePointLeft->hide();
        ImagePointRight->hide();
        ImageOtherAtt->hide();
    }
    // LastTargetCountry is reset here, whereas LastSelectedCountry is overwritten at the end.
    if (LastTargetCountry != -1) {
        ImagePointRight->hide();
        ImagePointLeft->hide();
        ImageOtherAtt->hide();
        LastTargetCountry = -1;
    }
    const bool own = IsLoadedCountry(country) && Countries[country].Owner == CurrentPlayer;
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    // The pointer shows only for an own country or one whose invasion buttons are showing, and
    // only when its button is found on the shown continent.
    if ((own || !ComAirBorne->isHidden()) &&
        CountryButtonTwips(country - ShownContinentFirst + 1, left, top, width, height)) {
        const double cx = left + width / 2.0;
        const double cy = top + height / 2.0;
        ShowStoredPicture(ImagePointRight, ImageAttRight, "ImageAttRight");
        const double pointerWidth = ImagePointRight->width() * Tx;
        const double pointerHeight = ImagePointRight->height() * Ty;
        // Right edge at the button's centre, vertically centred: centre 3000, 2000 with a 450 by
        // 300 twips pointer gives 2550, 1850.
        ImagePointRight->move(RoundToEven((cx - pointerWidth) / Tx), RoundToEven((cy - pointerHeight / 2) / Ty));
        ImagePointRight->show();
        ImageOtherAtt->hide();
        // Lowered beneath the window's other children.
        ImagePointRight->lower();
    } else {
        ImagePointLeft->hide();
        ImagePointRight->hide();
        ImageOtherAtt->hide();
    }
    LastSelectedCountry = country;
}
