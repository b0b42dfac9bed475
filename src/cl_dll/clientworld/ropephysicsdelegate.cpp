// What the rope gives its nodes each integration step: gravity, wind and
// gusts, the shaking cheat and the decaying impulse; then the world collision
// and the locked ends with their bend toward the attachments.
#include "cl_dll/clientworld/c_ropekeyframe.h"

#include "cl_dll/clienteffects/tempents/tracefilterworldonly.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "cl_dll/clientworld/ropeconvars.h"
#include "game_shared/effects/envwindshared.h"
#include "interfaces/contents.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqdebugoverlay.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <cmath>
#include <numbers>

namespace
{
// The contents a rope node stops at: solid, windows, grates and moveables.
constexpr unsigned int ROPE_WORLD_MASK = CONTENTS_SOLID | CONTENTS_WINDOW | CONTENTS_GRATE | CONTENTS_MOVEABLE;
// Half the edge of the cube swept for a node, which is thus 4 units wide.
constexpr float ROPE_NODE_HALF = 2.0f;
// How far above a hit plane a node is pushed out.
constexpr float ROPE_PLANE_CLEARANCE = 2.2f;
// Of a node's step into the world, this much is taken back before it is pushed out.
constexpr float ROPE_STEP_REMOVED = 0.3f;
constexpr int ROPE_COLLIDE_TRIES = 10;
constexpr float ROPE_WIND_SCALE = 10.0f;
constexpr float ROPE_SHAKE_ACCELERATION = 15000.0f;
constexpr float ROPE_IMPULSE_SCALE = 20.0f;
constexpr float ROPE_IMPULSE_DECAY = 0.95f;
// The bend toward an end's attachment: the first link's weight, and what
// each further link keeps of it.
constexpr float ROPE_BEND_WEIGHT = 0.1f;
constexpr float ROPE_BEND_FALLOFF = 0.3f;
constexpr int ROPE_BENT_LINKS = 2;
constexpr float ROPE_TRACE_OVERLAY_SECONDS = 0.1f;
} // namespace

// Init overwrites what the caller passed in; wind, shaking and impulse are then added on top of
// gravity.
void C_RopeKeyframe::CPhysicsDelegate::ComputeNodeAcceleration(SimplePhysicsNode *, int iNode, Vector *pAcceleration)
{
	C_RopeKeyframe &rope = m_Rope;
	if (rope.m_RopeFlags & ROPEFLAG_NO_GRAVITY)
		pAcceleration->Init(0.0f, 0.0f, 0.0f);
	else
		pAcceleration->Init(0.0f, 0.0f, ROPE_GRAVITY);

	// A node that touches the world gets neither wind nor gust.
	if (rope.m_bApplyWind && !rope.NodeTouchesWorld(iNode))
	{
		Vector wind(0.0f, 0.0f, 0.0f);
		GetCurrentWindVelocity(g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f, wind);
		// A gust blows only while the wind is exactly zero. Its factor 1 - cos(pi * t / lifetime)
		// climbs from 0 at the start through 1 at half the lifetime to nearly 2 just before the
		// end, then drops out. With a timer that isn't negative, a lifetime of 0 never reaches the
		// division.
		if (wind.x != 0.0f || wind.y != 0.0f || wind.z != 0.0f)
			*pAcceleration += wind * ROPE_WIND_SCALE;
		else if (rope.m_flGustTimer < rope.m_flGustLifetime)
			*pAcceleration += rope.m_vecGustDirection *
							  (1.0f - std::cos(std::numbers::pi_v<float> * rope.m_flGustTimer / rope.m_flGustLifetime));
	}
	if (rope_shake.GetBool())
	{
		*pAcceleration += Vector(EngineRandomFloat(-ROPE_SHAKE_ACCELERATION, ROPE_SHAKE_ACCELERATION),
								 EngineRandomFloat(-ROPE_SHAKE_ACCELERATION, ROPE_SHAKE_ACCELERATION),
								 EngineRandomFloat(-ROPE_SHAKE_ACCELERATION, ROPE_SHAKE_ACCELERATION));
	}
	*pAcceleration += rope.m_vecImpulse * ROPE_IMPULSE_SCALE;
	// The decay runs on each call, so per node and not per step: after ten calls about 0.60 of the
	// impulse is left, and nodes handled later get a weaker push.
	rope.m_vecImpulse *= ROPE_IMPULSE_DECAY;
}

