// The world map's continent hot spots in the assembled program, on the
// generated world: every click goes to the window through the window system
// and reaches a hot spot only as the window's own routing lets it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assembled_program.h"
#include "dialogs/dialog_chrome.h"
#include "mapdraw/world_map_lands.h"
#include "resources/world/generated/world_hot_spots.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/small_window_state.h"
#include "rules/world_map_hits.h"
#include "rules/world_map_view.h"
#include "rules/world_tables.h"
#include "worldmap/world_map_pointing.h"
#include "support/world_mask.h"

namespace {

class WorldMapHotSpots : public AssembledProgramTest {
protected:
    WorldMapHotSpots() : AssembledProgramTest(true) {}

    // A pixel of the map to sweep, and the country its faults are told
    // under, or for the sea the place.
    struct Target {
        QPoint At;
        int Country = 0;
        std::string Where;
    };

    // Every land pixel of the world mask, under its own country.
    static std::vector<Target> LandPixels() {
        const std::vector<int> mask = WorldMask();
        std::vector<Target> land;
        for (int y = 0; y < WorldMaskHeight && !mask.empty(); ++y)
            for (int x = 0; x < WorldMaskWidth; ++x)
                if (const int c = mask[static_cast<std::size_t>(y) * WorldMaskWidth + x])
                    land.push_back({{x, y}, c, {}});
        return land;
    }

    // Moves to every target pixel and clicks it, one event after the other
    // through the window system, where the map itself meets the mouse: the
    // photo and its flag stand over part of Russia's far east. `fault` gets
    // the target's index, the hint after the move and the continent the
    // click opened ("" none), and says what is wrong ("" nothing). Faults
    // are reported a country at a time.
    // Returns the number of pixels clicked.
    int Sweep(const std::vector<Target>& targets,
              const std::function<std::string(std::size_t, const std::string&, const std::string&)>& fault) {
        if (targets.empty()) {
            ADD_FAILURE() << "the world mask does not read";
            return 0;
        }
        QWindow* handle = Window->windowHandle();
        const auto onMap = [this](QWidget* under) {
            if (under == Window->Picture1) return true;
            for (int n = 1; n <= 6; ++n)
                if (under == Window->ContinentImages[static_cast<std::size_t>(n)]) return true;
            return false;
        };
        struct Faults {
            int Pixels = 0;
            QPoint First;
        };
        std::map<std::pair<std::string, std::string>, Faults> faults;
        // Nothing is painted meanwhile: a click repaints the whole map (the
        // army pointer goes), which would take most of the time.
        Window->setUpdatesEnabled(false);
        int swept = 0;
        for (std::size_t k = 0; k < targets.size(); ++k) {
            const QPoint at = Window->Picture1->mapTo(Window, targets[k].At);
            if (!onMap(Window->childAt(at))) continue;
            Swept = targets[k].At;
            Opened.clear();
            QTest::mouseMove(handle, at);
            const std::string hint = Window->LabelStatusTop->text().toStdString();
            Pointer = Window->childAt(at)->cursor().shape();
            QTest::mouseClick(handle, Qt::LeftButton, {}, at);
            ++swept;
            const std::string wrong = fault(k, hint, Opened);
            if (wrong.empty()) continue;
            const std::string where =
                targets[k].Where.empty() ? CountryInfos[targets[k].Country].Name.Trimmed() : targets[k].Where;
            Faults& seen = faults[{where, wrong}];
            if (seen.Pixels++ == 0) seen.First = Swept;
        }
        Window->setUpdatesEnabled(true);
        for (const auto& [what, seen] : faults)
            ADD_FAILURE() << what.first << ": " << seen.Pixels << " pixels " << what.second
                          << ", the first at (" << seen.First.x() << ", " << seen.First.y() << ")";
        return swept;
    }

    // A local game in which general 1, the human, has begun his turn: the
    // hot spots are on.
    void BeginHisTurn() {
        StartLocalGame();
        ASSERT_EQ(CurrentPlayer, 1);
        ClickThroughWindow(Window->ComLocalTurn);
        ASSERT_TRUE(Window->ContinentImages[1]->isEnabled());
    }

    // The continent of the land at a pixel of the world mask's values, 0
    // for anything else.
    static int ContinentAtPixel(const std::vector<int>& values, int x, int y) {
        const int c = values[static_cast<std::size_t>(y) * WorldMaskWidth + x];
        return c >= 1 && c <= MaxCountries ? CountryInfos[c].Continent : 0;
    }

    static int ContinentNamed(const std::string& name) {
        for (int k = 1; k <= 6; ++k)
            if (Continents[k].Name.Trimmed() == name) return k;
        return 0;
    }

    static int CountryNamed(const std::string& name) {
        for (int c = 1; c <= MaxCountries; ++c)
            if (CountryInfos[c].Name.Trimmed() == name) return c;
        return 0;
    }

    // Notes the continent a click opens instead of opening its window.
    void NoteOpenings() {
        Window->Pointing->ShowContinent = [this](const std::string& name, std::int32_t, std::int16_t) {
            Opened = name;
            SetScreenPointerNormal();  // as the window's activation does
        };
    }

