// The client's ropes: the class pairs with the server's "CRopeKeyframe" by
// "DT_RopeKeyframe", the node count is held to 2..10, length and slack set the
// spring length as they arrive, a rope without gravity hangs straight, the
// world collision follows "rope_collide", "ShakeRopes" pushes the nodes near
// it, the ends are the rope's attachments, and each node is drawn in the
// light round it.
#include "cl_dll/baseentity/baseentityfixture.h"
#include "cl_dll/clientworld/wireframedrawing.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "cl_dll/recvtables/recvproplookup.h"

#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "cl_dll/clientworld/c_ropekeyframe.h"
#include "cl_dll/clientworld/ropeconvars.h"
#include "cl_dll/view/beams/beamdraw.h"
#include "cl_dll/view/detailobjectconvars.h"
#include "game_shared/effectdata.h"
#include "interfaces/contents.h"
#include "interfaces/ienginetraceclient.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace ropekeyframetest
{
// A floor at height 0: a box swept down through it stops where its bottom
// touches it; anything starting below it starts in solid.
class CRopeFloorTrace final : public IEngineTraceClient
{
public:
	// The comparison is strict, so a point at exactly height 0 counts as empty, in step with
	// TraceRay, which lets a box resting on the floor start outside solid.
	int GetPointContents(const Vector &point) override { return point.z < 0.0f ? CONTENTS_SOLID : 0; }
	int GetCollideablePointContents(ICollideable *, const Vector &point) override { return GetPointContents(point); }
	// The entity is ignored and the sweep is tested against the floor through TraceRay, so it
	// raises m_nTraces as well.
	void ClipRayToEntity(const raydesc_t &ray, unsigned int nMask, IHandleEntity *, traceresult_t *pTrace) override
	{
		TraceRay(ray, nMask, nullptr, pTrace);
	}
	void TraceRay(const raydesc_t &ray, unsigned int, ITraceFilter *, traceresult_t *pTrace) override
	{
		++m_nTraces;
		*pTrace = traceresult_t();
		pTrace->m_flFraction = 1.0f;
		// The start is the centre of the box and the extents are its half-sizes, so the bottom
		// lies one z extent below the start.
		const float flBottom = ray.m_vecStart.z - ray.m_vecExtents.z;
		const float flEnd = flBottom + ray.m_vecDelta.z;
		if (flBottom < 0.0f)
		{
			// Fraction 0 makes the end position below equal the start: a box that begins under the
			// floor does not move at all.
			pTrace->m_flFraction = 0.0f;
			pTrace->m_bStartSolid = true;
		}
		else if (flEnd < 0.0f)
		{
			// This branch needs a bottom at or above 0 and an end below 0, so the z delta is
			// negative and the divisor positive. A bottom at 6 swept by -8 gives 6 / 8 = 0.75; a
			// bottom at exactly 0 gives 0, which holds a resting box in place.
			pTrace->m_flFraction = flBottom / -ray.m_vecDelta.z;
			pTrace->m_Plane.m_vecNormal = Vector(0.0f, 0.0f, 1.0f);
			pTrace->m_Plane.m_flDist = 0.0f;
		}
		// Computed last, from whichever fraction the branches above left, so a miss ends at the
		// full delta and a hit ends where the bottom meets height 0.
		pTrace->m_vecEndPos = ray.m_vecStart + ray.m_vecDelta * pTrace->m_flFraction;
	}
	void SweepCollideable(ICollideable *, const Vector &, const Vector &, const QAngle &, unsigned int,
						  ITraceFilter *, traceresult_t *pTrace) override
	{
		*pTrace = traceresult_t();
		// Sweeps of a collideable do not see the floor: they report the full distance.
		pTrace->m_flFraction = 1.0f;
	}
	int GetStatByIndex(int, bool) override { return 0; }

	int m_nTraces = 0;
};

// Light whose red rises from 0 at x 0 to 1 at x 100, green 0.5 and blue 0.25 everywhere.
Vector RopeRampLight(const Vector &point, bool bClamp)
{
	// Left unclamped, the ramp runs on past its ends: x -8 gives -0.08 and x 108 gives 1.08.
	// Clamped, those become 0 and 1, the values the light test's expected reds are built from.
	const float flRed = point.x / 100.0f;
	return Vector(bClamp ? std::clamp(flRed, 0.0f, 1.0f) : flRed, 0.5f, 0.25f);
}

// Sets a console variable for the test's length.
class ScopedRopeConVar
{
public:
	// The old value is copied as text before the new one is written, so the destructor does not
	// depend on the pointer GetString returned still holding the old text.
	ScopedRopeConVar(ConVar &var, int nValue) : m_Var(var), m_Saved(var.GetString()) { var.SetValue(nValue); }
	~ScopedRopeConVar() { m_Var.SetValue(m_Saved.c_str()); }
	// Copying is barred because a second object would write the saved value back a second time, at
	// the end of its own life.
	ScopedRopeConVar(const ScopedRopeConVar &) = delete;
	ScopedRopeConVar &operator=(const ScopedRopeConVar &) = delete;

private:
	ConVar &m_Var;
	std::string m_Saved;
};

// Puts the floor trace in place of the engine's for the length of a test and builds ropes between
// posts. Think then steps a rope by hand, without moving the clock.
class ClientRopeTest : public baseentitytest::BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		// Think leaves the globals alone, so this frame time stays the same for all its calls; 50
		// calls amount to one second of frames.
		m_Globals.m_flFrameTime = 0.02f;
		m_pSavedTrace = g_pEngineTrace;
		g_pEngineTrace = &m_Floor;
	}
	void TearDown() override
	{
		// The engine trace goes back before the base fixture is torn down, the reverse of SetUp.
		// m_Floor dies with the fixture, so the global must not go on pointing at it.
		g_pEngineTrace = m_pSavedTrace;
		BaseEntityTest::TearDown();
	}

	// A networked post at the point for a rope to hang from.
	C_BaseEntity *Post(int index, const Vector &at)
	{
		C_BaseEntity *pPost = Networked(index);
		pPost->SetAbsOrigin(at);
		return pPost;
	}

	// A client-made rope between two posts, its length and slack set.
	C_RopeKeyframe *RopeBetween(const Vector &from, const Vector &to, int nNodes, int nFlags, int nLength,
								int nSlack)
	{
		// The posts take two consecutive entity indices from m_nNextPost: 1 and 2 for a test's
		// first rope, 3 and 4 for its second.
		C_RopeKeyframe *pRope =
			C_RopeKeyframe::Create(Post(m_nNextPost, from), Post(m_nNextPost + 1, to), 0, 0, 2.0f, "cable/cable",
								   nNodes, nFlags);
		// Moving on by two keeps the posts of ropes made in a loop apart; without it a later rope
		// would ask for indices already in use.
		m_nNextPost += 2;
		// ASSERT_NE cannot be used in a function that returns a value, so a null rope is recorded
		// here and returned, and the callers that go on to use it assert again.
		EXPECT_NE(pRope, nullptr);
		if (pRope)
		{
			// Writing the fields directly bypasses the receive proxies, which recompute the spring
			// length when a value arrives over the network, hence the explicit
			// RecomputeSpringLength once both are set.
			pRope->m_RopeLength = nLength;
			pRope->m_Slack = nSlack;
			pRope->RecomputeSpringLength();
		}
		return pRope;
	}

	static void Think(C_RopeKeyframe &rope, int nFrames)
	{
		for (int i = 0; i < nFrames; ++i)
			rope.ClientThink();
	}

	static float LowestNodeZ(const C_RopeKeyframe &rope)
	{
		// Node 0 seeds the minimum, so the rope must have a node; the lower limit of two on the
		// node count sees to that.
		float flLowest = rope.Physics().GetNode(0).m_vecPosition.z;
		for (int i = 1; i < rope.Physics().NumNodes(); ++i)
			flLowest = std::min(flLowest, rope.Physics().GetNode(i).m_vecPosition.z);
		return flLowest;
	}

	wireframedrawtest::CWireframeDrawing m_Drawing;
	CRopeFloorTrace m_Floor;
	IEngineTraceClient *m_pSavedTrace = nullptr;
	int m_nNextPost = 1;
};
} // namespace ropekeyframetest

