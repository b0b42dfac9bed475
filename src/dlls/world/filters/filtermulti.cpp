#include "dlls/world/filters/filtermulti.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "ostrum0/dbg.h"

namespace
{
// Member chains longer than this count as leading back: no level needs them,
// and the walk stays bounded whatever the names say.
constexpr int FILTER_MULTI_MAX_DEPTH = 64;
} // namespace

ENTITY_FACTORY(filter_multi, CFilterMultiple);

DATADESC_BEGIN(CFilterMultiple)
	DATADESC_KEY(m_nFilterType, FIELD_INTEGER, "FilterType"),
	DATADESC_KEY(m_iFilterName[0], FIELD_STRING, "Filter01"),
	DATADESC_KEY(m_iFilterName[1], FIELD_STRING, "Filter02"),
	DATADESC_KEY(m_iFilterName[2], FIELD_STRING, "Filter03"),
	DATADESC_KEY(m_iFilterName[3], FIELD_STRING, "Filter04"),
	DATADESC_KEY(m_iFilterName[4], FIELD_STRING, "Filter05"),
	DATADESC_ARRAY(m_hFilter, FIELD_EHANDLE, CFilterMultiple::MAX_FILTERS),
DATADESC_END(CFilterMultiple)

CBaseEntity *CFilterMultiple::MemberCandidate(int slot) const
{
	if (m_bMembersBound)
		return m_hFilter[slot].Get();
	if (m_iFilterName[slot] == STRING_NONE)
		return nullptr;
	return gEntList.FindEntityByName(nullptr, STRING(m_iFilterName[slot]));
}

bool CFilterMultiple::LeadsTo(const CBaseEntity *pTarget, int depth) const
{
	if (depth > FILTER_MULTI_MAX_DEPTH)
		return true;
	for (int i = 0; i < MAX_FILTERS; ++i)
	{
		CBaseEntity *pMember = MemberCandidate(i);
		if (!pMember)
			continue;
		if (pMember == pTarget)
			return true;
		const auto *pMulti = dynamic_cast<const CFilterMultiple *>(pMember);
		if (pMulti && pMulti->LeadsTo(pTarget, depth + 1))
			return true;
	}
	return false;
}

void CFilterMultiple::Activate()
{
	BaseClass::Activate();
	m_bMembersBound = false;
	for (int i = 0; i < MAX_FILTERS; ++i)
	{
		if (m_iFilterName[i] == STRING_NONE)
			continue;
		CBaseEntity *pMember = gEntList.FindEntityByName(nullptr, STRING(m_iFilterName[i]));
		m_hFilter[i] = nullptr;
		if (!pMember)
			continue;
		if (!dynamic_cast<CBaseFilter *>(pMember))
		{
			Warning("filter_multi %s: member %s is not a filter; it is left out\n", STRING(GetEntityName()),
					STRING(m_iFilterName[i]));
			continue;
		}
		const auto *pMulti = dynamic_cast<const CFilterMultiple *>(pMember);
		if (pMember == this || (pMulti && pMulti->LeadsTo(this, 0)))
		{
			Warning("filter_multi %s: member %s leads back to it; it is left out\n", STRING(GetEntityName()),
					STRING(m_iFilterName[i]));
			continue;
		}
		m_hFilter[i] = pMember;
	}
	m_bMembersBound = true;
}

bool CFilterMultiple::PassesFilterImpl(CBaseEntity *pEntity)
{
	const bool bAny = m_nFilterType != 0;
	for (const EHANDLE &hMember : m_hFilter)
	{
		auto *pMember = static_cast<CBaseFilter *>(hMember.Get());
		if (pMember && pMember->PassesFilter(pEntity) == bAny)
			return bAny;
	}
	return !bAny;
}

bool CFilterMultiple::PassesDamageFilterImpl(const CTakeDamageInfo &info)
{
	const bool bAny = m_nFilterType != 0;
	for (const EHANDLE &hMember : m_hFilter)
	{
		auto *pMember = static_cast<CBaseFilter *>(hMember.Get());
		if (pMember && pMember->PassesDamageFilter(info) == bAny)
			return bAny;
	}
	return !bAny;
}
