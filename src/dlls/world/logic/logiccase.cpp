/*
 * Routes an input to one of sixteen outputs, either by comparing its value with the case texts or
 * by random choice. Texts and outputs are parallel arrays, so m_nCase[i] decides over m_OnCase[i].
 * The random pick ignores the texts and considers just the outputs that have connections.
 */
#include "dlls/world/logic/logiccase.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "ostrum0/dbg.h"
#include "qstdlib/random.h"
#include "qstdlib/strtools.h"

ENTITY_FACTORY(logic_case, CLogicCase);

// Map names count from 01 and indexes from 0, so Case16 is m_nCase[15]. Each index needs its own
// key and output row.
DATADESC_BEGIN(CLogicCase)
	DATADESC_KEY(m_nCase[0], FIELD_STRING, "Case01"),
	DATADESC_KEY(m_nCase[1], FIELD_STRING, "Case02"),
	DATADESC_KEY(m_nCase[2], FIELD_STRING, "Case03"),
	DATADESC_KEY(m_nCase[3], FIELD_STRING, "Case04"),
	DATADESC_KEY(m_nCase[4], FIELD_STRING, "Case05"),
	DATADESC_KEY(m_nCase[5], FIELD_STRING, "Case06"),
	DATADESC_KEY(m_nCase[6], FIELD_STRING, "Case07"),
	DATADESC_KEY(m_nCase[7], FIELD_STRING, "Case08"),
	DATADESC_KEY(m_nCase[8], FIELD_STRING, "Case09"),
	DATADESC_KEY(m_nCase[9], FIELD_STRING, "Case10"),
	DATADESC_KEY(m_nCase[10], FIELD_STRING, "Case11"),
	DATADESC_KEY(m_nCase[11], FIELD_STRING, "Case12"),
	DATADESC_KEY(m_nCase[12], FIELD_STRING, "Case13"),
	DATADESC_KEY(m_nCase[13], FIELD_STRING, "Case14"),
	DATADESC_KEY(m_nCase[14], FIELD_STRING, "Case15"),
	DATADESC_KEY(m_nCase[15], FIELD_STRING, "Case16"),
	DATADESC_OUTPUT(m_OnCase[0], "OnCase01"),
	DATADESC_OUTPUT(m_OnCase[1], "OnCase02"),
	DATADESC_OUTPUT(m_OnCase[2], "OnCase03"),
	DATADESC_OUTPUT(m_OnCase[3], "OnCase04"),
	DATADESC_OUTPUT(m_OnCase[4], "OnCase05"),
	DATADESC_OUTPUT(m_OnCase[5], "OnCase06"),
	DATADESC_OUTPUT(m_OnCase[6], "OnCase07"),
	DATADESC_OUTPUT(m_OnCase[7], "OnCase08"),
	DATADESC_OUTPUT(m_OnCase[8], "OnCase09"),
	DATADESC_OUTPUT(m_OnCase[9], "OnCase10"),
	DATADESC_OUTPUT(m_OnCase[10], "OnCase11"),
	DATADESC_OUTPUT(m_OnCase[11], "OnCase12"),
	DATADESC_OUTPUT(m_OnCase[12], "OnCase13"),
	DATADESC_OUTPUT(m_OnCase[13], "OnCase14"),
	DATADESC_OUTPUT(m_OnCase[14], "OnCase15"),
	DATADESC_OUTPUT(m_OnCase[15], "OnCase16"),
	DATADESC_OUTPUT(m_OnDefault, "OnDefault"),
	DATADESC_INPUT_HANDLER(FIELD_INPUT, "InValue", InputInValue),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "PickRandom", InputPickRandom),
DATADESC_END(CLogicCase)

void CLogicCase::InputInValue(inputparams_t &params)
{
	// Values are compared as text, ignoring case: an input of 1 does not match a case written 01.
	const char *pszText = params.value.String();
	for (int i = 0; i < MAX_CASES; ++i)
	{
		if (m_nCase[i] != STRING_NONE && Q_stricmp(STRING(m_nCase[i]), pszText) == 0)
		{
			// The first match ends the search, so of two equal cases the lower one fires.
			m_OnCase[i].FireOutput(params.pActivator, this);
			return;
		}
	}
	// Unlike the case outputs, the default hands the unmatched value on to its targets.
	m_OnDefault.Set(params.value, params.pActivator, this);
}

void CLogicCase::InputPickRandom(inputparams_t &params)
{
	int connected[MAX_CASES];
	int count = 0;
	for (int i = 0; i < MAX_CASES; ++i)
	{
		// Packs the wired indexes together so each is equally likely: with 2, 5 and 9 wired, count
		// is 3, and a draw of 1 fires index 5, OnCase06.
		if (m_OnCase[i].CountConnections() > 0)
			connected[count++] = i;
	}
	// Returning here also keeps the draw below from getting the empty range 0 to -1.
	if (count == 0)
	{
		DevMsg(1, "Firing PickRandom input on logic_case %s with no cases set up\n", GetDebugName());
		return;
	}
	m_OnCase[connected[RandomInt(0, count - 1)]].FireOutput(params.pActivator, this);
}
