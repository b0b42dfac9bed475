// CLogicCompare ("logic_compare"): compares a float with a compare value and
// fires "OnEqualTo", or "OnNotEqualTo" then "OnGreaterThan" or "OnLessThan",
// each carrying the tested value.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/io/entityoutput.h"

class CLogicCompare : public CLogicalEntity
{
public:
	CLASS_ALIASES(CLogicCompare, CLogicalEntity);
	DATADESC_DECLARE();

	void InputSetValue(inputparams_t &params);
	void InputSetValueCompare(inputparams_t &params);
	void InputSetCompareValue(inputparams_t &params);
	void InputCompare(inputparams_t &params);

	float m_flInValue = 0.0f;
	float m_flCompareValue = 0.0f;
	COutputFloat m_OnLessThan;
	COutputFloat m_OnEqualTo;
	COutputFloat m_OnNotEqualTo;
	COutputFloat m_OnGreaterThan;

private:
	void CompareValue(float flValue, CBaseEntity *pActivator);
};
