// CPropVehicleDriveable ("prop_vehicle_driveable"): a vehicle a player or an
// NPC drives. It owns the CFourWheelServerVehicle through which drivers get in
// and out, turns each driving command into controls of the four-wheel
// physics, hurts its driver on hard impacts, rights itself after blasts that
// carry the keep-upright damage bit, and sends its speed, RPM and throttle to
// the client in "DT_PropVehicleDriveable".
#pragma once

#include "dlls/entities/io/entityoutput.h"
#include "dlls/entities/network/serverclasslist.h"
#include "dlls/physics/collisionevent.h"
#include "dlls/physics/vehicles/fourwheelservervehicle.h"
#include "dlls/physics/vehicles/idrivablevehicle.h"
#include "dlls/physics/vehicles/ifourwheelvehicle.h"
#include "dlls/physics/vehicles/propvehicle.h"

#include <memory>

class CPropVehicleDriveable : public CPropVehicle,
							  public IDrivableVehicle,
							  public IFourWheelVehicle,
							  public IPhysicsCollisionEntity
{
public:
	CLASS_ALIASES(CPropVehicleDriveable, CPropVehicle);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	// Damage-type bit of blasts after which the vehicle rights itself.
	static constexpr int DAMAGE_KEEP_UPRIGHT = 0x800000;
	// How long the keep-upright controller stays on after the last such hit.
	static constexpr float KEEP_UPRIGHT_SECONDS = 5.0f;
	// Impacts spare the driver this long after a saved game is loaded.
	static constexpr float RESTORE_DAMAGE_GRACE = 5.0f;
	// The fixed length of a driven command.
	static constexpr float DRIVE_FRAME_TIME = 0.015f;
	static constexpr int MAX_NETWORKED_RPM = 4095;

	CPropVehicleDriveable();
	~CPropVehicleDriveable() override;

	void Spawn() override;
	void Precache() override;
	int ObjectCaps() override;
	int Restore(IRestore &restore) override;
	void OnRestore() override;
	void UpdateOnRemove() override;
	void Think() override;
	void TraceAttack(const CTakeDamageInfo &info, const Vector &direction, traceresult_t *pTrace) override;
	IServerVehicle *GetServerVehicle() override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	void PhysicsCollision(int index, const gamephyscontact_t *pEvent) override;
	// The body, then the wheels.
	int GetPhysicsObjectList(IPhysicsObject **pList, int capacity) override;

	// The vehicle's own axes: its model faces local +Y.
	void GetVectors(Vector *pForward, Vector *pRight, Vector *pUp) override;
	void VehicleAngleVectors(const QAngle &angles, Vector *pForward, Vector *pRight, Vector *pUp);
	virtual void CreateServerVehicle();
	// Plays the entry or exit animation on; once it has finished the driver is
	// seated (the engine started) or out.
	void AdvanceEntryExitAnimation();
	bool HasDriver();

	// IDrivableVehicle
	CBaseEntity *GetDriver() override;
	void PostCommandFrame(CBasePlayer *) override {}
	void SetupMove(CBasePlayer *pPlayer, CUserCmd *pCmd, IMoveHelper *pHelper, PlayerMoveData *pMove) override;
	void ProcessMove(CBasePlayer *, PlayerMoveData *) override {}
	void FinishMove(CBasePlayer *, CUserCmd *, PlayerMoveData *) override {}
	bool CanEnterVehicle(CBaseEntity *pEntity) override;
	bool CanExitVehicle(CBaseEntity *pEntity) override;
	void SetVehicleEntryAnim(bool bOn) override { SetNetworked(m_bEnterAnimOn, bOn); }
	void SetVehicleExitAnim(bool bOn, const Vector &eyeExitEndpoint) override;
	void EnterVehicle(CBasePlayer *pPlayer) override;
	void PreExitVehicle(CBasePlayer *, int) override {}
	void ExitVehicle(int role) override;
	bool AllowBlockedExit(CBasePlayer *, int) override { return true; }
	bool AllowMidairExit(CBasePlayer *, int) override { return false; }

	// IFourWheelVehicle
	void SetNPCDriver(CBaseEntity *pDriver) override { m_hNPCDriver = EHANDLE(pDriver); }
	bool IsEngineLocked() override { return m_bEngineLocked; }
	bool IsOverturned() override;
	bool IsEngineFlooded() override { return false; }
	void SetHandbrake(bool bOn) override { m_VehiclePhysics.SetHandbrake(bOn); }
	void TurnOnEngine() override { m_VehiclePhysics.TurnOn(); }
	void TurnOffEngine() override { m_VehiclePhysics.TurnOff(); }
	void SetSteeringDegrees(float flDegrees) override { m_VehiclePhysics.SetSteering(flDegrees, 0.0f); }
	void DriveVehicle(float flFrameTime, CUserCmd *pCmd, int buttonsPressed, int buttonsReleased) override;
	void GetDriverView(Vector *pOrigin, QAngle *pAngles) override;
	const physvehicledesc_t *GetVehicleDescription() override;

	void InputLock(inputparams_t &) { m_bLocked = true; }
	void InputUnlock(inputparams_t &) { m_bLocked = false; }
	void InputTurnOn(inputparams_t &);
	void InputTurnOff(inputparams_t &);
	void InputEnableGun(inputparams_t &params);

	// State for tests and the client table.
	CFourWheelServerVehicle *FourWheelServerVehicle() const { return m_pServerVehicle.get(); }
	int NetworkedSpeed() const { return m_nSpeed; }
	int NetworkedRPM() const { return m_nRPM; }
	float NetworkedThrottle() const { return m_flThrottle; }
	bool IsLocked() const { return m_bLocked; }
	CBaseEntity *KeepUpright() const { return m_hKeepUpright.Get(); }
	float KeepUprightOffTime() const { return m_flTurnOffKeepUpright; }
	float NextCollisionDamageTime() const { return m_flNextCollisionDamageTime; }
	// Copies the four-wheel physics' state into the networked fields.
	void CopyNetworkedState();

protected:
	CBaseServerVehicle *GetFourWheelServerVehicle() override { return m_pServerVehicle.get(); }

public:
	std::unique_ptr<CFourWheelServerVehicle> m_pServerVehicle;
	COutputNoValue m_playerOn;
	COutputNoValue m_playerOff;
	COutputNoValue m_pressedAttack;
	COutputNoValue m_pressedAttack2;
	COutputFloat m_attackaxis;
	COutputFloat m_attack2axis;
	EHANDLE m_hPlayer;
	int m_nSpeed = 0;
	int m_nRPM = 0;
	float m_flThrottle = 0.0f;
	int m_nBoostTimeLeft = 0;
	int m_nHasBoost = 0;
	Vector m_vecEyeExitEndpoint{0.0f, 0.0f, 0.0f};
	Vector m_vecGunCrosshair{0.0f, 0.0f, 0.0f};
	bool m_bUnableToFire = false;
	bool m_bHasGun = false;
	bool m_nScannerDisabledWeapons = false;
	bool m_nScannerDisabledVehicle = false;
	EHANDLE m_hNPCDriver;
	EHANDLE m_hKeepUpright;
	bool m_bEngineLocked = false;
	bool m_bLocked = false;
	float m_flMinimumSpeedToEnterExit = 0.0f;
	bool m_bEnterAnimOn = false;
	bool m_bExitAnimOn = false;
	float m_flTurnOffKeepUpright = 0.0f;
	float m_flNextCollisionDamageTime = 0.0f;
};
