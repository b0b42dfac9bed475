// CRopeManager: the client's ropes. Levels have none yet; this first form
// counts the per-frame resets of its counters.
#pragma once

class CRopeManager
{
public:
	void ResetRenderCache() { ++m_nResets; }
	int ResetCount() const { return m_nResets; }

private:
	int m_nResets = 0;
};

CRopeManager &RopeManager();
