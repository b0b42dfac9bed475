// CFuncTrain ("func_train"): a brush that travels from "path_corner" to
// "path_corner" at a constant speed per leg, passing "InPass" to each corner,
// waiting there as the corner says, stopping at corners that ask for it and
// jumping to corners that ask for that. A named train waits to be started.
#pragma once

#include "dlls/world/plats/baseplattrain.h"

class CFuncTrain : public CBasePlatTrain
{
public:
	CLASS_ALIASES(CFuncTrain, CBasePlatTrain);
	DATADESC_DECLARE();

	// Spawn flags.
	// Set while the train waits for a trigger (set and cleared at run time).
	static constexpr int kTrainFlagWaitRetrigger = 0x1;
	// Not solid.
	static constexpr int kTrainFlagPassable = 0x8;

	void Spawn() override;
	void Precache() override;
	void Activate() override;
	void OnRestore() override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	void Blocked(CBaseEntity *pOther) override;

	// Move-done functions: heads for the next corner; arrives at a corner.
	void Next();
	void Wait();
	void Start();
	void Stop();

	void InputToggle(inputparams_t &params);
	void InputStart(inputparams_t &) { Start(); }
	void InputStop(inputparams_t &) { Stop(); }

	EHANDLE m_hCurrentTarget;
	bool m_activated = false;
	EHANDLE m_hEnemy;
	float m_flNextBlockTime = 0.0f;
	string_t m_iszLastTarget = STRING_NONE;
	float m_flBlockDamage = 0.0f;

private:
	bool m_bPassingOn = false;

	// Resolves the first corner when the current one does not.
	void FindFirstTarget();
	// Puts the train's box centre on the corner.
	void PlaceAt(CBaseEntity *pCorner);
	// Flags the train as waiting, silent, with no velocity; a train still on
	// its way heads for the same corner when started again.
	void Halt();
	// Heads for the next corner at once, or a tick later when this arrival
	// itself came at once from the last one.
	void PassOn();
	void SetMoveDone(void (CFuncTrain::*pfnMoveDone)()) { m_pfnMoveDone = static_cast<BASEPTR>(pfnMoveDone); }
};
