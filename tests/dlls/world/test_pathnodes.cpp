// Path nodes: the links a path_track makes at activation, the alternate and
// disabled switches, the walks along the track (advancing a point, extending
// past the end, the nearest node, the facing), the graph walk marks, and the
// corner's inputs.
#include "dlls/world/worldtestfixture.h"
#include "support/expectnear.h"

#include "dlls/world/paths/pathcorner.h"
#include "dlls/world/paths/pathtrack.h"
#include "support/datadesclayout.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Builds small tracks of path_track nodes and checks their links, switches, walks and search
// marks, then a path_corner's inputs. Nodes link to each other in Activate, so a test spawns all
// of its nodes first and activates them afterwards; a target must exist by then. OpenTrack makes
// the bent three-node track that most walking tests share. The two edict helpers read and clear
// the changed flag, which shows whether a switch really altered a node.
bool ChangeMarked(CBaseEntity *pEntity)
{
	return (pEntity->edict()->m_fStateFlags & EDICTSTATE_CHANGED) != 0;
}

// Clears just this one bit and leaves the other state flags as they are. Call it right before the
// operation under test, since spawning or an input may have set the mark already.
void ClearChangeMark(CBaseEntity *pEntity)
{
	pEntity->edict()->m_fStateFlags &= ~EDICTSTATE_CHANGED;
}

class PathTrackTest : public WorldTest
{
protected:
	CPathTrack *Node(const char *pszName, const char *pszOrigin, Keys extra = {})
	{
		return Spawn<CPathTrack>("path_track", {{"targetname", pszName}, {"origin", pszOrigin}}, extra);
	}
	// Activates the nodes in the order given, as the level does after spawning them all.
	static void ActivateAll(std::initializer_list<CPathTrack *> nodes)
	{
		for (CPathTrack *pNode : nodes)
			pNode->Activate();
	}
	// An open track a (0 0 0) -> b (100 0 0) -> c (100 100 0).
	void OpenTrack()
	{
		// The two segments are 100 units long and meet at a right angle in b, so the expected
		// points of a walk can be read off directly: x grows up to b, then y grows up to c.
		m_pA = Node("a", "0 0 0", {{"target", "b"}});
		m_pB = Node("b", "100 0 0", {{"target", "c"}});
		m_pC = Node("c", "100 100 0");
		ActivateAll({m_pA, m_pB, m_pC});
	}

	CPathTrack *m_pA = nullptr;
	CPathTrack *m_pB = nullptr;
	CPathTrack *m_pC = nullptr;
};
} // namespace

TEST(PathNodeRegistration, TheDescriptionsSaveTheLinksKeysAndOutputs)
{
	// A row holds the field's name, its type and the map key that sets it. The three links have no
	// key because they are found at activation, but they must be described so that a saved track
	// keeps them.
	constexpr DataDescFieldCase track[] = {
		{"m_pnext", FIELD_EHANDLE, nullptr},
		{"m_pprevious", FIELD_EHANDLE, nullptr},
		{"m_paltpath", FIELD_EHANDLE, nullptr},
		{"m_flRadius", FIELD_FLOAT, "radius"},
		{"m_altName", FIELD_STRING, "altpath"},
		{"m_eOrientationType", FIELD_INTEGER, "orientationtype"},
	};
	ExpectDataDescFields(CPathTrack::m_DataMap, "CPathTrack", &CPointEntity::m_DataMap, track);
	for (const char *pszInput : {"InPass", "EnableAlternatePath", "DisableAlternatePath", "ToggleAlternatePath",
								 "EnablePath", "DisablePath", "TogglePath"})
		EXPECT_NE(FindInputEntry(&CPathTrack::m_DataMap, pszInput), nullptr) << pszInput;

	constexpr DataDescFieldCase corner[] = {{"m_flWait", FIELD_FLOAT, "wait"}};
	ExpectDataDescFields(CPathCorner::m_DataMap, "CPathCorner", &CPointEntity::m_DataMap, corner);
	EXPECT_NE(FindInputEntry(&CPathCorner::m_DataMap, "SetNextPathCorner"), nullptr);
}

