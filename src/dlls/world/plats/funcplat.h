// CFuncPlat ("func_plat"): a lift between a top and a bottom position. A named
// plat waits at the top for a use; one that is not a toggle plat makes a
// "plat_trigger" volume that calls it up when a player steps in, and returns
// to the bottom 3 seconds after reaching the top. A toggle plat goes up or
// down on each use and stays where it arrives.
#pragma once

#include "dlls/world/plats/baseplattrain.h"

class CFuncPlat : public CBasePlatTrain
{
public:
	CLASS_ALIASES(CFuncPlat, CBasePlatTrain);
	DATADESC_DECLARE();

	void Spawn() override;
	void Precache() override;
	bool CreatePhysics() override;
	void Blocked(CBaseEntity *pOther) override;

	virtual void GoUp();
	virtual void GoDown();
	virtual void HitTop();
	virtual void HitBottom();

	// The use function of a named plat.
	void PlatUse(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value);
	void CallGoDown() { GoDown(); }
	void CallHitTop() { HitTop(); }
	void CallHitBottom() { HitBottom(); }

	void InputToggle(inputparams_t &params);
	void InputGoUp(inputparams_t &params);
	void InputGoDown(inputparams_t &params);

protected:
	// Positions, model, solid and move type, defaults and the starting end.
	void SetupPlat();
	void SetMoveDone(void (CFuncPlat::*pfnMoveDone)()) { m_pfnMoveDone = static_cast<BASEPTR>(pfnMoveDone); }
	// The sounds' and the state's share of arriving at either end.
	void Arrive(int state);
	// A use or "Toggle": a toggle plat heads for its other end; any other plat
	// stops answering uses and goes down from its top.
	void Toggle();
};
