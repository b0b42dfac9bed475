// IDrivableVehicle: what a driveable vehicle entity does for the server
// vehicle it owns (CBaseServerVehicle): who drives, the driving command, the
// rules of getting in and out and the animations that go with them.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CBaseEntity;
class CBasePlayer;
class CUserCmd;
class IMoveHelper;
struct PlayerMoveData;

class IDrivableVehicle
{
public:
	// The NPC or player driving, or null.
	virtual CBaseEntity *GetDriver() = 0;
	virtual void PostCommandFrame(CBasePlayer *pPlayer) = 0;
	virtual void SetupMove(CBasePlayer *pPlayer, CUserCmd *pCmd, IMoveHelper *pHelper, PlayerMoveData *pMove) = 0;
	virtual void ProcessMove(CBasePlayer *pPlayer, PlayerMoveData *pMove) = 0;
	virtual void FinishMove(CBasePlayer *pPlayer, CUserCmd *pCmd, PlayerMoveData *pMove) = 0;
	virtual bool CanEnterVehicle(CBaseEntity *pEntity) = 0;
	virtual bool CanExitVehicle(CBaseEntity *pEntity) = 0;
	virtual void SetVehicleEntryAnim(bool bOn) = 0;
	virtual void SetVehicleExitAnim(bool bOn, const Vector &eyeExitEndpoint) = 0;
	virtual void EnterVehicle(CBasePlayer *pPlayer) = 0;
	virtual void PreExitVehicle(CBasePlayer *pPlayer, int role) = 0;
	virtual void ExitVehicle(int role) = 0;
	// Whether the player may leave at the roof point when every exit is blocked.
	virtual bool AllowBlockedExit(CBasePlayer *pPlayer, int role) = 0;
	virtual bool AllowMidairExit(CBasePlayer *pPlayer, int role) = 0;

protected:
	~IDrivableVehicle() = default;
};
