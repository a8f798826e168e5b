#pragma once
#include <string>

// What lies under a point of the world map picture (twips).

// The first country, in number order, whose hit box holds (x, y): with (X, Y)
// its first world seed point, X - 75 < x < X + 60 and Y - 75 < y < Y + 60.
// 0 for the sea. Only the loaded countries are scanned.
int CountryAtWorldPoint(int x, int y);

// The hover hint of a country: its trimmed name, and during a game its
// armies ("France - 1 Army", "France - 12 Armies").
std::string CountryHintText(int country);
