// The sample ragdoll "models/test/ragdoll4.mdl": four elements on its four
// bones, three joints, its collision rules shared by every ragdoll of the
// model, its animated friction, and its bones rebuilt from its objects.
#include "ragdollfixture.h"

#include "game_shared/physics/physicsgameflags.h"
#include "game_shared/studio/studiobone.h"
#include "interfaces/iqphysicscollision.h"

#include <gtest/gtest.h>

namespace
{
const Vector SAMPLE_PLACE(200.0f, -200.0f, 0.0f);

class RagdollSampleTest : public RagdollTest
{
protected:
	void SetUp() override
	{
		// The base SetUp comes first because it sets up the file system and the game directory
		// that the sample is copied into.
		RagdollTest::SetUp();
		m_nModelIndex = LoadSampleModel("models/test/ragdoll4.mdl");
		// A fatal failure in SetUp keeps the test body from running, so no test goes on with a bad
		// model index.
		ASSERT_GT(m_nModelIndex, 0);
	}
	// The reference stays valid when a test builds a second ragdoll, because the fixture keeps
	// them in a deque, which does not move its elements on emplace_back. EXPECT is used since
	// ASSERT cannot stand in a function that returns a value.
	RagdollObjectList &BuildAndStart()
	{
		RagdollBuildParams params = ParamsFor(m_nModelIndex, SAMPLE_PLACE);
		RagdollObjectList &ragdoll = NewRagdoll();
		EXPECT_TRUE(RagdollBuild(ragdoll, params, physenv));
		RagdollStart(ragdoll, params.pCollide, m_nModelIndex, true);
		return ragdoll;
	}

	int m_nModelIndex = 0;
};
} // namespace

TEST_F(RagdollSampleTest, BuildsFourElementsJoinedByThreeConstraints)
{
	const RagdollObjectList &ragdoll = BuildAndStart();
	ASSERT_EQ(ragdoll.listCount, 4);
	ASSERT_NE(ragdoll.pGroup, nullptr);
	struct ElementCase
	{
		const char *m_pszBone;
		int m_nParent;
		Vector m_vecOriginParentSpace;
		float m_flMass;
	};
	// Listed in element order. Chest and leg both hang from the pelvis (0) and the head from the
	// chest (1), so every parent comes before its children.
	const ElementCase cases[] = {
		{"pelvis", -1, Vector(0.0f, 0.0f, 0.0f), 20.0f},
		{"chest", 0, Vector(0.0f, 0.0f, 4.0f), 25.0f},
		{"head", 1, Vector(0.0f, 0.0f, 14.0f), 5.0f},
		{"leg", 0, Vector(0.0f, 0.0f, -4.0f), 15.0f},
	};
	const StudioHeader_t *pHeader = Header(m_nModelIndex);
	for (int i = 0; i < 4; ++i)
	{
		const ElementCase &c = cases[i];
		const RagdollElement &element = ragdoll.list[i];
		EXPECT_STREQ(pHeader->Bone(ragdoll.boneIndex[i]).Name(), c.m_pszBone);
		EXPECT_EQ(element.parentIndex, c.m_nParent) << c.m_pszBone;
		// The joint to the parent is kept in the child, so only the pelvis has none: four
		// elements, three constraints.
		EXPECT_EQ(element.pConstraint != nullptr, c.m_nParent >= 0) << c.m_pszBone;
		ExpectVectorNear(element.originParentSpace, c.m_vecOriginParentSpace, c.m_pszBone);
		EXPECT_FLOAT_EQ(element.pObject->GetMass(), c.m_flMass) << c.m_pszBone;
		EXPECT_EQ(element.pObject->GetGameData(), nullptr) << c.m_pszBone;
		EXPECT_TRUE(element.pObject->GetGameFlags() & PHYSGAME_ONE_OF_MANY) << c.m_pszBone;
		// Each object must stand where its bone was in the starting pose, which ParamsFor left in
		// m_Bones.
		ExpectVectorNear(Origin(element.pObject), [&] {
			Vector origin;
			GetMatrixColumn(m_Bones[ragdoll.boneIndex[i]], 3, origin);
			return origin;
		}(), c.m_pszBone);
	}
}