using ropekeyframetest::ClientRopeTest;

TEST_F(ClientRopeTest, TheClassReceivesTheServersSeventeenPropertiesByItsTable)
{
	const ClientClassRegistration *pClass = FindClientClass("CRopeKeyframe");
	ASSERT_NE(pClass, nullptr);
	// Asserted rather than expected because the table is dereferenced on the next line.
	ASSERT_NE(pClass->m_pRecvTable, nullptr);
	EXPECT_STREQ(pClass->m_pRecvTable->m_pNetTableName, "DT_RopeKeyframe");
	const std::vector<std::string> expected = {
		"m_iRopeMaterialModel", "m_hStartPoint", "m_hEndPoint",		"m_iStartAttachment", "m_iEndAttachment",
		"m_fLockedPoints",		"m_Slack",		 "m_RopeLength",	"m_RopeFlags",		  "m_TextureScale",
		"m_nSegments",			"m_Subdiv",		 "m_Width",			"m_flScrollSpeed",	  "m_vecOrigin",
		"moveparent",			"m_iParentAttachment"};
	// Vector equality compares order as well as content, so a property moved within the table
	// fails here just as a missing one does.
	EXPECT_EQ(RecvPropNames(*pClass->m_pRecvTable), expected);
	auto *pRope = Networked<C_RopeKeyframe>(30);
	EXPECT_STREQ(pRope->GetClientClassName(), "C_RopeKeyframe");
}

