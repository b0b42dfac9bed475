// Ragdoll construction from a model's collision text: the element limit, the
// collision rules and where "selfcollisions" stands among them, joints and
// pairs naming elements that do not exist, joints whose parent comes after
// their child, bones whose bind pose a damaged file gives as no rigid
// transform, the initial push and its shares, freeing whatever the list's
// count, and the sample four-bone ragdoll.
#include "ragdollfixture.h"

#include "game_shared/physics/physicsgameflags.h"
#include "game_shared/studio/studiobone.h"
#include "ostrum1/mathlib/finitevalues.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// Away from the world origin on purpose: the push test hands it over as a force position, where a
// zero position without a valid force bone means no push at all.
const Vector RAGDOLL_PLACE(200.0f, 200.0f, 100.0f);

Vector LinearVelocity(const IPhysicsObject *pObject)
{
	Vector velocity;
	pObject->GetVelocity(&velocity, nullptr);
	return velocity;
}
} // namespace

// The limit is all or nothing: a model one solid over it gives an empty list and leaves no object
// behind, instead of a ragdoll cut down to 48 elements.
TEST_F(RagdollTest, AModelOfUpTo48SolidsBuildsOneElementEachAndOneMoreBuildsNone)
{
	struct LimitCase
	{
		int m_nSolids;
		int m_nElements;
	};
	// One below the limit, the limit itself and one above it, with the smallest ragdoll as the
	// plain case.
	const LimitCase cases[] = {{1, 1}, {47, 47}, {48, 48}, {49, 0}};
	for (const LimitCase &c : cases)
	{
		// Counted anew for each case, because NewRagdoll keeps the earlier ragdolls until
		// TearDown: 1 object is there before the second case and 48 before the third.
		const int objectsBefore = physenv->GetObjectCount();
		const int modelIndex = LoadModelText("chain" + std::to_string(c.m_nSolids), RagdollChainModelText(c.m_nSolids));
		ASSERT_GT(modelIndex, 0);
		RagdollObjectList &ragdoll = NewRagdoll();
		testsupport::CSpewCapture capture;
		EXPECT_EQ(RagdollBuild(ragdoll, ParamsFor(modelIndex, RAGDOLL_PLACE), physenv), c.m_nElements > 0)
			<< c.m_nSolids;
		EXPECT_EQ(ragdoll.listCount, c.m_nElements) << c.m_nSolids;
		EXPECT_EQ(physenv->GetObjectCount() - objectsBefore, c.m_nElements) << c.m_nSolids;
		for (int i = 0; i < ragdoll.listCount; ++i)
		{
			// Solid i of the chain names bone "b" + i, so element, bone and game index must all be
			// the same number. With 49 solids the list is empty and the loop checks nothing.
			EXPECT_EQ(ragdoll.boneIndex[i], i) << c.m_nSolids;
			EXPECT_EQ(ragdoll.list[i].pObject->GetGameIndex(), i) << c.m_nSolids;
		}
	}
}

