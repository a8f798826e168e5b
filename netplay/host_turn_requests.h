#pragma once

class GameHost;

// Connects the game host's pass, surrender and winner requests to the
// internet turn: a pass computes and broadcasts the turn start; a surrender
// or a winner gets its ranking bookkeeping and report, after which the host
// relays the notice to every logged-on client and confirms to the sender; a
// surrender that leaves one general in play names him winner at once.
// The host's own connection is asked of `host` at each request, so this may
// be installed before hosting starts.
void InstallHostTurnHandlers(GameHost& host);
