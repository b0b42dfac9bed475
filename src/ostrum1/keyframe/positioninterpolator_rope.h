// CPositionInterpolator_Rope: positions along a rope hanging between two keys,
// simulated again only when an end, the slack or the node count changes.
#pragma once

#include "ostrum1/keyframe/keyframe.h"
#include "ostrum1/keyframe/ropeinterpolatorchain.h"

inline constexpr int ROPE_INTERPOLATOR_MAX_NODES = 10;
using CRopeInterpolatorPhysics = CRopeInterpolatorChain<ROPE_INTERPOLATOR_MAX_NODES>;

// Pulls every node down and pins the rope's first and last nodes to its ends.
class CRopeDelegate : public CRopeInterpolatorPhysics::IHelper
{
public:
	void ComputeNodeAcceleration(CRopeInterpolatorPhysics::Node *pNodes, int iNode, Vector *pAccel) override;
	void ApplyNodeConstraints(CRopeInterpolatorPhysics::Node *pNodes, int nNodes) override;

	Vector m_vecEnds[2];
};

class CPositionInterpolator_Rope final : public IPositionInterpolator
{
public:
	CPositionInterpolator_Rope();

	void Release() override;
	void GetDetails(const char **ppszName, int *pnMinKey, int *pnMaxKey) override;
	// Keys 0 and 1 are the rope's ends; other keys are ignored.
	void SetKeyPosition(int iKey, const Vector &vecPos) override;
	// t is held to 0..1, from end 0 to end 1 along the nodes.
	void InterpolatePosition(float t, Vector &vecOut) override;
	// "Slack" (the value minus 100 is added to the length) and "Type" (0: 10
	// nodes, 1: 4, other: 2), names compared without regard to case.
	bool ProcessKey(const char *pszName, const char *pszValue) override;

private:
	void Rebuild();

	CRopeInterpolatorPhysics m_RopePhysics;
	CRopeDelegate m_Delegate;
	float m_flSlack;
	bool m_bChange;
	int m_nNodes;
};
