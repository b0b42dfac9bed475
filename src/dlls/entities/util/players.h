// Finding players by name, user id and role, their connection figures, and the
// players who asked for closed captions.
#pragma once

class CBasePlayer;
class CRecipientFilter;

// The first connected player, in index order, whose network name equals the
// name ignoring case; null for a null or empty name.
CBasePlayer *UTIL_PlayerByName(const char *pszName);
// The first connected player with that engine user id.
CBasePlayer *UTIL_PlayerByUserId(int userID);
// The player of index 1 when the server has exactly one client slot.
CBasePlayer *UTIL_GetLocalPlayer();
// The player of index 1; null, with a warning, on a dedicated server.
CBasePlayer *UTIL_GetListenServerHost();
// Whether the console command being run came from the server itself or, on a
// server that is not dedicated, from client 1.
bool UTIL_IsCommandFromServerAdmin();
// Ping in milliseconds (5..1000) and packet loss in percent (0..100); both 0
// for a missing player, one without network information, or a bot.
void UTIL_GetPlayerConnectionInfo(int playerIndex, int &ping, int &packetLoss);
// The ping a client shows for its average outgoing latency and command rate.
int UTIL_PingFromLatency(float flLatency, int commandRate);
// Removes the players whose "closecaption" setting reads 0.
void RemoveRecipientsWithoutCaptions(CRecipientFilter &filter);
