// IVehicle: what any vehicle answers about its passengers, their view and
// their movement steps. IServerVehicle extends it with the server's seats,
// entry and exit, engine sounds and NPC driving.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CBasePlayer;
class CUserCmd;
class IMoveHelper;
struct PlayerMoveData;

constexpr int VEHICLE_ROLE_DRIVER = 0;

class IVehicle
{
public:
	// The player in the role, or null.
	virtual CBasePlayer *GetPassenger(int role = VEHICLE_ROLE_DRIVER) = 0;
	// The passenger's role, -1 when it does not ride this vehicle.
	virtual int GetPassengerRole(CBasePlayer *pPassenger) = 0;
	// Where the passenger of the role looks from.
	virtual void GetViewForRole(int role, Vector *pOrigin, QAngle *pAngles) = 0;
	virtual bool PassengerKeepsWeapons(int role) = 0;
	// The passenger's movement steps, handed to the vehicle.
	virtual void SetupMove(CBasePlayer *pPlayer, CUserCmd *pCmd, IMoveHelper *pHelper, PlayerMoveData *pMove) = 0;
	virtual void ProcessMove(CBasePlayer *pPlayer, PlayerMoveData *pMove) = 0;
	virtual void FinishMove(CBasePlayer *pPlayer, CUserCmd *pCmd, PlayerMoveData *pMove) = 0;
	virtual void PostCommandFrame(CBasePlayer *pPlayer) = 0;

protected:
	~IVehicle() = default;
};
