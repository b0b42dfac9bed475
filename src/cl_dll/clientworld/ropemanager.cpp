/*
 * Gathers the ropes of a frame by their pair of front and back materials and draws each group with
 * as few meshes as it can. The order is ResetRenderCache, AddToRenderCache for the ropes, then
 * DrawRenderCache, which has each rope build its strip and writes a batch's strips into one mesh
 * per pass. Batches hold plain rope pointers, so a rope that goes away in between must be taken
 * out with ForgetRope. The strip records are shared: each batch overwrites those of the one
 * before.
 */
#include "cl_dll/clientworld/ropemanager.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientworld/ropeconvars.h"
#include "cl_dll/clientworld/ropesmoothing.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"

#include <algorithm>

CRopeManager &RopeManager()
{
	static CRopeManager s_Ropes;
	return s_Ropes;
}

void CRopeManager::ResetRenderCache()
{
	++m_nResets;
	// Only the counts go back to zero; a batch keeps its materials and its array for the next
	// frame, and pointers past the count are not read.
	for (RopeRenderBatch &batch : m_Batches)
		batch.m_nCount = 0;
}

void CRopeManager::AddToRenderCache(C_RopeKeyframe *pRope)
{
	if (!pRope || !pRope->FrontMaterial())
		return;
	auto it = std::find_if(m_Batches.begin(), m_Batches.end(), [pRope](const RopeRenderBatch &batch) {
		return batch.m_pFrontMaterial == pRope->FrontMaterial() && batch.m_pBackMaterial == pRope->BackMaterial();
	});
	if (it == m_Batches.end())
	{
		RopeRenderBatch batch;
		batch.m_pFrontMaterial = pRope->FrontMaterial();
		batch.m_pBackMaterial = pRope->BackMaterial();
		// Inserting can move the vector's storage, so the iterator is taken anew from the insert.
		it = m_Batches.insert(m_Batches.end(), batch);
	}
	// The 129th rope of one material pair is left out of this frame's drawing.
	if (it->m_nCount >= ROPE_BATCH_CAPACITY)
	{
		Warning("CRopeManager::AddToRenderCache count to large for cache!\n");
		return;
	}
	it->m_pRopes[it->m_nCount++] = pRope;
}

void CRopeManager::DrawRenderCache()
{
	PROFILE_SCOPE_IN_GROUP("CRopeManager::DrawRenderCache", "Ropes");
	// Counted before the r_drawropes test, so the statistic rises even when no rope is drawn.
	++m_nBatchDraws;
	if (!r_drawropes.GetBool())
		return;
	for (RopeRenderBatch &batch : m_Batches)
	{
		if (batch.m_nCount > 0)
			DrawBatch(batch);
	}
}

void CRopeManager::ForgetRope(const C_RopeKeyframe *pRope)
{
	for (RopeRenderBatch &batch : m_Batches)
	{
		// Closes the gap and keeps the order of the other ropes; a batch without the rope keeps
		// its count.
		C_RopeKeyframe **pEnd = std::remove(batch.m_pRopes, batch.m_pRopes + batch.m_nCount, pRope);
		batch.m_nCount = static_cast<int>(pEnd - batch.m_pRopes);
	}
}

void CRopeManager::Clear()
{
	m_Batches.clear();
	m_Strips.clear();
	m_nStripsUsed = 0;
}

void CRopeManager::ClearFrameStats()
{
	m_nResets = 0;
	m_nBatchDraws = 0;
}

void CRopeManager::EnsureStrips(int nCount)
{
	if (static_cast<int>(m_Strips.size()) < nCount)
		m_Strips.resize(static_cast<size_t>(nCount));
}

void CRopeManager::DrawBatch(RopeRenderBatch &batch)
{
	EnsureStrips(batch.m_nCount);
	m_nStripsUsed = 0;
	for (int i = 0; i < batch.m_nCount; ++i)
	{
		if (m_nStripsUsed >= static_cast<int>(m_Strips.size()))
		{
			Warning("CRopeManager::GetNextSegmentFromCache too many segments for cache!\n");
			continue;
		}
		RopeStripRecord &strip = m_Strips[static_cast<size_t>(m_nStripsUsed)];
		strip.m_nPoints = batch.m_pRopes[i]->BuildStrip(strip.m_Points);
		// One point makes no segment. The slot isn't counted as used, so the next rope's strip
		// overwrites it.
		if (strip.m_nPoints < 2)
			continue;
		++m_nStripsUsed;
	}
	if (m_nStripsUsed == 0)
		return;
	// The smoothing pass goes first so that the front strip is drawn over its widened one.
	if (RopeSmoothingApplies(batch.m_pBackMaterial))
		DrawStrips(batch.m_pBackMaterial, m_Strips.data(), m_nStripsUsed, true);
	DrawStrips(batch.m_pFrontMaterial, m_Strips.data(), m_nStripsUsed, false);
}

void CRopeManager::DrawStrips(IQMaterial *pMaterial, const RopeStripRecord *pStrips, int nStrips, bool bSmoothed)
{
	IQMatRenderContext *pContext = g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
	if (!pContext || !pMaterial || nStrips <= 0)
		return;
	int nVertices = 0;
	int nIndices = 0;
	for (int i = 0; i < nStrips; ++i)
	{
		// Two vertices a point and two triangles between neighbouring points: strips of 3 and 5
		// points need 16 vertices and 12 + 24 = 36 indices.
		nVertices += 2 * pStrips[i].m_nPoints;
		nIndices += 6 * (pStrips[i].m_nPoints - 1);
	}
	CMeshBuilder mesh;
	mesh.BeginIndexed(pContext->GetDynamicMesh(true, pMaterial), MESH_PRIMITIVE_TRIANGLES, nVertices, nIndices);
	int nFirstVertex = 0;
	for (int i = 0; i < nStrips; ++i)
	{
		// A copy, because smoothing changes widths and alphas in place and the front pass still
		// needs the records as built.
		RopeStripRecord strip = pStrips[i];
		if (bSmoothed)
			SmoothRopeStrip(strip.m_Points, strip.m_nPoints);
		CBeamSegDraw segments;
		segments.Start(strip.m_nPoints, pMaterial, &mesh, nFirstVertex);
		for (int iPoint = 0; iPoint < strip.m_nPoints; ++iPoint)
			segments.NextSeg(strip.m_Points[iPoint]);
		segments.End();
		// The next strip's indices must start past this one's vertices; after a strip of 3 points
		// they start at 6.
		nFirstVertex += 2 * strip.m_nPoints;
	}
	mesh.End();
}