TEST_F(PathTrackTest, SpawnMakesASmallNonSolidBoxWithDefaults)
{
	CPathTrack *pNode = Node("a", "1 2 3");
	EXPECT_EQ(pNode->CollisionProp()->GetSolid(), SOLIDTYPE_NONE);
	ExpectNear(pNode->CollisionProp()->OBBMins(), Vector(-8, -8, -8));
	ExpectNear(pNode->CollisionProp()->OBBMaxs(), Vector(8, 8, 8));
	EXPECT_EQ(pNode->GetOrientationType(), CPathTrack::ORIENTATION_FACE_PATH);
	// The mark of -1 belongs to no search, so a fresh node counts as unvisited.
	EXPECT_EQ(pNode->m_nIterationMark, -1);
	EXPECT_FALSE(pNode->HasBeenVisited()) << "never visited";
}

TEST_F(PathTrackTest, ActivationLinksEachNodeToItsTargetAndBack)
{
	OpenTrack();
	EXPECT_EQ(m_pA->GetNext(), m_pB);
	EXPECT_EQ(m_pB->GetNext(), m_pC);
	EXPECT_EQ(m_pC->GetNext(), nullptr);
	EXPECT_EQ(m_pA->GetPrevious(), nullptr);
	// A node names only its target; its previous link is set by the node that targets it.
	EXPECT_EQ(m_pB->GetPrevious(), m_pA);
	EXPECT_EQ(m_pC->GetPrevious(), m_pB);
	EXPECT_EQ(m_pB->NextInDirection(true), m_pC);
	EXPECT_EQ(m_pB->NextInDirection(false), m_pA);
}

TEST_F(PathTrackTest, BadTargetsWarnAndLeaveNoLink)
{
	testsupport::CSpewCapture capture;
	CPathTrack *pSelf = Node("self", "0 0 0", {{"target", "self"}});
	CPathTrack *pLost = Node("lost", "0 0 0", {{"target", "nowhere"}});
	// The target name does exist here, but on an entity that is not a path_track, so the link must
	// stay empty instead of pointing to the wrong type.
	CBaseEntity *pNotANode = Create("info_landmark", "wall");
	DispatchSpawn(pNotANode);
	CPathTrack *pOdd = Node("odd", "0 0 0", {{"target", "wall"}});
	ActivateAll({pSelf, pLost, pOdd});

	EXPECT_EQ(pSelf->GetNext(), nullptr);
	EXPECT_EQ(pLost->GetNext(), nullptr);
	EXPECT_EQ(pOdd->GetNext(), nullptr);
	const std::string text = capture.Text();
	EXPECT_EQ(testsupport::CountOf(text, "ERROR: path_track (self) refers to itself as a target!\n"), 1) << text;
	EXPECT_EQ(testsupport::CountOf(text, "Dead end link: nowhere\n"), 1) << text;
}

TEST_F(PathTrackTest, AnUnnamedNodeLinksNothingButIsLinkedTo)
{
	CPathTrack *pUnnamed = Spawn<CPathTrack>("path_track", {{"origin", "0 0 0"}, {"target", "b"}});
	CPathTrack *pB = Node("b", "100 0 0", {{"target", "c"}});
	CPathTrack *pC = Node("c", "200 0 0");
	ActivateAll({pUnnamed, pB, pC});
	// The target b exists, so the missing name alone keeps this node from linking. As b gets no
	// previous node either, neither side of the link is made.
	EXPECT_EQ(pUnnamed->GetNext(), nullptr);
	EXPECT_EQ(pB->GetPrevious(), nullptr);
	EXPECT_EQ(pC->GetPrevious(), pB);
}

