#pragma once

// The two boxes of a local game's victory, before the winner window: the
// congratulations to the general numbered Winner, then the world conquered
// with its jingle. Each is the query box with one button, shown modally.
void ShowVictory();
void ShowWorldConquered();
