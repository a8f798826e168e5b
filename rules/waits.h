#pragma once

// Waits `seconds` while letting window events run in short slices; ends
// early once AppClosing is set.
void WaitSeconds(double seconds);
