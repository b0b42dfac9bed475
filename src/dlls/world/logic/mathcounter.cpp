/*
 * Keeps one running float in m_OutValue that map inputs change. The arithmetic inputs work out a
 * new number and hand it to UpdateOutValue, which fires the limit outputs, clamps the number and
 * then sends it on. Limits that are both 0 mean no limits. Clamping needs a minimum that is not
 * above the maximum, so Spawn, OnRestore and the two limit inputs put the pair in order before
 * they go on.
 */
#include "dlls/world/logic/mathcounter.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

ENTITY_FACTORY(math_counter, CMathCounter);

DATADESC_BEGIN(CMathCounter)
	DATADESC_KEY(m_flMin, FIELD_FLOAT, "min"),
	DATADESC_KEY(m_flMax, FIELD_FLOAT, "max"),
	DATADESC_MEMBER(m_bHitMin, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bHitMax, FIELD_BOOLEAN),
	DATADESC_OUTPUT(m_OutValue, "OutValue"),
	DATADESC_OUTPUT(m_OnHitMin, "OnHitMin"),
	DATADESC_OUTPUT(m_OnHitMax, "OnHitMax"),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "Add", InputAdd),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "Subtract", InputSubtract),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "Multiply", InputMultiply),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "Divide", InputDivide),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetValue", InputSetValue),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetValueNoFire", InputSetValueNoFire),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetHitMax", InputSetHitMax),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetHitMin", InputSetHitMin),
DATADESC_END(CMathCounter)

bool CMathCounter::KeyValue(const char *pszKeyName, const char *pszValue)
{
	if (Q_stricmp(pszKeyName, "startvalue") == 0)
	{
		// atoi drops a fraction, so "2.7" starts the counter at 2. The limit keys may not have
		// been read yet, so clamping waits for Spawn.
		m_OutValue.Preset(static_cast<float>(std::atoi(pszValue)));
		return true;
	}
	return BaseClass::KeyValue(pszKeyName, pszValue);
}

void CMathCounter::Spawn()
{
	OrderLimits();
	if (HasLimits())
		m_OutValue.Preset(ClampToLimits(m_OutValue.Get()));
}

void CMathCounter::OnRestore()
{
	BaseClass::OnRestore();
	OrderLimits();
}

void CMathCounter::OrderLimits()
{
	if (m_flMin > m_flMax)
		std::swap(m_flMin, m_flMax);
}

float CMathCounter::ClampToLimits(float flValue) const
{
	return std::clamp(flValue, m_flMin, m_flMax);
}

// The number is compared before it is clamped: with a maximum of 10, 8 plus 5 gives 13, fires
// m_OnHitMax and is stored as 10. A hit flag stays set while values keep reaching its limit, so
// another Add there fires nothing, and the next value short of the limit clears it. With equal
// limits one update can fire both outputs.
void CMathCounter::UpdateOutValue(CBaseEntity *pActivator, float flValue)
{
	if (HasLimits())
	{
		if (flValue >= m_flMax)
		{
			if (!m_bHitMax)
			{
				m_bHitMax = true;
				m_OnHitMax.FireOutput(pActivator, this);
			}
		}
		else
		{
			m_bHitMax = false;
		}
		if (flValue <= m_flMin)
		{
			if (!m_bHitMin)
			{
				m_bHitMin = true;
				m_OnHitMin.FireOutput(pActivator, this);
			}
		}
		else
		{
			m_bHitMin = false;
		}
		flValue = ClampToLimits(flValue);
	}
	m_OutValue.Set(flValue, pActivator, this);
}

void CMathCounter::InputAdd(inputparams_t &params)
{
	UpdateOutValue(params.pActivator, m_OutValue.Get() + params.value.Float());
}

void CMathCounter::InputSubtract(inputparams_t &params)
{
	UpdateOutValue(params.pActivator, m_OutValue.Get() - params.value.Float());
}

void CMathCounter::InputMultiply(inputparams_t &params)
{
	UpdateOutValue(params.pActivator, m_OutValue.Get() * params.value.Float());
}

void CMathCounter::InputDivide(inputparams_t &params)
{
	const float flDivisor = params.value.Float();
	if (flDivisor == 0.0f)
	{
		DevMsg(1, "LEVEL DESIGN ERROR: Divide by zero in math_value\n");
		UpdateOutValue(params.pActivator, m_OutValue.Get());
		return;
	}
	UpdateOutValue(params.pActivator, m_OutValue.Get() / flDivisor);
}

void CMathCounter::InputSetValue(inputparams_t &params)
{
	UpdateOutValue(params.pActivator, params.value.Float());
}

void CMathCounter::InputSetValueNoFire(inputparams_t &params)
{
	const float flValue = params.value.Float();
	// The hit flags keep their old state here, so the next input that goes through UpdateOutValue
	// decides from that state whether a limit output fires.
	m_OutValue.Preset(HasLimits() ? ClampToLimits(flValue) : flValue);
}

void CMathCounter::InputSetHitMax(inputparams_t &params)
{
	m_flMax = params.value.Float();
	// A maximum below the minimum drags the minimum along: limits 0 and 10 with a new maximum of
	// -5 become -5 and -5.
	if (m_flMin > m_flMax)
		m_flMin = m_flMax;
	UpdateOutValue(params.pActivator, m_OutValue.Get());
}

void CMathCounter::InputSetHitMin(inputparams_t &params)
{
	m_flMin = params.value.Float();
	if (m_flMax < m_flMin)
		m_flMax = m_flMin;
	UpdateOutValue(params.pActivator, m_OutValue.Get());
}