    BoxAnswerer Answerer;
    std::string Opened;  // the continent the last click opened
    QPoint Swept;  // the pixel of the map swept last
    Qt::CursorShape Pointer = Qt::ArrowCursor;  // the mouse pointer over it
};

// Every label point is clicked through the window. The first click that
// reaches each continent opens the real continent window, which names the
// continent and is closed again; the others only note the continent, as
// the window shows a continent alike whichever of its countries opened it.
TEST_F(WorldMapHotSpots, AClickAtEveryCountrysLabelPointOpensItsOwnContinent) {
    ASSERT_NO_FATAL_FAILURE(BeginHisTurn());
    const auto showContinent = Window->Pointing->ShowContinent;
    ASSERT_TRUE(showContinent);
    std::set<std::string> shown;
    Window->Pointing->ShowContinent = [&](const std::string& name, std::int32_t bitmap, std::int16_t quiet) {
        Opened = name;
        if (shown.insert(name).second) {
            showContinent(name, bitmap, quiet);
        } else {
            SetScreenPointerNormal();  // as the window's activation does
        }
    };
    int checked = 0;
    for (int c = 1; c <= MaxCountries; ++c) {
        const std::string name = CountryInfos[c].Name.Trimmed();
        SCOPED_TRACE(name);
        const std::string own = Continents[CountryInfos[c].Continent].Name.Trimmed();
        const QPoint at = LabelPointOf(c);
        const bool first = !shown.contains(own);
        Opened.clear();
        ShownContinentFirst = 0;
        QTest::mouseClick(Window->windowHandle(), Qt::LeftButton, {}, at);
        if (Opened.empty()) {
            const QWidget* under = Window->childAt(at);
            ADD_FAILURE() << "opened nothing; under the point: "
                          << (under ? under->objectName().toStdString() : std::string("nothing"));
            continue;
        }
        EXPECT_EQ(Opened, own);
        EXPECT_EQ(ShownContinentFirst, Continents[CountryInfos[c].Continent].FirstCountry);
        if (first && Opened == own) {
            CountMap* map = LoadedCountMap();
            ASSERT_TRUE(map && map->isVisible());
            EXPECT_EQ(map->LabelContName->text().toStdString(), own);
            ClickThroughWindow(map->Com_To_World_Map);
            ASSERT_FALSE(map->isVisible());
            ASSERT_TRUE(Window->isEnabled());
        }
        ++checked;
    }
    EXPECT_EQ(checked, MaxCountries);
    EXPECT_EQ(shown.size(), 6u);
}

// A click anywhere on a country's land, not only near its label point,
// opens its own continent, and the hint over it names that continent. Every
// land pixel of the world is clicked; the window itself is opened for the
// label points above, here the click's continent is only noted, since
// opening the window some 80,000 times would take most of an hour.
TEST_F(WorldMapHotSpots, EveryLandPixelOpensItsCountrysOwnContinentAndTheHintNamesIt) {
    ASSERT_NO_FATAL_FAILURE(BeginHisTurn());
    NoteOpenings();
    const std::vector<Target> land = LandPixels();
    const int swept = Sweep(land, [&land](std::size_t k, const std::string& hint, const std::string& opened) {
        const std::string own = Continents[CountryInfos[land[k].Country].Continent].Name.Trimmed();
        std::string fault;
        if (opened != own) fault = "opens " + (opened.empty() ? "nothing" : opened);
        if (hint != "- " + own + " -") fault += (fault.empty() ? "" : ", ") + ("hint \"" + hint + "\"");
        return fault;
    });
    EXPECT_GT(swept, 75000);
}

// The black coast and border lines belong to the land they bound: a click
// on any line pixel beside a country's land, all around the world, opens the
// continent of the nearest land (where lands of two continents lie as near,
// either) and the hint names the continent the click opens.
TEST_F(WorldMapHotSpots, EveryPixelOfTheCoastAndBorderLinesOpensTheContinentOfTheLandItBounds) {
    ASSERT_NO_FATAL_FAILURE(BeginHisTurn());
    NoteOpenings();
    const std::vector<WorldLinePixel> lines = WorldLinePixels();
    std::vector<Target> targets;
    for (const WorldLinePixel& line : lines) targets.push_back({line.At, line.Nearest.front(), {}});
    int wrong = 0;
    int none = 0;
    const int swept = Sweep(targets, [&](std::size_t k, const std::string& hint, const std::string& opened) {
        std::string fault;
        bool near = false;
        for (const int c : lines[k].Nearest)
            near = near || Continents[CountryInfos[c].Continent].Name.Trimmed() == opened;
        if (opened.empty()) {
            ++none;
            fault = "open nothing";
        } else if (!near) {
            ++wrong;
            fault = "open " + opened;
        }
        if (hint != "- " + opened + " -") fault += (fault.empty() ? "" : ", ") + ("hint \"" + hint + "\"");
        return fault;
    });
    // Lines run all around the world's coasts and borders.
    EXPECT_GT(swept, 11000);
    EXPECT_EQ(wrong + none, 0) << "of " << swept << " line pixels " << wrong << " open the wrong continent, "
                               << none << " none";
}

// Oceania's countries lie at both edges of the map, Pacific islands at the
// left and Australia at the right, yet the open South Atlantic between them
// is far from all of them: no point of its sea, between South America and
// Africa or below Africa, hints or opens Oceania, and a point that opens a
// continent hints that continent. The points lie on a grid four pixels
// apart; the status and attack lines along the bottom of the map stand over
// some of those below Africa.
TEST_F(WorldMapHotSpots, NoPointOfTheOpenSouthAtlanticHintsOrOpensOceania) {
    ASSERT_NO_FATAL_FAILURE(BeginHisTurn());
    NoteOpenings();
    const std::vector<int> values = WorldMaskValues();
    ASSERT_FALSE(values.empty());
    const int america = ContinentNamed("South America");
    const int africa = ContinentNamed("Africa");
    ASSERT_TRUE(america != 0 && africa != 0);
    // South America's easternmost land, Africa's lowest and easternmost.
    int americaEast = -1;
    int africaBottom = -1;
    int africaEast = -1;
    for (int y = 0; y < WorldMaskHeight; ++y)
        for (int x = 0; x < WorldMaskWidth; ++x) {
            const int k = ContinentAtPixel(values, x, y);
            if (k == america) americaEast = std::max(americaEast, x);
            if (k == africa) {
                africaBottom = std::max(africaBottom, y);
                africaEast = std::max(africaEast, x);
            }
        }
    constexpr int Step = 4;
    std::vector<Target> between;
    std::vector<Target> below;
    for (int y = 0; y < WorldMaskHeight; y += Step) {
        // In this row: South America's east coast and Africa's west coast.
        int americaCoast = -1;
        int africaCoast = WorldMaskWidth;
        for (int x = 0; x < WorldMaskWidth; ++x) {
            const int k = ContinentAtPixel(values, x, y);
            if (k == america) americaCoast = x;
            if (k == africa) africaCoast = std::min(africaCoast, x);
        }
        for (int x = 0; x < WorldMaskWidth; x += Step) {
            if (values[static_cast<std::size_t>(y) * WorldMaskWidth + x] != 0) continue;  // the sea only
            if (americaCoast >= 0 && africaCoast < WorldMaskWidth && x > americaCoast && x < africaCoast)
                between.push_back({{x, y}, 0, "between South America and Africa"});
            else if (y > africaBottom && x > americaEast && x <= africaEast)
                below.push_back({{x, y}, 0, "below Africa"});
        }
    }
    const auto fault = [](std::size_t, const std::string& hint, const std::string& opened) {
        std::string fault;
        if (opened == "Oceania") fault = "open Oceania";
        if (hint == "- Oceania -") fault += (fault.empty() ? "" : ", ") + std::string("hint \"- Oceania -\"");
        if (!opened.empty() && opened != "Oceania" && hint != "- " + opened + " -")
            fault += (fault.empty() ? "" : ", ") + ("open " + opened + " under the hint \"" + hint + "\"");
        return fault;
    };
    // Some 840 points between, 1,000 below, 400 of them beside the lines.
    EXPECT_GT(Sweep(between, fault), 700);
    EXPECT_GT(Sweep(below, fault), 350);
}

// The sea along the coasts of Australia, New Zealand and Papua New Guinea
// (within three pixels of their land and of no other land) opens Oceania,
// and the hint over it names Oceania, as on the sea around every continent.
TEST_F(WorldMapHotSpots, TheSeaAlongTheCoastsOfOceaniasGreatLandsOpensOceania) {
    ASSERT_NO_FATAL_FAILURE(BeginHisTurn());
    NoteOpenings();
    const std::vector<int> values = WorldMaskValues();
    ASSERT_FALSE(values.empty());
    std::set<int> lands;
    for (const char* name : {"Australia", "New Zealand", "Papua New Guinea"}) {
        const int c = CountryNamed(name);
        ASSERT_NE(c, 0) << name;
        lands.insert(c);
    }
    constexpr int Reach = 3;
    std::vector<Target> coast;
    for (int y = 0; y < WorldMaskHeight; ++y)
        for (int x = 0; x < WorldMaskWidth; ++x) {
            if (values[static_cast<std::size_t>(y) * WorldMaskWidth + x] != 0) continue;
            int theirs = 0;
            bool other = false;
            for (int v = std::max(0, y - Reach); v <= std::min(WorldMaskHeight - 1, y + Reach); ++v)
                for (int u = std::max(0, x - Reach); u <= std::min(WorldMaskWidth - 1, x + Reach); ++u) {
                    const int c = values[static_cast<std::size_t>(v) * WorldMaskWidth + u];
                    if (c < 1 || c > MaxCountries) continue;
                    if (lands.contains(c)) {
                        theirs = c;
                    } else {
                        other = true;
                    }
                }
            if (theirs != 0 && !other) coast.push_back({{x, y}, theirs, {}});
        }
    const int swept = Sweep(coast, [](std::size_t, const std::string& hint, const std::string& opened) {
        std::string fault;
        if (opened != "Oceania") fault = "open " + (opened.empty() ? std::string("nothing") : opened);
        if (hint != "- Oceania -") fault += (fault.empty() ? "" : ", ") + ("hint \"" + hint + "\"");
        return fault;
    });
    EXPECT_GT(swept, 1300);
}

// The open sea right beside one continent's land and far from every other's
// opens that continent or nothing, and hints what it opens, with the hot
// spots' hand only where a click opens a continent: the Atlantic off
// Morocco, Western Sahara and Mauritania, though North America's rectangle
// reaches it, and the Pacific beside Kiribati and French Polynesia at the
// map's left edge, Oceania's islands across it from Australia. Every pixel
// of the sea there whose nearest land is one of theirs, within 24 pixels,
// while every other continent's land lies 45 pixels or more away (the map's
// left and right edges meeting, as round the world).
TEST_F(WorldMapHotSpots, TheOpenSeaBesideOneContinentAndFarFromEveryOtherOpensThatContinentOrNothing) {
    ASSERT_NO_FATAL_FAILURE(BeginHisTurn());
    NoteOpenings();
    const std::vector<int> values = WorldMaskValues();
    ASSERT_FALSE(values.empty());
    std::set<int> coasts;
    for (const char* name : {"Morocco", "Western Sahara", "Mauritania", "Kiribati", "French Polynesia"}) {
        const int c = CountryNamed(name);
        ASSERT_NE(c, 0) << name;
        coasts.insert(c);
    }
    constexpr int Near = 24;
    constexpr int Far = 45;
    // The nearest land of each continent within `Far` of (x, y), squared.
    const auto nearestLands = [&values](int x, int y) {
        std::array<int, 7> nearest;
        nearest.fill(Far * Far);
        std::array<int, 7> country{};
        for (int v = std::max(0, y - Far + 1); v < std::min(WorldMaskHeight, y + Far); ++v)
            for (int dx = -Far + 1; dx < Far; ++dx) {
                const int u = (x + dx + WorldMaskWidth) % WorldMaskWidth;
                const int c = values[static_cast<std::size_t>(v) * WorldMaskWidth + u];
                if (c < 1 || c > MaxCountries) continue;
                const int k = CountryInfos[c].Continent;
                const int d = dx * dx + (v - y) * (v - y);
                if (d < nearest[static_cast<std::size_t>(k)]) {
                    nearest[static_cast<std::size_t>(k)] = d;
                    country[static_cast<std::size_t>(k)] = c;
                }
            }
        return std::pair{nearest, country};
    };
    // The pixels within `Near` of their land, first, to look closer at.
    std::vector<bool> beside(values.size(), false);
    for (int y = 0; y < WorldMaskHeight; ++y)
        for (int x = 0; x < WorldMaskWidth; ++x) {
            if (!coasts.contains(values[static_cast<std::size_t>(y) * WorldMaskWidth + x])) continue;
            for (int v = std::max(0, y - Near); v <= std::min(WorldMaskHeight - 1, y + Near); ++v)
                for (int dx = -Near; dx <= Near; ++dx)
                    if (dx * dx + (v - y) * (v - y) <= Near * Near)
                        beside[static_cast<std::size_t>(v) * WorldMaskWidth +
                               static_cast<std::size_t>((x + dx + WorldMaskWidth) % WorldMaskWidth)] = true;
        }
    std::vector<Target> sea;
    for (int y = 0; y < WorldMaskHeight; ++y)
        for (int x = 0; x < WorldMaskWidth; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * WorldMaskWidth + x;
            if (values[at] != 0 || !beside[at]) continue;
            const auto [nearest, country] = nearestLands(x, y);
            int near = 0;
            int others = 0;
            for (int k = 1; k <= 6; ++k) {
                if (nearest[static_cast<std::size_t>(k)] >= Far * Far) continue;
                if (nearest[static_cast<std::size_t>(k)] <= Near * Near && near == 0) {
                    near = k;
                } else {
                    ++others;
                }
            }
            if (near == 0 || others != 0 || !coasts.contains(country[static_cast<std::size_t>(near)])) continue;
            sea.push_back({{x, y}, country[static_cast<std::size_t>(near)], {}});
        }
    std::map<std::string, int> opening;  // of the points swept, those opening their continent, by country
    const int swept = Sweep(sea, [&](std::size_t k, const std::string& hint, const std::string& opened) {
        const std::string own = Continents[CountryInfos[sea[k].Country].Continent].Name.Trimmed();
        std::string fault;
        if (!opened.empty() && opened != own) fault = "open " + opened;
        if (opened == own) ++opening[CountryInfos[sea[k].Country].Name.Trimmed()];
        const std::string named = opened.empty() ? "" : "- " + opened + " -";
        if (hint != named) fault += (fault.empty() ? "" : ", ") + ("hint \"" + hint + "\"");
        if ((Pointer == Qt::PointingHandCursor) != !opened.empty())
            fault += (fault.empty() ? "" : ", ") + std::string(opened.empty() ? "show the hand" : "show no hand");
        return fault;
    });
    EXPECT_GT(swept, 3500);
    // The sea off Africa lies in Africa's rectangle or North America's, and
    // opens Africa, as the sea round a continent does.
    std::map<std::string, int> points;
    for (const Target& target : sea) ++points[CountryInfos[target.Country].Name.Trimmed()];
    for (const char* name : {"Morocco", "Western Sahara", "Mauritania"}) {
        EXPECT_GT(points[name], 10) << name;
        EXPECT_EQ(opening[name], points[name]) << name;
    }
}

// Nowhere does the sea open a continent whose land lies much farther than
// the nearest land: where another continent's land is more than 20 pixels
// nearer than that of the continent a rectangle holds it for, it opens the
// nearer one or none (North America's rectangle reaches the Atlantic off
// Morocco and the Pacific beside Kiribati, Africa's the South Atlantic next
// to South America). A point that opens a continent hints it. The points lie
// on a grid three pixels apart, all over the map, but for the boxes around
// the countries' points, which open their country's continent whatever lies
// near.
TEST_F(WorldMapHotSpots, NoPointOfTheSeaOpensAContinentMuchFartherThanTheNearestLand) {
    ASSERT_NO_FATAL_FAILURE(BeginHisTurn());
    NoteOpenings();
    const std::vector<int> values = WorldMaskValues();
    ASSERT_FALSE(values.empty());
    const std::array<std::vector<double>, 7> distances = WorldLandDistances(values);
    // The distances, measured directly at a few points.
    for (const QPoint at : {QPoint(338, 162), QPoint(10, 240), QPoint(400, 330), QPoint(780, 20), QPoint(600, 250)}) {
        std::array<double, 7> nearest;
        nearest.fill(std::numeric_limits<double>::infinity());
        for (int y = 0; y < WorldMaskHeight; ++y)
            for (int x = 0; x < WorldMaskWidth; ++x) {
                const int c = values[static_cast<std::size_t>(y) * WorldMaskWidth + x];
                if (c < 1 || c > MaxCountries) continue;
                const int dx = std::abs(x - at.x());
                const double d = std::hypot(std::min(dx, WorldMaskWidth - dx), y - at.y());
                double& k = nearest[static_cast<std::size_t>(CountryInfos[c].Continent)];
                k = std::min(k, d);
            }
        for (int k = 1; k <= 6; ++k)
            ASSERT_NEAR(distances[static_cast<std::size_t>(k)][static_cast<std::size_t>(at.y()) * WorldMaskWidth +
                                                               static_cast<std::size_t>(at.x())],
                        nearest[static_cast<std::size_t>(k)], 1e-9);
    }
    constexpr int Step = 3;
    constexpr double Much = 20;
    std::vector<Target> sea;
    std::vector<int> nearest;  // the continent of the nearest land, by target
    for (int y = 0; y < WorldMaskHeight; y += Step)
        for (int x = 0; x < WorldMaskWidth; x += Step) {
            const std::size_t at = static_cast<std::size_t>(y) * WorldMaskWidth + x;
            if (values[at] != 0) continue;
            const QPoint twips(static_cast<int>(PixelsToTwips(x)), static_cast<int>(PixelsToTwips(y)));
            if (CountryAtWorldPoint(twips.x(), twips.y()) != 0) continue;
            int near = 1;
            for (int k = 2; k <= 6; ++k)
                if (distances[static_cast<std::size_t>(k)][at] < distances[static_cast<std::size_t>(near)][at]) near = k;
            sea.push_back({{x, y}, 0, "the sea nearest " + Continents[near].Name.Trimmed() + "'s land"});
            nearest.push_back(near);
        }
    const int swept = Sweep(sea, [&](std::size_t k, const std::string& hint, const std::string& opened) {
        if (opened.empty()) return hint.starts_with("- ") ? "hint \"" + hint + "\"" : std::string();
        const std::size_t at = static_cast<std::size_t>(sea[k].At.y()) * WorldMaskWidth + sea[k].At.x();
        const double own = distances[static_cast<std::size_t>(ContinentNamed(opened))][at];
        const double near = distances[static_cast<std::size_t>(nearest[k])][at];
        std::string fault;
        if (own > near + Much) fault = "open " + opened + ", whose land lies more than " + std::to_string(int(Much)) +
                                       " pixels farther";
        if (hint != "- " + opened + " -") fault += (fault.empty() ? "" : ", ") + ("hint \"" + hint + "\"");
        return fault;
    });
    // Some 25,000 points of the sea, most of the map's.
    EXPECT_GT(swept, 20000);
}

// The islands across the map's edge from the rest of their continent lie
// outside its rectangle, yet open it as every island does: its land and
// the box around its point hint and open its continent, the sea beside it
// included.
TEST_F(WorldMapHotSpots, TheIslandsAcrossTheMapsEdgeOpenTheirContinentFromTheBoxAroundTheirPoint) {
    ASSERT_NO_FATAL_FAILURE(BeginHisTurn());
    NoteOpenings();
    ASSERT_FALSE(worldgen::WorldHotSpotsByLand.empty());
    std::vector<Target> boxes;
    for (const std::string_view name : worldgen::WorldHotSpotsByLand) {
        const int c = CountryNamed(std::string(name));
        ASSERT_NE(c, 0) << name;
        const int x = CountryInfos[c].WorldSeeds.X[1];
        const int y = CountryInfos[c].WorldSeeds.Y[1];
        for (int v = 0; v < WorldMaskHeight; ++v)
            for (int u = 0; u < WorldMaskWidth; ++u) {
                const int tx = static_cast<int>(PixelsToTwips(u));
                const int ty = static_cast<int>(PixelsToTwips(v));
                if (x - 75 < tx && tx < x + 60 && y - 75 < ty && ty < y + 60) boxes.push_back({{u, v}, c, {}});
            }
    }
    const int swept = Sweep(boxes, [&boxes](std::size_t k, const std::string& hint, const std::string& opened) {
        const std::string own = Continents[CountryInfos[boxes[k].Country].Continent].Name.Trimmed();
        std::string fault;
        if (opened != own) fault = "open " + (opened.empty() ? std::string("nothing") : opened);
        if (hint != "- " + own + " -") fault += (fault.empty() ? "" : ", ") + ("hint \"" + hint + "\"");
        return fault;
    });
    EXPECT_EQ(swept, static_cast<int>(boxes.size()));
}

// The general's photo and his flag stand over Russia's far east and take
// their own clicks: a click on either, where land lies under it as much as
// sea, opens no continent window, and the pointer over them neither hints a
// continent nor shows the hot spots' hand. Points on a 5 x 5 grid over the
// photo and a 3 x 3 one over the flag, each moved to and clicked through the
// window system as a player does, with the real continent window.
TEST_F(WorldMapHotSpots, AClickOnTheGeneralsPhotoOrFlagOpensNoContinent) {
    ASSERT_NO_FATAL_FAILURE(BeginHisTurn());
    ASSERT_TRUE(Window->FrameWhoHolder->isVisible());
    ASSERT_TRUE(Window->PicFlag->isVisible());
    ASSERT_FALSE(Window->PicFlag->size().isEmpty());
    const auto showContinent = Window->Pointing->ShowContinent;
    ASSERT_TRUE(showContinent);
    Window->Pointing->ShowContinent = [&](const std::string& name, std::int32_t bitmap, std::int16_t quiet) {
        Opened = name;
        showContinent(name, bitmap, quiet);
    };
    QWindow* handle = Window->windowHandle();
    int overLand = 0;
    for (QWidget* control : {static_cast<QWidget*>(Window->FrameWhoHolder), static_cast<QWidget*>(Window->PicFlag)}) {
        const bool photo = control == Window->FrameWhoHolder;
        const int grid = photo ? 5 : 3;
        for (int row = 0; row < grid; ++row)
            for (int column = 0; column < grid; ++column) {
                const QPoint inControl((2 * column + 1) * control->width() / (2 * grid),
                                       (2 * row + 1) * control->height() / (2 * grid));
                const QPoint onMap = control->mapTo(Window->Picture1, inControl);
                const int land = CountryBoundedAtWorldPixel(onMap.x(), onMap.y());
                SCOPED_TRACE(control->objectName().toStdString() + " at map pixel (" + std::to_string(onMap.x()) +
                             ", " + std::to_string(onMap.y()) + ")" +
                             (land ? " over " + CountryInfos[land].Name.Trimmed() : std::string(" over the sea")));
                if (land != 0) ++overLand;
                const QPoint at = control->mapTo(Window, inControl);
                // From the sea's hint of a continent beside it, onto the photo.
                QTest::mouseMove(handle, Window->Picture1->mapTo(Window, QPoint(onMap.x() - 60, onMap.y())));
                QTest::mouseMove(handle, at);
                const std::string hint = Window->LabelStatusTop->text().toStdString();
                if (photo) {
                    EXPECT_EQ(hint, "Picture Of The Current Player.");
                } else {
                    EXPECT_FALSE(hint.starts_with("- ")) << hint;
                }
                QWidget* under = Window->childAt(at);
                ASSERT_NE(under, nullptr);
                EXPECT_NE(under->cursor().shape(), Qt::PointingHandCursor);
                Opened.clear();
                QTest::mouseClick(handle, Qt::LeftButton, {}, at);
                EXPECT_EQ(Opened, "");
                CountMap* map = LoadedCountMap();
                if (map && map->isVisible()) {
                    ADD_FAILURE() << "the continent window opened on " << map->LabelContName->text().toStdString();
                    ClickThroughWindow(map->Com_To_World_Map);
                    ASSERT_FALSE(map->isVisible());
                }
                EXPECT_TRUE(Window->isEnabled());
            }
    }
    // Russia's land lies under much of them, not only the sea.
    EXPECT_GE(overLand, 10);
}

// Everything else that stands on the world map takes its own clicks as the
// photo and the flag do: the local-turn panel, the bottom status line and the
// attack report where their text shows, and the attack arrows. At every
// third pixel of each where a country's land, its coast, the box round its
// point or an enabled hot spot lies beneath, the pointer is moved there from
// a continent's hint and clicked, through the window system: the pointer is
// no hand, no hint stays, and no continent and no country's page opens.
TEST_F(WorldMapHotSpots, WhatStandsOnTheMapTakesItsOwnClicks) {
    StartLocalGame();
    ASSERT_EQ(CurrentPlayer, 1);
    NoteOpenings();
    ClubDomain = "club.example";
    ClubPort = 77;
    QWindow* handle = Window->windowHandle();
    // A country's land where nothing stands, whose hint the pointer leaves.
    int away = 0;
    for (int c = 1; c <= MaxCountries && away == 0; ++c)
        if (Continents[CountryInfos[c].Continent].Name.Trimmed() == "Asia" &&
            Window->childAt(LabelPointOf(c)) == Window->ContinentImages[5])
            away = c;
    ASSERT_NE(away, 0);
    const auto somethingBeneath = [this](QPoint pixel) {
        if (CountryBoundedAtWorldPixel(pixel.x(), pixel.y()) != 0 ||
            CountryAtWorldPoint(static_cast<int>(PixelsToTwips(pixel.x())),
                                static_cast<int>(PixelsToTwips(pixel.y()))) != 0)
            return true;
        for (int n = 1; n <= 6; ++n) {
            const QLabel* spot = Window->ContinentImages[static_cast<std::size_t>(n)];
            if (spot->isEnabled() && spot->geometry().contains(pixel)) return true;
        }
        return false;
    };
    // Points of `control` (for a line of text, the part of its rectangle
    // across its text) that stand over something of the map.
    const auto tryControl = [&](QWidget* control, bool text) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_TRUE(control->isVisible());
        QRect part = control->rect();
        if (text) {
            auto* label = static_cast<QLabel*>(control);
            const QRect drawn = QFontMetrics(label->font()).boundingRect(
                label->contentsRect(), static_cast<int>(label->alignment()), label->text());
            part &= QRect(drawn.left(), part.top(), drawn.width(), part.height());
        }
        int tried = 0;
        for (int y = part.top(); y <= part.bottom(); y += 3)
            for (int x = part.left(); x <= part.right(); x += 3) {
                const QPoint onMap = control->mapTo(Window->Picture1, QPoint(x, y));
                const QPoint at = Window->Picture1->mapTo(Window, onMap);
                QWidget* under = Window->childAt(at);
                // The arrows' clear corners are the map's; so are the
                // buttons, which do what they say.
                if (!under || qobject_cast<QAbstractButton*>(under) ||
                    (!text && under != control && !control->isAncestorOf(under)))
                    continue;
                if (!somethingBeneath(onMap)) continue;
                ++tried;
                SCOPED_TRACE("at map pixel (" + std::to_string(onMap.x()) + ", " + std::to_string(onMap.y()) + ")");
                QTest::mouseMove(handle, LabelPointOf(away));
                EXPECT_FALSE(Window->LabelStatusTop->text().isEmpty());
                QTest::mouseMove(handle, at);
                EXPECT_EQ(Window->LabelStatusTop->text().toStdString(), "");
                EXPECT_NE(Window->childAt(at)->cursor().shape(), Qt::PointingHandCursor);
                Opened.clear();
                QTest::mouseClick(handle, Qt::LeftButton, {}, at);
                EXPECT_EQ(Opened, "");
                EXPECT_TRUE(PagesOpened.empty());
                PagesOpened.clear();
            }
        return tried;
    };