// The rules text is read in order, and "selfcollisions" closes the list of pairs: what was read
// before it stays, what follows has no effect.
TEST_F(RagdollTest, PairsReadBeforeSelfCollisionsCollideAndPairsAfterItAreIgnored)
{
	struct RulesCase
	{
		const char *m_pszRules;
		bool m_bPair01;
		bool m_bPair23;
	};
	// The second case splits the pairs around the keyword, so only 0,1 survives. The third shows
	// that the value 1 does not let pairs through either. The last has a block without pairs, and
	// then nothing collides, unlike a model with no block at all, where unjoined elements do.
	const RulesCase cases[] = {
		{"collisionrules { collisionpair 0,1 collisionpair 2,3 }", true, true},
		{"collisionrules { collisionpair 0,1 selfcollisions 0 collisionpair 2,3 }", true, false},
		{"collisionrules { selfcollisions 1 collisionpair 0,1 collisionpair 2,3 }", false, false},
		{"collisionrules { }", false, false},
	};
	int caseNumber = 0;
	for (const RulesCase &c : cases)
	{
		// The rules are found by model index, and ragdolls of one model share one rules object, so
		// each case needs a model of its own.
		const int modelIndex =
			LoadModelText("rules" + std::to_string(caseNumber++), RagdollChainModelText(4, c.m_pszRules));
		RagdollBuildParams params = ParamsFor(modelIndex, RAGDOLL_PLACE);
		RagdollObjectList &ragdoll = NewRagdoll();
		ASSERT_TRUE(RagdollBuild(ragdoll, params, physenv));
		RagdollStart(ragdoll, params.pCollide, modelIndex, false);
		const IPhysicsSolidPairRules *pRules = g_pPhysics->FindSolidPairRules(modelIndex);
		ASSERT_NE(pRules, nullptr) << c.m_pszRules;
		EXPECT_EQ(pRules->ShouldCollide(0, 1), c.m_bPair01) << c.m_pszRules;
		EXPECT_EQ(pRules->ShouldCollide(2, 3), c.m_bPair23) << c.m_pszRules;
		// The pair 1,2 shares an element with both named pairs, so a rule that spread from a pair
		// to its members would show here.
		EXPECT_FALSE(pRules->ShouldCollide(1, 2)) << "a pair no rule names: " << c.m_pszRules;
	}
}

// With joints 0-1 and 1-2 only the direct pairs are left out. Elements 0 and 2 are grandparent and
// grandchild, which is enough for them to collide.
TEST_F(RagdollTest, WithoutCollisionRulesEveryPairButAnElementAndItsParentCollides)
{
	const int modelIndex = LoadModelText(
		"norules", RagdollChainModelText(3, "ragdollconstraint { parent 0 child 1 } ragdollconstraint { parent 1 child 2 }"));
	RagdollBuildParams params = ParamsFor(modelIndex, RAGDOLL_PLACE);
	RagdollObjectList &ragdoll = NewRagdoll();
	ASSERT_TRUE(RagdollBuild(ragdoll, params, physenv));
	RagdollStart(ragdoll, params.pCollide, modelIndex, false);
	const IPhysicsSolidPairRules *pRules = g_pPhysics->FindSolidPairRules(modelIndex);
	ASSERT_NE(pRules, nullptr);
	EXPECT_FALSE(pRules->ShouldCollide(0, 1));
	EXPECT_FALSE(pRules->ShouldCollide(1, 2));
	EXPECT_TRUE(pRules->ShouldCollide(0, 2));
}

// A bad number costs only the joint or pair that names it: the build still succeeds with all four
// elements, and valid joints in the same text are kept.
TEST_F(RagdollTest, JointsAndPairsNamingElementsThatDoNotExistAreWarnedAboutAndIgnored)
{
	struct OutOfRangeCase
	{
		const char *m_pszText;
		int m_nConstraints;
		const char *m_pszWarning;
	};
	// The chain has elements 0 to 3, so 4 is the first number past the end, and -2 covers the
	// negative side. Joint warnings name the child first: parent 0 with child 7 reads "7 -> 0".
	const OutOfRangeCase cases[] = {
		{"ragdollconstraint { parent 0 child 7 }", 0, "constraint 7 -> 0"},
		{"ragdollconstraint { parent 4 child 1 }", 0, "constraint 1 -> 4"},
		{"ragdollconstraint { parent 0 child 1 } ragdollconstraint { parent 0 child 99 }", 1, "constraint 99 -> 0"},
		{"collisionrules { collisionpair 1,9 }", 0, "collision pair \"1,9\""},
		{"collisionrules { collisionpair -2,1 }", 0, "collision pair \"-2,1\""},
		{"collisionrules { collisionpair 4,0 }", 0, "collision pair \"4,0\""},
	};
	int caseNumber = 0;
	for (const OutOfRangeCase &c : cases)
	{
		const int modelIndex =
			LoadModelText("range" + std::to_string(caseNumber++), RagdollChainModelText(4, c.m_pszText));
		const int constraintsBefore = physenv->GetConstraintCount();
		RagdollBuildParams params = ParamsFor(modelIndex, RAGDOLL_PLACE);
		RagdollObjectList &ragdoll = NewRagdoll();
		// Opened before the build and read after RagdollStart, so a warning from either call is
		// caught, and one given by both would be counted twice and fail.
		testsupport::CSpewCapture capture;
		ASSERT_TRUE(RagdollBuild(ragdoll, params, physenv)) << c.m_pszText;
		RagdollStart(ragdoll, params.pCollide, modelIndex, false);
		EXPECT_EQ(ragdoll.listCount, 4) << c.m_pszText;
		EXPECT_EQ(physenv->GetConstraintCount() - constraintsBefore, c.m_nConstraints) << c.m_pszText;
		const std::string warnings = capture.TextOf(SPEW_WARNING);
		EXPECT_EQ(testsupport::CountOf(warnings, c.m_pszWarning), 1) << c.m_pszText << "\n" << warnings;
		const IPhysicsSolidPairRules *pRules = g_pPhysics->FindSolidPairRules(modelIndex);
		ASSERT_NE(pRules, nullptr);
		// Only the third case makes a joint, so there element 1 has parent 0. Everywhere else the
		// parent stays -1, which shows that a refused joint does not leave its bad number in the
		// element.
		for (int i = 0; i < 4; ++i)
			EXPECT_EQ(ragdoll.list[i].parentIndex, i == 1 && c.m_nConstraints ? 0 : -1) << c.m_pszText;
	}
}

