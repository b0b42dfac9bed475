// C_PropVehicleDriveable: the client's mirror of a driveable vehicle (network
// class "CPropVehicleDriveable", table "DT_PropVehicleDriveable"): its driver,
// speed, RPM, throttle and boost, the entry and exit animation flags with the
// point the driver's eyes end at, the scanner icons and the gun. It answers
// who sits in it, gives the driver his view from the eyes
// ("vehicle_driver_eyes") blended in and out of the animations, keeps his
// pitch within reach of the eyes, draws the gun's crosshair and the scanner
// icons, and leaves the seated player's move to the server.
#pragma once

#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/clientframework/iclientvehicle.h"
#include "cl_dll/clientworld/vehicleviewsmoothing.h"

class ConVar;

// Non-zero: the driver's pitch is held near the eyes' pitch.
extern ConVar r_VehicleViewClamp;

class C_PropVehicleDriveable : public C_BaseAnimating, public IClientVehicle
{
public:
	CLASS_ALIASES(C_PropVehicleDriveable, C_BaseAnimating);
	CLIENT_NETCLASS_DECLARE();
	DATADESC_DECLARE();

	C_PropVehicleDriveable();
	~C_PropVehicleDriveable() override;

	// The receive table "DT_PropVehicleDriveable".
	static RecvPropTable *GetRecvTable();

	const char *GetClientClassName() override { return "C_PropVehicleDriveable"; }
	VarMapping_t *GetVarMapping() override;
	IClientVehicle *GetClientVehicle() override { return this; }
	// No shadow without a studio model or while hidden or shadowless;
	// otherwise the studio model's silhouette.
	ShadowType_t ShadowCastType() override;
	bool UsesPacketAnimTime() override { return false; }
	void OnPreDataChanged(DataUpdateType_t updateType) override;
	// A driver who got in starts the per-frame think; one who left stops it.
	void OnDataChanged(DataUpdateType_t updateType) override;
	// While driven: the shadow follows the moving vehicle.
	void ClientThink() override;

	// IClientVehicle.
	// The driver for role 0, nobody for any other role.
	C_BaseEntity *GetOccupant(int role) override;
	// 0 for the driver, -1 for anyone else (with the seat empty, 0 for nobody).
	int GetOccupantRole(C_BaseEntity *pEntity) override;
	// The driver's smoothed view; asked only while someone drives.
	void GetOccupantView(int role, Vector &origin, QAngle &angles) override;
	// The driver's own weapons do not run while he sits in the vehicle.
	bool OccupantUsesWeapons(int) override { return false; }
	// The seated player's move is the server's alone.
	void PrepareMove(C_BasePlayer *, CUserCmd *, IMoveHelper *, PlayerMoveData *) override {}
	void RunMove(C_BasePlayer *, PlayerMoveData *) override {}
	void CompleteMove(C_BasePlayer *, CUserCmd *, PlayerMoveData *) override {}
	void OccupantItemFrame(C_BasePlayer *) override {}
	void GetViewFov(float &flFov) override { flFov = m_flViewFov; }
	// With "r_VehicleViewClamp", the command's pitch stays from 85 above to 25
	// below the eyes' pitch.
	void AdjustViewAngles(C_BasePlayer *pPlayer, CUserCmd *pCommand) override;
	// The gun's crosshair and the two pulsing scanner icons.
	void DrawHud() override;
	bool WantsItemFrame() override { return false; }
	C_BaseEntity *GetVehicleEntity() override { return this; }
	// The near plane moves in to 6 units; the far plane stays.
	void GetViewClipPlanes(float &flNear, float &flFar) override;
	int ReservedVehicleQueryA() override { return -1; }
	int ReservedVehicleQueryB() override { return -1; }
	bool ReservedVehicleQueryC() override { return false; }
	int ReservedVehicleQueryD() override { return -1; }

	// Steadies the eye position; nothing in a plain vehicle.
	virtual void SmoothEyePosition(Vector &origin, QAngle &angles);
	// A driver took the seat; nothing in a plain vehicle.
	virtual void OnDriverEntered(C_BaseEntity *pDriver);
	// Each given range (minimum, maximum in degrees) holds the angle's
	// difference from the eye attachment's angle.
	// The driver's eyes attachment "vehicle_driver_eyes"; without it (or a model)
	// the lookup's answer is used as it stands.
	void GetDriverEyes(Vector &origin, QAngle &angles);
	virtual void ClampViewToEyes(const float *pYawRange, const float *pPitchRange, const float *pRollRange,
								 QAngle &angles);
	virtual void SetViewFov(float flFov) { m_flViewFov = flFov; }

	// Received.
	CBaseEntityHandle m_hPlayer;
	int m_nSpeed = 0;
	int m_nRPM = 0;
	float m_flThrottle = 0.0f;
	int m_nBoostTimeLeft = 0;
	int m_nHasBoost = 0;
	int m_nScannerDisabledWeapons = 0;
	int m_nScannerDisabledVehicle = 0;
	bool m_bEnterAnimOn = false;
	bool m_bExitAnimOn = false;
	bool m_bUnableToFire = false;
	Vector m_vecEyeExitEndpoint{0.0f, 0.0f, 0.0f};
	bool m_bHasGun = false;
	Vector m_vecGunCrosshair{0.0f, 0.0f, 0.0f};

	// The driver as it was before the latest update.
	CBaseEntityHandle m_hLastDriver;
	float m_flViewFov = 0.0f;
	// The scanner icons' pulses (a step of 0..19 up or down the blue); each goes
	// on where it was when its icon shows again.
	int m_nWeaponIconStep = 0;
	bool m_bWeaponIconFalling = false;
	bool m_bWeaponIconStarted = false;
	int m_nVehicleIconStep = 0;
	bool m_bVehicleIconFalling = false;
	bool m_bVehicleIconStarted = false;
	ViewSmoothingData_t m_ViewSmoothingData{this};

private:
	CInterpolatedVar<Vector> m_iv_vecGunCrosshair{"C_PropVehicleDriveable::m_iv_vecGunCrosshair"};
	VarMapping_t m_VehicleVarMap;
};
