/*
 * Gives positions along a hanging rope by simulating it until it settles and then reading between
 * its nodes. SetKeyPosition and ProcessKey only record new settings and raise m_bChange; the next
 * InterpolatePosition rebuilds the rope once, and later calls reuse the smoothed node positions.
 * The delegate supplies gravity and puts the end nodes back after each constraint pass.
 */
#include "ostrum1/keyframe/positioninterpolator_rope.h"

#include "qstdlib/strtools.h"

#include <cstdlib>

namespace
{
const Vector ROPE_GRAVITY(0.0f, 0.0f, -1500.0f);
// How long a changed rope is left to settle.
constexpr float ROPE_SETTLE_TIME = 5.0f;
} // namespace

void CRopeDelegate::ComputeNodeAcceleration(CRopeInterpolatorPhysics::Node *, int, Vector *pAccel)
{
	*pAccel = ROPE_GRAVITY;
}

void CRopeDelegate::ApplyNodeConstraints(CRopeInterpolatorPhysics::Node *pNodes, int nNodes)
{
	if (nNodes < 2)
		return;
	pNodes[0].m_vecPos = m_vecEnds[0];
	pNodes[nNodes - 1].m_vecPos = m_vecEnds[1];
}

CPositionInterpolator_Rope::CPositionInterpolator_Rope() : m_flSlack(0.0f), m_bChange(false), m_nNodes(5)
{
	// Ends that no real key is expected to equal make the first SetKeyPosition count as a change.
	// Until some change is recorded no simulation runs.
	m_Delegate.m_vecEnds[0] = m_Delegate.m_vecEnds[1] = Vector(1e24f, 1e24f, 1e24f);
}

void CPositionInterpolator_Rope::Release()
{
	delete this;
}

void CPositionInterpolator_Rope::GetDetails(const char **ppszName, int *pnMinKey, int *pnMaxKey)
{
	*ppszName = "Rope";
	*pnMinKey = 0;
	*pnMaxKey = 1;
}

void CPositionInterpolator_Rope::SetKeyPosition(int iKey, const Vector &vecPos)
{
	if (iKey != 0 && iKey != 1)
		return;
	if (m_Delegate.m_vecEnds[iKey] != vecPos)
		m_bChange = true;
	m_Delegate.m_vecEnds[iKey] = vecPos;
}

bool CPositionInterpolator_Rope::ProcessKey(const char *pszName, const char *pszValue)
{
	if (Q_stricmp(pszName, "Slack") == 0)
	{
		// "150" makes the rope 50 units longer than the distance between its ends, "100" leaves it
		// straight and a smaller value shortens it.
		m_flSlack = static_cast<float>(atof(pszValue)) - 100.0f;
		m_bChange = true;
		return true;
	}
	if (Q_stricmp(pszName, "Type") == 0)
	{
		switch (atoi(pszValue))
		{
		case 0:
			m_nNodes = 10;
			break;
		case 1:
			m_nNodes = 4;
			break;
		default:
			m_nNodes = 2;
			break;
		}
		m_bChange = true;
		return true;
	}
	return false;
}

// Lays every node at end 0 and lets the rope fall into shape.
void CPositionInterpolator_Rope::Rebuild()
{
	m_RopePhysics.SetNumNodes(m_nNodes);
	for (int i = 0; i < m_nNodes; ++i)
	{
		CRopeInterpolatorPhysics::Node &node = m_RopePhysics.GetNode(i);
		// Equal current and previous positions mean the nodes start at rest.
		node.m_vecPos = node.m_vecPrevPos = m_Delegate.m_vecEnds[0];
	}

	float flLength = m_Delegate.m_vecEnds[0].DistTo(m_Delegate.m_vecEnds[1]) + m_flSlack;
	m_RopePhysics.Restart();
	// A rope of n nodes has n - 1 segments: ends 80 apart with a slack of 10 and 10 nodes give 90
	// / 9 = 10 per segment.
	m_RopePhysics.SetupSimulation(flLength / static_cast<float>(m_nNodes - 1), &m_Delegate);
	m_RopePhysics.Simulate(ROPE_SETTLE_TIME);
	m_bChange = false;
}

void CPositionInterpolator_Rope::InterpolatePosition(float t, Vector &vecOut)
{
	if (m_bChange)
		Rebuild();

	// Clamped to 0..1; NaN reads as 0.
	t = !(t > 0.0f) ? 0.0f : (t > 1.0f ? 1.0f : t);
	// With 5 nodes, t = 0.6 gives 2.4: 0.4 of the way from node 2 to node 3.
	float flNode = static_cast<float>(m_nNodes - 1) * t;
	int iNode = static_cast<int>(flNode);
	// At t = 1 there is no following node to blend with, so the last one is returned as it is.
	if (iNode >= m_nNodes - 1)
	{
		vecOut = m_RopePhysics.GetNode(m_nNodes - 1).m_vecSmoothPos;
		return;
	}
	const Vector &vecFrom = m_RopePhysics.GetNode(iNode).m_vecSmoothPos;
	const Vector &vecTo = m_RopePhysics.GetNode(iNode + 1).m_vecSmoothPos;
	vecOut = vecFrom + (vecTo - vecFrom) * (flNode - static_cast<float>(iNode));
}