// Such a joint would make an element its own parent. It is dropped without failing the build, and
// the constraint count stays as it was.
TEST_F(RagdollTest, AJointOfAnElementWithItselfIsIgnoredWithADeveloperMessage)
{
	const int modelIndex = LoadModelText("bogus", RagdollChainModelText(2, "ragdollconstraint { parent 1 child 1 }"));
	const int constraintsBefore = physenv->GetConstraintCount();
	RagdollObjectList &ragdoll = NewRagdoll();
	testsupport::CSpewCapture capture;
	ASSERT_TRUE(RagdollBuild(ragdoll, ParamsFor(modelIndex, RAGDOLL_PLACE), physenv));
	EXPECT_EQ(physenv->GetConstraintCount(), constraintsBefore);
	// Searches all captured text and not just the warnings, since this is a developer message; the
	// fixture's SetUp sets the developer level to 1.
	EXPECT_NE(capture.Text().find("Bogus constraint on ragdoll"), std::string::npos) << capture.Text();
}

// A parent must have a lower element number than its child, because bones are rebuilt in list
// order and a child reads the bone its parent has written.
TEST_F(RagdollTest, AJointWhoseParentComesAfterItsChildIsIgnoredWithAWarning)
{
	struct OrderCase
	{
		const char *m_pszText;
		int m_nConstraints;
		int m_nParents[3];
		int m_nWarnings;
	};
	// In the second case the refused joint names a child that already has parent 0, and that
	// parent must survive. In the third, refusing the first joint must not affect the one after
	// it. Each refused joint gives one warning.
	const OrderCase cases[] = {
		{"ragdollconstraint { parent 2 child 1 }", 0, {-1, -1, -1}, 1},
		{"ragdollconstraint { parent 0 child 1 } ragdollconstraint { parent 2 child 1 }", 1, {-1, 0, -1}, 1},
		{"ragdollconstraint { parent 1 child 0 } ragdollconstraint { parent 1 child 2 }", 1, {-1, -1, 1}, 1},
		{"ragdollconstraint { parent 0 child 1 } ragdollconstraint { parent 1 child 2 }", 2, {-1, 0, 1}, 0},
	};
	int caseNumber = 0;
	for (const OrderCase &c : cases)
	{
		const int modelIndex =
			LoadModelText("order" + std::to_string(caseNumber++), RagdollChainModelText(3, c.m_pszText));
		const int constraintsBefore = physenv->GetConstraintCount();
		RagdollObjectList &ragdoll = NewRagdoll();
		testsupport::CSpewCapture capture;
		ASSERT_TRUE(RagdollBuild(ragdoll, ParamsFor(modelIndex, RAGDOLL_PLACE), physenv)) << c.m_pszText;
		ASSERT_EQ(ragdoll.listCount, 3) << c.m_pszText;
		EXPECT_EQ(physenv->GetConstraintCount() - constraintsBefore, c.m_nConstraints) << c.m_pszText;
		EXPECT_EQ(testsupport::CountOf(capture.TextOf(SPEW_WARNING), "has its parent after its child"), c.m_nWarnings)
			<< c.m_pszText << "\n" << capture.Text();
		// Bones no element has set yet hold no number: a child reading its
		// parent's bone before the parent wrote it would come out so.
		std::vector<Matrix3x4> bones(MAX_POSED_BONES);
		for (Matrix3x4 &bone : bones)
			SetMatrixColumn(Vector(NAN, NAN, NAN), 3, bone);
		// The rising order matters: element i may read the bone that an earlier turn of this loop
		// wrote for its parent.
		for (int i = 0; i < 3; ++i)
		{
			EXPECT_EQ(ragdoll.list[i].parentIndex, c.m_nParents[i]) << c.m_pszText << " " << i;
			ASSERT_TRUE(RagdollObjectToBoneMatrix(ragdoll, bones.data(), i)) << c.m_pszText << " " << i;
			Vector origin;
			GetMatrixColumn(bones[ragdoll.boneIndex[i]], 3, origin);
			EXPECT_TRUE(IsFinite(origin)) << c.m_pszText << " " << i;
		}
	}
}

