// CLogicAutosave ("logic_autosave"): on "Save" asks the engine for an automatic
// save game, first starting a new level unit when "NewLevelUnit" is set.
#pragma once

#include "dlls/entities/base/pointentities.h"

class CLogicAutosave : public CLogicalEntity
{
public:
	CLASS_ALIASES(CLogicAutosave, CLogicalEntity);
	DATADESC_DECLARE();

	void InputSave(inputparams_t &params);

	bool m_bForceNewLevelUnit = false;
};
