// IServerVehicle: what a driveable vehicle offers the player that rides it:
// passenger roles, where a passenger sits and gets out, and the passenger's
// movement and damage. A vehicle entity derives from it beside CBaseEntity;
// no vehicle exists yet.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CBaseEntity;
class CBasePlayer;
class CTakeDamageInfo;
struct PlayerMoveData;

constexpr int VEHICLE_ROLE_DRIVER = 0;

class IServerVehicle
{
public:
	// The passenger in the role, or null.
	virtual CBasePlayer *GetPassenger(int role) = 0;
	// The role of the passenger, -1 when it does not ride this vehicle.
	virtual int GetPassengerRole(CBasePlayer *pPassenger) = 0;
	// Whether a rider may move into the role.
	virtual bool IsPassengerRoleAvailable(int role) = 0;
	// Whether the passenger of the role uses the weapons it carries.
	virtual bool IsPassengerUsingStandardWeapons(int role) = 0;
	// Seats the player (or nobody, for null) in the role.
	virtual void SetPassenger(int role, CBasePlayer *pPassenger) = 0;
	virtual bool IsPassengerVisible(int role) = 0;
	// Where the passenger of the role sits.
	virtual void GetPassengerStartPoint(int role, Vector *pOrigin, QAngle *pAngles) = 0;
	// Where the passenger of the role gets out.
	virtual void GetPassengerExitPoint(int role, Vector *pOrigin, QAngle *pAngles) = 0;
	virtual CBaseEntity *GetVehicleEnt() = 0;
	// The passenger's command moves the vehicle.
	virtual void ProcessMovement(CBasePlayer *pPlayer, PlayerMoveData *pMove) = 0;
	// Adjusts damage the passenger takes.
	virtual void DamageModifier(CTakeDamageInfo &info) = 0;

protected:
	~IServerVehicle() = default;
};
