/*
 * Answers how visible each glow is by counting the pixels of a proxy drawn inside occlusion
 * queries. During a view, FractionVisible finds or makes the handle's set and its record for that
 * view, stores the glow's centre and evaluates the answers to an earlier draw. EndView then draws
 * the view's proxies and stamps their records as issued, and EndScene returns idle records and
 * sets to the pools. Sets and records refer to each other by 16-bit index, so the links survive
 * when a vector grows and moves its elements. Until LevelInitPreEntity has run, the line-of-sight
 * trace answers instead.
 */
#include "cl_dll/view/pixelvisibilitysystem.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/view/pixelvisibilityconvars.h"
#include "cl_dll/view/pixelvisibilityproxy.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"

#include <algorithm>

CPixelVisibilitySystem g_PixelVisibilitySystem;

namespace
{
constexpr const char *PIXELVIS_PROXY_MATERIAL = "engine/occlusionproxy";
constexpr const char *PIXELVIS_COUNTDRAW_MATERIAL = "engine/occlusionproxy_countdraw";
constexpr const char *PIXELVIS_MATERIAL_GROUP = "ClientEffect textures";
// The fade rate of a glow without a fade time of its own, per second.
constexpr float PIXELVIS_DEFAULT_FADE_RATE = 8.0f;
// The depth range of the counting pass: in front of everything drawn.
constexpr float PIXELVIS_COUNTING_DEPTH_FAR = 0.01f;

IQMatRenderContext *PixelVisContext()
{
	return g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
}

PixelVisFrame_t PixelVisCurrentFrame()
{
	PixelVisFrame_t frame;
	if (g_pFrameState)
	{
		frame.m_nFrameCount = g_pFrameState->m_nFrameCount;
		frame.m_flFrameTime = g_pFrameState->m_flFrameTime;
	}
	frame.m_bPartial = r_pixelvis_partial.GetBool();
	return frame;
}

float PixelVisTraceAnswer(const PixelVisParams &params)
{
	// The distance is reduced to seen or not seen, with no fade between the two.
	return PixelVisibility_TraceDistance(params, true) > 0.0f ? 1.0f : 0.0f;
}

// A trial query says whether the render context counts pixels at all.
bool RenderContextCanCountPixels()
{
	IQMatRenderContext *pContext = PixelVisContext();
	if (!pContext)
		return false;
	// A negative number means no query was made. A trial that succeeds is destroyed at once and
	// does not outlive the check.
	const int nTrial = pContext->CreateOcclusionQuery();
	if (nTrial < 0)
		return false;
	pContext->DestroyOcclusionQuery(nTrial);
	return true;
}
} // namespace

void CPixelVisibilitySystem::LevelInitPreEntity()
{
	// The setting is tested first, so with it off no trial query is made, and the trace answers
	// for the whole level even if the setting is turned on later.
	m_bHardwareCanTest = r_dopixelvisibility.GetBool() && RenderContextCanCountPixels();
	m_ProxyMaterial.Shutdown();
	m_CountDrawMaterial.Shutdown();
	m_ProxyMaterial.Init(PIXELVIS_PROXY_MATERIAL, PIXELVIS_MATERIAL_GROUP);
	m_CountDrawMaterial.Init(PIXELVIS_COUNTDRAW_MATERIAL, PIXELVIS_MATERIAL_GROUP);
}

void CPixelVisibilitySystem::LevelShutdownPostEntity()
{
	m_ProxyMaterial.Shutdown();
	m_CountDrawMaterial.Shutdown();
	// Must run before m_Sets is cleared, because it reaches the sets through the indices in
	// m_ActiveSets.
	ReleaseUnused(true);
	m_Sets.clear();
	m_ActiveSets.clear();
	m_FreeSets.clear();
	DestroyQueries();
	// Between levels no view counts pixels: the line of sight answers.
	m_bHardwareCanTest = false;
}

bool CPixelVisibilitySystem::IsAvailable() const
{
	return r_dopixelvisibility.GetBool() && m_bHardwareCanTest;
}

float CPixelVisibilitySystem::FractionVisible(const PixelVisParams &params, PixelVisHandle *pHandle)
{
	if (!m_bHardwareCanTest || IsBuildingCubemaps())
		return PixelVisTraceAnswer(params);
	const int nViewId = CurrentViewId();
	if (nViewId < 0)
		return 0.0f;
	// The set pointer stays good through FindOrMakeQuery, which can grow m_Queries but not m_Sets.
	// Neither pointer may be kept past this call, since a later one can grow either pool.
	PixelVisSet *pSet = FindOrMakeSet(params, *pHandle);
	PixelVisQuery *pQuery = pSet ? FindOrMakeQuery(*pSet, nViewId) : nullptr;
	if (!pQuery)
		return 0.0f;
	// EndView draws the proxy at this centre after the evaluation below, so the fraction returned
	// now rests on a draw from an earlier position.
	pQuery->m_vecOrigin = params.m_vecOrigin;
	const PixelVisFrame_t frame = PixelVisCurrentFrame();
	const float flFraction = EvaluatePixelVisQuery(*pQuery, pSet->m_flFadeRate, frame, PixelVisContext());
	pSet->m_nLastUsedFrame = frame.m_nFrameCount;
	return flFraction;
}

