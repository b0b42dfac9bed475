// CBaseProp: the common base of every prop entity (dynamic, physics, door and
// vehicle props). It loads the model, applies the model's prop data and
// removes the prop when that data does not fit its class.
#pragma once

#include "dlls/entities/animation/baseanimating.h"

class CBaseProp : public CBaseAnimating
{
public:
	CLASS_ALIASES(CBaseProp, CBaseAnimating);

	void Spawn() override;
	void Precache() override;
	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	void Activate() override;
	void DrawDebugGeometryOverlays() override;

	virtual bool ReservedQuery() { return false; }
	// Whether the prop takes any model, whatever its prop data says.
	virtual bool OverridesPropData() { return true; }

	// Applies the model's prop data; one of PropDataResult_t.
	int ParsePropData();
};
