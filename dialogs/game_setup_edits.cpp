/*
 * Applies the new-game dialog's edits to a GameSetup without touching any widget. Every slot edit
 * does nothing, refuses or returns false for a k outside 0..7. The others keep the slots
 * consistent: a ticked slot's photo moves off the photos of other ticked slots, an ideology is
 * swapped with the slot that held it, and Real World Simulation keeps All Conquered off. The
 * country helpers read CountryInfos, which is numbered from 1.
 */
#include "dialogs/game_setup_edits.h"

#include <algorithm>
#include <cctype>

#include "rules/fixed_text.h"
#include "rules/world_tables.h"

namespace {

bool IsSlot(int k) { return k >= 0 && k < SetupSlots; }
SlotSetup& Slot(GameSetup& setup, int k) { return setup.Slots[static_cast<std::size_t>(k)]; }

// Lower-cases byte by byte for the list sort; the cast to unsigned char keeps bytes above 127 a
// valid argument to tolower.
std::string Folded(const std::string& text) {
    std::string folded = text;
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

}  // namespace

void TickSlot(GameSetup& setup, int k, bool ticked, bool bumpPhoto) {
    if (!IsSlot(k)) return;
    SlotSetup& slot = Slot(setup, k);
    slot.Ticked = ticked;
    if (!ticked || !bumpPhoto) return;
    // The loop below steps one photo at a time until no other ticked slot holds it: photo 3, with
    // 3 and 4 taken, ends on 5. At MaxPhotoNumber it stops even if that photo is held.
    auto heldByAnother = [&] {
        for (int j = 0; j < SetupSlots; ++j)
            if (j != k && setup.Slots[static_cast<std::size_t>(j)].Ticked &&
                setup.Slots[static_cast<std::size_t>(j)].Photo == slot.Photo)
                return true;
        return false;
    };
    while (slot.Photo < MaxPhotoNumber && heldByAnother()) ++slot.Photo;
}

void ChooseIdeology(GameSetup& setup, int k, int chosen) {
    if (!IsSlot(k) || chosen < 0 || chosen > MaxIdeologyIndex) return;
    int holder = 0;
    for (int n = 0; n < SetupSlots; ++n) {
        if (setup.Slots[static_cast<std::size_t>(n)].Ideology == chosen) {
            holder = n;
            break;
        }
    }
    // When k already holds `chosen`, holder is k and the swap changes nothing. Example: slot index
    // 2 holds 2 and picks 5, which index 5 holds; index 5 gets 2 and index 2 gets 5.
    Slot(setup, holder).Ideology = Slot(setup, k).Ideology;
    Slot(setup, k).Ideology = chosen;
}

void ChooseFlag(GameSetup& setup, int k, int countryIndex) {
    if (!IsSlot(k)) return;
    SlotSetup& slot = Slot(setup, k);
    // Indexes from IdeologyFlagBase up are ignored, so a country choice never lands on an ideology
    // flag number.
    if (countryIndex < 0)
        slot.Flag = IdeologyFlagBase + slot.Ideology;
    else if (countryIndex < IdeologyFlagBase)
        slot.Flag = countryIndex;
}

NameChoice ChooseName(GameSetup& setup, int k, std::string_view typed) {
    if (!IsSlot(k)) return NameChoice::Refused;
    const std::string name = TrimBlanks(typed);
    const std::size_t length = name.size();
    if (length == 0) {
        Slot(setup, k).Name = DefaultSlotName(k);
        return NameChoice::Default;
    }
    // Length counts bytes after trimming: "ab" is refused and the old name kept.
    if (length <= 2) return NameChoice::Refused;
    Slot(setup, k).Name = SetupText(name);
    return NameChoice::Taken;
}

bool PhotoInUse(const GameSetup& setup, int photo) {
    return std::any_of(setup.Slots.begin(), setup.Slots.end(),
                       [photo](const SlotSetup& slot) { return slot.Ticked && slot.Photo == photo; });
}

bool ToggleType(GameSetup& setup, int k, bool internet) {
    if (!IsSlot(k) || k == 0 || internet) return false;
    SlotSetup& slot = Slot(setup, k);
    slot.Type = slot.Type == TypeHuman ? TypeComputer : TypeHuman;
    return true;
}

void ResetAll(GameSetup& setup, bool internet) {
    for (int k = 0; k < SetupSlots; ++k) {
        // DefaultSlot would tick slots 1 and 2, so the current tick is carried over and a cleared
        // slot 1 or 2 stays cleared.
        const bool ticked = k < 2 && Slot(setup, k).Ticked;
        Slot(setup, k) = DefaultSlot(k, internet);
        Slot(setup, k).Ticked = ticked;
    }
}

void SelectRealWorldMode(GameSetup& setup, bool realWorld) {
    setup.RealWorldMode = realWorld ? -1 : 0;
    if (realWorld) setup.AllConquered = 0;
}

bool SelectAllConquered(GameSetup& setup, bool conquered) {
    if (conquered && setup.RealWorldMode) {
        setup.AllConquered = 0;
        return false;
    }
    setup.AllConquered = conquered ? -1 : 0;
    return true;
}

std::vector<CountryEntry> SortedCountryEntries() {
    std::vector<CountryEntry> entries;
    for (int n = 1; n <= LoadedCountries(); ++n)
        entries.push_back({TrimBlanks(CountryInfos[static_cast<std::size_t>(n)].Name.Text()), n - 1});
    // stable_sort keeps file order for names that differ only in case.
    std::stable_sort(entries.begin(), entries.end(), [](const CountryEntry& a, const CountryEntry& b) {
        return Folded(a.Name) < Folded(b.Name);
    });
    return entries;
}

int BaseCountryOf(const std::string& caption) {
    // Returns the 1-based country number, unlike CountryEntry::Index, which is that number minus
    // 1.
    if (caption == RandomCountryCaption) return 0;
    for (int n = 1; n <= LoadedCountries(); ++n)
        if (TrimBlanks(CountryInfos[static_cast<std::size_t>(n)].Name.Text()) == caption) return n;
    return 0;
}