TEST_F(ClientRopeTest, TheNodeCountIsHeldToTwoToTen)
{
	struct SegmentCase
	{
		int m_nSegments;
		int m_nNodes;
	};
	// Both limits are passed, from 1 and -5 up to 2 and from 20 down to 10, while 6 lies inside
	// the range and must come through unchanged.
	const SegmentCase cases[] = {{1, 2}, {20, 10}, {6, 6}, {-5, 2}};
	int index = 30;
	for (const SegmentCase &c : cases)
	{
		auto *pRope = Networked<C_RopeKeyframe>(index++);
		pRope->m_nSegments = c.m_nSegments;
		// The count is applied during this update, so m_nSegments has to be written before the
		// call.
		pRope->OnDataChanged(DATA_UPDATE_CREATED);
		EXPECT_EQ(pRope->Physics().NumNodes(), c.m_nNodes) << "m_nSegments " << c.m_nSegments;
		// The held count is written back to the field too, so the rope and its solver agree on the
		// number of nodes.
		EXPECT_EQ(pRope->m_nSegments, c.m_nNodes);
	}
}

TEST_F(ClientRopeTest, LengthAndSlackSetTheSpringLengthInWholeUnitsAsTheyArrive)
{
	struct SpringCase
	{
		int m_nLength;
		int m_nSlack;
		int m_nNodes;
		float m_flSpring;
	};
	// The spring length is (length + slack - 100) / (nodes - 1) in integers. 200 + 50 - 100 = 150
	// over 5 links gives 30; 203 + 0 - 100 = 103 over 3 links gives 34, not 34.33, which shows the
	// fraction being dropped.
	const SpringCase cases[] = {{200, 50, 6, 30.0f}, {203, 0, 4, 34.0f}};
	const RecvPropTable &table = *C_RopeKeyframe::GetClientClassStatic()->m_pRecvTable;
	int index = 30;
	for (const SpringCase &c : cases)
	{
		auto *pRope = Networked<C_RopeKeyframe>(index++);
		pRope->m_nSegments = c.m_nNodes;
		// The node count must be settled before the proxies run, since it supplies the number of
		// links the length is divided by.
		pRope->OnDataChanged(DATA_UPDATE_CREATED);
		const RecvPropDesc &slack = RecvPropNamed(table, "m_Slack");
		const RecvPropDesc &length = RecvPropNamed(table, "m_RopeLength");
		RecvValue value;
		value.m_nInt = c.m_nSlack;
		// Slack arrives first and length second, each through its own proxy. No explicit recompute
		// follows, so the spring length checked below has to come from the proxies themselves.
		slack.m_ValueProxy(&value, static_cast<C_BaseEntity *>(pRope), &pRope->m_Slack);
		value.m_nInt = c.m_nLength;
		length.m_ValueProxy(&value, static_cast<C_BaseEntity *>(pRope), &pRope->m_RopeLength);
		EXPECT_EQ(pRope->m_Slack, c.m_nSlack);
		EXPECT_EQ(pRope->m_RopeLength, c.m_nLength);
		EXPECT_FLOAT_EQ(pRope->Physics().GetSpringDistance(), c.m_flSpring)
			<< c.m_nLength << " + " << c.m_nSlack << " over " << c.m_nNodes << " nodes";
	}
}

