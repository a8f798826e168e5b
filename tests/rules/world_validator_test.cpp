/*
 * Checks the world validator's rules against the fixture world. The fixture must pass as it is,
 * and each case makes one targeted change that ValidateWorld must reject, naming the file the
 * fault belongs to and the countries or continent involved. The rules cover symmetric, gap-free
 * neighbour lists, connected continents and overseas neighbours. They also cover gateway paths
 * that walk from each country to its continent's link gateways, and continent links, where only
 * Africa and Asia may use a fourth.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "fixture_world.h"
#include "rules/world_validator.h"

namespace {

// Takes `other` off the neighbour list of `n`, closing the gap.
void DropNeighbour(WorldData& world, int n, int other) {
    // std::remove shifts the kept entries left from slot 1, slot 0 being unused, and the leftover
    // tail is zeroed, so no empty slot is left before a used one. For example, neighbours 19, 21,
    // 22 with 21 dropped become 19, 22, 0.
    auto& slots = world.CountryInfos[n].Neighbours;
    auto kept = std::remove(slots.begin() + 1, slots.end(), static_cast<std::int16_t>(other));
    std::fill(kept, slots.end(), std::int16_t{0});
}

// The baseline for the rejection cases: since the untouched fixture passes, each failure below
// comes from that case's damage alone.
TEST(WorldValidator, TheFixtureWorldIsValid) {
    const auto world = std::make_unique<WorldData>(MakeFixtureWorld());
    const WorldCheck check = ValidateWorld(*world);
    EXPECT_TRUE(check.Ok) << check.FileName << ": " << check.Fault;
}

// The fourth link is a copy of link 1, and each country of the continent gets path 1 copied into
// path 4, so the paths toward the new link are consistent and only the link count is in question.
// Continents 3 and 5 are Africa and Asia, as the messages in the other tests name them.
TEST(WorldValidator, AFourthLinkIsAllowedOnAfricaAndAsia) {
    for (int c : {3, 5}) {
        auto world = std::make_unique<WorldData>(MakeFixtureWorld());
        ContinentInfo& continent = world->Continents[c];
        continent.Links[4] = continent.Links[1];
        for (int n = continent.FirstCountry; n <= continent.LastCountry; ++n)
            world->CountryInfos[n].GatewayPaths[4] = world->CountryInfos[n].GatewayPaths[1];
        const WorldCheck check = ValidateWorld(*world);
        EXPECT_TRUE(check.Ok) << c << ": " << check.Fault;
    }
}

TEST(WorldValidator, RejectsAWorldOfTheWrongShapeNamingTheFault) {
    // In the fixture, country 3's gateway path 1 runs 2, 1, 40 and country
    // 40, the last of North America, reaches country 41 across link 1.
    struct Case {
        const char* What;
        std::function<void(WorldData&)> Damage;
        const char* FileName;
        const char* Fault;
    };
    // Some traces follow. Setting slot 3 of country 20 to 30 breaks symmetry, since 30 does not
    // list 20. Dropping 20 from 21 blames 20, the side still listing the border. Since country 3's
    // path 1 runs 2, 1, 40, emptying step 3 ends it at 1, short of gateway 40. Country 40 is link
    // 1's gateway, so its own path 1 must stay empty. Link 3 of continent 1 is unused, so neither
    // a path toward it nor a far country without a gateway is allowed.
    const Case cases[] = {
        {"asymmetric neighbour", [](WorldData& w) { w.CountryInfos[20].Neighbours[3] = 30; }, CountryDataFileName,
         "country 20 (\"Country 20\") lists country 30 (\"Country 30\") as a neighbour, but not the other way round"},
        {"one side of a border dropped", [](WorldData& w) { DropNeighbour(w, 21, 20); }, CountryDataFileName,
         "country 20 (\"Country 20\") lists country 21 (\"Country 21\") as a neighbour, but not the other way round"},
        {"empty neighbour slot before a used one",
         [](WorldData& w) {
             w.CountryInfos[20].Neighbours[3] = w.CountryInfos[20].Neighbours[2];
             w.CountryInfos[20].Neighbours[2] = 0;
         },
         CountryDataFileName, "country 20 (\"Country 20\"): neighbour slot 2 is empty but slot 3 is used"},
        {"neighbour listed twice", [](WorldData& w) { w.CountryInfos[20].Neighbours[3] = 19; }, CountryDataFileName,
         "country 20 (\"Country 20\") lists country 19 (\"Country 19\") twice"},
        {"its own neighbour", [](WorldData& w) { w.CountryInfos[20].Neighbours[3] = 20; }, CountryDataFileName,
         "country 20 (\"Country 20\") lists itself as a neighbour"},
        {"neighbour on another continent",
         [](WorldData& w) {
             // Both sides list the border, so symmetry holds and only the continent rule fails,
             // since 45 lies on continent 2.
             w.CountryInfos[20].Neighbours[3] = 45;
             w.CountryInfos[45].Neighbours[3] = 20;
         },
         CountryDataFileName,
         "country 20 (\"Country 20\") has the neighbour country 45 (\"Country 45\") on another continent, which is "
         "not its overseas neighbour"},
        {"overseas neighbour on its own continent", [](WorldData& w) { w.CountryInfos[20].OverseasNeighbour = 21; },
         CountryDataFileName, "its overseas neighbour country 21 (\"Country 21\") is on its own continent"},
        {"overseas neighbour not a neighbour", [](WorldData& w) { w.CountryInfos[20].OverseasNeighbour = 45; },
         CountryDataFileName, "its overseas neighbour country 45 (\"Country 45\") is not among its neighbours"},
        {"continent not connected",
         [](WorldData& w) {
             // Removes 60 from both sides of its borders with 59 and 61, leaving the rest of
             // Africa as it was.
             DropNeighbour(w, 59, 60);
             DropNeighbour(w, 61, 60);
             DropNeighbour(w, 60, 59);
             DropNeighbour(w, 60, 61);
         },
         CountryDataFileName,
         "continent 3 (\"Africa\") is not connected: country 60 (\"Country 60\") cannot be reached from country 56 "
         "(\"Country 56\")"},
        {"first path step no neighbour", [](WorldData& w) { w.CountryInfos[3].GatewayPaths[1].Steps[1] = 5; },
         CountryDataFileName,
         "country 3 (\"Country 3\"): step 1 of gateway path 1, country 5 (\"Country 5\"), is no neighbour of "
         "country 3 (\"Country 3\")"},
        {"later path step no neighbour of the step before",
         [](WorldData& w) { w.CountryInfos[3].GatewayPaths[1].Steps[2] = 9; }, CountryDataFileName,
         "step 2 of gateway path 1, country 9 (\"Country 9\"), is no neighbour of country 2 (\"Country 2\")"},
        {"path leaving the continent",
         [](WorldData& w) { w.CountryInfos[39].GatewayPaths[1].Steps[2] = 41; }, CountryDataFileName,
         "step 2 of gateway path 1, country 41 (\"Country 41\"), is no neighbour of country 40 (\"Country 40\") "
         "on its continent"},
        {"path short of its gateway", [](WorldData& w) { w.CountryInfos[3].GatewayPaths[1].Steps[3] = 0; },
         CountryDataFileName, "gateway path 1 ends at country 1, not at its gateway country 40 (\"Country 40\")"},
        {"path with an empty step",
         [](WorldData& w) {
             // Step 3 is moved to step 4 and emptied, so the path still reaches its gateway but
             // has a hole in it.
             w.CountryInfos[3].GatewayPaths[1].Steps[4] = w.CountryInfos[3].GatewayPaths[1].Steps[3];
             w.CountryInfos[3].GatewayPaths[1].Steps[3] = 0;
         },
         CountryDataFileName, "step 3 of gateway path 1 is empty but step 4 is used"},
        {"path of the gateway itself", [](WorldData& w) { w.CountryInfos[40].GatewayPaths[1].Steps[1] = 39; },
         CountryDataFileName, "gateway path 1 has steps, but the country is that link's gateway"},
        {"path toward an unused link", [](WorldData& w) { w.CountryInfos[3].GatewayPaths[3].Steps[1] = 2; },
         CountryDataFileName, "gateway path 3 has steps, but link 3 of its continent is not used"},
        {"fourth link on Europe", [](WorldData& w) { w.Continents[4].Links[4] = w.Continents[4].Links[1]; },
         ContinentDataFileName, "continent 4, link 4 is used: only Africa and Asia have a fourth link"},
        {"fourth link on Oceania", [](WorldData& w) { w.Continents[6].Links[4] = w.Continents[6].Links[2]; },
         ContinentDataFileName, "continent 6, link 4 is used"},
        {"gateway on another continent", [](WorldData& w) { w.Continents[2].Links[1].GatewayCountry = 3; },
         ContinentDataFileName, "continent 2, link 1 starts at country 3 (\"Country 3\"), which is on continent 1"},
        {"far country on the same continent", [](WorldData& w) { w.Continents[1].Links[1].FarCountry = 39; },
         ContinentDataFileName, "continent 1, link 1 does not reach a country of another continent"},
        {"far country not the gateway's overseas neighbour",
         [](WorldData& w) { w.Continents[1].Links[1].FarCountry = 42; }, ContinentDataFileName,
         "continent 1, link 1 reaches country 42, but the overseas neighbour of its gateway country 40 "
         "(\"Country 40\") is 41"},
        {"far country without a gateway", [](WorldData& w) { w.Continents[1].Links[3].FarCountry = 50; },
         ContinentDataFileName, "continent 1, link 3 reaches country 50 but has no gateway country"},
    };
    // A fresh fixture for each case keeps earlier damage out. FileName must match exactly, while
    // only a substring of the fault is compared, so each expectation names just the part that
    // identifies the rule.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        auto world = std::make_unique<WorldData>(MakeFixtureWorld());
        c.Damage(*world);
        const WorldCheck check = ValidateWorld(*world);
        EXPECT_FALSE(check.Ok);
        EXPECT_EQ(check.FileName, c.FileName);
        EXPECT_NE(check.Fault.find(c.Fault), std::string::npos) << check.Fault;
    }
}

}  // namespace