TEST_F(PathTrackTest, TheAlternatePathSwitchesTheNextOrThePreviousLink)
{
	CPathTrack *pA = Node("a", "0 0 0", {{"target", "b"}, {"altpath", "c"}});
	CPathTrack *pB = Node("b", "100 0 0");
	CPathTrack *pC = Node("c", "0 100 0");
	ActivateAll({pA, pB, pC});
	EXPECT_EQ(pA->m_paltpath.Get(), pC);
	EXPECT_EQ(pC->GetPrevious(), pA) << "the alternate takes the node as its previous";
	EXPECT_EQ(pA->GetNext(), pB) << "the alternate path starts off";

	Fire(pA, "EnableAlternatePath");
	EXPECT_EQ(pA->GetNext(), pC);
	// The flag is changed directly and the node is not activated again, so GetNext and GetPrevious
	// have to choose the link from the current flags at each call.
	pA->AddSpawnFlags(CPathTrack::kPathTrackFlagAlternateReverse);
	EXPECT_EQ(pA->GetNext(), pB) << "alternate reverse replaces the previous link instead";
	EXPECT_EQ(pA->GetPrevious(), pC);
	pA->RemoveSpawnFlags(CPathTrack::kPathTrackFlagAlternateReverse);

	Fire(pA, "ToggleAlternatePath");
	EXPECT_EQ(pA->GetNext(), pB);
	Fire(pA, "ToggleAlternatePath");
	EXPECT_EQ(pA->GetNext(), pC);
	Fire(pA, "DisableAlternatePath");
	EXPECT_EQ(pA->GetNext(), pB);
}

TEST_F(PathTrackTest, ANodeNeverTakesItsOwnAlternateAsItsPrevious)
{
	// b names a as its alternate; a targets b, so a would become b's previous node.
	CPathTrack *pA = Node("a", "0 0 0", {{"target", "b"}});
	CPathTrack *pB = Node("b", "100 0 0", {{"altpath", "a"}});
	ActivateAll({pA, pB});
	// Taking a here would make the same node both the previous link and the alternate of b.
	EXPECT_EQ(pB->GetPrevious(), nullptr);
	EXPECT_EQ(pA->GetPrevious(), pB) << "a accepts b, whose alternate it is";
}

TEST_F(PathTrackTest, SwitchesChangeTheFlagsAndMarkTheNodeOnlyOnARealChange)
{
	CPathTrack *pLone = Node("lone", "0 0 0");
	pLone->Activate();
	// The operations directly: delivering an input marks the entity by itself.
	ClearChangeMark(pLone);
	// With no alternate node to switch to, both calls must leave the flag and the change mark
	// untouched.
	pLone->EnableAlternatePath();
	pLone->ToggleAlternatePath();
	EXPECT_FALSE(pLone->HasSpawnFlags(CPathTrack::kPathTrackFlagAlternate)) << "no alternate node";
	EXPECT_FALSE(ChangeMarked(pLone));

	pLone->DisablePath();
	EXPECT_TRUE(pLone->IsDisabled());
	EXPECT_TRUE(ChangeMarked(pLone));
	ClearChangeMark(pLone);
	pLone->DisablePath();
	EXPECT_TRUE(pLone->IsDisabled());
	EXPECT_FALSE(ChangeMarked(pLone)) << "already disabled";

	Fire(pLone, "TogglePath");
	EXPECT_FALSE(pLone->IsDisabled());
	Fire(pLone, "TogglePath");
	EXPECT_TRUE(pLone->IsDisabled());
	Fire(pLone, "EnablePath");
	EXPECT_FALSE(pLone->IsDisabled());
	// The second argument asks for the disabled flag to be tested. With false a disabled node
	// still passes, and a null node gives null.
	EXPECT_EQ(CPathTrack::ValidPath(pLone, true), pLone);
	pLone->DisablePath();
	EXPECT_EQ(CPathTrack::ValidPath(pLone, true), nullptr);
	EXPECT_EQ(CPathTrack::ValidPath(pLone, false), pLone);
	EXPECT_EQ(CPathTrack::ValidPath(nullptr, false), nullptr);
}

TEST_F(PathTrackTest, InPassFiresOnPassFromTheNode)
{
	CPathTrack *pNode = Node("a", "0 0 0", {{"OnPass", "watcher,Passed,,0,-1"}});
	Fire(pNode, "InPass");
	ASSERT_EQ(PendingEvents(), std::vector<std::string>{"watcher.Passed"});
	EXPECT_EQ(g_InputEventQueue.GetFirstEvent()->m_pCaller.Get(), pNode);
}

