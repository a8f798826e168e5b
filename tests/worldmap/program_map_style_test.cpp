// The map style changed from the options dialog in the assembled program,
// before a game and during one, through the Game menu and the dialog's own
// buttons.
#include <gtest/gtest.h>

#include <QTest>

#include "assembled_program.h"
#include "dialogs/config_form.h"
#include "dialogs/modal_box_fixture.h"
#include "platform/colour_value.h"
#include "platform/twips.h"
#include "rules/game_state.h"
#include "rules/sound_options.h"
#include "rules/world_tables.h"
#include "worldmap/world_map_menus.h"

namespace {

class ProgramMapStyle : public AssembledProgramTest {
protected:
    ProgramMapStyle() : AssembledProgramTest(true) {}

    // Game Options from the Game menu, `style` chosen and Okay.
    void ChooseMapStyle(PushButton* ConfigForm::*style) {
        const MenuPick pick(Window->Menus->MenuFileSetup);
        const WhileModal dialog(
            "ConfigForm",
            [style](QWidget& window) {
                auto& form = static_cast<ConfigForm&>(window);
                ClickThroughWindow(form.*style);
                ClickThroughWindow(form.ComOkay);
            },
            [](QWidget& window) { window.close(); });
        ClickThroughWindow(Window->ComMenuFile);
    }

    // What the photo frame and the flag show.
    struct General {
        QImage Photo;
        bool FlagShown;
        QImage Flag;
        bool operator==(const General&) const = default;
    };
    General Shown() const {
        return {Window->ImageWhoseTurn->Image(), Window->PicFlag->isVisibleTo(Window), Window->PicFlag->Image()};
    }

    BoxAnswerer Answerer;
};

TEST_F(ProgramMapStyle, ANewStyleRepaintsTheCountriesAndLeavesThePhotoAndTheFlag) {
    // No game: the blank photo and flag, whatever the style.
    const General blank = Shown();
    ASSERT_FALSE(blank.Photo.isNull());
    ChooseMapStyle(&ConfigForm::OptionPins1);
    ASSERT_EQ(VideoOption, 2);
    EXPECT_TRUE(Shown() == blank) << "the photo or the flag changed with no game";
    ChooseMapStyle(&ConfigForm::OptionPaint1);
    ASSERT_EQ(VideoOption, 0);
    EXPECT_TRUE(Shown() == blank);

    // In a human general's turn: the countries take pins, and his photo and
    // his flag stay.
    StartLocalGame();
    ASSERT_EQ(CurrentPlayer, 1);
    ClickThroughWindow(Window->ComLocalTurn);
    const General his = Shown();
    ASSERT_TRUE(his.FlagShown);
    ChooseMapStyle(&ConfigForm::OptionPins2);
    ASSERT_EQ(VideoOption, 3);
    EXPECT_TRUE(Shown() == his);
    // A pin in its owner's colour just right of each owned country's point.
    const QImage map = Window->Picture1->Image().convertToFormat(QImage::Format_RGB32);
    int pins = 0;
    for (int c = 1; c <= MaxCountries; ++c) {
        const int owner = Countries[c].Owner;
        if (owner < 1) continue;
        const QPoint at(TwipsToPixelsRounded(CountryInfos[c].WorldSeeds.X[1]) + 1,
                        TwipsToPixelsRounded(CountryInfos[c].WorldSeeds.Y[1]));
        pins += QColor(map.pixel(at)) == ColourToQt(Players[owner].Colour) ? 1 : 0;
    }
    EXPECT_GT(pins, MaxCountries * 9 / 10);
}

}  // namespace
