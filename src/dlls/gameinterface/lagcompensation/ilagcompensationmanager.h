// ILagCompensationManager: runs one player's command against the other players
// as that player saw them. The command runner starts it before each command and
// finishes it after; in between, the players the commanding one could aim at
// stand where they were at the command's time.
#pragma once

class CBasePlayer;
class CUserCmd;
class ConVar;

class ILagCompensationManager
{
public:
	virtual void StartLagCompensation(CBasePlayer *pPlayer, CUserCmd *pCommand) = 0;
	virtual void FinishLagCompensation(CBasePlayer *pPlayer) = 0;

protected:
	~ILagCompensationManager() = default;
};

// The library's lag compensation, set when the library loads.
extern ILagCompensationManager *g_pLagCompensation;
// The longest time, in seconds, a player is moved back.
extern ConVar sv_maxunlag;
