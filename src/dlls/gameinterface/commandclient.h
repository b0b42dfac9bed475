// The client whose console command the server is running: 0 for the server's
// own console. The server's client-command entry sets it around each command.
#pragma once

class CBasePlayer;

int UTIL_GetCommandClientIndex();
void UTIL_SetCommandClientIndex(int nClientIndex);
// The player of the command client; null for the server's own console.
CBasePlayer *UTIL_GetCommandClient();
