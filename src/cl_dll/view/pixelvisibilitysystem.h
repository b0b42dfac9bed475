// CPixelVisibilitySystem: the game system behind the pixel-visibility
// functions. Each glow handle owns a set; each set keeps one query record per
// view that asks about it, so a glow seen by the main view and by a monitor
// has an answer for each. At the end of every view the proxies of the sets
// that view asked about are drawn inside their occlusion queries; one frame or
// more later the counted pixels give the fraction, faded at the set's rate.
// Sets and records are pooled; a set not asked about for a frame goes back to
// the pool at the end of the next, and its handle turns stale.
#pragma once

#include "cl_dll/view/materialreference.h"
#include "cl_dll/view/pixelvisibility.h"
#include "cl_dll/view/pixelvisibilityquery.h"
#include "game_shared/gamesystem.h"

#include <cstdint>
#include <vector>

class IQMatRenderContext;

struct PixelVisSet
{
	float m_flProxySize = 0.0f;
	bool m_bScreenSpaceSize = false;
	// Per second, toward the answer.
	float m_flFadeRate = 0.0f;
	// Indices of its records in the query pool.
	std::vector<uint16_t> m_Queries;
	// Raised each time the set returns to the free list.
	uint16_t m_nSerial = 0;
	int m_nLastUsedFrame = 0;
	bool m_bInUse = false;
};

class CPixelVisibilitySystem final : public CAutoGameSystem
{
public:
	// Sets, and query records, at most (a handle keeps index + 1 in 16 bits).
	static constexpr int MAX_POOLED = 0xFFFF;

	// Decides whether occlusion queries answer, and holds the proxy materials.
	void LevelInitPreEntity() override;
	// Lets go of every set, record, query and material.
	void LevelShutdownPostEntity() override;

	// The faded fraction of the handle's glow in the current view (the line of
	// sight's 0 or 1 while queries cannot answer); 0 while no view is drawn.
	float FractionVisible(const PixelVisParams &params, PixelVisHandle *pHandle);
	// Occlusion queries answer: r_dopixelvisibility and the level start's trial.
	bool IsAvailable() const;
	// Draws the proxies of the current view's records.
	void EndView();
	// Returns the records and sets no longer asked about to the pools.
	void EndScene();
	void SetDrawProxiesVisible(bool bVisible) { m_bDrawProxiesVisible = bVisible; }

	int TotalSets() const { return static_cast<int>(m_Sets.size()); }
	int FreeSets() const { return static_cast<int>(m_FreeSets.size()); }
	int TotalQueries() const { return static_cast<int>(m_Queries.size()); }
	int FreeQueries() const { return static_cast<int>(m_FreeQueries.size()); }

private:
	// The handle's set, a new one when the handle is 0 or stale; null when
	// the pool is full.
	PixelVisSet *FindOrMakeSet(const PixelVisParams &params, PixelVisHandle &handle);
	// The set's record for the view, taken from the pool when it has none;
	// null when the pool is full.
	PixelVisQuery *FindOrMakeQuery(PixelVisSet &set, int nViewId);
	PixelVisQuery *FindQuery(const PixelVisSet &set, int nViewId);
	int TakeSet();
	int TakeQuery(int nViewId);
	void DrawProxies(IQMatRenderContext &context, IQMaterial *pMaterial, int nViewId, bool bCounted);
	void IssueVisibleProxies(IQMatRenderContext &context, IQMaterial *pMaterial, int nViewId);
	// Records issued two frames ago or more, and all of a set unused for more
	// than a frame (or all with bForce), go back to the pools.
	void ReleaseUnused(bool bForce);
	void DestroyQueries();

	std::vector<PixelVisSet> m_Sets;
	std::vector<uint16_t> m_ActiveSets;
	std::vector<uint16_t> m_FreeSets;
	std::vector<PixelVisQuery> m_Queries;
	std::vector<uint16_t> m_FreeQueries;
	CMaterialReference m_ProxyMaterial;
	CMaterialReference m_CountDrawMaterial;
	bool m_bHardwareCanTest = false;
	bool m_bDrawProxiesVisible = false;
};

extern CPixelVisibilitySystem g_PixelVisibilitySystem;
