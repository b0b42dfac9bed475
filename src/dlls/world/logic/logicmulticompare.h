// CLogicCompareInteger ("logic_multicompare"): keeps the latest integer of each
// connection that sends it one (of the most recent ones, past a cap), and on
// "CompareValues" fires "OnEqual" when they are all equal (to each other, or to
// "IntegerValue"), else "OnNotEqual".
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/io/entityoutput.h"

#include <vector>

// The value one output connection last sent.
struct MultiCompareEntry_t
{
	CLASS_ALIASES_ROOT(MultiCompareEntry_t);
	DATADESC_DECLARE();
	virtual ~MultiCompareEntry_t() = default;

	int m_iOutputID = 0;
	int m_iValue = 0;
};

class CLogicCompareInteger : public CLogicalEntity
{
public:
	CLASS_ALIASES(CLogicCompareInteger, CLogicalEntity);
	DATADESC_DECLARE();

	void InputValue(inputparams_t &params);
	void InputCompareValues(inputparams_t &params);

	COutputNoValue m_OnEqual;
	COutputNoValue m_OnNotEqual;
	int m_iIntegerValue = 0;
	int m_iShouldCompareToValue = 0;
	// Newest connection first, at most MAX_KEPT_RECORDS of them.
	std::vector<MultiCompareEntry_t> m_AllIntCompares;
};
