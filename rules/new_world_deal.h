#pragma once

// Deals a new world once the new-game dialog has filled the general records
// (status, kind, ideology, chosen base) and the options: supporters,
// ideologies, neutral armies and occupation thresholds, a base with starting
// armies and a colour for every general in play, and, in local play, the
// first general. Runs on freshly emptied tables; with no general in play it
// changes nothing.
void SetUpNewWorld();
