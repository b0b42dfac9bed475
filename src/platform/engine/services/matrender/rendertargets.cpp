/*
 * Keeps a table of render target sizes by name. The constructor fills in the fixed names from the
 * default screen size, SetScreenSize makes them again, and Create adds or replaces entries. Size
 * also answers for the screen itself, under the empty name, which is not in the table.
 */
#include "engine/services/matrender/rendertargets.h"

#include "ostrum0/dbg.h"

#include <algorithm>

namespace
{
int TargetPowerOfTwoHolding(int nSide)
{
	int power = 1;
	// Rounds up: 768 gives 1024 and 1366 gives 2048. The second test stops at MAX_SIDE, so a
	// longer side is not fully held.
	while (power < nSide && power < CRenderTargetTable::MAX_SIDE)
		power *= 2;
	return power;
}

CRenderTargetTable::Target RenderTargetOfSize(int nWidth, int nHeight)
{
	CRenderTargetTable::Target target;
	target.m_nWidth = std::clamp(nWidth, 1, CRenderTargetTable::MAX_SIDE);
	target.m_nHeight = std::clamp(nHeight, 1, CRenderTargetTable::MAX_SIDE);
	return target;
}
} // namespace

CRenderTargetTable::CRenderTargetTable()
{
	MakeNamedTargets();
}

void CRenderTargetTable::SetScreenSize(int nWidth, int nHeight)
{
	// A size without area is ignored, and the earlier screen size and targets stay.
	if (nWidth < 1 || nHeight < 1)
		return;
	m_nScreenWidth = nWidth;
	m_nScreenHeight = nHeight;
	MakeNamedTargets();
}

void CRenderTargetTable::MakeNamedTargets()
{
	// Clamped to MAX_SIDE, so on a larger screen these targets are smaller than what Size reports
	// for the empty name.
	const Target screen = RenderTargetOfSize(m_nScreenWidth, m_nScreenHeight);
	m_Targets["_rt_FullFrameFB"] = screen;
	for (const char *pszName : {"_rt_FullFrameFB1", "_rt_FullFrameFB2", "_rt_FullFrameFB3"})
		m_Targets[pszName] = screen;
	m_Targets["_rt_PowerOfTwoFB"] =
		RenderTargetOfSize(TargetPowerOfTwoHolding(m_nScreenWidth), TargetPowerOfTwoHolding(m_nScreenHeight));
	// Made again with the others, so a size given to one of these names through Create lasts until
	// the next SetScreenSize.
	m_Targets["_rt_Camera"] = RenderTargetOfSize(CAMERA_SIDE, CAMERA_SIDE);
	m_Targets["_rt_WaterReflection"] = screen;
	m_Targets["_rt_WaterRefraction"] = screen;
}

bool CRenderTargetTable::Create(const std::string &name, int nWidth, int nHeight)
{
	if (name.empty())
	{
		Warning("A render target needs a name; none made\n");
		return false;
	}
	if (nWidth < 1 || nHeight < 1 || nWidth > MAX_SIDE || nHeight > MAX_SIDE)
	{
		Warning("Render target %s: %d x %d refused (each side 1 to %d)\n", name.c_str(), nWidth, nHeight, MAX_SIDE);
		return false;
	}
	// Replaces the value in place when the name exists, whatever its case, so a pointer got
	// earlier from Find stays valid and shows the new size.
	m_Targets[name] = RenderTargetOfSize(nWidth, nHeight);
	return true;
}

const CRenderTargetTable::Target *CRenderTargetTable::Find(const std::string &name) const
{
	auto found = m_Targets.find(name);
	return found == m_Targets.end() ? nullptr : &found->second;
}

bool CRenderTargetTable::Size(const std::string &name, int &nWidth, int &nHeight) const
{
	if (name.empty())
	{
		nWidth = m_nScreenWidth;
		nHeight = m_nScreenHeight;
		return true;
	}
	const Target *pTarget = Find(name);
	// Both outputs keep their old values for an unknown name.
	if (!pTarget)
		return false;
	nWidth = pTarget->m_nWidth;
	nHeight = pTarget->m_nHeight;
	return true;
}
