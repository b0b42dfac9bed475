// Static brush entities: "func_wall" (CFuncWall), a solid brush with a state a
// use flips; "func_wall_toggle" (CFuncWallToggle), a wall switched off (neither
// drawn nor solid) and on; "func_illusionary" (CFuncIllusionary), drawn but
// never solid.
#pragma once

#include "dlls/entities/base/baseentity.h"

class CFuncWall : public CBaseEntity
{
public:
	CLASS_ALIASES(CFuncWall, CBaseEntity);
	DATADESC_DECLARE();

	void Spawn() override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	// A restored state other than 0 counts as on (1), so that a use flips it to
	// 0; 1 - state would leave any other value on, or overflow.
	void OnRestore() override;
	// The brush's collision and its static physics object.
	bool CreatePhysics() override;

	int m_nState = 0;
};

class CFuncWallToggle : public CFuncWall
{
public:
	CLASS_ALIASES(CFuncWallToggle, CFuncWall);
	DATADESC_DECLARE();

	void Spawn() override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	void TurnOn();
	void TurnOff();
	bool IsOn() const;

	void InputToggle(inputparams_t &params);
};

class CFuncIllusionary : public CBaseEntity
{
public:
	CLASS_ALIASES(CFuncIllusionary, CBaseEntity);
	void Spawn() override;
};
