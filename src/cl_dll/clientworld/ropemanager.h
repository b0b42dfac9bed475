// CRopeManager: batches the drawing of ropes by their (front, back) material
// pair, at most ROPE_BATCH_CAPACITY ropes a pair each frame, and draws each
// batch's strips as one mesh (first the smoothing pass with the back
// material, when it applies; ropesmoothing.h). Also counts what it did for the frame's
// statistics, which the client clears at the start of every render.
#pragma once

#include "cl_dll/clientworld/c_ropekeyframe.h"
#include "cl_dll/clientworld/iropemanager.h"
#include "cl_dll/view/beams/beamdraw.h"

#include <vector>

class CRopeManager final : public IRopeManager
{
public:
	static constexpr int ROPE_BATCH_CAPACITY = 128;

	// The ropes of one material pair this frame.
	struct RopeRenderBatch
	{
		IQMaterial *m_pFrontMaterial = nullptr;
		IQMaterial *m_pBackMaterial = nullptr;
		int m_nCount = 0;
		C_RopeKeyframe *m_pRopes[ROPE_BATCH_CAPACITY] = {};
	};
	// One rope's strip as the batch draws it.
	struct RopeStripRecord
	{
		int m_nPoints = 0;
		BeamSegment m_Points[C_RopeKeyframe::MAX_STRIP_POINTS];
	};

	// The strips as one mesh with the material; the smoothing pass's strips
	// widened and translucent.
	static void DrawStrips(IQMaterial *pMaterial, const RopeStripRecord *pStrips, int nStrips, bool bSmoothed);

	void ResetRenderCache() override;
	void AddToRenderCache(C_RopeKeyframe *pRope) override;
	void DrawRenderCache() override;

	// Takes a rope that goes away out of this frame's batches.
	void ForgetRope(const C_RopeKeyframe *pRope);
	// Forgets the batches and strips.
	void Clear();
	const std::vector<RopeRenderBatch> &Batches() const { return m_Batches; }

	// The frame's statistics: resets and batch draws since ClearFrameStats.
	void ClearFrameStats();
	int ResetCount() const { return m_nResets; }
	int BatchDrawCount() const { return m_nBatchDraws; }

private:
	// Grows the strip cache to at least nCount records.
	void EnsureStrips(int nCount);
	void DrawBatch(RopeRenderBatch &batch);

	std::vector<RopeRenderBatch> m_Batches;
	std::vector<RopeStripRecord> m_Strips;
	int m_nStripsUsed = 0;
	int m_nResets = 0;
	int m_nBatchDraws = 0;
};

CRopeManager &RopeManager();
