// CRopeInterpolatorChain: a stand-in for the effects code's rope simulation
// (CRopePhysics, which the core library does not link), holding only
// what the keyframe rope interpolator uses: a chain of up to N nodes stepped in
// fixed 0.02 s steps (Verlet, damping 0.98), neighbours kept within one segment,
// and a helper giving each node's acceleration and pinning nodes after each pass.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <cmath>

template <int N> class CRopeInterpolatorChain
{
public:
	struct Node
	{
		Vector m_vecPos;
		Vector m_vecPrevPos;
		Vector m_vecSmoothPos;
	};

	class IHelper
	{
	public:
		virtual void ComputeNodeAcceleration(Node *pNodes, int iNode, Vector *pAccel) = 0;
		virtual void ApplyNodeConstraints(Node *pNodes, int nNodes) = 0;

	protected:
		~IHelper() = default;
	};

	CRopeInterpolatorChain()
	{
		for (Node &node : m_Nodes)
			node.m_vecPos = node.m_vecPrevPos = node.m_vecSmoothPos = Vector(0.0f, 0.0f, 0.0f);
	}

	// 2 to N nodes.
	void SetNumNodes(int nNodes) { m_nNodes = nNodes < 2 ? 2 : (nNodes > N ? N : nNodes); }
	int NumNodes() const { return m_nNodes; }
	Node &GetNode(int i) { return m_Nodes[i]; }

	// Back to the start of simulated time.
	void Restart()
	{
		m_flPredictedTime = 0.0f;
		m_nCurrentStep = 0;
	}

	// Neighbouring nodes are kept at most flSegmentLength apart.
	void SetupSimulation(float flSegmentLength, IHelper *pHelper)
	{
		m_flSegmentLength = flSegmentLength > 0.0f ? flSegmentLength : 0.0f;
		m_pHelper = pHelper;
	}

	// Takes the whole steps that fit in the time given so far, then sets every
	// node's smoothed position between its last two steps.
	void Simulate(float flFrameTime)
	{
		m_flPredictedTime += flFrameTime;
		int nTarget = static_cast<int>(std::ceil(m_flPredictedTime / TIME_STEP));
		for (; m_nCurrentStep < nTarget; ++m_nCurrentStep)
			Step();

		float flFraction = (m_flPredictedTime - (nTarget * TIME_STEP - TIME_STEP)) / TIME_STEP;
		for (int i = 0; i < m_nNodes; ++i)
		{
			Node &node = m_Nodes[i];
			node.m_vecSmoothPos = node.m_vecPrevPos + (node.m_vecPos - node.m_vecPrevPos) * flFraction;
		}
	}

private:
	static constexpr float TIME_STEP = 0.02f;
	static constexpr float DAMPING = 0.98f;
	static constexpr int CONSTRAINT_PASSES = 3;

	void Step()
	{
		const float flHalfStepSqr = 0.5f * TIME_STEP * TIME_STEP;
		for (int i = 0; i < m_nNodes; ++i)
		{
			Vector vecAccel(0.0f, 0.0f, 0.0f);
			if (m_pHelper)
				m_pHelper->ComputeNodeAcceleration(m_Nodes, i, &vecAccel);
			Node &node = m_Nodes[i];
			Vector vecOld = node.m_vecPos;
			node.m_vecPos += (node.m_vecPos - node.m_vecPrevPos) * DAMPING + vecAccel * flHalfStepSqr;
			node.m_vecPrevPos = vecOld;
		}
		for (int pass = 0; pass < CONSTRAINT_PASSES; ++pass)
		{
			for (int i = 0; i + 1 < m_nNodes; ++i)
				ApplySpring(m_Nodes[i], m_Nodes[i + 1]);
			if (m_pHelper)
				m_pHelper->ApplyNodeConstraints(m_Nodes, m_nNodes);
		}
	}

	// Two nodes farther apart than a segment move toward each other, each by half
	// of the excess.
	void ApplySpring(Node &a, Node &b) const
	{
		Vector vecDelta = b.m_vecPos - a.m_vecPos;
		float flDist = vecDelta.Length();
		if (flDist <= m_flSegmentLength || flDist == 0.0f)
			return;
		Vector vecMove = vecDelta * (0.5f * (1.0f - m_flSegmentLength / flDist));
		a.m_vecPos += vecMove;
		b.m_vecPos -= vecMove;
	}

	Node m_Nodes[N];
	int m_nNodes = N;
	float m_flSegmentLength = 1.0f;
	IHelper *m_pHelper = nullptr;
	float m_flPredictedTime = 0.0f;
	int m_nCurrentStep = 0;
};
