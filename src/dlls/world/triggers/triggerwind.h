// CTriggerWind ("trigger_wind"): blows on the physics objects inside it. Its
// speed and direction wander around their base values: new targets are picked,
// approached in 0.1 s steps, and a reached state is held for "HoldTime" ±
// "HoldNoise" seconds.
#pragma once

#include "dlls/world/triggers/baseqphysicstrigger.h"
#include "dlls/world/triggers/physicswind.h"

class IPhysicsMotionController;

class CTriggerWind : public CBaseQPhysicsTrigger
{
public:
	CLASS_ALIASES(CTriggerWind, CBaseQPhysicsTrigger);
	DATADESC_DECLARE();

	static constexpr const char *THINK_CONTEXT = "WindThinkContext";

	void Spawn() override;
	bool CreatePhysics() override;
	void UpdateOnRemove() override;
	void OnRestore() override;
	void StartTouch(CBaseEntity *pOther) override;
	void EndTouch(CBaseEntity *pOther) override;
	int DrawDebugTextOverlays() override;

	void InputSetSpeed(inputparams_t &params);
	void WindThink();

	IPhysicsMotionController *WindController() const { return m_pWindController; }

	int m_nSpeedBase = 0;
	int m_nSpeedNoise = 0;
	int m_nSpeedCurrent = 0;
	int m_nSpeedTarget = 0;
	int m_nDirBase = 0;
	int m_nDirNoise = 0;
	int m_nDirCurrent = 0;
	int m_nDirTarget = 0;
	int m_nHoldBase = 0;
	int m_nHoldNoise = 0;
	bool m_bSwitch = true;
	CPhysicsWind m_WindCallback;

private:
	void PickTargets();
	// One step toward the targets; true once both are reached.
	bool ApproachTargets();

	IPhysicsMotionController *m_pWindController = nullptr;
};
