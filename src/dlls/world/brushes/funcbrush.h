// CFuncBrush ("func_brush"): a piece of level geometry shown and hidden by
// inputs, solid while shown, never, or always ("Solidity" 0, 1, 2).
#pragma once

#include "dlls/entities/base/baseentity.h"

// "Solidity" of a func_brush.
enum BrushSolidity_t
{
	BRUSHSOLID_TOGGLE = 0,
	BRUSHSOLID_NEVER = 1,
	BRUSHSOLID_ALWAYS = 2,
};

class CFuncBrush : public CBaseEntity
{
public:
	CLASS_ALIASES(CFuncBrush, CBaseEntity);
	DATADESC_DECLARE();

	void Spawn() override;
	bool CreatePhysics() override;
	int ObjectCaps() override;
	int DrawDebugTextOverlays() override;
	virtual bool IsOn() const;

	void TurnOn();
	void TurnOff();

	void InputTurnOn(inputparams_t &params);
	void InputTurnOff(inputparams_t &params);
	void InputToggle(inputparams_t &params);

	int m_iSolidity = BRUSHSOLID_TOGGLE;
	int m_iDisabled = 0;
	bool m_bSolidBsp = false;
	// Stored and saved for the level's tools; the brush itself does not read it.
	string_t m_iszExcludedClass = STRING_NONE;
};