    // The local-turn panel in the middle of the map, over Africa, Europe and
    // Asia, while the hot spots are off: the map's country pages beneath.
    ASSERT_TRUE(Window->FrameLocalTurn->isVisible());
    ASSERT_FALSE(Window->ContinentImages[1]->isEnabled());
    EXPECT_GT(tryControl(Window->FrameLocalTurn, false), 100);

    // The turn begun, the hot spots on: the computer's attack between the
    // countries of the longest names, told on the bottom line and in the
    // report's rows, its arrows drawn.
    ClickThroughWindow(Window->ComLocalTurn);
    ASSERT_TRUE(Window->ContinentImages[1]->isEnabled());
    std::vector<int> byLength;
    for (int c = 1; c <= MaxCountries; ++c) byLength.push_back(c);
    std::sort(byLength.begin(), byLength.end(), [](int a, int b) {
        return CountryInfos[a].Name.Trimmed().size() > CountryInfos[b].Name.Trimmed().size();
    });
    const std::string target = CountryInfos[byLength[0]].Name.Trimmed();
    const std::string stage = CountryInfos[byLength[1]].Name.Trimmed();
    CurrentWorldMapView().SetStatusLabels("Attacking " + target + " From " + stage, target, stage, "999", "999");
    CurrentWorldMapView().ShowAttackArrows(byLength[1], byLength[0]);
    int lines = 0;
    for (QLabel* line : {Window->LabelStatusBottom, Window->Label_Comp_Attackee, Window->Label_Attackee_Armies,
                         Window->Label_Comp_Attacker, Window->Label_Attacker_Armies})
        lines += tryControl(line, true);
    EXPECT_GT(lines, 20);
    int arrows = 0;
    for (QLabel* arrow : {Window->ImageAttackLeft, Window->ImageAttackRight, Window->ImageAttackLeft2,
                          Window->ImageAttackRight2})
        if (arrow->isVisible()) arrows += tryControl(arrow, false);
    EXPECT_GT(arrows, 20);
}