TEST_F(ClientRopeTest, ARopeWithoutGravityHangsStraightAlongItsLine)
{
	struct GravityCase
	{
		int m_nFlags;
		bool m_bSags;
	};
	// Wind is switched off in both cases, so gravity is the one difference between them and the
	// straight rope can be held to a thousandth of a unit.
	const int nStill = C_RopeKeyframe::ROPEFLAG_SIMULATE | C_RopeKeyframe::ROPEFLAG_NO_WIND;
	const GravityCase cases[] = {{nStill | C_RopeKeyframe::ROPEFLAG_NO_GRAVITY, false}, {nStill, true}};
	for (const GravityCase &c : cases)
	{
		// Five nodes make four links, and (100 + 100 - 100) / 4 = 25 is exactly the spacing of
		// five nodes over the 100 units between the posts, so without gravity the springs have
		// nothing to correct.
		C_RopeKeyframe *pRope = RopeBetween(Vector(0, 0, 100), Vector(100, 0, 100), 5, c.m_nFlags, 100, 100);
		ASSERT_NE(pRope, nullptr);
		Think(*pRope, 50);
		ASSERT_TRUE(pRope->IsInitialised());
		const float flLowest = LowestNodeZ(*pRope);
		if (c.m_bSags)
			EXPECT_LT(flLowest, 90.0f) << "gravity pulls the middle down";
		else
			EXPECT_NEAR(flLowest, 100.0f, 1e-3f) << "flags " << c.m_nFlags;
		// The second half of the condition skips the loop for the sagging rope, whose nodes have
		// no fixed places to compare. The straight rope's nodes belong at x 0, 25, 50, 75 and 100.
		for (int i = 0; i < pRope->Physics().NumNodes() && !c.m_bSags; ++i)
		{
			const Vector &node = pRope->Physics().GetNode(i).m_vecPosition;
			EXPECT_NEAR(node.x, 25.0f * static_cast<float>(i), 1e-3f);
			EXPECT_NEAR(node.y, 0.0f, 1e-3f);
		}
	}
}

