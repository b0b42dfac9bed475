// CLogicBranch ("logic_branch"): holds a boolean that inputs set, toggle and
// test, firing "OnTrue" or "OnFalse".
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/io/entityoutput.h"

class CLogicBranch : public CLogicalEntity
{
public:
	CLASS_ALIASES(CLogicBranch, CLogicalEntity);
	DATADESC_DECLARE();

	void InputSetValueTest(inputparams_t &params);
	void InputToggle(inputparams_t &params);
	void InputToggleTest(inputparams_t &params);
	void InputTest(inputparams_t &params);

	bool m_bInValue = false;
	COutputNoValue m_OnTrue;
	COutputNoValue m_OnFalse;

private:
	void FireValue(CBaseEntity *pActivator);
};
