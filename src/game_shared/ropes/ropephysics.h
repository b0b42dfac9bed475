// Rope simulation: a chain of point nodes joined by springs that only pull,
// integrated in fixed steps by CSimplePhysics. The server's keyframe ropes and
// the client's drawn ropes run this same code. CBaseRopePhysics works on node,
// spring and length arrays it is given; CRopePhysics<N> carries them inline.
// Optional: a delegate helper that gives the nodes their forces (gravity, wind)
// and adds its own constraints after each spring pass.
#pragma once

#include "game_shared/physics/simplephysics.h"
#include "ostrum1/mathlib/vector.h"

// The two node positions a spring joins (consecutive nodes of the rope).
struct RopeSpring
{
	Vector *m_pNode1;
	Vector *m_pNode2;
};

class CBaseRopePhysics : public CSimplePhysics::IHelper
{
public:
	// The length of one integration step in seconds.
	static constexpr float TIME_STEP = 0.02f;
	static constexpr float DAMPING = 0.98f;
	static constexpr int CONSTRAINT_PASSES = 3;

	CBaseRopePhysics(SimplePhysicsNode *pNodes, int capacity, RopeSpring *pSprings, float *pSpringLengthsSqr);
	CBaseRopePhysics(const CBaseRopePhysics &) = delete;
	CBaseRopePhysics &operator=(const CBaseRopePhysics &) = delete;
	virtual ~CBaseRopePhysics() = default;

	// The node count (at most the capacity); springs join each node to the next,
	// none below two nodes.
	void SetNumNodes(int nNodes);
	int NumNodes() const { return m_nNodes; }
	// The rest length of every spring (0 for a negative one); 0 lets each spring
	// keep its own length, from SetSpringLength.
	void SetSpringDistance(float flDistance);
	float GetSpringDistance() const { return m_flSpringDist; }
	void SetSpringLength(int iSpring, float flLength);
	// The spring distance and the delegate (may be null) in one call.
	void SetupSimulation(float flSpringDistance, CSimplePhysics::IHelper *pDelegate);
	// Starts the integrator's clock again.
	void Restart();
	void Simulate(float flFrameTime);

	SimplePhysicsNode *GetNodes() { return m_pNodes; }
	SimplePhysicsNode &GetNode(int i) { return m_pNodes[i]; }
	const SimplePhysicsNode &GetNode(int i) const { return m_pNodes[i]; }
	RopeSpring &GetSpring(int i) { return m_pSprings[i]; }
	float GetSpringLengthSqr(int i) const { return m_pSpringLengthsSqr[i]; }

	// A node's acceleration: the delegate's, zero without one.
	virtual void GetNodeForces(SimplePhysicsNode *pNodes, int iNode, Vector *pAcceleration);
	// Pulls each over-stretched spring back, CONSTRAINT_PASSES times, the
	// delegate's constraints after each pass.
	virtual void ApplyConstraints(SimplePhysicsNode *pNodes, int nNodes);

	void ComputeNodeAcceleration(SimplePhysicsNode *pNodes, int iNode, Vector *pAcceleration) final
	{
		GetNodeForces(pNodes, iNode, pAcceleration);
	}
	void ApplyNodeConstraints(SimplePhysicsNode *pNodes, int nNodes) final { ApplyConstraints(pNodes, nNodes); }

private:
	CSimplePhysics::IHelper *m_pDelegate = nullptr;
	SimplePhysicsNode *m_pNodes;
	int m_nCapacity;
	int m_nNodes = 0;
	RopeSpring *m_pSprings;
	float m_flSpringDist = 1.0f;
	float m_flSpringDistSqr = 1.0f;
	float *m_pSpringLengthsSqr;
	CSimplePhysics m_Physics;
};

// Inline storage of a rope of N nodes; a base of CRopePhysics so that it
// exists before the simulation links it.
template <int N>
struct CRopePhysicsStorage
{
	static_assert(N >= 2, "a rope needs two nodes");
	SimplePhysicsNode m_NodeStorage[N];
	RopeSpring m_SpringStorage[N - 1];
	float m_SpringLengthSqrStorage[N - 1];
};

template <int N>
class CRopePhysics : private CRopePhysicsStorage<N>, public CBaseRopePhysics
{
public:
	CRopePhysics()
		: CBaseRopePhysics(this->m_NodeStorage, N, this->m_SpringStorage, this->m_SpringLengthSqrStorage)
	{
	}
};
