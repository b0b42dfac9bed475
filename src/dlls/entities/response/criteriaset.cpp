/*
 * Keeps the named facts of a response query and fills them from a speaker and the local player.
 * Appending looks a name up first, so a set holds one entry per name and the latest value wins. It
 * also cuts context texts into name and value pairs, and supplies a response system that finds
 * nothing.
 */
#include "dlls/entities/response/criteriaset.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/players.h"
#include "dlls/player/baseplayer.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cstring>

void AI_CriteriaSet::AppendCriterion(const char *pszName, const char *pszValue, float flWeight)
{
	// The lookup ignores case, so appending "Health" after "health" replaces the entry, which
	// keeps its first spelling and position.
	const int index = FindCriterionIndex(pszName);
	if (index >= 0)
	{
		m_Criteria[index].m_Value = pszValue ? pszValue : "";
		m_Criteria[index].m_flWeight = flWeight;
		return;
	}
	m_Criteria.push_back({pszName ? pszName : "", pszValue ? pszValue : "", flWeight});
}

int AI_CriteriaSet::FindCriterionIndex(const char *pszName) const
{
	for (size_t i = 0; i < m_Criteria.size(); ++i)
	{
		if (!Q_stricmp(m_Criteria[i].m_Name.c_str(), pszName ? pszName : ""))
			return static_cast<int>(i);
	}
	return -1;
}

void AI_CriteriaSet::ListCriteria() const
{
	for (const Criterion_t &criterion : m_Criteria)
	{
		if (criterion.m_Value.empty())
			continue;
		if (criterion.m_flWeight == 1.0f)
			DevMsg(1, "  %20s = '%s'\n", criterion.m_Name.c_str(), criterion.m_Value.c_str());
		else
			DevMsg(1, "  %20s = '%s' (weight %f)\n", criterion.m_Name.c_str(), criterion.m_Value.c_str(),
				   criterion.m_flWeight);
	}
}

namespace
{
class CNullResponseSystem final : public IResponseSystem
{
public:
	bool FindBestResponse(const AI_CriteriaSet &, AI_Response &) override { return false; }
};

void CopyCut(char *pszOut, int capacity, const char *pszText, size_t length)
{
	if (capacity <= 0)
		return;
	length = std::min(length, static_cast<size_t>(capacity - 1));
	memcpy(pszOut, pszText, length);
	pszOut[length] = '\0';
}
} // namespace

IResponseSystem *NullResponseSystem()
{
	// One shared instance without state; its destructor is protected in the interface, so callers
	// do not delete it.
	static CNullResponseSystem s_System;
	return &s_System;
}

const char *SplitContext(const char *pszText, char *pszName, int nameCapacity, char *pszValue, int valueCapacity)
{
	// For "a:1,b:2" the buffers get "a" and "1" and the result points at "b:2". Without a colon
	// neither buffer is written.
	const char *pszColon = strchr(pszText, ':');
	if (!pszColon)
	{
		DevMsg("SplitContext:  warning, ignoring context '%s', missing colon separator!\n", pszText);
		return nullptr;
	}
	CopyCut(pszName, nameCapacity, pszText, static_cast<size_t>(pszColon - pszText));
	const char *pszValueStart = pszColon + 1;
	// The comma is searched after the colon, so one before it stays in the name.
	const char *pszComma = strchr(pszValueStart, ',');
	const size_t valueLength = pszComma ? static_cast<size_t>(pszComma - pszValueStart) : strlen(pszValueStart);
	CopyCut(pszValue, valueCapacity, pszValueStart, valueLength);
	return pszComma ? pszComma + 1 : nullptr;
}

void AppendSpeakerCriteria(CBaseEntity *pSpeaker, AI_CriteriaSet &criteria)
{
	pSpeaker->ModifyOrAppendCriteria(criteria);
	// The player comes second, so a name it appends again replaces the speaker's value.
	if (CBasePlayer *pPlayer = UTIL_GetLocalPlayer())
		pPlayer->ModifyOrAppendPlayerCriteria(criteria);
}