// A joint's frame normally comes from the bind pose. When that matrix is unusable the starting
// pose takes its place, so the ragdoll still holds together.
TEST_F(RagdollTest, ABoneWithoutARigidBindPoseHasItsJointsFramedByTheStartingPoseWithAWarning)
{
	// What a damaged model file can hold in the middle bone's pose-to-bone
	// matrix, which the joints on either side of it are framed by.
	const struct
	{
		const char *m_pszName;
		// "flat" loses an axis and "scaled" stretches one. "mirrored" keeps the column at unit
		// length and finite, so a check of lengths alone would let it pass.
		void (*m_pfnDamage)(Matrix3x4 &poseToBone);
		// Bone b1 is the child of one joint and the parent of the other, so the damage is reported
		// twice, once for each joint.
		int m_nWarnings;
		// Without a starting pose nothing frames the joints: they are dropped.
		bool m_bStartingPose;
		int m_nConstraints;
	} cases[] = {
		{"intact", [](Matrix3x4 &) {}, 0, true, 2},
		{"zero", [](Matrix3x4 &m) { m = Matrix3x4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); }, 2, true, 2},
		{"flat", [](Matrix3x4 &m) { SetMatrixColumn(Vector(0.0f, 0.0f, 0.0f), 2, m); }, 2, true, 2},
		{"nan", [](Matrix3x4 &m) { m[1][1] = NAN; }, 2, true, 2},
		{"scaled", [](Matrix3x4 &m) { SetMatrixColumn(Vector(0.0f, 0.0f, 3.0f), 2, m); }, 2, true, 2},
		{"mirrored", [](Matrix3x4 &m) { SetMatrixColumn(Vector(0.0f, 0.0f, -1.0f), 2, m); }, 2, true, 2},
		{"zero_unposed", [](Matrix3x4 &m) { m = Matrix3x4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); }, 2, false, 0},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		const int modelIndex = LoadModelText(
			std::string("bindpose_") + c.m_pszName,
			RagdollChainModelText(3, "ragdollconstraint { parent 0 child 1 } ragdollconstraint { parent 1 child 2 }"));
		// The ragdoll starts in the model's bind pose as the intact file gives it.
		RagdollBuildParams params = ParamsFor(modelIndex, RAGDOLL_PLACE);
		if (!c.m_bStartingPose)
			params.pPrevBones = params.pCurrentBones = nullptr;
		// Must come after ParamsFor, which inverts these same matrices to get the starting pose.
		// The damage goes into the loaded header and not into the file, and as each case loads its
		// own model it does not reach the next one.
		c.m_pfnDamage(const_cast<StudioBone_t &>(Header(modelIndex)->Bone(1)).m_matPoseToBone);
		const int constraintsBefore = physenv->GetConstraintCount();
		RagdollObjectList &ragdoll = NewRagdoll();
		testsupport::CSpewCapture capture;
		ASSERT_TRUE(RagdollBuild(ragdoll, params, physenv));
		RagdollStart(ragdoll, params.pCollide, modelIndex, false);
		EXPECT_EQ(physenv->GetConstraintCount() - constraintsBefore, c.m_nConstraints);
		EXPECT_EQ(testsupport::CountOf(capture.TextOf(SPEW_WARNING), "bone b1 has no rigid bind pose"), c.m_nWarnings)
			<< capture.Text();
		// 60 steps of 0.015 are 0.9 seconds, time enough for a badly framed joint to pull the
		// bones apart or spread numbers that are not finite.
		for (int step = 0; step < 60; ++step)
			physenv->Simulate(0.015f);
		for (int i = 0; i < 3; ++i)
		{
			SCOPED_TRACE(i);
			Vector origin;
			QAngle angles;
			ragdoll.list[i].pObject->GetPosition(&origin, &angles);
			ASSERT_TRUE(IsFinite(origin));
			ASSERT_TRUE(IsFinite(angles));
			EXPECT_LT(origin.z, RAGDOLL_PLACE.z) << "it falls";
			// Element 0 has no parent to measure from, and the case without a starting pose has no
			// joints to hold the distance.
			if (i > 0 && c.m_nConstraints)
			{
				Vector parent;
				ragdoll.list[i - 1].pObject->GetPosition(&parent, nullptr);
				EXPECT_NEAR((origin - parent).Length(), 1.0f, 0.25f) << "the joint holds the bones a unit apart";
			}
		}
		// The next case steps the same environment from the same place, so these objects must be
		// gone by then. TearDown frees the list again, with its count at 0.
		RagdollFreeObjects(ragdoll);
	}
}

