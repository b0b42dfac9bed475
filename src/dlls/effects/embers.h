// CEmbers ("env_embers"): a brush volume in which the client draws drifting
// embers; the server sends their density, life and speed and whether they
// are emitted, which a use switches.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"

class CEmbers : public CBaseEntity
{
public:
	CLASS_ALIASES(CEmbers, CBaseEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	// Spawn flags.
	// Emits from the start (an unnamed volume always does).
	static constexpr int kEmbersFlagStartOn = 0x1;
	// Stays usable after its first use, so uses keep switching it.
	static constexpr int kEmbersFlagToggle = 0x2;
	static constexpr int RENDER_MODE = 2;

	void Spawn() override;
	void EmberUse(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value);

	int m_nDensity = 0;
	int m_nLifetime = 0;
	int m_nSpeed = 0;
	bool m_bEmit = false;
};
