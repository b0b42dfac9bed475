// CSimplePhysics: a fixed time-step position integrator for chains of point
// nodes. It advances the nodes in whole steps of a fixed length however long
// the frames are, asks a helper for each node's acceleration and for the
// constraints after each step, and gives each node a smoothed position between
// the last two steps for drawing.
#pragma once

#include "ostrum1/mathlib/vector.h"

struct SimplePhysicsNode
{
	Vector m_vecPosition;
	Vector m_vecPrevPosition;
	// Between the previous and the current position, by how far the frame's
	// time lies into the last step.
	Vector m_vecSmoothPosition;
};

class CSimplePhysics
{
public:
	class IHelper
	{
	public:
		virtual void ComputeNodeAcceleration(SimplePhysicsNode *pNodes, int node, Vector *pAcceleration) = 0;
		virtual void ApplyNodeConstraints(SimplePhysicsNode *pNodes, int nodeCount) = 0;

	protected:
		~IHelper() = default;
	};

	static constexpr float DEFAULT_TIME_STEP = 1.0f / 30.0f;

	CSimplePhysics();

	// The step length in seconds; the clock starts again.
	void Init(float timeStep);
	// Takes the whole steps the frame time completes, each node in index order
	// (a node's acceleration sees the nodes before it already advanced), with
	// the constraints once per step, then smooths every node.
	void Simulate(SimplePhysicsNode *pNodes, int nodeCount, IHelper *pHelper, float frameTime, float damping);

	float GetTimeStep() const { return m_flTimeStep; }
	int GetCurrentStep() const { return m_nCurrentStep; }
	float GetPredictedTime() const { return m_flPredictedTime; }

private:
	float m_flPredictedTime = 0.0f;
	int m_nCurrentStep = 0;
	float m_flTimeStep = DEFAULT_TIME_STEP;
	float m_flHalfStepSquared = DEFAULT_TIME_STEP * DEFAULT_TIME_STEP * 0.5f;
};
