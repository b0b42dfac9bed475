// CMathCounter ("math_counter"): a float that inputs add to, subtract from,
// multiply, divide and set, with optional limits whose outputs fire once on
// reaching a limit and again only after the value has left it.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/io/entityoutput.h"

class CMathCounter : public CLogicalEntity
{
public:
	CLASS_ALIASES(CMathCounter, CLogicalEntity);
	DATADESC_DECLARE();

	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	void Spawn() override;
	// Limits a damaged save holds in the wrong order are swapped, as at spawn.
	void OnRestore() override;

	void InputAdd(inputparams_t &params);
	void InputSubtract(inputparams_t &params);
	void InputMultiply(inputparams_t &params);
	void InputDivide(inputparams_t &params);
	void InputSetValue(inputparams_t &params);
	void InputSetValueNoFire(inputparams_t &params);
	void InputSetHitMax(inputparams_t &params);
	void InputSetHitMin(inputparams_t &params);

	float m_flMin = 0.0f;
	float m_flMax = 0.0f;
	bool m_bHitMin = false;
	bool m_bHitMax = false;
	COutputFloat m_OutValue;
	COutputNoValue m_OnHitMin;
	COutputNoValue m_OnHitMax;

private:
	bool HasLimits() const { return m_flMin != 0.0f || m_flMax != 0.0f; }
	void OrderLimits();
	float ClampToLimits(float flValue) const;
	void UpdateOutValue(CBaseEntity *pActivator, float flValue);
};