TEST_F(PathTrackTest, AdvanceAlongTrackWalksSegmentsInEitherDirection)
{
	// The returned node is the one last passed, and the extra result is the node ahead in the
	// direction of travel. From x = 50, a distance of 75 uses 50 to reach b and 25 on the next
	// segment, giving (100, 25, 0). Backward from c, 150 uses 100 to reach b and 50 toward a.
	OpenTrack();
	struct Case
	{
		const char *pszName;
		CPathTrack *pStart;
		Vector origin;
		float distance;
		CPathTrack *pExpected;
		Vector expectedOrigin;
		CPathTrack *pExpectedNextNext;
	};
	const Case cases[] = {
		{"no distance", m_pA, Vector(10, 0, 0), 0.0f, m_pA, Vector(10, 0, 0), m_pB},
		{"within the first segment", m_pA, Vector(0, 0, 0), 40.0f, m_pA, Vector(40, 0, 0), m_pB},
		{"onto the second segment", m_pA, Vector(50, 0, 0), 75.0f, m_pB, Vector(100, 25, 0), m_pC},
		{"backward", m_pC, Vector(100, 100, 0), -150.0f, m_pB, Vector(50, 0, 0), m_pA},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszName);
		// The walk moves the point it is given, so it works on a copy of the case's origin.
		Vector origin = c.origin;
		CPathTrack *pNextNext = nullptr;
		EXPECT_EQ(c.pStart->AdvanceAlongTrack(origin, c.distance, true, &pNextNext), c.pExpected);
		ExpectNear(origin, c.expectedOrigin);
		EXPECT_EQ(pNextNext, c.pExpectedNextNext);
	}
}

TEST_F(PathTrackTest, AtTheEndOfTheTrackTheWalkReturnsNull)
{
	OpenTrack();
	// Looking ahead, the point runs on past the end along the last segment.
	Vector ahead(100, 50, 0);
	// From (100, 50, 0) the first 50 units reach c and the other 30 run on in the same direction,
	// to y = 130.
	EXPECT_EQ(m_pB->AdvanceAlongTrack(ahead, 80.0f, false), nullptr);
	ExpectNear(ahead, Vector(100, 130, 0));

	// Moving, it stays where the walk got to.
	Vector moving(100, 50, 0);
	EXPECT_EQ(m_pB->AdvanceAlongTrack(moving, 80.0f, true), nullptr);
	ExpectNear(moving, Vector(100, 100, 0));

	// A disabled node ends a moving walk, but not a look ahead.
	m_pC->DisablePath();
	Vector blocked(50, 0, 0);
	// The first 50 units reach b. The next node c is disabled, so the moving walk stops there with
	// 50 units unused, while the look ahead below spends them on the way to c.
	EXPECT_EQ(m_pA->AdvanceAlongTrack(blocked, 100.0f, true), nullptr);
	ExpectNear(blocked, Vector(100, 0, 0));
	Vector looking(50, 0, 0);
	EXPECT_EQ(m_pA->AdvanceAlongTrack(looking, 100.0f, false), m_pB);
	ExpectNear(looking, Vector(100, 50, 0));
}

TEST_F(PathTrackTest, APointOnTheLastNodeGivesNullOnlyWhenNothingWasWalked)
{
	OpenTrack();
	for (float distance : {10.0f, -10.0f})
	{
		// The point already stands on the last node for the direction of travel: c going forward,
		// a going backward.
		Vector origin = distance > 0.0f ? m_pC->GetLocalOrigin() : m_pA->GetLocalOrigin();
		// Starts as a real node, so the null expected below proves that the walk writes this
		// result even when it fails.
		CPathTrack *pNextNext = m_pA;
		EXPECT_EQ(m_pB->AdvanceAlongTrack(origin, distance, true, &pNextNext), nullptr) << distance;
		EXPECT_EQ(pNextNext, nullptr) << distance;
	}
	// Part of the distance used: the walk ends at the last node and answers it.
	Vector origin(100, 90, 0);
	CPathTrack *pNextNext = m_pA;
	// The 10 units end exactly on c. Distance was walked, so the answer is c itself rather than
	// null, with nothing beyond it.
	EXPECT_EQ(m_pB->AdvanceAlongTrack(origin, 10.0f, true, &pNextNext), m_pC);
	ExpectNear(origin, Vector(100, 100, 0));
	EXPECT_EQ(pNextNext, nullptr);
}

