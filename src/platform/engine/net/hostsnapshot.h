// The host's snapshot traffic: the one channel between its server and its
// client library (delay and loss from "-netdelay TICKS" and "-netloss
// PERCENT", seeded by "-netseed N"), the transmit set of a client slot taken
// from the server's "ServerGameEnts001", and the console commands "net_stats"
// and "net_verify".
#pragma once

#include "engine/net/snapshotformat.h"

#include <vector>

class CHostConsole;
class CSnapshotChannel;
class IServerGameClients;
class IServerGameEnts;

// Made on first use with the command line's settings.
CSnapshotChannel &HostSnapshotChannel();

// Every networked entity of the running level in edict index order, each
// marked whether the server puts it in the transmit set of that client slot
// (0-based; its player is the edict after the world). The server's client
// interface, when given, sets up the client's visibility first (its view
// entity's and player's eyes, the area portals), as the engine asks before
// every snapshot; without it the player's position alone decides.
void CollectSnapshotSources(IServerGameEnts &serverEnts, IServerGameClients *pServerClients, int clientSlot,
							std::vector<SnapshotSource> &sources);

void RegisterSnapshotCommands(CHostConsole &console);
// At the host's end: with verification on, "net_verify: N mismatches".
void ReportSnapshotVerification();
