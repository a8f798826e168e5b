#pragma once
// The fixture world with general 1 a computer general whose turn it is,
// every seam recorded and Blitz on (no pauses) unless a test says so.
#include <initializer_list>

#include "computer/board_queries.h"
#include "computer/computer_state.h"
#include "rules/play_fixture.h"

class ComputerTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        for (int g = 1; g <= MaxGenerals; ++g) General(g, PlayerKindComputer, g, RgbColour(10 * g, 0, 0));
        CurrentPlayer = 1;
        PlayerCount = MaxGenerals;
        BlitzOn = -1;
        AllConquered = 0;
        ComputerStage.fill(0);
        ComputerBase.fill(0);
        ArmiesEarned.fill(0);
        for (auto& row : OwnedContinentSnapshot) row.fill(0);
        AttackHistory.Clear();
        for (auto& row : TimesConquered) row.fill(0);
        AttackRepeatCount = 0;
    }

    void TearDown() override {
        ComputerStage.fill(0);
        ComputerBase.fill(0);
        ArmiesEarned.fill(0);
        for (auto& row : OwnedContinentSnapshot) row.fill(0);
        for (auto& row : TimesConquered) row.fill(0);
        AttackRepeatCount = 0;
        PlayTest::TearDown();
    }

    // Country n held by `owner` with its occupation armies and the general
    // its people support.
    static void Set(int n, int owner, int armies, int occupation = 0, int supporter = 0) {
        Hold(n, owner, armies);
        Countries[n].OccupationArmies = static_cast<std::int16_t>(occupation);
        Countries[n].SupportedPlayer = static_cast<std::int16_t>(supporter);
    }

    // Every country of continent c to `owner` with `armies`.
    static void HoldContinent(int c, int owner, int armies) {
        for (int n = Continents[c].FirstCountry; n <= Continents[c].LastCountry; ++n) Set(n, owner, armies);
    }

    static void SetNeighbours(int n, std::initializer_list<int> slots) {
        CountryInfos[n].Neighbours.fill(0);
        int i = 1;
        for (int other : slots) CountryInfos[n].Neighbours[i++] = static_cast<std::int16_t>(other);
    }

    static void SetPath(int n, int k, std::initializer_list<int> steps) {
        CountryInfos[n].GatewayPaths[k].Steps.fill(0);
        int j = 1;
        for (int step : steps) CountryInfos[n].GatewayPaths[k].Steps[j++] = static_cast<std::int16_t>(step);
    }

    static BoardList ListOf(std::initializer_list<int> entries) {
        BoardList list{};
        int i = 1;
        for (int entry : entries) list[i++] = static_cast<std::int16_t>(entry);
        return list;
    }

    static int Armies(int n) { return Countries[n].Armies; }
};
