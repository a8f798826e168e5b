/*
 * Defines the small-window flags, all starting at 0 (no notice, nothing open, no track chosen),
 * and the two link texts.
 */
#include "rules/small_window_state.h"

std::int16_t NoticeMode = 0;
std::int16_t NoticeFormOpen = 0;
std::int16_t FrontFormOpen = 0;
std::int16_t WebLinkOpened = 0;
std::int16_t MusicTrack = 0;
std::int16_t ControlPanelOpen = 0;
std::int16_t ControlPanelMode = 0;

std::string HomePageAddress = "http://www.zarvania.example/";
std::string DataSourceAddress = "https://www.cia.gov/the-world-factbook/";
