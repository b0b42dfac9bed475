// The beams of temporary entities. No beams are made yet; this first form
// counts its per-frame updates and level shutdowns.
#pragma once

class CViewRenderBeams
{
public:
	void UpdateTempEntBeams() { ++m_nUpdates; }
	void LevelShutdown() { ++m_nLevelShutdowns; }
	int UpdateCount() const { return m_nUpdates; }
	int LevelShutdownCount() const { return m_nLevelShutdowns; }

private:
	int m_nUpdates = 0;
	int m_nLevelShutdowns = 0;
};

CViewRenderBeams &ViewRenderBeams();
