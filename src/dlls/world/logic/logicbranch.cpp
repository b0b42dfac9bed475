#include "dlls/world/logic/logicbranch.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"

ENTITY_FACTORY(logic_branch, CLogicBranch);

DATADESC_BEGIN(CLogicBranch)
	// A second map key for the value. Saved as well: a restore finds a record by
	// its member's name, and an unsaved entry of that name would take the record.
	DataDescField(FIELD_BOOLEAN, "m_bInValue", offsetof(CLogicBranch, m_bInValue), 1, FIELDFLAG_KEY | FIELDFLAG_SAVE,
				  "InitialValue", sizeof(bool)),
	DATADESC_INPUT_MEMBER(m_bInValue, FIELD_BOOLEAN, "SetValue"),
	DATADESC_OUTPUT(m_OnTrue, "OnTrue"),
	DATADESC_OUTPUT(m_OnFalse, "OnFalse"),
	DATADESC_INPUT_HANDLER(FIELD_BOOLEAN, "SetValueTest", InputSetValueTest),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "ToggleTest", InputToggleTest),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Test", InputTest),
DATADESC_END(CLogicBranch)

void CLogicBranch::FireValue(CBaseEntity *pActivator)
{
	if (m_bInValue)
		m_OnTrue.FireOutput(pActivator, this);
	else
		m_OnFalse.FireOutput(pActivator, this);
}

void CLogicBranch::InputSetValueTest(inputparams_t &params)
{
	m_bInValue = params.value.Bool();
	FireValue(params.pActivator);
}

void CLogicBranch::InputToggle(inputparams_t &)
{
	m_bInValue = !m_bInValue;
}

void CLogicBranch::InputToggleTest(inputparams_t &params)
{
	m_bInValue = !m_bInValue;
	FireValue(params.pActivator);
}

void CLogicBranch::InputTest(inputparams_t &params)
{
	FireValue(params.pActivator);
}
