/*
 * Collects integers by the id of the connection that sent them and later checks whether they
 * agree. InputValue updates or adds one entry for each sender and fires nothing;
 * InputCompareValues reads the entries, fires one output and leaves them in place, so later
 * comparisons still count earlier senders.
 */
#include "dlls/world/logic/logicmulticompare.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "game_shared/keptrecords.h"
#include "game_shared/saverestore/utlvectordataops.h"

#include <algorithm>

ENTITY_FACTORY(logic_multicompare, CLogicCompareInteger);

DATADESC_BEGIN_ROOT(MultiCompareEntry_t)
	DATADESC_MEMBER(m_iOutputID, FIELD_INTEGER),
	DATADESC_MEMBER(m_iValue, FIELD_INTEGER),
DATADESC_END(MultiCompareEntry_t)

DATADESC_BEGIN(CLogicCompareInteger)
	DATADESC_OUTPUT(m_OnEqual, "OnEqual"),
	DATADESC_OUTPUT(m_OnNotEqual, "OnNotEqual"),
	DATADESC_KEY(m_iIntegerValue, FIELD_INTEGER, "IntegerValue"),
	DATADESC_KEY(m_iShouldCompareToValue, FIELD_INTEGER, "ShouldComparetoValue"),
	DATADESC_CUSTOM(m_AllIntCompares, (GetUtlVectorDataOps<std::vector<MultiCompareEntry_t>, FIELD_EMBEDDED>())),
	DATADESC_INPUT_HANDLER(FIELD_INPUT, "InputValue", InputValue),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "CompareValues", InputCompareValues),
DATADESC_END(CLogicCompareInteger)

void CLogicCompareInteger::InputValue(inputparams_t &params)
{
	// Conversion works on a copy, leaving the caller's parameters unchanged. A value that can't
	// become an integer is dropped, and the sender's earlier entry stays.
	variant_t value = params.value;
	if (!value.ConvertTo(FIELD_INTEGER))
		return;
	const auto entry = std::find_if(m_AllIntCompares.begin(), m_AllIntCompares.end(),
									[&](const MultiCompareEntry_t &e) { return e.m_iOutputID == params.nOutputID; });
	if (entry != m_AllIntCompares.end())
	{
		entry->m_iValue = value.Int();
		return;
	}
	// Each connection sends under its own id, and "AddOutput" makes new
	// connections without end; past the kept-record cap the older half of the
	// entries, at the tail, is dropped.
	if (m_AllIntCompares.size() >= MAX_KEPT_RECORDS)
		m_AllIntCompares.resize(MAX_KEPT_RECORDS / 2);
	MultiCompareEntry_t added;
	added.m_iOutputID = params.nOutputID;
	added.m_iValue = value.Int();
	// New entries go in at the front because the trimming above cuts from the tail.
	m_AllIntCompares.insert(m_AllIntCompares.begin(), added);
}

void CLogicCompareInteger::InputCompareValues(inputparams_t &params)
{
	// Without this case, front() below would be called on an empty vector. An empty list with a
	// fixed value also ends in OnEqual, since the loop finds no mismatch.
	if (m_iShouldCompareToValue == 0 && m_AllIntCompares.empty())
	{
		m_OnEqual.FireOutput(params.pActivator, this);
		return;
	}
	// Without a fixed value the newest entry is the reference: for 5, 5, 7 it is 5, and the 7
	// fires OnNotEqual.
	const int reference = m_iShouldCompareToValue != 0 ? m_iIntegerValue : m_AllIntCompares.front().m_iValue;
	for (const MultiCompareEntry_t &entry : m_AllIntCompares)
	{
		if (entry.m_iValue != reference)
		{
			m_OnNotEqual.FireOutput(params.pActivator, this);
			return;
		}
	}
	m_OnEqual.FireOutput(params.pActivator, this);
}
