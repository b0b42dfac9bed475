#include "cl_dll/clientworld/ragdollretirement.h"

#include "cl_dll/clientframework/clientengineservices.h"

#include <algorithm>

namespace
{
std::vector<RagdollRecord_t> g_RagdollRetirement;
std::vector<CBaseEntityHandle> g_FadingCorpses;
} // namespace

void AddToRagdollRetirementList(C_BaseEntity *pRagdoll)
{
	if (pRagdoll)
		g_RagdollRetirement.push_back({CBaseEntityHandle(pRagdoll), g_pFrameState ? g_pFrameState->m_nTickCount : 0});
}

void MoveToFadingCorpseList(C_BaseEntity *pCorpse)
{
	if (!pCorpse)
		return;
	const CBaseEntityHandle handle(pCorpse);
	std::erase(g_FadingCorpses, handle);
	g_FadingCorpses.push_back(handle);
}

const std::vector<RagdollRecord_t> &RagdollRetirementList()
{
	return g_RagdollRetirement;
}

const std::vector<CBaseEntityHandle> &FadingCorpseList()
{
	return g_FadingCorpses;
}

void ClearRagdollLists()
{
	g_RagdollRetirement.clear();
	g_FadingCorpses.clear();
}
