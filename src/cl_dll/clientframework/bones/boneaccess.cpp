/*
 * Keeps one set of bone permissions, one stack of saved ones, one bone counter and one report time
 * for the whole client, shared by all CBoneAccess instances. Each push must be paired with a pop,
 * or the permissions it set stay in force until SetBoneAccessAllowed starts over.
 */
#include "cl_dll/clientframework/bones/boneaccess.h"

#include "ostrum0/dbg.h"

#include <cfloat>
#include <cstdio>
#include <vector>

namespace
{
struct BoneAccessPermissions_t
{
	bool m_bAllowNormal = false;
	bool m_bAllowViewModels = false;
};

// The longest report of a disallowed bone setup.
constexpr int BONE_ACCESS_REPORT_SIZE = 1024;
// Real time between two reports of a disallowed bone setup.
constexpr float BONE_ACCESS_REPORT_INTERVAL = 1.0f;

BoneAccessPermissions_t g_BoneAccessCurrent;
std::vector<BoneAccessPermissions_t> g_BoneAccessStack;
int g_nModelBoneCounter = 0;
// So far back that the first report passes the interval test.
float g_flLastBoneAccessReport = -FLT_MAX;
} // namespace

void CBoneAccess::SetBoneAccessAllowed(bool bAllowNormal, bool bAllowViewModels)
{
	g_BoneAccessCurrent = {bAllowNormal, bAllowViewModels};
	// A pop left over from before this call then finds an empty stack and cannot bring back older
	// permissions.
	g_BoneAccessStack.clear();
}

void CBoneAccess::PushBoneAccess(bool bAllowNormal, bool bAllowViewModels)
{
	g_BoneAccessStack.push_back(g_BoneAccessCurrent);
	g_BoneAccessCurrent = {bAllowNormal, bAllowViewModels};
}

void CBoneAccess::PopBoneAccess()
{
	if (g_BoneAccessStack.empty())
		return;
	g_BoneAccessCurrent = g_BoneAccessStack.back();
	g_BoneAccessStack.pop_back();
}

bool CBoneAccess::IsNormalAccessAllowed()
{
	return g_BoneAccessCurrent.m_bAllowNormal;
}

bool CBoneAccess::IsViewModelAccessAllowed()
{
	return g_BoneAccessCurrent.m_bAllowViewModels;
}

bool CBoneAccess::IsAccessAllowed(bool bViewModel)
{
	return bViewModel ? IsViewModelAccessAllowed() : IsNormalAccessAllowed();
}

int CBoneAccess::StackDepth()
{
	return static_cast<int>(g_BoneAccessStack.size());
}

void CBoneAccess::InvalidateBoneCaches()
{
	++g_nModelBoneCounter;
}

int CBoneAccess::BoneCacheCounter()
{
	return g_nModelBoneCounter;
}

bool CBoneAccess::ReportDisallowedAccess(int entityIndex, const char *pszClassName, float realTime, float frameTime)
{
	// Example: after a report at 10.0, a call at 10.5 is refused and one at 11.0 reports.
	if (g_flLastBoneAccessReport + BONE_ACCESS_REPORT_INTERVAL > realTime)
		return false;
	char szReport[BONE_ACCESS_REPORT_SIZE];
	std::snprintf(szReport, sizeof(szReport), "*** ERROR: Bone access not allowed (entity %i:%s)\n", entityIndex,
				  pszClassName ? pszClassName : "");
	if (frameTime != 0.0f)
		DevMsg(1, "%s", szReport);
	// The clock moves and the result is true even when a frame time of 0 kept the text from being
	// printed.
	g_flLastBoneAccessReport = realTime;
	return true;
}

void CBoneAccess::ResetReportClock()
{
	g_flLastBoneAccessReport = -FLT_MAX;
}
