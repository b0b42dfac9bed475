// CFuncTrackAuto ("func_trackautochange"): a track changer that moves by
// itself when the train standing on it uses it (a node's "OnPass" passes the
// train on as activator); any other use only sets which track comes next and
// switches the tracks beyond it.
#pragma once

#include "dlls/world/trains/functrackchange.h"

class CFuncTrackAuto : public CFuncTrackChange
{
public:
	CLASS_ALIASES(CFuncTrackAuto, CFuncTrackChange);
	DATADESC_DECLARE();

	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	void UpdateTrackSwitches(int toggleState) override;

	void TriggerTrackChange(inputparams_t &params);
};