TEST_F(RagdollTest, TheForceBoneTakesTheWholePushAndTheOthersAShareByMass)
{
	// Masses 1, 2, 3 and 4 kg: 10 kg in all.
	const std::string text =
		"{ \"mins\" \"-4 -4 0\" \"maxs\" \"4 4 64\" \"collision\" \""
		"solid { bone b0 mass 1 box -1 -1 0 1 1 1 } solid { bone b1 mass 2 box -1 -1 0 1 1 1 } "
		"solid { bone b2 mass 3 box -1 -1 0 1 1 1 } solid { bone b3 mass 4 box -1 -1 0 1 1 1 }\"\n"
		"\"bone\" { \"name\" \"b0\" } \"bone\" { \"name\" \"b1\" \"parent\" \"b0\" \"position\" \"0 0 8\" }\n"
		"\"bone\" { \"name\" \"b2\" \"parent\" \"b1\" \"position\" \"0 0 8\" }\n"
		"\"bone\" { \"name\" \"b3\" \"parent\" \"b2\" \"position\" \"0 0 8\" } }\n";
	const int modelIndex = LoadModelText("masses", text);
	struct ForceCase
	{
		int m_nForceBone;
		Vector m_vecForcePosition;
		bool m_bPushed;
	};
	// A valid force bone is pushed even with a zero force position. With -1, or with 4, which is
	// one past the list, there is no such bone, and the position decides: non-zero shares the push
	// out, zero drops it.
	const ForceCase cases[] = {
		{1, Vector(0.0f, 0.0f, 0.0f), true},
		{-1, RAGDOLL_PLACE, true},
		{4, RAGDOLL_PLACE, true},
		{-1, Vector(0.0f, 0.0f, 0.0f), false},
		{9, Vector(0.0f, 0.0f, 0.0f), false},
	};
	const Vector force(0.0f, 200.0f, 0.0f);
	for (const ForceCase &c : cases)
	{
		// The pose and the one a step before are alike, so the animation gives no velocity and
		// what is measured below is the push alone.
		RagdollBuildParams params = ParamsFor(modelIndex, RAGDOLL_PLACE);
		params.forceBoneIndex = c.m_nForceBone;
		params.forcePosition = c.m_vecForcePosition;
		params.forceVector = force;
		RagdollObjectList &ragdoll = NewRagdoll();
		ASSERT_TRUE(RagdollBuild(ragdoll, params, physenv));
		ASSERT_EQ(ragdoll.listCount, 4);
		for (int i = 0; i < 4; ++i)
		{
			const IPhysicsObject *pObject = ragdoll.list[i].pObject;
			const bool bForceBone = i == c.m_nForceBone;
			// The share is 200 x mass / 10, and dividing by the mass again gives 20 for every
			// element, light or heavy. Bone b1 of 2 kg takes the whole 200 and moves at 100.
			const float expectedSpeed = !c.m_bPushed ? 0.0f : (bForceBone ? 200.0f / pObject->GetMass() : 20.0f);
			EXPECT_NEAR(LinearVelocity(pObject).y, expectedSpeed, 0.05f) << "bone " << c.m_nForceBone << " element " << i;
			// The flag goes with the push: elements that were not pushed must not carry it.
			EXPECT_EQ((pObject->GetGameFlags() & PHYSGAME_RAGDOLL_PART) != 0, c.m_bPushed)
				<< "bone " << c.m_nForceBone << " element " << i;
		}
	}
}

