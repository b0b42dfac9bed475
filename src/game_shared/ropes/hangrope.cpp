/*
 * Solve stores the targets and lays out the nodes, then runs the simulation, which calls back into
 * the two overrides for gravity and for the slack adjustment. The answer is whatever slack the
 * last step left.
 */
#include "game_shared/ropes/hangrope.h"

#include <algorithm>

void CHangRope::Solve(const Vector &vecStart, const Vector &vecEnd, float flHang)
{
	m_vecStart = vecStart;
	m_vecEnd = vecEnd;
	m_flHang = flHang;
	m_flLength = vecStart.DistTo(vecEnd);
	m_flSlack = SLACK_BASE;

	SetNumNodes(NODES);
	for (int i = 0; i < NODES; ++i)
	{
		const Vector position = vecStart + (vecEnd - vecStart) * (static_cast<float>(i) / (NODES - 1));
		GetNode(i) = {position, position, position};
	}
	// With the points 900 apart and the slack at its base of 100, each of the 9 springs gets a
	// rest length of 100.
	SetupSimulation((m_flLength + m_flSlack - SLACK_BASE) / (NODES - 1), nullptr);
	Restart();
	Simulate(SETTLE_TIME);
}

void CHangRope::GetNodeForces(SimplePhysicsNode *, int, Vector *pAcceleration)
{
	pAcceleration->Init(0.0f, 0.0f, GRAVITY);
}

void CHangRope::ApplyConstraints(SimplePhysicsNode *pNodes, int nNodes)
{
	CBaseRopePhysics::ApplyConstraints(pNodes, nNodes);
	if (nNodes < 2)
		return;
	// The spring passes move the end nodes too, so they are pinned again before the sag is
	// measured.
	pNodes[0].m_vecPosition = m_vecStart;
	pNodes[nNodes - 1].m_vecPosition = m_vecEnd;

	// The sag: how far the lowest node hangs below the lower end.
	const float flLowEnd = std::min(m_vecStart.z, m_vecEnd.z);
	float flSag = 0.0f;
	for (int i = 0; i < nNodes; ++i)
		flSag = std::max(flSag, flLowEnd - pNodes[i].m_vecPosition.z);

	// There is no dead zone: at the wanted sag the slack still drops by 1, so it hovers around the
	// answer.
	m_flSlack += flSag < m_flHang ? 1.0f : -1.0f;
	SetSpringDistance((m_flLength + m_flSlack - SLACK_BASE) / (nNodes - 1));
}