TEST_F(ClientRopeTest, RopeCollideTwoCollidesEveryRopeAndZeroNone)
{
	struct CollideCase
	{
		int m_nRopeCollide;
		bool m_bCollideFlag;
		bool m_bCollides;
	};
	// The value 2 overrides a missing flag and 0 overrides a set one; with 1 the rope's own
	// ROPEFLAG_COLLIDE decides, so that value is tried both ways.
	const CollideCase cases[] = {{2, false, true}, {0, true, false}, {1, true, true}, {1, false, false}};
	for (const CollideCase &c : cases)
	{
		// Lives for one pass of the loop, so the variable returns to its old value before the next
		// case sets its own.
		ropekeyframetest::ScopedRopeConVar collide(rope_collide, c.m_nRopeCollide);
		const int nFlags = C_RopeKeyframe::ROPEFLAG_SIMULATE | C_RopeKeyframe::ROPEFLAG_NO_WIND |
						   (c.m_bCollideFlag ? C_RopeKeyframe::ROPEFLAG_COLLIDE : 0);
		// The links come to (300 + 100 - 100) / 4 = 75 units, 300 in all across a gap of 100 at
		// height 10, so a rope that ignores the floor has ample length to hang far below it.
		C_RopeKeyframe *pRope = RopeBetween(Vector(0, 0, 10), Vector(100, 0, 10), 5, nFlags, 300, 100);
		ASSERT_NE(pRope, nullptr);
		Think(*pRope, 100);
		const std::string label =
			"rope_collide " + std::to_string(c.m_nRopeCollide) + (c.m_bCollideFlag ? " with" : " without") + " 0x4";
		if (c.m_bCollides)
		{
			// The trace stops a swept box with its bottom on the floor, which leaves the node at
			// the centre of that box its half-height above 0. The bound of 1.9 therefore checks
			// more than being above ground.
			EXPECT_GE(LowestNodeZ(*pRope), 1.9f) << label;
			EXPECT_GT(pRope->TouchedNodeCount(), 0) << label;
		}
		else
		{
			EXPECT_LT(LowestNodeZ(*pRope), -20.0f) << label;
			// A count of 0 shows that no contact was registered, which the height alone could not
			// tell.
			EXPECT_EQ(pRope->TouchedNodeCount(), 0) << label;
		}
	}
}

TEST_F(ClientRopeTest, ShakeRopesPushesEachNodeByItsNearnessToTheCentre)
{
	struct ShakeCase
	{
		Vector m_vecCentre;
		float m_flImpulse;
	};
	// The rope's nodes lie at (0 0 0) and (300 0 0); the shake's radius is 100.
	const ShakeCase cases[] = {{Vector(0, 50, 0), 20.0f}, {Vector(0, 0, 0), 40.0f}, {Vector(150, 0, 0), 0.0f}};
	for (const ShakeCase &c : cases)
	{
		const int nFlags = C_RopeKeyframe::ROPEFLAG_SIMULATE | C_RopeKeyframe::ROPEFLAG_NO_WIND |
						   C_RopeKeyframe::ROPEFLAG_NO_GRAVITY;
		// Two nodes make one link of 400 + 0 - 100 = 300 units, the exact distance between the
		// posts, and the second node is too far from the first for one shake to reach both.
		C_RopeKeyframe *pRope = RopeBetween(Vector(0, 0, 0), Vector(300, 0, 0), 2, nFlags, 400, 0);
		ASSERT_NE(pRope, nullptr);
		// The shake measures distances to the nodes, so the rope has to be laid out by a think
		// first.
		Think(*pRope, 1);
		ASSERT_TRUE(pRope->IsInitialised());
		// The change is compared rather than the total, so an impulse the rope already carries
		// does not matter.
		const float flBefore = pRope->Impulse().z;
		CEffectData data;
		data.m_vOrigin = c.m_vecCentre;
		data.m_flRadius = 100.0f;
		data.m_flMagnitude = 40.0f;
		// The effect is dispatched by name and is not told about the rope; it has to find it among
		// the live ones.
		DispatchEffectByName("ShakeRopes", data);
		EXPECT_FLOAT_EQ(pRope->Impulse().z - flBefore, c.m_flImpulse)
			<< "centre " << c.m_vecCentre.x << " " << c.m_vecCentre.y;
		// Released so that the next case's shake does not also work on this rope.
		pRope->Release();
	}
}

