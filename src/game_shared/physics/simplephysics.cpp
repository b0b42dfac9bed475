/*
 * Moves point nodes by Verlet integration. Velocity is not stored but implied by the gap between a
 * node's current and previous position, so code that changes one without the other also changes
 * the node's speed.
 */
#include "game_shared/physics/simplephysics.h"

#include <cmath>

CSimplePhysics::CSimplePhysics()
{
	Init(DEFAULT_TIME_STEP);
}

void CSimplePhysics::Init(float timeStep)
{
	m_flTimeStep = timeStep;
	m_flHalfStepSquared = timeStep * timeStep * 0.5f;
	m_flPredictedTime = 0.0f;
	m_nCurrentStep = 0;
}

void CSimplePhysics::Simulate(SimplePhysicsNode *pNodes, int nodeCount, IHelper *pHelper, float frameTime,
							  float damping)
{
	if (m_flTimeStep <= 0.0f || !pNodes || !pHelper)
		return;
	m_flPredictedTime += frameTime;
	const int lastStep = static_cast<int>(std::ceil(m_flPredictedTime / m_flTimeStep));
	for (int step = m_nCurrentStep; step < lastStep; ++step)
	{
		for (int i = 0; i < nodeCount; ++i)
		{
			Vector acceleration(0.0f, 0.0f, 0.0f);
			pHelper->ComputeNodeAcceleration(pNodes, i, &acceleration);
			SimplePhysicsNode &node = pNodes[i];
			const Vector previous = node.m_vecPosition;
			node.m_vecPosition += (node.m_vecPosition - node.m_vecPrevPosition) * damping +
								  acceleration * m_flHalfStepSquared;
			node.m_vecPrevPosition = previous;
		}
		pHelper->ApplyNodeConstraints(pNodes, nodeCount);
	}
	m_nCurrentStep = lastStep;

	// Rounding up puts the last step at or past the clock, so the smoothed position interpolates
	// between two known positions. From a fresh start with steps of 1/30 s, a frame of 0.05 s runs
	// two steps and gives a fraction of 0.5.
	const float fraction = (m_flPredictedTime - (lastStep * m_flTimeStep - m_flTimeStep)) / m_flTimeStep;
	for (int i = 0; i < nodeCount; ++i)
	{
		SimplePhysicsNode &node = pNodes[i];
		node.m_vecSmoothPosition = node.m_vecPrevPosition + (node.m_vecPosition - node.m_vecPrevPosition) * fraction;
	}
}
