/*
 * Runs a rope as a node chain: the integrator gets this object as its helper and calls back for
 * accelerations and constraints, which may in turn go to the delegate. Nodes, springs and lengths
 * live in arrays owned by the caller, and the springs point into the node array, so the arrays
 * must stay in place while the rope is in use.
 */
#include "game_shared/ropes/ropephysics.h"

#include <algorithm>
#include <cmath>

CBaseRopePhysics::CBaseRopePhysics(SimplePhysicsNode *pNodes, int capacity, RopeSpring *pSprings,
								   float *pSpringLengthsSqr)
	: m_pNodes(pNodes), m_nCapacity(std::max(capacity, 0)), m_pSprings(pSprings),
	  m_pSpringLengthsSqr(pSpringLengthsSqr)
{
	const Vector zero(0.0f, 0.0f, 0.0f);
	for (int i = 0; i < m_nCapacity; ++i)
		m_pNodes[i] = {zero, zero, zero};
	Restart();
	SetNumNodes(m_nCapacity);
}

void CBaseRopePhysics::SetNumNodes(int nNodes)
{
	m_nNodes = std::clamp(nNodes, 0, m_nCapacity);
	for (int i = 0; i + 1 < m_nNodes; ++i)
	{
		m_pSprings[i] = {&m_pNodes[i].m_vecPosition, &m_pNodes[i + 1].m_vecPosition};
		m_pSpringLengthsSqr[i] = m_flSpringDistSqr / static_cast<float>(m_nNodes - 1);
	}
}

void CBaseRopePhysics::SetSpringDistance(float flDistance)
{
	// Written so that a NaN distance also becomes 0.
	m_flSpringDist = flDistance > 0.0f ? flDistance : 0.0f;
	m_flSpringDistSqr = m_flSpringDist * m_flSpringDist;
	for (int i = 0; i + 1 < m_nNodes; ++i)
		m_pSpringLengthsSqr[i] = m_flSpringDistSqr / static_cast<float>(m_nNodes - 1);
}

// Call this after SetNumNodes and SetSpringDistance, since both overwrite the length of every
// spring in use. An index without a spring is ignored.
void CBaseRopePhysics::SetSpringLength(int iSpring, float flLength)
{
	if (iSpring >= 0 && iSpring + 1 < m_nNodes)
		m_pSpringLengthsSqr[iSpring] = flLength * flLength;
}

void CBaseRopePhysics::SetupSimulation(float flSpringDistance, CSimplePhysics::IHelper *pDelegate)
{
	SetSpringDistance(flSpringDistance);
	m_pDelegate = pDelegate;
}

void CBaseRopePhysics::Restart()
{
	m_Physics.Init(TIME_STEP);
}

void CBaseRopePhysics::Simulate(float flFrameTime)
{
	m_Physics.Simulate(m_pNodes, m_nNodes, this, flFrameTime, DAMPING);
}

void CBaseRopePhysics::GetNodeForces(SimplePhysicsNode *pNodes, int iNode, Vector *pAcceleration)
{
	if (m_pDelegate)
		m_pDelegate->ComputeNodeAcceleration(pNodes, iNode, pAcceleration);
	else
		pAcceleration->Init(0.0f, 0.0f, 0.0f);
}

void CBaseRopePhysics::ApplyConstraints(SimplePhysicsNode *pNodes, int nNodes)
{
	const int nSprings = std::min(nNodes, m_nNodes) - 1;
	// Correcting one spring can stretch its neighbour again, so repeated passes bring the chain
	// closer to its limits.
	for (int pass = 0; pass < CONSTRAINT_PASSES; ++pass)
	{
		for (int i = 0; i < nSprings; ++i)
		{
			RopeSpring &spring = m_pSprings[i];
			// A spring distance of 0 lets each spring keep its own length.
			const float flLimitSqr = m_flSpringDist > 0.0f ? m_flSpringDistSqr : m_pSpringLengthsSqr[i];
			const Vector delta = *spring.m_pNode2 - *spring.m_pNode1;
			const float flDistSqr = delta.LengthSqr();
			// A slack spring is left alone, which makes it pull but never push. This also skips
			// coinciding nodes, so the division below never sees a zero distance.
			if (flDistSqr <= flLimitSqr)
				continue;
			const float flDist = std::sqrt(flDistSqr);
			const float flRest = m_flSpringDist > 0.0f ? m_flSpringDist : std::sqrt(flLimitSqr);
			// Each end takes half the excess: at distance 10 and rest length 6 the factor is 0.2,
			// so both nodes move 2 inward and end 6 apart.
			const Vector move = delta * (0.5f * (1.0f - flRest / flDist));
			*spring.m_pNode1 += move;
			*spring.m_pNode2 -= move;
		}
		if (m_pDelegate)
			m_pDelegate->ApplyNodeConstraints(pNodes, nNodes);
	}
}