TEST_F(ClientRopeTest, TheEndsAreTheAttachmentsPointingAlongTheirLastLinks)
{
	// A sagging rope: each end's last link has its own slope.
	const int nFlags = C_RopeKeyframe::ROPEFLAG_SIMULATE | C_RopeKeyframe::ROPEFLAG_NO_WIND;
	// Each link is (200 + 100 - 100) / 3 = 66 units in integers, about twice the 33.3 between
	// evenly spread nodes, which gives the rope the length to sag.
	C_RopeKeyframe *pRope = RopeBetween(Vector(0, 0, 50), Vector(100, 0, 50), 4, nFlags, 200, 100);
	ASSERT_NE(pRope, nullptr);
	Think(*pRope, 20);
	const CBaseRopePhysics &physics = pRope->Physics();
	struct AttachmentCase
	{
		int m_nNumber;
		int m_iNode;
		int m_iNeighbour;
	};
	// Attachment numbers start at 1 while nodes start at 0: attachment 1 is node 0 and attachment
	// 2 is node 3, the last of four. The neighbour is the node next to that end.
	const AttachmentCase cases[] = {{1, 0, 1}, {2, 3, 2}};
	for (const AttachmentCase &c : cases)
	{
		Vector origin;
		QAngle angles;
		ASSERT_TRUE(pRope->GetAttachment(c.m_nNumber, origin, angles));
		const Vector &node = physics.GetNode(c.m_iNode).m_vecPosition;
		EXPECT_NEAR(origin.DistTo(node), 0.0f, 1e-3f) << "attachment " << c.m_nNumber;
		Vector forward;
		AnglesToVectors(angles, &forward, nullptr, nullptr);
		// Taken from the neighbour to the end, the link points out of the rope at both ends.
		// Subtracting the other way round would turn the expected direction by 180 degrees.
		Vector link = node - physics.GetNode(c.m_iNeighbour).m_vecPosition;
		link *= 1.0f / link.Length();
		EXPECT_NEAR(forward.DistTo(link), 0.0f, 1e-3f) << "from the neighbour to the end, attachment " << c.m_nNumber;
		// Guards the check above: on a level link a direction that ignored the height difference
		// would pass as well.
		EXPECT_GT(std::abs(link.z), 0.05f) << "the link slopes";
	}
	Vector origin;
	QAngle angles;
	EXPECT_FALSE(pRope->GetAttachment(3, origin, angles));
	EXPECT_TRUE(pRope->ShouldDraw());
	// Clearing the one bit leaves the other flags alone, so the change in ShouldDraw comes from
	// this flag.
	pRope->m_RopeFlags &= ~C_RopeKeyframe::ROPEFLAG_SIMULATE;
	EXPECT_FALSE(pRope->ShouldDraw()) << "only simulated ropes are drawn";
}

TEST_F(ClientRopeTest, EveryLiveRopeIsOnTheListUntilReleased)
{
	C_RopeKeyframe *pFirst = RopeBetween(Vector(0, 0, 0), Vector(10, 0, 0), 2, 0, 0, 0);
	C_RopeKeyframe *pSecond = RopeBetween(Vector(0, 0, 0), Vector(10, 0, 0), 2, 0, 0, 0);
	ASSERT_NE(pFirst, nullptr);
	ASSERT_NE(pSecond, nullptr);
	// Walks the list from its head on every call, so the same lambda gives the state before and
	// after the release.
	auto listed = [] {
		std::vector<C_RopeKeyframe *> ropes;
		for (C_RopeKeyframe *pRope = C_RopeKeyframe::FirstRope(); pRope; pRope = pRope->NextRope())
			ropes.push_back(pRope);
		return ropes;
	};
	// The list is shared by all ropes, so an exact count also requires that none is left over from
	// an earlier test.
	EXPECT_EQ(listed().size(), 2u);
	EXPECT_EQ(pFirst->m_fLockedPoints, C_RopeKeyframe::ROPELOCK_START | C_RopeKeyframe::ROPELOCK_END)
		<< "both ends given";
	pFirst->Release();
	// Comparing pointers shows that the right rope was unlinked and that the other can still be
	// reached from the head.
	EXPECT_EQ(listed(), std::vector<C_RopeKeyframe *>{pSecond});
}

