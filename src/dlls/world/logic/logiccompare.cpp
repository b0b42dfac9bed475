/*
 * Holds two floats, an input value and a compare value, and fires outputs that tell how the first
 * stands to the second. Keys seed both and inputs replace them; two of the inputs only store,
 * while SetValueCompare and Compare end in CompareValue, which hands the activator on to the
 * outputs.
 */
#include "dlls/world/logic/logiccompare.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"

ENTITY_FACTORY(logic_compare, CLogicCompare);

DATADESC_BEGIN(CLogicCompare)
	DATADESC_KEY(m_flInValue, FIELD_FLOAT, "InitialValue"),
	DATADESC_KEY(m_flCompareValue, FIELD_FLOAT, "CompareValue"),
	DATADESC_OUTPUT(m_OnLessThan, "OnLessThan"),
	DATADESC_OUTPUT(m_OnEqualTo, "OnEqualTo"),
	DATADESC_OUTPUT(m_OnNotEqualTo, "OnNotEqualTo"),
	DATADESC_OUTPUT(m_OnGreaterThan, "OnGreaterThan"),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetValue", InputSetValue),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetValueCompare", InputSetValueCompare),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetCompareValue", InputSetCompareValue),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Compare", InputCompare),
DATADESC_END(CLogicCompare)

void CLogicCompare::CompareValue(float flValue, CBaseEntity *pActivator)
{
	// The equality is exact, with no tolerance. With a compare value of 2, an input of 2 fires
	// OnEqualTo alone, while 3 fires OnNotEqualTo and then OnGreaterThan.
	if (flValue == m_flCompareValue)
	{
		m_OnEqualTo.Set(flValue, pActivator, this);
		return;
	}
	m_OnNotEqualTo.Set(flValue, pActivator, this);
	if (flValue > m_flCompareValue)
		m_OnGreaterThan.Set(flValue, pActivator, this);
	else
		m_OnLessThan.Set(flValue, pActivator, this);
}

void CLogicCompare::InputSetValue(inputparams_t &params)
{
	m_flInValue = params.value.Float();
}

void CLogicCompare::InputSetValueCompare(inputparams_t &params)
{
	m_flInValue = params.value.Float();
	CompareValue(m_flInValue, params.pActivator);
}

void CLogicCompare::InputSetCompareValue(inputparams_t &params)
{
	m_flCompareValue = params.value.Float();
}

void CLogicCompare::InputCompare(inputparams_t &params)
{
	CompareValue(m_flInValue, params.pActivator);
}