TEST_F(RagdollSampleTest, ReadsItsAnimatedFriction)
{
	const RagdollObjectList &ragdoll = BuildAndStart();
	EXPECT_EQ(ragdoll.frictionRamp.frictionMin, 10);
	EXPECT_EQ(ragdoll.frictionRamp.frictionMax, 40);
	EXPECT_FLOAT_EQ(ragdoll.frictionRamp.timeIn, 0.5f);
	EXPECT_FLOAT_EQ(ragdoll.frictionRamp.timeOut, 2.0f);
	EXPECT_FLOAT_EQ(ragdoll.frictionRamp.timeHold, 1.0f);

	// This list was never built, so the values can only come from the model's data.
	RagdollObjectList readAlone;
	RagdollReadFrictionRamp(physenv, readAlone, m_nModelIndex);
	EXPECT_EQ(readAlone.frictionRamp.frictionMax, 40);
	EXPECT_FLOAT_EQ(readAlone.frictionRamp.timeHold, 1.0f);
}

TEST_F(RagdollSampleTest, TwoRagdollsOfTheModelShareItsCollisionRules)
{
	BuildAndStart();
	const IPhysicsSolidPairRules *pRules = g_pPhysics->FindSolidPairRules(m_nModelIndex);
	ASSERT_NE(pRules, nullptr);
	BuildAndStart();
	EXPECT_EQ(g_pPhysics->FindSolidPairRules(m_nModelIndex), pRules);
	struct PairCase
	{
		int m_nElement0;
		int m_nElement1;
		bool m_bCollide;
	};
	// All six pairs of four elements. Chest and leg (1,3) are not joined to each other, yet they
	// do not collide: that comes from the model's own rules, as the default would leave out only
	// an element and its parent.
	const PairCase cases[] = {{0, 2, true}, {2, 3, true}, {0, 1, false}, {1, 2, false}, {0, 3, false}, {1, 3, false}};
	for (const PairCase &c : cases)
		EXPECT_EQ(pRules->ShouldCollide(c.m_nElement0, c.m_nElement1), c.m_bCollide)
			<< c.m_nElement0 << "," << c.m_nElement1;
}

TEST_F(RagdollSampleTest, ItsBonesFollowItsObjectsWithChildrenAtTheirJoints)
{
	const RagdollObjectList &ragdoll = BuildAndStart();
	std::vector<Matrix3x4> bones(m_Bones.size());
	for (int i = 0; i < ragdoll.listCount; ++i)
		EXPECT_TRUE(RagdollObjectToBoneMatrix(ragdoll, bones.data(), i));
	// Index 4 is one past the last element and must be refused.
	EXPECT_FALSE(RagdollObjectToBoneMatrix(ragdoll, bones.data(), 4));
	for (size_t bone = 0; bone < bones.size(); ++bone)
	{
		Vector built, posed;
		GetMatrixColumn(bones[bone], 3, built);
		GetMatrixColumn(m_Bones[bone], 3, posed);
		ExpectVectorNear(built, posed, "bind pose");
	}
	EXPECT_FALSE(RagdollAllAsleep(ragdoll));
}

TEST_F(RagdollSampleTest, ListsTheBoneOfEachSolid)
{
	const StudioHeader_t *pHeader = Header(m_nModelIndex);
	int bones[RAGDOLL_MAX_ELEMENTS] = {};
	// Works from the header and the collision set alone; no ragdoll has been built here.
	ASSERT_EQ(RagdollListBoneIndices(bones, *pHeader, PhysModelCollisionSet(m_nModelIndex)), 4);
	const char *names[] = {"pelvis", "chest", "head", "leg"};
	for (int i = 0; i < 4; ++i)
		EXPECT_STREQ(pHeader->Bone(bones[i]).Name(), names[i]);
}

TEST_F(RagdollSampleTest, ItsExactBoundsEncloseEveryElementsShape)
{
	const RagdollObjectList &ragdoll = BuildAndStart();
	Vector mins, maxs;
	// The bounds come back in world coordinates, so the expected corners include the place that
	// was passed in.
	RagdollExactBounds(ragdoll, SAMPLE_PLACE, mins, maxs);
	ExpectVectorNear(mins, SAMPLE_PLACE + Vector(-7.0f, -4.0f, 0.0f), "mins");
	ExpectVectorNear(maxs, SAMPLE_PLACE + Vector(7.0f, 4.0f, 52.0f), "maxs");
}

