#pragma once
// Saved games the tests' scripted game hosts hand to joining programs.
#include <cstdint>
#include <string>
#include <vector>

#include "rules/game_state.h"
#include "rules/saved_game_records.h"

// A running game of eight generals: general 1 the host ("Hostman", a
// person), the others computer generals, `current` to move; every country
// holds 6 armies.
inline SavedGame EightGeneralGame(std::int16_t current) {
    SavedGame game;
    for (int c = 1; c <= MaxCountries; ++c) {
        CountryState& country = game.Countries[c];
        country.Owner = static_cast<std::int16_t>(c % MaxGenerals + 1);
        country.Ideology = country.Owner;
        country.Armies = 6;
    }
    game.PlayerCount = MaxGenerals;
    game.CurrentPlayer = current;
    game.TurnNumber = 4;
    game.Difficulty = 1;
    for (int g = 1; g <= MaxGenerals; ++g) {
        Player& general = game.Players[g];
        general.Name = g == 1 ? "Hostman" : "Computer " + std::to_string(g);
        general.Kind = g == 1 ? PlayerKindHuman : PlayerKindComputer;
        general.Status = PlayerInPlay;
        general.Ideology = static_cast<std::int16_t>(g);
        general.Photo = static_cast<std::int16_t>(g);
        general.Flag = static_cast<std::int16_t>(g);
    }
    return game;
}

// A saved game as it travels.
inline std::string GameBytes(const SavedGame& game) {
    const std::vector<std::uint8_t> packed = PackSavedGame(game);
    return std::string(packed.begin(), packed.end());
}