TEST_F(ClientRopeTest, TheStripSubdividesEachLinkAndRunsItsTextureAlongTheRope)
{
	struct StripCase
	{
		int m_nSubdiv;
		int m_nFlags;
		// The points between two nodes.
		int m_nBetween;
	};
	const int nStill = C_RopeKeyframe::ROPEFLAG_SIMULATE | C_RopeKeyframe::ROPEFLAG_NO_WIND |
					   C_RopeKeyframe::ROPEFLAG_NO_GRAVITY;
	// Three nodes: two links, each with its subdivision points.
	const StripCase cases[] = {{0, nStill, 0},	 {2, nStill, 2},   {8, nStill, 8},
							   {20, nStill, 8}, {255, nStill, 2}, {2, nStill | C_RopeKeyframe::ROPEFLAG_BARBED, 3}};
	for (const StripCase &c : cases)
	{
		C_RopeKeyframe *pRope = RopeBetween(Vector(0, 0, 0), Vector(100, 0, 0), 3, c.m_nFlags, 200, 60);
		ASSERT_NE(pRope, nullptr);
		pRope->m_Subdiv = static_cast<uint8_t>(c.m_nSubdiv);
		pRope->m_TextureScale = 2.0f;
		pRope->m_Width = 3.0f;
		BeamSegment points[C_RopeKeyframe::MAX_STRIP_POINTS];
		// Without a think the nodes have no positions yet, so the strip must come back empty
		// instead of being built from them.
		EXPECT_EQ(pRope->BuildStrip(points), 0) << "nothing before the rope is laid out";
		Think(*pRope, 1);
		const int nPoints = pRope->BuildStrip(points);
		// Three nodes plus the points inside two links: 3 for no subdivision, 7 for 2 between, 9
		// for 3 and 19 for 8.
		ASSERT_EQ(nPoints, 3 + 2 * c.m_nBetween) << "m_Subdiv " << c.m_nSubdiv << " flags " << c.m_nFlags;
		// (200 + 60 - 100) x (4 / 2) / ((nodes - 1) x between + 1), the material without a texture.
		const float flStep = 320.0f / static_cast<float>(2 * c.m_nBetween + 1);
		EXPECT_NEAR(points[1].m_flTexCoord - points[0].m_flTexCoord, flStep, 1e-3f);
		EXPECT_NEAR(points[nPoints - 1].m_flTexCoord, flStep * static_cast<float>(nPoints - 1), 1e-2f);
		EXPECT_FLOAT_EQ(points[0].m_flWidth, 3.0f);
		// Subdividing must not move the ends: the first and last points still lie on the posts.
		EXPECT_NEAR(points[0].m_vPos.DistTo(Vector(0, 0, 0)), 0.0f, 1e-3f);
		EXPECT_NEAR(points[nPoints - 1].m_vPos.DistTo(Vector(100, 0, 0)), 0.0f, 1e-3f);
	}
}