TEST_F(RagdollTest, FreeingARagdollTakesItsObjectsJointsAndGroupAway)
{
	const int objectsBefore = physenv->GetObjectCount();
	const int constraintsBefore = physenv->GetConstraintCount();
	const int modelIndex = LoadModelText("freed", RagdollChainModelText(3, "ragdollconstraint { parent 0 child 1 }"));
	RagdollObjectList &ragdoll = NewRagdoll();
	ASSERT_TRUE(RagdollBuild(ragdoll, ParamsFor(modelIndex, RAGDOLL_PLACE), physenv));
	RagdollFreeObjects(ragdoll);
	EXPECT_EQ(ragdoll.listCount, 0);
	EXPECT_EQ(ragdoll.pGroup, nullptr);
	EXPECT_EQ(physenv->GetObjectCount(), objectsBefore);
	EXPECT_EQ(physenv->GetConstraintCount(), constraintsBefore);
}

// The count can come from a save, so freeing must stop at the end of the array and at elements
// without an object, whatever number it is given.
TEST_F(RagdollTest, FreeingNeverWalksPastTheListWhateverItsCount)
{
	struct CountCase
	{
		int m_nCount;
		int m_nFreed;
	};
	// A count below 0 names no element.
	const CountCase cases[] = {{RAGDOLL_MAX_ELEMENTS + 1, 3}, {1000, 3}, {INT_MAX, 3}, {-5, 0}};
	const int modelIndex = LoadModelText(
		"counted", RagdollChainModelText(3, "ragdollconstraint { parent 0 child 1 } ragdollconstraint { parent 1 child 2 }"));
	for (const CountCase &c : cases)
	{
		RagdollObjectList &ragdoll = NewRagdoll();
		ASSERT_TRUE(RagdollBuild(ragdoll, ParamsFor(modelIndex, RAGDOLL_PLACE), physenv));
		// The bone numbers follow the elements; a save's may be anything past
		// the count. Read as elements, they would point nowhere.
		std::fill(ragdoll.boneIndex + 3, ragdoll.boneIndex + RAGDOLL_MAX_ELEMENTS, -1);
		// Taken after the build, so the differences below are what the freeing itself removed.
		const int objectsBefore = physenv->GetObjectCount();
		const int constraintsBefore = physenv->GetConstraintCount();
		ragdoll.listCount = c.m_nCount;
		RagdollFreeObjects(ragdoll);
		EXPECT_EQ(ragdoll.listCount, 0) << c.m_nCount;
		EXPECT_EQ(ragdoll.pGroup, nullptr) << c.m_nCount;
		EXPECT_EQ(objectsBefore - physenv->GetObjectCount(), c.m_nFreed) << c.m_nCount;
		// Three freed elements take their two joints along. With a count of -5 nothing is freed,
		// yet the count and the group are still cleared.
		EXPECT_EQ(constraintsBefore - physenv->GetConstraintCount(), c.m_nFreed ? 2 : 0) << c.m_nCount;
	}
}
