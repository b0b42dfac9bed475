// CPropVehicle ("prop_vehicle"): a model on four simulated wheels that drives
// itself from inputs ("Throttle", "Steer", "Action", "HandBrakeOn",
// "HandBrakeOff"). Its CFourWheelVehiclePhysics builds the car from the
// vehicle script named by "VehicleScript".
#pragma once

#include "dlls/gameinterface/grenades/playerpickupphysics.h"
#include "dlls/physics/props/baseprop.h"
#include "dlls/physics/vehicles/fourwheelvehiclephysics.h"

class CBaseServerVehicle;

class CPropVehicle : public CBaseProp, public CDefaultPlayerPickupQPhysics
{
public:
	CLASS_ALIASES(CPropVehicle, CBaseProp);
	DATADESC_DECLARE();

	CPropVehicle();
	~CPropVehicle() override;

	void Spawn() override;
	void DrawDebugGeometryOverlays() override;
	int DrawDebugTextOverlays() override;
	int Restore(IRestore &restore) override;
	void OnRestore() override;
	void Think() override;
	void Teleport(const Vector *pNewOrigin, const QAngle *pNewAngles, const Vector *pNewVelocity) override;
	void PhysicsObjectUpdate(IPhysicsObject *pPhysics) override;
	CBaseEntity *HasPhysicsAttacker(float flInterval) override;
	Vector GetSmoothedVelocity() override { return m_vecSmoothedVelocity; }
	// May move the driver's eyes to steady the view; nothing here.
	virtual void DampenEyePosition(Vector &origin, QAngle &angles);

	// The carrier's pick-up makes the player the vehicle's physics attacker.
	void OnPickedUp(CBasePlayer *pPlayer, int reason) override;

	void InputThrottle(inputparams_t &params);
	void InputSteering(inputparams_t &params);
	void InputAction(inputparams_t &params);
	void InputHandBrakeOn(inputparams_t &params);
	void InputHandBrakeOff(inputparams_t &params);

	CFourWheelVehiclePhysics &VehiclePhysics() { return m_VehiclePhysics; }
	void SetVehicleScript(const char *pszScript);

protected:
	// The server vehicle the four-wheel physics drives sounds through; none here.
	virtual CBaseServerVehicle *GetFourWheelServerVehicle() { return nullptr; }

	CFourWheelVehiclePhysics m_VehiclePhysics;
	int m_nVehicleType = 1;
	string_t m_vehicleScript = STRING_NONE;
	Vector m_vecSmoothedVelocity{0.0f, 0.0f, 0.0f};
	EHANDLE m_hPhysicsAttacker;
	float m_flLastPhysicsInfluenceTime = 0.0f;
};

// The input's number, 0 when its value reads as no number or as no finite one.
float VehicleInputFloat(const inputparams_t &params);