PixelVisSet *CPixelVisibilitySystem::FindOrMakeSet(const PixelVisParams &params, PixelVisHandle &handle)
{
	// The low 16 bits hold index + 1 and the high 16 the serial: index 4 with serial 2 is
	// 0x00020005. Handle 0 gives index -1, so it matches no set.
	const unsigned int nHandle = static_cast<unsigned int>(handle);
	const int nIndex = static_cast<int>(nHandle & 0xFFFFu) - 1;
	const uint16_t nSerial = static_cast<uint16_t>(nHandle >> 16);
	if (nIndex >= 0 && nIndex < TotalSets() && m_Sets[nIndex].m_bInUse && m_Sets[nIndex].m_nSerial == nSerial)
		return &m_Sets[nIndex];
	const int nNew = TakeSet();
	if (nNew < 0)
		return nullptr;
	PixelVisSet &set = m_Sets[nNew];
	// The size and fade settings are copied only when a set is made; while the handle stays live,
	// later calls with other values do not change them.
	set.m_flProxySize = params.m_flProxySize;
	set.m_bScreenSpaceSize = params.m_bScreenSpaceSize;
	// A fade time of 0.5 seconds gives a rate of 2 per second; zero or less takes the default.
	set.m_flFadeRate = params.m_flFadeTime > 0.0f ? 1.0f / params.m_flFadeTime : PIXELVIS_DEFAULT_FADE_RATE;
	set.m_nLastUsedFrame = 0;
	set.m_bInUse = true;
	m_ActiveSets.push_back(static_cast<uint16_t>(nNew));
	handle = static_cast<PixelVisHandle>(static_cast<unsigned int>(set.m_nSerial) << 16 |
										 static_cast<unsigned int>(nNew + 1));
	return &set;
}

int CPixelVisibilitySystem::TakeSet()
{
	if (!m_FreeSets.empty())
	{
		const int nIndex = m_FreeSets.back();
		m_FreeSets.pop_back();
		return nIndex;
	}
	// The cap keeps the largest index at 65534, so index + 1 still fits the handle's low 16 bits.
	if (TotalSets() >= MAX_POOLED)
		return -1;
	m_Sets.emplace_back();
	return TotalSets() - 1;
}

PixelVisQuery *CPixelVisibilitySystem::FindQuery(const PixelVisSet &set, int nViewId)
{
	for (const uint16_t nQuery : set.m_Queries)
		if (m_Queries[nQuery].m_nViewId == nViewId)
			return &m_Queries[nQuery];
	return nullptr;
}

PixelVisQuery *CPixelVisibilitySystem::FindOrMakeQuery(PixelVisSet &set, int nViewId)
{
	if (PixelVisQuery *pQuery = FindQuery(set, nViewId))
		return pQuery;
	const int nNew = TakeQuery(nViewId);
	if (nNew < 0)
		return nullptr;
	set.m_Queries.push_back(static_cast<uint16_t>(nNew));
	return &m_Queries[nNew];
}

int CPixelVisibilitySystem::TakeQuery(int nViewId)
{
	int nIndex = -1;
	if (!m_FreeQueries.empty())
	{
		nIndex = m_FreeQueries.back();
		m_FreeQueries.pop_back();
	}
	else if (TotalQueries() < MAX_POOLED)
	{
		PixelVisQuery query;
		if (IQMatRenderContext *pContext = PixelVisContext())
		{
			// Queries are created only when the pool grows; a record from the free list goes round
			// again without asking the context for new ones.
			query.m_nVisibleQuery = pContext->CreateOcclusionQuery();
			query.m_nCountedQuery = pContext->CreateOcclusionQuery();
		}
		m_Queries.push_back(query);
		nIndex = TotalQueries() - 1;
	}
	if (nIndex >= 0)
		m_Queries[nIndex].Reset(nViewId);
	return nIndex;
}

