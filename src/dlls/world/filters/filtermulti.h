// CFilterMultiple ("filter_multi"): combines up to five other filters, named by
// "Filter01" ... "Filter05", with AND ("FilterType" 0) or OR (any other value).
// The members are bound once, at activation: a name that is not a filter, or a
// member whose own members lead back to this filter, is refused with a warning.
#pragma once

#include "dlls/world/filters/basefilter.h"

class CFilterMultiple : public CBaseFilter
{
public:
	CLASS_ALIASES(CFilterMultiple, CBaseFilter);
	DATADESC_DECLARE();

	static constexpr int MAX_FILTERS = 5;

	void Activate() override;
	bool PassesFilterImpl(CBaseEntity *pEntity) override;
	bool PassesDamageFilterImpl(const CTakeDamageInfo &info) override;

	// Whether the filter reaches pTarget through its members: the bound ones
	// once it has been activated, else the ones its names give. Each filter
	// met on the way is looked into once.
	bool LeadsTo(const CBaseEntity *pTarget) const;

	int m_nFilterType = 0;
	string_t m_iFilterName[MAX_FILTERS];
	EHANDLE m_hFilter[MAX_FILTERS];

private:
	CBaseEntity *MemberCandidate(int slot) const;
	// The bound member of the slot when it is a filter, else null.
	CBaseFilter *Member(int slot) const;
	// The members' answers to ask, combined by the filter type.
	template <typename Ask> bool CombineMembers(Ask ask) const;
	bool m_bMembersBound = false;
};
