/*
 * Combines the answers of up to five member filters into one. Activate turns the member names into
 * handles and uses LeadsTo to refuse links that would close a loop. Later questions go through
 * CombineMembers, which asks the bound members in slot order and stops as soon as the result is
 * settled. Because members are asked through their public methods, their own "Negated" is already
 * applied.
 */
#include "dlls/world/filters/filtermulti.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "ostrum0/dbg.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{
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
	// Before activation the names stand in for the handles, so a loop can be found whichever
	// filter activates first.
	if (m_bMembersBound)
		return m_hFilter[slot].Get();
	if (m_iFilterName[slot] == STRING_NONE)
		return nullptr;
	return gEntList.FindEntityByName(nullptr, STRING(m_iFilterName[slot]));
}

bool CFilterMultiple::LeadsTo(const CBaseEntity *pTarget) const
{
	// An explicit stack with a set of visited filters ends the walk even if the names form a loop
	// that does not contain pTarget.
	std::unordered_set<const CFilterMultiple *> looked{this};
	std::vector<const CFilterMultiple *> pending{this};
	while (!pending.empty())
	{
		const CFilterMultiple *pFilter = pending.back();
		pending.pop_back();
		for (int i = 0; i < MAX_FILTERS; ++i)
		{
			CBaseEntity *pMember = pFilter->MemberCandidate(i);
			if (pMember && pMember == pTarget)
				return true;
			const auto *pMulti = dynamic_cast<const CFilterMultiple *>(pMember);
			if (pMulti && looked.insert(pMulti).second)
				pending.push_back(pMulti);
		}
	}
	return false;
}

CBaseFilter *CFilterMultiple::Member(int slot) const
{
	return dynamic_cast<CBaseFilter *>(m_hFilter[slot].Get());
}

void CFilterMultiple::Activate()
{
	BaseClass::Activate();
	m_bMembersBound = false;
	for (int i = 0; i < MAX_FILTERS; ++i)
	{
		// A slot without a name holds nothing, whatever a save says.
		m_hFilter[i] = nullptr;
		if (m_iFilterName[i] == STRING_NONE)
			continue;
		CBaseEntity *pMember = gEntList.FindEntityByName(nullptr, STRING(m_iFilterName[i]));
		if (!pMember)
			continue;
		if (!dynamic_cast<CBaseFilter *>(pMember))
		{
			Warning("filter_multi %s: member %s is not a filter; it is left out\n", STRING(GetEntityName()),
					STRING(m_iFilterName[i]));
			continue;
		}
		const auto *pMulti = dynamic_cast<const CFilterMultiple *>(pMember);
		// If A names B and B names A, and A activates first, B's names lead to A, so A drops B.
		// When B activates, A is bound without B, so B keeps A: one link of the loop is cut, not
		// both.
		if (pMember == this || (pMulti && pMulti->LeadsTo(this)))
		{
			Warning("filter_multi %s: member %s leads back to it; it is left out\n", STRING(GetEntityName()),
					STRING(m_iFilterName[i]));
			continue;
		}
		m_hFilter[i] = pMember;
	}
	// From here on LeadsTo follows the handles, from which the refused links are gone.
	m_bMembersBound = true;
}

template <typename Ask> bool CFilterMultiple::CombineMembers(Ask ask) const
{
	// Members may share members: while one question runs, each filter's answer
	// is kept, so that it is worked out once however many paths lead to it.
	// Filters nested deeper than the limit (only a damaged save nests them once
	// members are bound) answer as if they were absent.
	static int s_nDepth = 0;
	// Each lambda passed as Ask has its own type and so its own copy of these statics: entity and
	// damage questions do not share answers or depth.
	static std::unordered_map<const CBaseFilter *, bool> s_Answers;
	const bool bAny = m_nFilterType != 0;
	if (s_nDepth >= FILTER_MULTI_MAX_DEPTH)
		return !bAny;
	// Only the outermost call clears; a nested call must keep the answers already found for this
	// question. Answers from an earlier question concern another entity or damage and must not be
	// reused.
	if (s_nDepth == 0)
		s_Answers.clear();
	++s_nDepth;
	// With no members bound, AND passes and OR fails.
	bool bPasses = !bAny;
	for (int i = 0; i < MAX_FILTERS; ++i)
	{
		CBaseFilter *pMember = Member(i);
		if (!pMember)
			continue;
		const auto known = s_Answers.find(pMember);
		const bool bAnswer = known != s_Answers.end() ? known->second : ask(*pMember);
		s_Answers.emplace(pMember, bAnswer);
		// One yes settles OR and one no settles AND. For OR, the answers no, yes end the loop at
		// the second member with a pass.
		if (bAnswer == bAny)
		{
			bPasses = bAny;
			break;
		}
	}
	// The loop leaves by break, not return, so that this line is reached; a depth left above 0
	// would stop the next question from clearing the answers.
	--s_nDepth;
	return bPasses;
}

bool CFilterMultiple::PassesFilterImpl(CBaseEntity *pEntity)
{
	return CombineMembers([pEntity](CBaseFilter &member) { return member.PassesFilter(pEntity); });
}

bool CFilterMultiple::PassesDamageFilterImpl(const CTakeDamageInfo &info)
{
	return CombineMembers([&info](CBaseFilter &member) { return member.PassesDamageFilter(info); });
}
