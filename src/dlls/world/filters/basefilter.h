// CBaseFilter ("filter_base"): a logic entity that answers whether another
// entity passes (asked by triggers and entities that name a filter) and whether
// a piece of damage passes (asked through an entity's "damagefilter"). The
// base passes everything; "Negated" inverts every answer.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/io/entityoutput.h"

class CTakeDamageInfo;

class CBaseFilter : public CLogicalEntity
{
public:
	CLASS_ALIASES(CBaseFilter, CLogicalEntity);
	DATADESC_DECLARE();

	// The class's own tests, before "Negated".
	virtual bool PassesFilterImpl(CBaseEntity *pEntity);
	virtual bool PassesDamageFilterImpl(const CTakeDamageInfo &info);

	bool PassesFilter(CBaseEntity *pEntity);
	bool PassesDamageFilter(const CTakeDamageInfo &info) override;

	void InputTestActivator(inputparams_t &params);

	bool m_bNegated = false;
	COutputNoValue m_OnPass;
	COutputNoValue m_OnFail;
};
