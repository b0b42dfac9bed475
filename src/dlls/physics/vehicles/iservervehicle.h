// IServerVehicle: the only way player and NPC code reach a vehicle on the
// server. A vehicle entity hands it out through CBaseEntity::GetServerVehicle;
// CBaseServerVehicle implements it.
#pragma once

#include "dlls/gameinterface/combat/relationship.h"
#include "dlls/physics/vehicles/ivehicle.h"

class CBaseEntity;
class CBasePlayer;
class CAI_BaseNPC;
class CTakeDamageInfo;
struct physvehicledesc_t;

class IServerVehicle : public IVehicle
{
public:
	virtual CBaseEntity *GetVehicleEntity() = 0;
	// Seats the player in the role; null empties the seat.
	virtual void SetPassenger(int role, CBasePlayer *pPassenger) = 0;
	virtual bool IsPassengerVisible(int role = VEHICLE_ROLE_DRIVER) = 0;
	virtual bool IsPassengerUsingStandardWeapons(int role = VEHICLE_ROLE_DRIVER) = 0;
	virtual bool IsVehicleUpright() = 0;
	// Where the passenger of the role sits.
	virtual void GetSeatPosition(int role, Vector *pOrigin, QAngle *pAngles) = 0;
	virtual void HandlePassengerEntry(CBasePlayer *pPassenger, bool bAllowEntryOutsideZone) = 0;
	// False when the passenger could not get out and stays seated.
	virtual bool HandlePassengerExit(CBasePlayer *pPassenger) = 0;
	// A free place for the passenger of the role to stand; false when none is.
	virtual bool GetExitPoint(int role, Vector *pOrigin, QAngle *pAngles) = 0;
	virtual int GetEntryAnimForPoint(const Vector &point) = 0;
	virtual int ChooseExitAnim(Vector *pEyeExitEndpoint, bool *pAllPointsBlocked) = 0;
	virtual void HandleEntryExitFinish(bool bExitAnimOn, bool bResetAnim) = 0;
	virtual Class_T ClassifyPassenger(CBasePlayer *pPassenger, Class_T defaultClass) = 0;
	virtual float PassengerDamageScale(const CTakeDamageInfo &info) = 0;
	virtual const physvehicledesc_t *GetVehicleParams() = 0;

	// NPC driving: the buttons an NPC holds become the next driving command.
	virtual bool NPC_CanDrive() = 0;
	virtual void NPC_SetDriver(CAI_BaseNPC *pDriver) = 0;
	virtual void NPC_DriveVehicle() = 0;
	virtual void NPC_ThrottleCenter() = 0;
	virtual void NPC_ThrottleReverse() = 0;
	virtual void NPC_ThrottleForward() = 0;
	virtual void NPC_Brake() = 0;
	virtual void NPC_TurnLeft(float flDegrees) = 0;
	virtual void NPC_TurnRight(float flDegrees) = 0;
	virtual void NPC_TurnCenter() = 0;
	virtual void NPC_PrimaryFire() = 0;
	virtual void NPC_SecondaryFire() = 0;
	virtual bool NPC_HasPrimaryWeapon() = 0;
	virtual bool NPC_HasSecondaryWeapon() = 0;
	virtual void NPC_AimPrimaryWeapon(const Vector &target) = 0;
	virtual void NPC_AimSecondaryWeapon(const Vector &target) = 0;
	virtual void NPC_GetPrimaryWeaponRange(float *pMin, float *pMax) = 0;
	virtual void NPC_GetSecondaryWeaponRange(float *pMin, float *pMax) = 0;
	virtual float NPC_GetPrimaryNextFireTime() = 0;
	virtual float NPC_GetSecondaryNextFireTime() = 0;

protected:
	~IServerVehicle() = default;
};

// The player driving the entity when it is a vehicle with one; null otherwise.
CBasePlayer *VehicleDriver(CBaseEntity *pEntity);
