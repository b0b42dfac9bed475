// CAreaPortal ("func_areaportal"): a doorway between two visibility areas that
// doors, inputs and uses open and close. Its state goes to the engine at once
// and again for every viewer, closed behind the viewer as the base decides.
// The client never receives it.
#pragma once

#include "dlls/world/areaportalbase.h"

class CAreaPortal : public CFuncAreaPortalBase
{
public:
	CLASS_ALIASES(CAreaPortal, CFuncAreaPortalBase);
	DATADESC_DECLARE();

	int UpdateTransmitState() override;
	void Spawn() override;
	void Precache() override;
	// "StartOpen": any number but 0 starts the portal open.
	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	// On opens, off closes; other use types are ignored.
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	bool UpdatePortalForViewer(const Vector &vecOrigin, float flDistanceFactor) override;

	void InputOpen(inputparams_t &params);
	void InputClose(inputparams_t &params);
	void InputToggle(inputparams_t &params);

	// 1 open, 0 closed.
	int m_state = 1;

private:
	void SetState(int state);
};
