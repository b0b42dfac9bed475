// CSolidPairRules: which solids of one model collide with each other, as a
// matrix of switched-off pairs by solid index.
#pragma once

#include "interfaces/iqphysics.h"

#include <vector>

class CSolidPairRules final : public IPhysicsSolidPairRules
{
public:
	explicit CSolidPairRules(int solidCount);

	void EnableCollisions(int solid0, int solid1) override { SetPair(solid0, solid1, false); }
	void DisableCollisions(int solid0, int solid1) override { SetPair(solid0, solid1, true); }
	bool ShouldCollide(int solid0, int solid1) const override;

private:
	bool Holds(int solid) const { return solid >= 0 && solid < m_nSolids; }
	void SetPair(int solid0, int solid1, bool bOff);

	int m_nSolids;
	// Row-major, both orders kept.
	std::vector<char> m_Off;
};
