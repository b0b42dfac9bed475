// CBaseProp: the common base of every prop entity (dynamic, physics, door and
// vehicle props). It loads the model, applies the model's prop data and
// removes the prop when that data does not fit its class.
#pragma once

#include "dlls/entities/animation/baseanimating.h"

class CBaseProp : public CBaseAnimating
{
public:
	CLASS_ALIASES(CBaseProp, CBaseAnimating);

	// The debug-overlay bit "prop_debug" toggles: the prop draws its box in
	// the colour of how it takes damage.
	static constexpr int OVERLAY_PROP_DEBUG = 0x10000000;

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

	// The colour of the debug box: red ignores all damage, white responds
	// physically but never breaks, green brightens with health.
	static void PropDebugColour(int takeDamage, int health, int &r, int &g, int &b);
	// Toggles OVERLAY_PROP_DEBUG on every prop; what "prop_debug" does.
	static void TogglePropDebug();

private:
	// False (the prop removed, with a developer warning) when the prop data
	// result does not fit the prop's class.
	bool AcceptsPropDataResult(int result);
};