TEST_F(RagdollSampleTest, EveryElementTakesTheVelocityTheAnimationHad)
{
	struct MotionCase
	{
		Vector m_vecStepBefore;
		float m_flDt;
		Vector m_vecVelocity;
	};
	// The velocity is (pose now - pose before) / dt. One unit lower 0.1 seconds ago gives (0 - -1)
	// / 0.1 = 10 upward; 2 units further along x half a second ago gives -2 / 0.5 = -4.
	const MotionCase cases[] = {
		{Vector(0.0f, 0.0f, -1.0f), 0.1f, Vector(0.0f, 0.0f, 10.0f)},
		{Vector(2.0f, 0.0f, 0.0f), 0.5f, Vector(-4.0f, 0.0f, 0.0f)},
		{Vector(0.0f, 0.0f, 0.0f), 0.1f, Vector(0.0f, 0.0f, 0.0f)},
	};
	for (const MotionCase &c : cases)
	{
		RagdollBuildParams params = ParamsFor(m_nModelIndex, SAMPLE_PLACE);
		std::vector<Matrix3x4> before = BindPoseAt(*params.pStudioHdr, SAMPLE_PLACE + c.m_vecStepBefore);
		params.pPrevBones = before.data();
		params.boneDt = c.m_flDt;
		RagdollObjectList &ragdoll = NewRagdoll();
		ASSERT_TRUE(RagdollBuild(ragdoll, params, physenv));
		for (int i = 0; i < ragdoll.listCount; ++i)
		{
			Vector velocity;
			AngularImpulse angular;
			ragdoll.list[i].pObject->GetVelocity(&velocity, &angular);
			ExpectVectorNear(velocity, c.m_vecVelocity, "linear");
			ExpectVectorNear(angular, Vector(0.0f, 0.0f, 0.0f), "angular");
		}
	}
}

// A bad bone number or a missing object ends the list at that element, and intact elements after
// it go too. A bad parent number costs no element, but the list is still reported as not whole.
TEST_F(RagdollSampleTest, ARestoredListIsCutBeforeItsFirstDamagedElement)
{
	const struct
	{
		const char *m_pszWhat;
		void (*m_pfnDamage)(RagdollObjectList &);
		int m_nKept;
		bool m_bWhole;
	} cases[] = {
		{"whole", [](RagdollObjectList &) {}, 4, true},
		{"a bone past the model's", [](RagdollObjectList &r) { r.boneIndex[2] = 100000; }, 2, false},
		{"an element without an object", [](RagdollObjectList &r) { r.listCount = 5; }, 4, false},
		{"a parent outside the list", [](RagdollObjectList &r) { r.list[2].parentIndex = 1000000; }, 4, false},
		{"an element its own parent", [](RagdollObjectList &r) { r.list[3].parentIndex = 3; }, 4, false},
		{"a parent after its child", [](RagdollObjectList &r) { r.list[1].parentIndex = 3; }, 4, false},
	};
	for (const auto &c : cases)
	{
		// Taken before the build, as the earlier cases' ragdolls are still there; what this case
		// adds must equal the elements kept.
		const int objectsBefore = physenv->GetObjectCount();
		RagdollObjectList &ragdoll = BuildAndStart();
		c.m_pfnDamage(ragdoll);
		EXPECT_EQ(RagdollKeepWholeElements(ragdoll), c.m_bWhole) << c.m_pszWhat;
		EXPECT_EQ(ragdoll.listCount, c.m_nKept) << c.m_pszWhat;
		EXPECT_EQ(physenv->GetObjectCount(), objectsBefore + c.m_nKept) << c.m_pszWhat << ": the dropped objects go";
		Matrix3x4 bones[MAX_POSED_BONES];
		for (int i = 0; i < ragdoll.listCount; ++i)
		{
			EXPECT_TRUE(RagdollObjectToBoneMatrix(ragdoll, bones, i)) << c.m_pszWhat << " " << i;
			const int parent = ragdoll.list[i].parentIndex;
			// This is the rule the bone rebuild depends on: whatever the damage, a kept element
			// ends up with no parent or an earlier one.
			EXPECT_TRUE(parent == -1 || (parent >= 0 && parent < i)) << c.m_pszWhat;
		}
	}
}
