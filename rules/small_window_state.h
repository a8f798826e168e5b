#pragma once
#include <cstdint>
#include <string>

// Flags and settings of the small windows (the "Flash!" notice, the
// return-to-game button) and of the web links of the world map.
extern std::int16_t NoticeMode;  // picture of the next notice: 2 own invasion, 3 surrender, 4 another's invasion
extern std::int16_t NoticeFormOpen;  // -1 from the moment a notice is prepared until it closes
extern std::int16_t FrontFormOpen;  // -1 while the return-to-game button is loaded
extern std::int16_t WebLinkOpened;  // -1 after a menu or the map opened a page; the menu buttons clear it
extern std::int16_t MusicTrack;  // background piece of the turn loop, 0 for none (MIDI 111 + track)
extern std::int16_t ControlPanelOpen;  // flag: the game host's control panel is shown
extern std::int16_t ControlPanelMode;  // 0 host face, 1 player face of the control panel

// The game's home page and the country facts reference named in the about box.
extern std::string HomePageAddress;
extern std::string DataSourceAddress;