TEST_F(ClientRopeTest, HangingBetweenTheEndsSetsLengthAndSlackFromTheSolver)
{
	C_RopeKeyframe *pRope = RopeBetween(Vector(0, 0, 100), Vector(200, 0, 100), 10, 0, 0, 0);
	ASSERT_NE(pRope, nullptr);
	// The rope was made with length and slack 0, so the values checked below come from this call.
	pRope->HangBetweenEnds(50.0f);
	EXPECT_EQ(pRope->m_RopeLength, 200);
	// By the spring formula the links add up to about length + slack - 100, so with the length
	// equal to the span, slack above the base is what makes the rope longer than the gap.
	EXPECT_GT(pRope->m_Slack, C_RopeKeyframe::SPRING_LENGTH_BASE) << "a sagging rope is longer than its span";
	// The division is done in integers before the cast, over the 9 links of 10 nodes: a slack of
	// 150 would give 250 / 9 = 27.
	EXPECT_FLOAT_EQ(pRope->Physics().GetSpringDistance(),
					static_cast<float>((pRope->m_RopeLength + pRope->m_Slack - 100) / 9));
}

TEST_F(ClientRopeTest, EachNodeIsDrawnInTheLightRoundItTimesTheModulation)
{
	struct RopeLightCase
	{
		int m_nAverageLight;
		int m_nFullbright;
		// The red of the nodes at x 0, 50 and 100 before the modulation; green and blue as the light's.
		float m_flRed[3];
		float m_flGreen;
		float m_flBlue;
	};
	// The six sides 8 units out: the average, or the brightest (the side nearer x 100); white when fullbright.
	const RopeLightCase cases[] = {{1, 0, {0.08f / 6.0f, 0.5f, 5.92f / 6.0f}, 0.5f, 0.25f},
								   {0, 0, {0.08f, 0.58f, 1.0f}, 0.5f, 0.25f},
								   {1, 1, {1.0f, 1.0f, 1.0f}, 1.0f, 1.0f}};
	const int nStill = C_RopeKeyframe::ROPEFLAG_SIMULATE | C_RopeKeyframe::ROPEFLAG_NO_WIND |
					   C_RopeKeyframe::ROPEFLAG_NO_GRAVITY;
	m_Drawing.m_EngineClient.m_LightAtPoint = ropekeyframetest::RopeRampLight;
	for (const RopeLightCase &c : cases)
	{
		const ropekeyframetest::ScopedRopeConVar average(rope_averagelight, c.m_nAverageLight);
		const ropekeyframetest::ScopedRopeConVar fullbright(mat_fullbright, c.m_nFullbright);
		C_RopeKeyframe *pRope = RopeBetween(Vector(0, 0, 0), Vector(100, 0, 0), 3, nStill, 200, 60);
		ASSERT_NE(pRope, nullptr);
		pRope->m_Subdiv = 1;
		// Three different factors show a mixed-up channel. The 2 also shows that the product is
		// not held to 1: blue comes to 0.25 x 2 = 0.5 in the ramp light and 2 in fullbright.
		pRope->m_flColourModulation[0] = 1.0f;
		pRope->m_flColourModulation[1] = 0.5f;
		pRope->m_flColourModulation[2] = 2.0f;
		Think(*pRope, 1);
		BeamSegment points[C_RopeKeyframe::MAX_STRIP_POINTS];
		ASSERT_EQ(pRope->BuildStrip(points), 5) << "three nodes and a point between each two";
		for (int iNode = 0; iNode < 3; ++iNode)
		{
			// With one point between each two nodes, the nodes lie at the even indices 0, 2 and 4.
			const Vector &colour = points[2 * iNode].m_vColor;
			EXPECT_NEAR(colour.x, c.m_flRed[iNode], 1e-4f) << "averagelight " << c.m_nAverageLight << " node " << iNode;
			EXPECT_NEAR(colour.y, c.m_flGreen * 0.5f, 1e-4f);
			EXPECT_NEAR(colour.z, c.m_flBlue * 2.0f, 1e-4f);
		}
		// Points between nodes take a blend of the nodes' colours instead of sampling the light
		// themselves. In the first case that is (0.0133 + 0.5) / 2 = 0.2567; red is modulated by
		// 1, so no factor is needed.
		EXPECT_NEAR(points[1].m_vColor.x, (c.m_flRed[0] + c.m_flRed[1]) * 0.5f, 1e-4f) << "halfway between two nodes";
	}
}
