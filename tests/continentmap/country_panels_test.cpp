// The side panel of the continent map window: the two halves, the order
// buttons, the neighbour list and the pointer at the picked country.
#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "continent_fixture.h"
#include "mapdraw/continent_markers.h"
#include "platform/colour_value.h"
#include "platform/resource_store.h"
#include "platform/twips.h"
#include "rules/battle_round.h"

namespace {

// Every test starts with Europe (continent 4) open, so First(4) and Last(4) bound the countries
// that have buttons.
class CountryPanelsTest : public ContinentWindowTest {
protected:
    void SetUp() override {
        ContinentWindowTest::SetUp();
        Open(4);  // Europe
    }
    // Counts the non-zero neighbour slots from 1 to MaxNeighbours; slot 0 is not read.
    int Neighbours(int c) const {
        int k = 0;
        for (int i = 1; i <= MaxNeighbours; ++i) k += CountryInfos[c].Neighbours[i] != 0;
        return k;
    }
    int LoadedRows() const {
        // Deferred deletions are run first, so rows from the previous pick are not counted as
        // still loaded.
        FlushDeletes();
        int n = 0;
        for (int k = 1; k <= MaxNeighbours; ++k) n += Window->Box_Attackables(k) != nullptr;
        return n;
    }
    // The countries of the shown continent with most and fewest neighbours.
    std::pair<int, int> MostAndFewest() const {
        // The comparisons are strict, so ties keep the earlier country. The fewest search skips
        // countries without neighbours, except for First(4) itself, which is the starting point.
        int most = First(4), fewest = First(4);
        for (int c = First(4); c <= Last(4); ++c) {
            if (Neighbours(c) > Neighbours(most)) most = c;
            if (Neighbours(c) < Neighbours(fewest) && Neighbours(c) > 0) fewest = c;
        }
        return {most, fewest};
    }
};

TEST_F(CountryPanelsTest, TheNeighbourListHasARowPerNeighbourAndShrinksForTheNextPick) {
    const auto [most, fewest] = MostAndFewest();
    const int k = Neighbours(most);
    ASSERT_GT(k, Neighbours(fewest));
    Window->SelectCountry(static_cast<std::int16_t>(most));
    // AttackableCount is the last zero-based index, one less than the neighbour count. Likewise
    // the loaded rows from 1 upward number k - 1, because row 0 also exists.
    EXPECT_EQ(AttackableCount, k - 1);
    EXPECT_EQ(LoadedRows(), k - 1);
    for (int r = 0; r < k; ++r) {
        SCOPED_TRACE(r);
        // The zero-based list mirrors the one-based neighbour slots in order.
        EXPECT_EQ(AttackableList[r], CountryInfos[most].Neighbours[r + 1]);
        const PictureBox* row = Window->Box_Attackables(r);
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(row->isHidden());
        // The rows are spaced 195 twips apart from 2430. For example, row 0 is at 2430 / 15 = 162
        // pixels and row 1 at 2625 / 15 = 175.
        EXPECT_EQ(row->y(), RoundToEven((2430 + 195 * r) / 15.0));
        // The two colour squares: the country's colour and its people's general's.
        const int n = AttackableList[r];
        // Pixels 170 and 180 fall in the two squares. The mask drops alpha, so only RGB is
        // compared.
        EXPECT_EQ(row->Image().pixel(170, 4) & 0xFFFFFF, ColourToQt(Countries[n].Colour).rgb() & 0xFFFFFF);
        EXPECT_EQ(row->Image().pixel(180, 4) & 0xFFFFFF, ColourToQt(SupporterColour(n)).rgb() & 0xFFFFFF);
    }
    EXPECT_EQ(Window->Label_Inform->text().toStdString(), "Shares Borders With:");
    EXPECT_FALSE(Window->Label_Inform->isHidden());

    // A pick with fewer neighbours must delete the surplus rows, not just hide them, because
    // LoadedRows counts what exists.
    Window->SelectCountry(static_cast<std::int16_t>(fewest));
    EXPECT_EQ(AttackableCount, Neighbours(fewest) - 1);
    EXPECT_EQ(LoadedRows(), Neighbours(fewest) - 1);
    EXPECT_EQ(LastSelectedCountry, fewest);
}

TEST_F(CountryPanelsTest, ThePickOffersTheFittingOrdersAndPointsAtOwnCountries) {
    const int own = First(4);
    const int foreign = First(4) + 1;
    Own(own, 1, 5);
    Own(foreign, 2, 5);
    NewArmies = 4;
    TurnStartArmies = 4;
    AllowAirSea = -1;

    // NewArmies equal to TurnStartArmies means nothing has been placed yet; the own country then
    // offers Assign and no invasion.
    Window->SelectCountry(static_cast<std::int16_t>(own));
    EXPECT_FALSE(Window->Com_Assign->isHidden());
    EXPECT_TRUE(Window->ComAirBorne->isHidden());
    ASSERT_FALSE(Window->ImagePointRight->isHidden());
    // Its right edge on the button's centre, centred on it vertically.
    const QRect button = Window->CountryButton(own - First(4) + 1)->geometry();
    const QRect pointer = Window->ImagePointRight->geometry();
    // A tolerance of one pixel allows for rounding of the half widths and heights.
    EXPECT_NEAR(pointer.x() + pointer.width(), button.x() + button.width() / 2.0, 1.0);
    EXPECT_NEAR(pointer.y() + pointer.height() / 2.0, button.y() + button.height() / 2.0, 1.0);

    Window->SelectCountry(static_cast<std::int16_t>(foreign));
    EXPECT_TRUE(Window->Com_Assign->isHidden());
    // For a foreign country with AllowAirSea -1 and no army placed yet, both invasions are
    // offered.
    EXPECT_FALSE(Window->ComAirBorne->isHidden());
    EXPECT_FALSE(Window->ComSeaborne->isHidden());
    EXPECT_FALSE(Window->ImagePointRight->isHidden());

    NewArmies = 3;  // one already placed: no invasion, no pointer
    Window->SelectCountry(static_cast<std::int16_t>(foreign));
    EXPECT_TRUE(Window->ComAirBorne->isHidden());
    EXPECT_TRUE(Window->ImagePointRight->isHidden());

    NewArmies = 0;  // his own, nothing to assign: the pointer still marks it
    LastTargetCountry = foreign;
    Window->SelectCountry(static_cast<std::int16_t>(own));
    EXPECT_TRUE(Window->Com_Assign->isHidden());
    EXPECT_FALSE(Window->ImagePointRight->isHidden());
    EXPECT_EQ(LastTargetCountry, -1);
}

TEST_F(CountryPanelsTest, BothHalvesDescribeTheCountryAndTheDominicanRepublicIsCut) {
    const int dominican = CountryNamed("Dominican Republic");
    ASSERT_NE(dominican, 0);
    // The owner is player 3 with 12 armies, 3 of them occupation armies, which the armies line
    // shows as "12  (3)".
    Own(dominican, 3, 12);
    Countries[dominican].SupportedPlayer = 6;
    Countries[dominican].OccupationArmies = 3;
    RevolutionMode = 1;
    CountryInfos[dominican].Population = 1234567.0f;
    // The GDP is half the population, so per capita is 0.5, printed as "$.50" with no leading
    // zero.
    CountryInfos[dominican].GDP = 1234567.0f * 0.5f;

    Window->ShowAttackerInfo(static_cast<std::int16_t>(dominican));
    Window->ShowAttackeeInfo(static_cast<std::int16_t>(dominican));
    struct Half {
        QLabel *Name, *Armies, *Capital, *Pop, *Gdp, *Flag;
        PictureBox* Status;
    };
    // Both halves must read the same for the same country, so one table of widgets is checked
    // twice.
    for (const Half& half : {Half{Window->Label_Attacker_Name, Window->Label_Attacker_Armies,
                                  Window->Label_Attacker_Capitol, Window->Label_Attacker_Pop,
                                  Window->LabelAttackerGDP, Window->Box_Attacker_Flag2, Window->Box_Attacker_Status},
                             Half{Window->Label_Attackee_Name, Window->Label_Attackee_Armies,
                                  Window->Label_Attackee_Capitol, Window->Label_Attackee_Pop,
                                  Window->LabelAttackeeGDP, Window->Box_Attackee_Flag2, Window->Box_Attackee_Status}}) {
        SCOPED_TRACE(half.Name->objectName().toStdString());
        // The 18-character name is cut to 16 characters.
        EXPECT_EQ(half.Name->text().toStdString(), "Dominican Repub.");
        EXPECT_EQ(half.Armies->text().toStdString(), "Armies      : 12  (3)");
        EXPECT_EQ(half.Capital->text().toStdString(), "Capital      : " + CountryInfos[dominican].Capital.Text());
        // The prefix "Capital      : " is 15 characters, so the capital text must be 21 characters
        // and shown whole.
        EXPECT_EQ(half.Capital->text().size(), 15 + 21);
        EXPECT_EQ(half.Pop->text().toStdString(), "Population: 1,234,567");
        EXPECT_EQ(half.Gdp->text().toStdString(), "Per Capita: $.50");
        EXPECT_FALSE(half.Flag->pixmap().isNull());
        EXPECT_FALSE(half.Name->isHidden());
        // The status square at x 11 takes the owner's colour (player 3) and the one at x 25 takes
        // the supported player's colour (6).
        EXPECT_EQ(half.Status->Image().pixel(11, 6) & 0xFFFFFF, ColourToQt(Players[3].Colour).rgb() & 0xFFFFFF);
        EXPECT_EQ(half.Status->Image().pixel(25, 6) & 0xFFFFFF, ColourToQt(Players[6].Colour).rgb() & 0xFFFFFF);
    }
    // The owner's flag, not the country's own.
    EXPECT_EQ(Window->Box_Attacker_Flag2->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              QPixmap::fromImage(ResourcePicture(311 + Players[3].Flag)).toImage().convertToFormat(QImage::Format_RGB32));

    // Emptied again: the lower half hidden but for its empty per-capita line.
    Window->HideAttackControls();
    // The reset hides the lower half, except that its per-capita label stays visible with empty
    // text.
    EXPECT_TRUE(Window->Label_Attackee_Name->isHidden());
    EXPECT_TRUE(Window->Box_Attackee_Status->isHidden());
    EXPECT_FALSE(Window->LabelAttackeeGDP->isHidden());
    EXPECT_EQ(Window->LabelAttackeeGDP->text(), "");
    EXPECT_TRUE(Window->Box_Attackee_Flag2->pixmap().isNull());
    Window->ClearAttackerPanel();
    // The upper half is emptied but its labels stay visible.
    EXPECT_EQ(Window->Label_Attacker_Name->text(), "");
    EXPECT_FALSE(Window->Label_Attacker_Name->isHidden());
    EXPECT_TRUE(Window->Box_Attacker_Flag2->pixmap().isNull());
}

TEST_F(CountryPanelsTest, TheNeighbourListShowsTheWholeNameAndEveryDigitBeforeTheColourSquares) {
    const int dominican = CountryNamed("Dominican Republic");
    const int haiti = CountryNamed("Haiti");
    ASSERT_NE(dominican, 0);
    int slot = 0;
    for (int i = 1; i <= MaxNeighbours; ++i)
        if (CountryInfos[haiti].Neighbours[i] == dominican) slot = i;
    ASSERT_NE(slot, 0);
    // One-digit and two-digit counts must both fit before the squares.
    for (const int armies : {7, 23, 99}) {
        SCOPED_TRACE(armies);
        Own(dominican, 2, armies);
        Countries[dominican].SupportedPlayer = 3;
        Window->SelectCountry(static_cast<std::int16_t>(haiti));
        PictureBox* row = Window->Box_Attackables(slot - 1);
        ASSERT_NE(row, nullptr);
        // The count is printed last: where printing stopped is where it ends,
        // and that is left of the owner's colour square at 2410 twips.
        const double end = row->CurrentX();
        // The counts are printed last, so CurrentX marks where the count ends. It must not reach
        // the owner's square at 2410 twips.
        EXPECT_LE(end, 2410.0);
        const QString count = " " + QString::number(armies);
        // Where the count starts must leave room for the whole name and a space.
        EXPECT_GE(end - row->TextWidth(count), row->TextWidth("Dominican Republic "));

        // The row as it should read: the whole name, the whole count ending
        // there, the two squares.
        const auto printed = [&](const QString& name) {
            // The reference uses the row's font on black with white text. The count is
            // right-aligned to the same end point, and the squares span 2410–2570 and 2610–2770
            // twips across by 0–140 down, filled with player 2 (owner) and player 3 (supporter).
            PictureBox reference;
            reference.resize(row->size());
            reference.SetBackColor(Qt::black);
            reference.SetFontSize(row->PrintFont().pointSizeF());
            reference.SetFontName(row->PrintFont().family());
            reference.SetForeColor(Qt::white);
            reference.PrintText(name);
            reference.SetCurrentX(end - reference.TextWidth(count));
            reference.PrintText(count);
            reference.DrawBox(2410, 0, 2570, 140, ColourToQt(Players[2].Colour), BoxKind::Filled);
            reference.DrawBox(2610, 0, 2770, 140, ColourToQt(Players[3].Colour), BoxKind::Filled);
            return reference.Image();
        };
        EXPECT_EQ(row->Image(), printed("Dominican Republic"));
        // The cut name must not match, which shows that the list shows the full name.
        EXPECT_NE(row->Image(), printed("Dominican Repub."));
    }
}

TEST_F(CountryPanelsTest, ANeutralCountryShowsItsOwnFlagAndNoPerCapitaWithoutPeople) {
    const int c = First(4) + 2;
    // Owner 0 means no general, so the flag is the country's own picture, 311 + c.
    Countries[c].Owner = 0;
    CountryInfos[c].Population = 0.0f;
    Window->ShowAttackerInfo(static_cast<std::int16_t>(c));
    // With no population, the text after the per-capita prefix stays empty rather than showing a
    // division result.
    EXPECT_EQ(Window->LabelAttackerGDP->text().toStdString(), "Per Capita: ");
    EXPECT_EQ(Window->Label_Attacker_Pop->text().toStdString(), "Population: 0");
    EXPECT_EQ(Window->Box_Attacker_Flag2->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              QPixmap::fromImage(ResourcePicture(311 + c)).toImage().convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(Window->Frame1->isHidden());  // Normal Mode: no bars
}

TEST_F(CountryPanelsTest, RealWorldBarsAdjoinAndSpan2300Twips) {
    // Bars appear only in Real World mode.
    RealWorldMode = -1;
    const int c = First(4);
    Own(c, 1, 3);
    Countries[c].Wealth = 57;
    CountryInfos[c].AirIndex = 80;  // a 5 / 4 / 1 mix
    Window->ShowAttackerInfo(static_cast<std::int16_t>(c));
    EXPECT_FALSE(Window->Frame1->isHidden());
    const QRect mech = Window->Label2->geometry();
    const QRect inf = Window->Label3->geometry();
    const QRect air = Window->Label4->geometry();
    EXPECT_EQ(mech.x(), 12);  // keeps its left edge, 180 twips
    // The bars split 2300 twips 5/4/1: 1150, 920 and 230 twips, which are 76.7, 61.3 and 15.3
    // pixels, rounded to 77, 61 and 15.
    EXPECT_EQ(mech.width(), 77);  // 1150 twips
    EXPECT_EQ(inf.x(), mech.x() + mech.width());
    EXPECT_EQ(inf.width(), 61);  // 920 twips
    EXPECT_EQ(air.x(), inf.x() + inf.width());
    EXPECT_EQ(air.width(), 15);  // 230 twips
    // Each bar starts at the previous bar's end, so the rounded widths add up to 153, which is
    // 2300 / 15 rounded.
    EXPECT_EQ(air.x() + air.width() - mech.x(), RoundToEven(2300 / 15.0));
}

TEST_F(CountryPanelsTest, NamesInThePanelAreNeverMarkup) {
    const int c = First(4);
    CountryInfos[c].Name = "<b>Bold</b>";
    Window->ShowAttackerInfo(static_cast<std::int16_t>(c));
    Window->ShowAttackeeInfo(static_cast<std::int16_t>(c));
    for (QLabel* label : {Window->Label_Attacker_Name, Window->Label_Attackee_Name}) {
        // The format is fixed to plain text, so tags in a country name show literally.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text().toStdString(), "<b>Bold</b>");
    }
}

}  // namespace