void CPixelVisibilitySystem::EndView()
{
	const int nViewId = CurrentViewId();
	if (!IsAvailable() && nViewId >= 0)
		return;
	if (m_ActiveSets.empty())
		return;
	IQMatRenderContext *pContext = PixelVisContext();
	if (!pContext)
		return;
	IQMaterial *pMaterial = m_bDrawProxiesVisible ? m_CountDrawMaterial : m_ProxyMaterial;
	pContext->Bind(pMaterial);
	if (r_pixelvis_partial.GetBool() && !r_drawpixelvisibility.GetBool())
	{
		pContext->DepthRange(0.0f, PIXELVIS_COUNTING_DEPTH_FAR);
		DrawProxies(*pContext, pMaterial, nViewId, true);
		// The full range must be back before the visible pass, whose proxies are to be tested
		// against the scene's own depth.
		pContext->DepthRange(0.0f, 1.0f);
	}
	IssueVisibleProxies(*pContext, pMaterial, nViewId);
}

void CPixelVisibilitySystem::DrawProxies(IQMatRenderContext &context, IQMaterial *pMaterial, int nViewId,
										 bool bCounted)
{
	for (const uint16_t nSet : m_ActiveSets)
	{
		const PixelVisSet &set = m_Sets[nSet];
		const PixelVisQuery *pQuery = FindQuery(set, nViewId);
		if (!pQuery || (pQuery->m_nFlags & PIXELVIS_WAITING))
			continue;
		const int nQuery = bCounted ? pQuery->m_nCountedQuery : pQuery->m_nVisibleQuery;
		if (nQuery < 0)
			continue;
		DrawPixelVisProxy(context, pMaterial, nQuery, {pQuery->m_vecOrigin, set.m_flProxySize, set.m_bScreenSpaceSize});
	}
}

void CPixelVisibilitySystem::IssueVisibleProxies(IQMatRenderContext &context, IQMaterial *pMaterial, int nViewId)
{
	DrawProxies(context, pMaterial, nViewId, false);
	const int nFrameCount = PixelVisCurrentFrame().m_nFrameCount;
	for (const uint16_t nSet : m_ActiveSets)
	{
		if (PixelVisQuery *pQuery = FindQuery(m_Sets[nSet], nViewId))
		{
			// Cleared only after both passes, because DrawProxies reads the waiting flag in each.
			// With the evaluated flag gone, the next FractionVisible call for this view computes
			// the fraction afresh.
			pQuery->m_nFlags &= static_cast<unsigned char>(~(PIXELVIS_EVALUATED | PIXELVIS_WAITING));
			pQuery->m_nIssuedFrame = nFrameCount;
		}
	}
}

void CPixelVisibilitySystem::EndScene()
{
	ReleaseUnused(false);
}

void CPixelVisibilitySystem::ReleaseUnused(bool bForce)
{
	const int nFrameCount = PixelVisCurrentFrame().m_nFrameCount;
	std::vector<uint16_t> stillActive;
	stillActive.reserve(m_ActiveSets.size());
	for (const uint16_t nSet : m_ActiveSets)
	{
		PixelVisSet &set = m_Sets[nSet];
		// In frame 10, a set last used in frame 9 is kept, while one last used in frame 8 gives up
		// all its records.
		const bool bForceSet = bForce || nFrameCount - set.m_nLastUsedFrame > 1;
		const auto release = [&](uint16_t nQuery) {
			const int nIssued = m_Queries[nQuery].m_nIssuedFrame;
			// In frame 10, a record issued in frame 9 stays and one issued in frame 8 goes. A
			// record never issued (-1) goes as well.
			if (!bForceSet && nIssued >= 0 && nFrameCount - nIssued < 2)
				return false;
			m_FreeQueries.push_back(nQuery);
			return true;
		};
		// remove_if calls the predicate exactly once per record, so its push onto the free list
		// happens once for each record released.
		set.m_Queries.erase(std::remove_if(set.m_Queries.begin(), set.m_Queries.end(), release), set.m_Queries.end());
		if (!set.m_Queries.empty())
		{
			stillActive.push_back(nSet);
			continue;
		}
		set.m_bInUse = false;
		// The new serial makes the old handle stale: 0x00020005 no longer matches once index 4 has
		// serial 3.
		++set.m_nSerial;
		m_FreeSets.push_back(nSet);
	}
	m_ActiveSets.swap(stillActive);
}

void CPixelVisibilitySystem::DestroyQueries()
{
	// Walks the whole pool and not the sets' lists, so records waiting on the free list have their
	// queries destroyed too.
	if (IQMatRenderContext *pContext = PixelVisContext())
		for (const PixelVisQuery &query : m_Queries)
		{
			if (query.m_nVisibleQuery >= 0)
				pContext->DestroyOcclusionQuery(query.m_nVisibleQuery);
			if (query.m_nCountedQuery >= 0)
				pContext->DestroyOcclusionQuery(query.m_nCountedQuery);
		}
	m_Queries.clear();
	m_FreeQueries.clear();
}
