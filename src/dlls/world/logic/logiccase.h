// CLogicCase ("logic_case"): matches a value's text against sixteen case texts
// and fires the output of the first match, or "OnDefault" with the value; or
// picks one of its connected cases at random.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/io/entityoutput.h"

class CLogicCase : public CLogicalEntity
{
public:
	CLASS_ALIASES(CLogicCase, CLogicalEntity);
	DATADESC_DECLARE();

	static constexpr int MAX_CASES = 16;

	void InputInValue(inputparams_t &params);
	void InputPickRandom(inputparams_t &params);

	string_t m_nCase[MAX_CASES];
	COutputNoValue m_OnCase[MAX_CASES];
	COutputAnyValue m_OnDefault;
};
