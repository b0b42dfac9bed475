// CDetailObjectSystem: the grass and small props a level scatters over its
// ground. Levels carry none yet; this first form is the game system and the
// scene's calls, which find no detail objects and draw nothing.
#pragma once

#include "game_shared/gamesystem.h"
#include "ostrum1/mathlib/vector.h"

class CDetailObjectSystem final : public CBaseGameSystem
{
public:
	// The per-frame fade pass before a view's render lists are built.
	void BuildDetailObjectRenderLists() { ++m_nRenderListBuilds; }
	// Starts a translucent pass: the per-leaf sprite cache is forgotten.
	void BeginTranslucentDetailRendering() {}
	// The translucent sprites of the leaves, back to front.
	void RenderTranslucentDetailObjects(const Vector &, const Vector &, int nLeafCount, const int *)
	{
		m_nTranslucentLeavesDrawn += nLeafCount;
	}
	// The leaf's sprites behind the closest point, or the rest of them with none.
	void RenderTranslucentDetailObjectsInLeaf(const Vector &, const Vector &, int, const Vector *)
	{
		++m_nTranslucentLeavesDrawn;
	}

	int RenderListBuildCount() const { return m_nRenderListBuilds; }
	// Leaves whose translucent sprites were asked for.
	int TranslucentLeavesDrawn() const { return m_nTranslucentLeavesDrawn; }

private:
	int m_nRenderListBuilds = 0;
	int m_nTranslucentLeavesDrawn = 0;
};

CDetailObjectSystem &DetailObjectSystem();
