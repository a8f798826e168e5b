// Choosing source and target on the continent map window: the country
// buttons, the neighbour list, the two Cancel buttons and the pointers that
// join source and target.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "continentmap/continent_map_state.h"
#include "continentmap/count_map.h"
#include "continentmap/count_map_handler.h"
#include "platform/twips.h"
#include "rules/app_state.h"
#include "rules/fixed_text.h"
#include "rules/game_state.h"
#include "rules/modal_driver.h"
#include "rules/window_state.h"
#include "rules/world_map_view.h"

namespace {
constexpr int kYellow = 14;  // entries of the standard 16-colour palette
constexpr int kWhite = 15;
// Only entry 14 gives yellow; every other entry, 15 included, comes out white, which covers the
// two row colours used in HandleRowEvent.
QColor PaletteColour(int entry) { return entry == kYellow ? QColor(255, 255, 0) : QColor(255, 255, 255); }

// A key that picks a focused neighbour row: one that types a printable
// character, or Enter (either key), with no Ctrl, Alt or Meta held (Alt+A is
// Assign's access key). Esc, Backspace, Delete, Tab, the arrows and the
// modifiers alone pick nothing.
bool PicksRow(const QKeyEvent& press) {
    // The modifier test comes before the Enter test, so Ctrl+Enter or Alt+Enter picks nothing.
    if (press.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (press.key() == Qt::Key_Return || press.key() == Qt::Key_Enter) return true;
    const QString text = press.text();
    if (text.isEmpty()) return false;
    // A text of several characters picks the row only if each one is printable; keys whose text is
    // a control character fail here.
    for (const QChar c : text)
        if (!c.isPrint()) return false;
    return true;
}
}  // namespace

// A null picture clears the label rather than setting an empty pixmap. Either way the "Shows"
// property records the given name, even when nothing is drawn.
void ShowStoredPicture(QLabel* image, const QImage& picture, const char* name) {
    if (picture.isNull()) {
        image->clear();
    } else {
        image->setPixmap(QPixmap::fromImage(picture));
    }
    image->setProperty("Shows", QString(name));
}

void CountMap::Beep() {
    // Each beep is counted in Beeps as well as sounded.
    ++Beeps;
    QApplication::beep();
}

// True while a move is pending, a battle runs or an invasion is on; the handlers below beep and do
// nothing in that case.
bool CountMap::Busy() const { return MoveMode > 0 || Attacking != 0 || Invading; }

bool CountMap::Gone() const { return WasUnloaded || AppClosing; }

// Passes the text to AskQuery with "Okay" as the only non-empty button label.
void CountMap::Notice(const std::string& text) { AskQuery(text, "Okay", "", true); }

std::string CountMap::CantAttackText() const {
    return "You can't attack from " + CountryInfos[Tater].Name.Trimmed() +
           ", it doesn't belong to you. The countries you've conquered are the same color as your Ideology.";
}

void CountMap::FocusRow0() {
    if (PictureBox* row = Box_Attackables(0)) row->setFocus();
}

// i is the 1-based country button index. A right press (button 2) sets the target against the
// current source Tater; any other button makes the pressed country the new source.
void CountMap::CountryButtonPress(int i, int button) {
    if (i <= 0 || !CountryButton(i)) return;
    // The guard keeps the window object alive if an unload happens during this handler.
    CountMapHandler running(*this);
    if (Busy()) {
        Beep();
        return;
    }
    // Button index to country number: with ShownContinentFirst 10, button 3 is country 12.
    const auto c = static_cast<std::int16_t>(ShownContinentFirst + i - 1);
    if (!IsLoadedCountry(c)) return;
    if (button == 2) {
        if (!IsLoadedCountry(Tater) || c == Tater) {
            Beep();
            return;
        }
        // A source that is not the player's gets the explanation instead of a beep.
        if (Countries[Tater].Owner != CurrentPlayer) {
            Notice(CantAttackText());
            return;
        }
        // A target with the same owner as the source is a transfer, not an attack, and goes
        // through the skip-transfer check in TransferPath.
        if (Countries[c].Owner == Countries[Tater].Owner) {
            TransferPath(c);
            return;
        }
        // AttackableCount is the highest used index, so rows run from 0 to AttackableCount
        // inclusive; the size check keeps the index inside the list.
        for (int k = 0; k <= AttackableCount && k < static_cast<int>(AttackableList.size()); ++k) {
            if (AttackableList[k] != c) continue;
            // Box_Attackables_Click does not hide the transfer buttons itself. Without this,
            // buttons left from an earlier transfer choice would stay beside the attack buttons.
            Com_Transfer->hide();
            ComTranCancel->hide();
            Box_Attackables_Click(k);
            return;
        }
        // The target is a foreign country that is not a neighbour. It gets the "Not" pointer
        // pictures (kind 2) and no action buttons.
        Beep();
        SetPointerArrows(Tater, c, 2);
        return;
    }
    // On a left press, SelectCountry rebuilds around the new source. Focus goes to ComFocus first,
    // so that something holds focus when the neighbour list has no row 0.
    Tater = c;
    SelectCountry(Tater);
    ComFocus->setFocus();
    if (isVisible()) repaint();
    FocusRow0();
}

void CountMap::EmptyNeighbourList() {
    // Rows are hidden from the last one down, and each is re-enabled. AttackableCount and
    // AttackableList stay unchanged, so InNeighbourList still finds the old neighbours afterwards.
    for (int k = AttackableCount; k >= 0; --k) {
        if (PictureBox* row = Box_Attackables(k)) {
            row->hide();
            row->setEnabled(true);
        }
    }
    if (PictureBox* row = Box_Attackables(0)) row->Clear();
}

// Looks only at indices 0 to AttackableCount, with the same bounds as the loop in
// CountryButtonPress.
static bool InNeighbourList(std::int16_t country) {
    for (int k = 0; k <= AttackableCount && k < static_cast<int>(AttackableList.size()); ++k) {
        if (AttackableList[k] == country) return true;
    }
    return false;
}

void CountMap::TransferPath(std::int16_t c) {
    // With skip transfers off, an own country is a valid destination only if it is in the source's
    // neighbour list. With them on, any own country is accepted.
    if (AllowLongTransfers == 0 && !InNeighbourList(c)) {
        Notice("Skip Transfers are off in this game. You can only transfer armies to countries belonging to you "
               "that have borders with " +
               CountryInfos[Tater].Name.Trimmed() + ".");
        return;
    }
    EmptyNeighbourList();
    ShowAttackeeInfo(c);
    Tatee = c;
    // Only the transfer pair stays visible. The attack, blitz, cancel, assign and
    // airborne/seaborne buttons are hidden so a transfer cannot be mixed with an attack.
    for (QPushButton* hidden : {Com_Attack, ComBlitz, Command9, Com_Assign, ComSeaborne, ComAirBorne}) hidden->hide();
    Com_Transfer->show();
    ComTranCancel->show();
    Com_Transfer->setFocus();
    SetPointerArrows(Tater, Tatee, 1);
    LastTargetCountry = Tatee;
}

// k is a row index into AttackableList. Only an invasion blocks this handler; a pending move or
// battle does not.
void CountMap::Box_Attackables_Click(int k) {
    CountMapHandler running(*this);
    if (Invading) {
        Beep();
        return;
    }
    // An out-of-range row is ignored silently, without a beep.
    if (k < 0 || k > AttackableCount || k >= static_cast<int>(AttackableList.size())) return;
    // A visible Done button means an assignment is still open. Until it is finished, no new target
    // can be chosen.
    const bool doneShown = !CoM_Transfer_Done->isHidden();
    if (doneShown || !IsLoadedCountry(Tater) || Countries[Tater].Owner != CurrentPlayer) {
        Picture1->update();
        // In internet mode, or with no loaded source, the refusal stays silent after the repaint.
        if (InternetMode != 0 || !IsLoadedCountry(Tater)) return;
        Notice(doneShown ? "Finish assigning to " + std::string(::NewLine) + CountryInfos[Tater].Name.Trimmed() +
                               ::NewLine + "first!"
                         : CantAttackText());
        return;
    }
    const std::int16_t t = AttackableList[k];
    if (!IsLoadedCountry(t)) return;
    EmptyNeighbourList();
    ShowAttackeeInfo(t);
    Tatee = t;
    for (QPushButton* hidden : {Com_Assign, ComSeaborne, ComAirBorne}) hidden->hide();
    const bool own = Countries[t].Owner == CurrentPlayer;
    // A foreign target with fewer than two armies in the source gets no attack buttons, only the
    // attack pointer.
    if (!own && Countries[Tater].Armies >= 2) {
        Com_Attack->setText("Attack!");
        Com_Attack->show();
        Com_Attack->setFocus();
        ComBlitz->setText("Blitz!");
        ComBlitz->show();
        Command9->show();
        // RefreshedOnce makes the extra repaint happen only the first time the attack buttons
        // appear.
        if (RefreshedOnce == 0) {
            if (isVisible()) repaint();
            RefreshedOnce = 1;
        }
    }
    if (own) {
        Com_Transfer->show();
        ComTranCancel->show();
        Com_Transfer->setFocus();
    }
    // Pointer kind 1 shows the transfer pictures and kind 0 the attack pictures. This call must
    // come before SetNewContinentArrow, which reads the TargetSide it sets.
    SetPointerArrows(Tater, Tatee, own ? 1 : 0);
    // The overseas neighbour lies on another continent, so its pointer is replaced by the link
    // arrow of the matching continent link.
    if (t == CountryInfos[Tater].OverseasNeighbour) {
        const int continent = CountryInfos[Tater].Continent;
        if (continent >= 1 && continent <= MaxContinents) {
            for (int j = 1; j <= MaxContinentLinks; ++j) {
                const ContinentLink& link = Continents[continent].Links[j];
                if (link.FarCountry != t) continue;
                // The arrow centre is the link's offset plus half of Image1's size in twips. For
                // example, an Image1 200 pixels wide with Tx 15 adds 1500 twips.
                ContArrowX = static_cast<float>(link.ArrowX + Image1->width() * Tx / 2);
                ContArrowY = static_cast<float>(link.ArrowY + Image1->height() * Ty / 2);
                LinkDirection = link.Direction;
                SetNewContinentArrow(LinkDirection, Tater, Tatee);
                break;
            }
        }
    }
    LastTargetCountry = Tatee;
}

// Returns the window to the plain source selection, dropping the chosen target, unless the map is
// busy.
void CountMap::Command9_Click() {
    CountMapHandler running(*this);
    if (Busy()) {
        Beep();
        return;
    }
    SelectCountry(Tater);
    FocusRow0();
}

// Unlike Command9, only an invasion blocks this, not a pending move or battle.
void CountMap::ComTranCancel_Click() {
    CountMapHandler running(*this);
    if (Invading) {
        Beep();
        return;
    }
    Com_Transfer->hide();
    ComTranCancel->hide();
    SelectCountry(Tater);
    FocusRow0();
}

void CountMap::PlaceImage(QLabel* image, double leftTwips, double topTwips) {
    // Twips become pixels by dividing by Tx and Ty through RoundToEven; with Tx 15, 1500 twips
    // become 100 pixels.
    image->move(RoundToEven(leftTwips / Tx), RoundToEven(topTwips / Ty));
}

void CountMap::SetPointerArrows(std::int16_t source, std::int16_t target, std::int16_t kind) {
    // Gives the centre in twips of a country's button. A country before ShownContinentFirst, or
    // one without a button, yields (0, 0).
    const auto centre = [this](std::int16_t country, double& x, double& y) {
        std::int32_t left = 0, top = 0, width = 0, height = 0;
        x = 0;
        y = 0;
        if (country >= ShownContinentFirst && CountryButtonTwips(country - ShownContinentFirst + 1, left, top, width, height)) {
            x = left + width / 2.0;
            y = top + height / 2.0;
        }
    };
    double sx = 0, sy = 0, tx = 0, ty = 0;
    centre(source, sx, sy);
    centre(target, tx, ty);
    // Both pointers are reset to the attack pictures first; below, only the picture at the target
    // end changes with kind.
    ShowStoredPicture(ImagePointRight, ImageAttRight, "ImageAttRight");
    ShowStoredPicture(ImagePointLeft, ImageAttLeft, "ImageAttLeft");
    const double w = ImagePointLeft->width() * Tx;
    const double h = ImagePointLeft->height() * Ty;
    // When the target lies left of the source (or level with it), ImagePointLeft starts at the
    // source centre and ImagePointRight ends at the target centre. For example, with sx 3000, tx
    // 1000 and w 450, the right image's left edge is at 550.
    if (sx >= tx) {
        TargetSide = -1;
        PlaceImage(ImagePointLeft, sx, sy - h / 2);
        PlaceImage(ImagePointRight, tx - w, ty - h / 2);
        if (kind == 0) ShowStoredPicture(ImagePointRight, ImageAttRight, "ImageAttRight");
        else if (kind == 1) ShowStoredPicture(ImagePointRight, ImageTranRight, "ImageTranRight");
        else ShowStoredPicture(ImagePointRight, ImageNotRight, "ImageNotRight");
    } else {
        TargetSide = 0;
        PlaceImage(ImagePointLeft, tx, ty - h / 2);
        PlaceImage(ImagePointRight, sx - w, sy - h / 2);
        if (kind == 0) ShowStoredPicture(ImagePointLeft, ImageAttLeft, "ImageAttLeft");
        else if (kind == 1) ShowStoredPicture(ImagePointLeft, ImageTranLeft, "ImageTranLeft");
        else ShowStoredPicture(ImagePointLeft, ImageNotLeft, "ImageNotLeft");
    }
    // Hides any continent link arrow; Box_Attackables_Click shows it again after this call when
    // the target is overseas.
    ImageOtherAtt->hide();
    ImagePointLeft->show();
    ImagePointRight->show();
    // Lowered beneath their sibling widgets, so the pointers do not cover them.
    ImagePointLeft->lower();
    ImagePointRight->lower();
}

void CountMap::SetNewContinentArrow(std::int16_t pointWhichWay, std::int16_t tater, std::int16_t tatee) {
    (TargetSide == -1 ? ImagePointRight : ImagePointLeft)->hide();
    // A link without a direction has no arrow picture.
    if (pointWhichWay < 1 || pointWhichWay > 4) {
        ImageOtherAtt->hide();
        return;
    }
    const bool same = IsLoadedCountry(tater) && IsLoadedCountry(tatee) && Countries[tater].Owner == Countries[tatee].Owner;
    // Directions 1 to 4 give elements 0 to 3 between different owners and 4 to 7 between the same
    // owner; direction 2 gives 1, or 5 between the same owner.
    const int element = same ? pointWhichWay + 3 : pointWhichWay - 1;
    const std::string name = "ImageArrowStraight" + std::to_string(element);
    ShowStoredPicture(ImageOtherAtt, ImageArrowStraight[static_cast<std::size_t>(element)], name.c_str());
    // The picture is centred on ContArrowX and ContArrowY, which Box_Attackables_Click sets before
    // calling this.
    PlaceImage(ImageOtherAtt, ContArrowX - ImageOtherAtt->width() * Tx / 2, ContArrowY - ImageOtherAtt->height() * Ty / 2);
    ImageOtherAtt->show();
    ImageOtherAtt->lower();
}

void CountMap::SelectStrongestCountry() {
    CountMapHandler running(*this);
    CurrentWorldMapView().SetBusyPointer(false);
    // A pending new-continent view is drawn first, with army counts if they are on, so the press
    // below acts on the current picture.
    if (NewContinentView != 0) {
        NewContinentView = 0;
        RedrawContinent(0);
        if (ShowArmyNumbers != 0) DrawArmyCounts();
    }
    PreselectButton = 0;
    std::int16_t best = 0;
    // Picks the player's country with the most armies. Because of the strict comparison, ties keep
    // the earliest button: armies 3, 5, 5 pick button 2. Countries with no armies are never
    // picked.
    for (int i = 1; i <= ShownContinentCountries; ++i) {
        const int c = ShownContinentFirst + i - 1;
        if (!IsLoadedCountry(c)) continue;
        if (Countries[c].Armies > best && Countries[c].Owner == CurrentPlayer) {
            best = Countries[c].Armies;
            PreselectButton = static_cast<std::int16_t>(i);
        }
    }
    // The strongest country is pressed as a left click, and only when it has two or more armies.
    if (PreselectButton > 0 && best >= 2) CountryButtonPress(PreselectButton, 1);
}

bool CountMap::HandleRowEvent(QObject* watched, QEvent* event) {
    // Neighbour rows carry a "Row" property; any other watched object is left to the other
    // handlers.
    const QVariant rowIndex = watched->property("Row");
    if (!rowIndex.isValid()) return false;
    const int k = rowIndex.toInt();
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        // Every button release on a row is consumed, but only a left release clicks it.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) Box_Attackables_Click(k);
        return true;
    case QEvent::KeyPress:
        if (!PicksRow(*static_cast<QKeyEvent*>(event))) return false;
        Box_Attackables_Click(k);
        return true;
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        auto* row = static_cast<PictureBox*>(watched);
        if (k > AttackableCount || k >= static_cast<int>(AttackableList.size()) || row->isHidden()) return false;
        row->Clear();
        // The focused row is redrawn in yellow and the unfocused one in white. The handler returns
        // false so normal focus handling still runs.
        DrawNeighbourRow(row, AttackableList[k], PaletteColour(event->type() == QEvent::FocusIn ? kYellow : kWhite));
        return false;
    }
    default:
        return false;
    }
}
