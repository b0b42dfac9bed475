// CEnvGlobal ("env_global"): sets the named global state, which lives across
// levels and in save games, on, off, dead or toggled.
#pragma once

#include "dlls/entities/base/pointentities.h"

class CEnvGlobal : public CLogicalEntity
{
public:
	CLASS_ALIASES(CEnvGlobal, CLogicalEntity);
	DATADESC_DECLARE();

	// Spawn flag: creates the global with "initialstate" at spawn when it does not exist yet.
	static constexpr int kEnvGlobalFlagSetAtSpawn = 0x1;

	void Spawn() override;
	int DrawDebugTextOverlays() override;

	void InputTurnOn(inputparams_t &params);
	void InputTurnOff(inputparams_t &params);
	void InputRemove(inputparams_t &params);
	void InputToggle(inputparams_t &params);

	string_t m_globalstate;
	int m_triggermode = 0;
	int m_initialstate = 0;

private:
	void SetGlobalState(int state);
};
