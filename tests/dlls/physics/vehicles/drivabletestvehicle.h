// CDrivableTestVehicle: a vehicle entity for tests, one seat, driven through a
// CBaseServerVehicle it owns, facing its local +Y axis; it records what the
// server vehicle tells it and lets a test set the rules of getting in and out.
#pragma once

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/physics/vehicles/baseservervehicle.h"
#include "dlls/player/baseplayer.h"

// The server vehicle with the passenger's visibility, weapons and damage scale
// set by the test, and a view it may turn away from the passenger's own eye
// angles.
class CTestServerVehicle : public CBaseServerVehicle
{
public:
	void GetViewForRole(int role, Vector *pOrigin, QAngle *pAngles) override
	{
		CBaseServerVehicle::GetViewForRole(role, pOrigin, pAngles);
		pAngles->y += m_flViewYaw;
	}
	bool IsPassengerVisible(int) override { return m_bVisible; }
	bool PassengerKeepsWeapons(int) override { return m_bKeepWeapons; }
	bool IsVehicleUpright() override { return m_bUpright; }
	float PassengerDamageScale(const CTakeDamageInfo &) override { return m_flDamageScale; }
	void ForceSoundState(int state) { m_soundState = state; }

	bool m_bVisible = true;
	bool m_bKeepWeapons = true;
	bool m_bUpright = true;
	float m_flViewYaw = 0.0f;
	float m_flDamageScale = 1.0f;
};

class CDrivableTestVehicle : public CBaseAnimating, public IDrivableVehicle
{
public:
	CLASS_ALIASES(CDrivableTestVehicle, CBaseAnimating);

	CDrivableTestVehicle() { m_ServerVehicle.SetVehicle(this); }

	IServerVehicle *GetServerVehicle() override { return &m_ServerVehicle; }
	// Faces its local +Y axis, as a driveable vehicle's model does.
	void GetVectors(Vector *pForward, Vector *pRight, Vector *pUp) override
	{
		Vector localX;
		Vector localMinusY;
		CBaseAnimating::GetVectors(&localX, &localMinusY, pUp);
		if (pForward)
			*pForward = -localMinusY;
		if (pRight)
			*pRight = localX;
	}

	CBaseEntity *GetDriver() override { return m_pDriver; }
	void PostCommandFrame(CBasePlayer *) override { ++m_nPostCommandFrames; }
	void SetupMove(CBasePlayer *, CUserCmd *, IMoveHelper *, PlayerMoveData *) override {}
	void ProcessMove(CBasePlayer *, PlayerMoveData *) override {}
	void FinishMove(CBasePlayer *, CUserCmd *, PlayerMoveData *) override {}
	bool CanEnterVehicle(CBaseEntity *) override { return m_bCanEnter; }
	bool CanExitVehicle(CBaseEntity *) override { return m_bCanExit; }
	void SetVehicleEntryAnim(bool bOn) override { m_bEnterAnimOn = bOn; }
	void SetVehicleExitAnim(bool bOn, const Vector &eyeExitEndpoint) override
	{
		m_bExitAnimOn = bOn;
		if (bOn)
			m_vecEyeExitEndpoint = eyeExitEndpoint;
	}
	void EnterVehicle(CBasePlayer *pPlayer) override { m_pDriver = pPlayer; }
	void PreExitVehicle(CBasePlayer *, int) override {}
	void ExitVehicle(int) override { m_pDriver = nullptr; }
	bool AllowBlockedExit(CBasePlayer *, int) override { return true; }
	bool AllowMidairExit(CBasePlayer *, int) override { return false; }

	CTestServerVehicle m_ServerVehicle;
	CBaseEntity *m_pDriver = nullptr;
	bool m_bCanEnter = true;
	bool m_bCanExit = true;
	bool m_bEnterAnimOn = false;
	bool m_bExitAnimOn = false;
	Vector m_vecEyeExitEndpoint{0.0f, 0.0f, 0.0f};
	int m_nPostCommandFrames = 0;
};