// Collision runs before the locks, so a locked end sits on its attachment even where the world
// would have pushed its node out.
void C_RopeKeyframe::CPhysicsDelegate::ApplyNodeConstraints(SimplePhysicsNode *pNodes, int nNodes)
{
	PROFILE_SCOPE_IN_GROUP("CPhysicsDelegate::ApplyConstraints", "Unaccounted");
	C_RopeKeyframe &rope = m_Rope;
	const int nCollide = rope_collide.GetInt();
	// The rope's own flag decides, except that a value of 2 makes every rope collide and 0 none.
	if (((rope.m_RopeFlags & ROPEFLAG_COLLIDE) && nCollide != 0) || nCollide == 2)
	{
		for (int i = 0; i < nNodes; ++i)
			CollideNodeWithWorld(pNodes[i], i);
	}
	if (nNodes < 1)
		return;
	// Works out the ends anew so that the locks below use current points. An end without a valid
	// point is not pinned and keeps its simulated position.
	rope.CalculateEndPoints();
	if ((rope.m_fLockedPoints & ROPELOCK_START) && rope.m_bEndPointValid[0])
	{
		pNodes[0].m_vecPosition = rope.m_vecEndPoint[0];
		// The bend moves the two nodes next to the end, so it needs at least four nodes. With
		// exactly four, both ends bend the same two nodes, and the far end's bend works on the
		// result of this one.
		if ((rope.m_fLockedPoints & ROPELOCK_START_BEND) && nNodes > 3)
			BendTowardAttachment(pNodes, nNodes, false, rope.m_angEndPoint[0]);
	}
	if ((rope.m_fLockedPoints & ROPELOCK_END) && rope.m_bEndPointValid[1])
	{
		pNodes[nNodes - 1].m_vecPosition = rope.m_vecEndPoint[1];
		if ((rope.m_fLockedPoints & ROPELOCK_END_BEND) && nNodes > 3)
			BendTowardAttachment(pNodes, nNodes, true, rope.m_angEndPoint[1]);
	}
}

// Sweeps the node's cube from its previous to its new position and, on a hit, moves the new
// position out and sweeps again. A free sweep ends the loop; a node still hitting after the last
// try goes back to where it was.
void C_RopeKeyframe::CPhysicsDelegate::CollideNodeWithWorld(SimplePhysicsNode &node, int iNode)
{
	const Vector half(ROPE_NODE_HALF, ROPE_NODE_HALF, ROPE_NODE_HALF);
	CTraceFilterWorldOnly filter;
	for (int nTry = 0; nTry < ROPE_COLLIDE_TRIES; ++nTry)
	{
		traceresult_t trace;
		ClientTraceHull(node.m_vecPrevPosition, node.m_vecPosition, -half, half, ROPE_WORLD_MASK, &filter, trace);
		if (VisualizeTraces() && g_pDebugOverlay)
		{
			g_pDebugOverlay->AddSweptBoxOverlay(node.m_vecPrevPosition, node.m_vecPosition, -half, half,
												QAngle(0.0f, 0.0f, 0.0f), 255, 0, 0, 255, ROPE_TRACE_OVERLAY_SECONDS);
		}
		if (trace.m_flFraction == 1.0f)
			return;
		// One bit per node, so the index must stay below the width of an unsigned int.
		m_Rope.m_nTouchedNodeBits |= 1u << iNode;
		// A sweep blocked from its start leaves no part of the step to use, so the node stays at
		// its previous position.
		if (trace.m_flFraction == 0.0f || trace.m_bStartSolid || trace.m_bAllSolid)
		{
			node.m_vecPosition = node.m_vecPrevPosition;
			return;
		}
		// For a floor at height 0 and a node falling from 10 to 0, this gives 3; flAbove is then 3
		// and the push 2.2 - 3 = -0.8, so the node ends at 2.2, its cube 0.2 above the floor.
		// Along the floor 70% of the step is left.
		node.m_vecPosition -= (node.m_vecPosition - node.m_vecPrevPosition) * ROPE_STEP_REMOVED;
		const Vector &normal = trace.m_Plane.m_vecNormal;
		const float flAbove = node.m_vecPosition.Dot(normal) - trace.m_Plane.m_flDist;
		node.m_vecPosition += normal * (ROPE_PLANE_CLEARANCE - flAbove);
	}
	node.m_vecPosition = node.m_vecPrevPosition;
}

// Turns the first links at an end toward the attachment's forward direction and keeps each link's
// length.
void C_RopeKeyframe::CPhysicsDelegate::BendTowardAttachment(SimplePhysicsNode *pNodes, int nNodes, bool bFromEnd,
															 const QAngle &angles)
{
	Vector forward;
	AnglesToVectors(angles, &forward, nullptr, nullptr);
	float flWeight = ROPE_BEND_WEIGHT;
	for (int nLink = 1; nLink <= ROPE_BENT_LINKS; ++nLink)
	{
		const int iNode = bFromEnd ? nNodes - 1 - nLink : nLink;
		// The neighbour nearer the end has already been placed, so the second link starts from the
		// first one's new position.
		const int iPrev = bFromEnd ? iNode + 1 : iNode - 1;
		const Vector offset = pNodes[iNode].m_vecPosition - pNodes[iPrev].m_vecPosition;
		const float flLength = offset.Length();
		// A link of no length has no direction to turn.
		if (flLength > 0.0f)
		{
			Vector direction = offset * (1.0f / flLength);
			direction += (forward - direction) * flWeight;
			// Blending shortens the direction, so its length is divided out. A link of (0, 0, -10)
			// with forward (1, 0, 0) blends to (0.1, 0, -0.9), about 0.906 long, and becomes about
			// (1.10, 0, -9.94).
			const float flDirection = direction.Length();
			if (flDirection > 0.0f)
				pNodes[iNode].m_vecPosition = pNodes[iPrev].m_vecPosition + direction * (flLength / flDirection);
		}
		// The second link turns with a weight of only 0.03.
		flWeight *= ROPE_BEND_FALLOFF;
	}
}