// Where the hot spots are off (here with no game), land is only the map:
// the country hint of the box around a country's point, and no continent.
TEST_F(WorldMapHotSpots, WithTheHotSpotsOffLandShowsTheCountryHintAndOpensNoContinent) {
    ASSERT_EQ(GameRunning, 0);
    ASSERT_FALSE(Window->ContinentImages[1]->isEnabled());
    Window->Pointing->ShowContinent = [this](const std::string& name, std::int32_t, std::int16_t) { Opened = name; };
    ClubDomain.clear();  // no country page either, the club being unknown
    Sweep(LandPixels(), [this](std::size_t, const std::string& hint, const std::string& opened) {
        const QPoint twips(static_cast<int>(PixelsToTwips(Swept.x())), static_cast<int>(PixelsToTwips(Swept.y())));
        const std::string named = CountryHintText(CountryAtWorldPoint(twips.x(), twips.y()));
        std::string fault;
        if (!opened.empty()) fault = "opens " + opened;
        if (hint != named) fault += (fault.empty() ? "" : ", ") + ("hint \"" + hint + "\" for \"" + named + "\"");
        return fault;
    });
    EXPECT_TRUE(PagesOpened.empty());
}

// While a continent is shown the world map beside it is disabled: moves and
// clicks on its map, its hot spots and its buttons change nothing there and
// open nothing. Once the continent window has closed they work again.
TEST_F(WorldMapHotSpots, TheWorldMapTakesNoMouseWhileAContinentIsShown) {
    ASSERT_NO_FATAL_FAILURE(BeginHisTurn());
    ClubDomain = "club.example";
    ClubPort = 77;
    QWindow* handle = Window->windowHandle();
    // A country of each continent: the first whose point the map meets.
    std::array<QPoint, 7> points{};
    for (int k = 1; k <= 6; ++k)
        for (int c = Continents[k].FirstCountry; c <= Continents[k].LastCountry && points[k].isNull(); ++c)
            if (Window->childAt(LabelPointOf(c)) == Window->ContinentImages[static_cast<std::size_t>(k)])
                points[k] = LabelPointOf(c);
    const QPoint help = Window->ComHelp->mapTo(Window, Window->ComHelp->rect().center());
    // The right click first: the hot spots take only the left button, so it
    // reaches the map beneath, the country's page.
    const auto pointAt = [handle](const QPoint& at) {
        QTest::mouseMove(handle, at);
        QTest::mouseClick(handle, Qt::RightButton, {}, at);
        QTest::mouseClick(handle, Qt::LeftButton, {}, at);
    };

    QTest::mouseClick(handle, Qt::LeftButton, {}, points[1]);
    CountMap* map = LoadedCountMap();
    ASSERT_TRUE(map && map->isVisible());
    ASSERT_EQ(map->LabelContName->text().toStdString(), "North America");
    ASSERT_FALSE(Window->isEnabled());
    Window->LabelStatusTop->setText("");
    ASSERT_FALSE(Window->LabelSpot->isVisible());
    for (int k = 2; k <= 6; ++k) {
        SCOPED_TRACE(Continents[k].Name.Trimmed());
        ASSERT_FALSE(points[k].isNull());
        pointAt(points[k]);
        EXPECT_EQ(Window->LabelStatusTop->text().toStdString(), "");
        EXPECT_FALSE(Window->LabelSpot->isVisible());
        EXPECT_TRUE(PagesOpened.empty());
        EXPECT_EQ(map->LabelContName->text().toStdString(), "North America");
        EXPECT_EQ(ShownContinentFirst, Continents[1].FirstCountry);
    }
    QTest::mouseMove(handle, help);
    EXPECT_EQ(Window->LabelStatusTop->text().toStdString(), "");
    EXPECT_EQ(WebLinkOpened, 0);
    // Nor does its title strip drag it.
    const QPoint place = Window->pos();
    const QPoint strip = Window->Picture3->mapTo(Window, QPoint(200, 10));
    QTest::mousePress(handle, Qt::LeftButton, {}, strip);
    QTest::mouseMove(handle, strip + QPoint(40, 30));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, strip + QPoint(40, 30));
    EXPECT_EQ(Window->pos(), place);

    ClickThroughWindow(map->Com_To_World_Map);
    ASSERT_FALSE(map->isVisible());
    ASSERT_TRUE(Window->isEnabled());
    pointAt(points[5]);
    EXPECT_TRUE(map->isVisible());
    EXPECT_EQ(map->LabelContName->text().toStdString(), "Asia");
    EXPECT_EQ(PagesOpened.size(), 1u);
    ClickThroughWindow(map->Com_To_World_Map);
    ASSERT_TRUE(Window->isEnabled());
    QTest::mouseMove(handle, points[4]);
    EXPECT_EQ(Window->LabelStatusTop->text().toStdString(), "- Europe -");
    QTest::mouseMove(handle, help);
    EXPECT_EQ(Window->LabelStatusTop->text().toStdString(), "Display the Zarvania Help File!");
}

}  // namespace
