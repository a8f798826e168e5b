#pragma once
// How the game host's files reach a connection's slot, its name and a
// general: one spelling for all of them, in the host's own namespace. Only
// the host's own files include this, and bring the namespace in.
#include <cstddef>
#include <string>

#include "netplay/game_links.h"
#include "rules/fixed_text.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/world_tables.h"

namespace game_host {

// A connection id the host's tables have room for.
inline bool ValidId(int id) { return id >= 1 && id <= MaxConnections; }

// A connection that waits under an id above them for one of its own.
inline bool WaitingId(int id) { return id > MaxConnections && id <= HostConnectionIds; }

// Any connection the host watches: one with a slot or one waiting for it.
inline bool KnownId(int id) { return id >= 1 && id <= HostConnectionIds; }

// The index of connection `id` (or general) in the host's tables.
inline std::size_t At(int id) { return static_cast<std::size_t>(id); }

inline ConnectionSlot& SlotOf(int id) { return ConnectionSlots[At(id)]; }

// The slot's state of connection `id`; a waiting one holds no slot.
inline std::int16_t StateOf(int id) { return ValidId(id) ? SlotOf(id).State : SlotFree; }

// A name as a connection keeps it: cut to the slot's width, trimmed. Every
// machine tells a general's player by as much of his name.
inline std::string KeptName(const std::string& name) { return TrimBlanks(FixedText<12>(name).Text()); }

inline std::string SlotName(int id) { return KeptName(SlotOf(id).UserName.Text()); }

inline Player& General(int g) { return Players[At(g)]; }

}  // namespace game_host
