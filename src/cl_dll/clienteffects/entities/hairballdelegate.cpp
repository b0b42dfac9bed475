/*
 * Gives the strand integrator its gravity and, after a step, shortens overstretched segments. The
 * constraint pass works on plain arrays and takes its measurements and roots from the hairball.
 */
#include "cl_dll/clienteffects/entities/hairballdelegate.h"

#include "cl_dll/clienteffects/entities/c_hairball.h"

#include <cmath>

void CHairballDelegate::ComputeNodeAcceleration(SimplePhysicsNode *, int, Vector *pAcceleration)
{
	pAcceleration->Init(0.0f, 0.0f, HAIR_GRAVITY);
}

void CHairballDelegate::ApplyNodeConstraints(SimplePhysicsNode *pNodes, int nodeCount)
{
	// On a differing node count no strand is handled, so the strand indices stay within the nodes
	// given.
	const int nHairs = m_pHairball->NumNodes() == nodeCount ? m_pHairball->NumHairs() : 0;
	ApplyHairStrandConstraints(pNodes, nHairs, m_pHairball->NodesPerHair(), m_pHairball->SegmentLength(),
							   m_pHairball->WorldRoots());
}

void ApplyHairStrandConstraints(SimplePhysicsNode *pNodes, int nHairs, int nNodesPerHair, float flSegmentLength,
								const Vector *pWorldRoots)
{
	const float flSegmentLengthSqr = flSegmentLength * flSegmentLength;
	for (int iHair = 0; iHair < nHairs; ++iHair)
	{
		SimplePhysicsNode *pHair = &pNodes[iHair * nNodesPerHair];
		for (int k = 0; k + 1 < nNodesPerHair; ++k)
		{
			const Vector delta = pHair[k].m_vecPosition - pHair[k + 1].m_vecPosition;
			const float flLengthSqr = delta.LengthSqr();
			if (!(flLengthSqr > flSegmentLengthSqr))
				continue;
			// Segment length 10 and distance 15 give a pull of 1/3, so each end moves 2.5.
			const float flPull = 1.0f - flSegmentLength / std::sqrt(flLengthSqr);
			const Vector half = delta * (flPull * 0.5f);
			pHair[k].m_vecPosition -= half;
			pHair[k + 1].m_vecPosition += half;
		}
		// Set last, because correcting the first segment also moves the root.
		pHair[0].m_vecPosition = pWorldRoots[iHair];
	}
}
