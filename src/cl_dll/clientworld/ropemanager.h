// CRopeManager: the client's ropes. Levels have none yet; this first form
// counts the per-frame resets of its counters and the batch draws, which
// find no ropes.
#pragma once

class CRopeManager
{
public:
	void ResetRenderCache() { ++m_nResets; }
	int ResetCount() const { return m_nResets; }
	// Draws the ropes batched since the last reset.
	void DrawRenderCache() { ++m_nBatchDraws; }
	int BatchDrawCount() const { return m_nBatchDraws; }

private:
	int m_nResets = 0;
	int m_nBatchDraws = 0;
};

CRopeManager &RopeManager();
