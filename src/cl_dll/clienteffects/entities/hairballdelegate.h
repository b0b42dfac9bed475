// CHairballDelegate: what the hairball's strand integrator asks of it. Every
// node falls under a strong gravity; after each step every strand's segments
// that have stretched beyond their length are pulled back, both ends alike,
// and each strand's root is put back on the creature.
#pragma once

#include "game_shared/physics/simplephysics.h"

class C_Hairball;

class CHairballDelegate final : public CSimplePhysics::IHelper
{
public:
	static constexpr float HAIR_GRAVITY = -1500.0f;

	explicit CHairballDelegate(C_Hairball &hairball) : m_pHairball(&hairball) {}

	void ComputeNodeAcceleration(SimplePhysicsNode *pNodes, int node, Vector *pAcceleration) override;
	void ApplyNodeConstraints(SimplePhysicsNode *pNodes, int nodeCount) override;

private:
	C_Hairball *m_pHairball;
};

// One pass over nHairs strands of nNodesPerHair nodes each (strand h owns the
// nodes from h x nNodesPerHair on, its root first): each consecutive pair
// farther apart than the segment length is pulled back to it, each end moving
// half the excess; shorter pairs stay. Then each root is set to its world root.
void ApplyHairStrandConstraints(SimplePhysicsNode *pNodes, int nHairs, int nNodesPerHair, float flSegmentLength,
								const Vector *pWorldRoots);
