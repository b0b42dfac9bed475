/*
 * Filters the shadows a leaf enumeration hands over one at a time, keeps those that pass with
 * their screen area, and then sorts an array of indices instead of the entries themselves. The
 * mark that a shadow is already listed lives in the shadow manager's record, not here, so Clear
 * empties the list but does not let a shadow in again during the same frame. SortedShadow and
 * SortedArea read through the index array, so SortByArea has to run after the last EnumShadow and
 * before either of them.
 */
#include "cl_dll/clientframework/shadows/visibleshadowlist.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"

#include <utility>

namespace
{
int CurrentFrame()
{
	return g_pFrameState ? g_pFrameState->m_nFrameCount : 0;
}

// The box around the caster's sphere, stretched along the light as far as the shadow reaches.
void SweptShadowBox(const Vector &centre, float flRadius, const Vector &sweep, Vector &mins, Vector &maxs)
{
	for (int nAxis = 0; nAxis < 3; ++nAxis)
	{
		mins[nAxis] = centre[nAxis] - flRadius;
		maxs[nAxis] = centre[nAxis] + flRadius;
		// Only the side the sweep points to grows: centre 0, radius 10 and sweep -50 give -60 to
		// 10 on that axis.
		if (sweep[nAxis] < 0.0f)
			mins[nAxis] += sweep[nAxis];
		else
			maxs[nAxis] += sweep[nAxis];
	}
}

float ScreenAreaOfSphere(const Vector &centre, float flRadius)
{
	IQMatRenderContext *pContext = g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
	const float flDiameter = pContext ? pContext->ComputePixelWidthOfSphere(centre, flRadius) : 0.0f;
	// The square around the sphere, not its disc: 40 pixels wide counts as 1600. Without a render
	// context every area is 0.
	return flDiameter * flDiameter;
}
} // namespace

CVisibleShadowList::CVisibleShadowList()
{
	m_Shadows.EnsureCapacity(RESERVED_ENTRIES);
	m_SortedIndex.EnsureCapacity(RESERVED_ENTRIES);
}

bool CVisibleShadowList::EnumShadow(ClientShadowHandle_t hShadow)
{
	CClientShadowMgr &manager = ClientShadowMgr();
	CClientShadowMgr::ShadowRecord_t *pRecord = manager.m_Shadows.Find(hShadow);
	if (!pRecord || !(pRecord->m_nFlags & SHADOWREC_RENDER_TO_TEXTURE) || !manager.IsRenderToTextureActive())
		return true;
	const int nFrame = CurrentFrame();
	// The frame is stamped only when a shadow is listed, so one rejected below is tested again if
	// the enumeration brings it back.
	if (pRecord->m_nLastVisibleFrame == nFrame)
		return true;
	// A caster gone before its shadow (which its next update destroys) is skipped.
	C_BaseEntity *pOwner = ClientEntityList().GetBaseEntityFromHandle(pRecord->m_hEntity);
	if (!pOwner || CClientShadowMgr::ShadowAncestor(pOwner))
		return true;
	Vector centre;
	float flRadius = 0.0f;
	CClientShadowMgr::CasterBoundingSphere(*pOwner, centre, flRadius);
	const ShadowType_t kind = manager.ShadowKind(hShadow);
	const Vector sweep = manager.ShadowDirectionOf(*pOwner, kind) * manager.ShadowDistanceOf(*pOwner, kind);
	Vector mins, maxs;
	SweptShadowBox(centre, flRadius, sweep, mins, maxs);
	// Without the engine interface nothing is culled and the shadow is listed.
	if (g_pEngineClient && g_pEngineClient->CullBox(mins, maxs))
		return true;
	m_Shadows.AddToTail(VisibleShadow_t{hShadow, ScreenAreaOfSphere(centre, flRadius), centre, flRadius});
	pRecord->m_nLastVisibleFrame = nFrame;
	return true;
}

void CVisibleShadowList::Clear()
{
	m_Shadows.RemoveAll();
	m_SortedIndex.RemoveAll();
}

void CVisibleShadowList::SortByArea()
{
	// Rebuilt from scratch, so sorting again after more shadows were added is fine.
	m_SortedIndex.RemoveAll();
	for (int i = 0; i < m_Shadows.Count(); ++i)
		m_SortedIndex.AddToTail(i);
	// A selection sort: its cost grows with the square of the count, but a swap moves two ints
	// only.
	for (int i = 0; i + 1 < m_SortedIndex.Count(); ++i)
	{
		int nLargest = i;
		for (int j = i + 1; j < m_SortedIndex.Count(); ++j)
		{
			if (m_Shadows[m_SortedIndex[j]].m_flArea > m_Shadows[m_SortedIndex[nLargest]].m_flArea)
				nLargest = j;
		}
		std::swap(m_SortedIndex[i], m_SortedIndex[nLargest]);
	}
}

CVisibleShadowList &VisibleShadowList()
{
	static CVisibleShadowList s_VisibleShadows;
	return s_VisibleShadows;
}