TEST_F(PathTrackTest, ExtendPastEndNeedsBothNodes)
{
	OpenTrack();
	Vector origin(1, 2, 3);
	CPathTrack::ExtendPastEnd(nullptr, m_pC, origin, 10.0f);
	ExpectNear(origin, Vector(1, 2, 3));
	// The result is measured from the second node, 10 units on from b at (100, 0, 0), so the
	// origin passed in has no influence.
	CPathTrack::ExtendPastEnd(m_pA, m_pB, origin, 10.0f);
	ExpectNear(origin, Vector(110, 0, 0));
}

TEST_F(PathTrackTest, TheClosestNodeIgnoresHeight)
{
	OpenTrack();
	// Measured with its height, a point 500 units above b would still be nearest to b; the point
	// is the flat distance of 0, which the search compares.
	EXPECT_EQ(m_pA->FindClosestNode(Vector(100, 0, 500)), m_pB);
	EXPECT_EQ(m_pA->FindClosestNode(Vector(100, 100, -500)), m_pC);
	// The point lies exactly on a, but the search from b follows next links and sees just b and c,
	// of which b is nearer.
	EXPECT_EQ(m_pB->FindClosestNode(Vector(0, 0, 0)), m_pB) << "only the forward chain counts";
}

TEST_F(PathTrackTest, ALoopEndsTheSearchAtTheStartAndARunawayChainWarns)
{
	CPathTrack *pA = Node("a", "0 0 0", {{"target", "b"}});
	CPathTrack *pB = Node("b", "100 0 0", {{"target", "c"}});
	CPathTrack *pC = Node("c", "100 100 0", {{"target", "b"}});
	ActivateAll({pA, pB, pC});
	// The flat distance is about 14 to c and about 91 to b.
	EXPECT_EQ(pB->FindClosestNode(Vector(90, 90, 0)), pC) << "b, c, back to b";

	testsupport::CSpewCapture capture;
	// The search ends on a null link or on coming back to its starting node. From a it circles
	// through b and c and meets neither, so it gives up with null, although a itself lies right on
	// the point.
	EXPECT_EQ(pA->FindClosestNode(Vector(0, 0, 0)), nullptr) << "b and c loop without a";
	EXPECT_EQ(testsupport::CountOf(capture.Text(), "Bad sequence of path_tracks from a\n"), 1) << capture.Text();
}

TEST_F(PathTrackTest, FacingFollowsThePathOrTheNodesOwnAngles)
{
	OpenTrack();
	QAngle facing = m_pA->FacingAngles(true);
	EXPECT_NEAR(facing.y, 0.0f, 1e-3f);
	facing = m_pB->FacingAngles(true);
	EXPECT_NEAR(facing.y, 90.0f, 1e-3f);
	facing = m_pC->FacingAngles(true);
	// Node c has no next node to face, so it takes the direction from b to c.
	EXPECT_NEAR(facing.y, 90.0f, 1e-3f) << "the last node faces along the segment behind it";
	facing = m_pB->FacingAngles(false);
	// Facing backward from b looks toward a, along -x.
	EXPECT_NEAR(facing.y, 180.0f, 1e-3f);

	// Orientation type 2 uses the node's own angles; this node has no links that could give a
	// direction.
	CPathTrack *pTurned = Node("turned", "0 0 0", {{"orientationtype", "2"}, {"angles", "10 20 30"}});
	facing = pTurned->FacingAngles(true);
	EXPECT_EQ(facing, QAngle(10, 20, 30));
}

TEST_F(PathTrackTest, WalkMarksNeedNoClearingBetweenSearches)
{
	OpenTrack();
	CPathTrack::BeginIteration();
	EXPECT_TRUE(CPathTrack::IsInIteration());
	m_pA->Visit();
	EXPECT_TRUE(m_pA->HasBeenVisited());
	EXPECT_FALSE(m_pB->HasBeenVisited());
	CPathTrack::EndIteration();
	EXPECT_FALSE(CPathTrack::IsInIteration());

	CPathTrack::BeginIteration();
	// Node a was marked during the previous search and nothing cleared it. Beginning a search
	// makes older marks stale, which saves a pass over the nodes. The previous iteration is ended
	// first, as IsInIteration reports whether one is open.
	EXPECT_FALSE(m_pA->HasBeenVisited()) << "a new search";
	CPathTrack::EndIteration();
}

TEST_F(WorldTest, ACornerKeepsItsSolidTypeTakesItsWaitAndSwitchesItsTarget)
{
	auto *pCorner = Spawn<CPathCorner>("path_corner", {{"targetname", "corner"}, {"wait", "2.5"},
														{"target", "next"}, {"OnPass", "watcher,Passed,,0,-1"}});
	// An entity that was created but not spawned shows the solid type from before Spawn, so the
	// comparison proves that spawning a corner leaves it alone.
	const SolidType_t freshSolid = CreateEntityByName("path_corner")->CollisionProp()->GetSolid();
	EXPECT_EQ(pCorner->CollisionProp()->GetSolid(), freshSolid);
	EXPECT_EQ(pCorner->GetDelay(), 2.5f);

	Fire(pCorner, "SetNextPathCorner", "other");
	EXPECT_STREQ(STRING(pCorner->m_target), "other");
	// An empty variant holds no string; the input then clears the target instead of keeping the
	// old one.
	pCorner->AcceptInput("SetNextPathCorner", nullptr, nullptr, variant_t(), 0);
	EXPECT_EQ(pCorner->m_target, STRING_NONE) << "no string, no target";

	CBaseEntity *pActivator = Create("info_landmark", "activator");
	pCorner->AcceptInput("InPass", pActivator, pActivator, variant_t(), 0);
	ASSERT_EQ(PendingEvents(), std::vector<std::string>{"watcher.Passed"});
	// A corner passes on the activator as the caller of OnPass, whereas a path_track gives itself.
	EXPECT_EQ(g_InputEventQueue.GetFirstEvent()->m_pCaller.Get(), pActivator);

	auto *pCrash = Spawn<CPathCornerCrash>("path_corner_crash", {{"wait", "1"}});
	EXPECT_STREQ(pCrash->GetClassname(), "path_corner_crash");
	EXPECT_EQ(pCrash->GetDelay(), 1.0f);
}

TEST_F(PathTrackTest, AWalkTooLongForTheLoopStopsWithAWarning)
{
	CPathTrack *pA = Node("a", "0 0 0", {{"target", "b"}});
	CPathTrack *pB = Node("b", "100 0 0", {{"target", "a"}});
	ActivateAll({pA, pB});
	testsupport::CSpewCapture capture;
	Vector origin(0, 0, 0);
	// A float near 1e30 is too coarse for a subtraction of 100 to change it, so the remaining
	// distance would never run out on this loop. The limit on passed nodes is what ends the walk.
	EXPECT_EQ(pA->AdvanceAlongTrack(origin, 1e30f, true), nullptr);
	EXPECT_TRUE(origin == pA->GetLocalOrigin() || origin == pB->GetLocalOrigin());
	EXPECT_EQ(testsupport::CountOf(capture.Text(), "passed 9999 nodes, stopping there"), 1) << capture.Text();

	// A walk that fits is not limited: 30 times round the loop.
	Vector around(0, 0, 0);
	// One round is 200 units, so 6000 is 30 rounds or 60 nodes, far below the limit. The last 50
	// units lead from a toward b, hence x = 50 with a as the node last passed.
	EXPECT_EQ(pA->AdvanceAlongTrack(around, 6000.0f + 50.0f, true), pA);
	EXPECT_NEAR(around.x, 50.0f, 1e-3f);
}
