// An animated entity's skeleton on the server: hit tests sharing one bone
// setup through the cache, attachments on bones, hitbox lookups and boxes,
// collision tests of a model without hitboxes, and the step-height offset.
#include "animatingmodelfixture.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/simulation/physicsstep.h"
#include "game_shared/gamesystem.h"
#include "game_shared/studio/studiobonecache.h"
#include "interfaces/icollideable.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <cstring>
#include <functional>
#include <vector>

using namespace animatingtest;

// Asks a posed entity where its bones, attachments and hitboxes are, and feeds floor heights to
// its step-height offset. Hit tests and GetBoneToWorld read bones through a cache that serves for
// about a tenth of a second of game time, so some tests move the clock or the entity to see it set
// up again. In the StepHeightTest cases a ground contact is reported first and the offset update
// then uses it. The switches npc_height_adjust and g_bStepSimulationTest are shared by the whole
// program, so the tests that change them put them back.
extern ConVar npc_height_adjust;

namespace
{
// A ray along -x through the biped's head at the height of 68.
raydesc_t RayThroughTheHead(const Vector &origin)
{
	raydesc_t ray;
	// The ray runs 200 units across the given origin and meets the head about halfway.
	ray.Init(origin + Vector(100, 0, 68), origin + Vector(-100, 0, 68));
	return ray;
}

traceresult_t EmptyTrace()
{
	traceresult_t trace{};
	// A fraction of 1 means nothing was hit. Left at 0 it would read as a hit at the ray's start,
	// and the checks for a fraction below 1 would pass without one.
	trace.m_flFraction = 1.0f;
	return trace;
}

TEST_F(AnimatingModelTest, HitTestsWithinATenthOfASecondShareOneBoneSetup)
{
	CRecordingAnimating *pEntity = Animated(BIPED, BIPED_IDLE);
	pEntity->SetAbsOrigin(Vector(0, 0, 0));
	traceresult_t trace = EmptyTrace();
	ASSERT_TRUE(pEntity->TestHitboxes(RayThroughTheHead(Vector(0, 0, 0)), ~0u, trace));
	EXPECT_LT(trace.m_flFraction, 1.0f);
	EXPECT_STREQ(trace.m_pszSurfaceName, "**studio**");
	EXPECT_EQ(trace.m_nSurfaceFlags, 0x8000);
	EXPECT_EQ(trace.m_nHitGroup, 1) << "the head's box";
	const CBoneCache *pCache = pEntity->GetBoneCache();
	ASSERT_NE(pCache, nullptr);
	// The time is copied out because a later setup changes what the cache holds.
	const float setupTime = pCache->m_flValidTime;
	EXPECT_EQ(pCache->m_nBoneMask, BONE_MASK_SERVER);

	m_Globals.m_flCurTime += 0.05f;
	trace = EmptyTrace();
	pEntity->TestHitboxes(RayThroughTheHead(Vector(0, 0, 0)), ~0u, trace);
	EXPECT_EQ(pEntity->GetBoneCache()->m_flValidTime, setupTime) << "the second test reuses the setup";

	// The clock now stands 0.15 s past the setup, over the tenth for which the bones may be
	// shared. At 0.05 s they were still good.
	m_Globals.m_flCurTime += 0.1f;
	trace = EmptyTrace();
	pEntity->TestHitboxes(RayThroughTheHead(Vector(0, 0, 0)), ~0u, trace);
	EXPECT_EQ(pEntity->GetBoneCache()->m_flValidTime, m_Globals.m_flCurTime) << "0.15 s later it is set up again";
}

TEST_F(AnimatingModelTest, AMovedEntityIsHitWhereItNowStands)
{
	CRecordingAnimating *pEntity = Animated(BIPED, BIPED_IDLE);
	pEntity->SetAbsOrigin(Vector(0, 0, 0));
	traceresult_t trace = EmptyTrace();
	pEntity->TestHitboxes(RayThroughTheHead(Vector(0, 0, 0)), ~0u, trace);
	// The clock stands still, so by age the cached bones would still do; the move itself has to
	// make them stale. Bones left at y = 0 would be missed by a ray at y = 500.
	pEntity->SetAbsOrigin(Vector(0, 500, 0));
	trace = EmptyTrace();
	pEntity->TestHitboxes(RayThroughTheHead(Vector(0, 500, 0)), ~0u, trace);
	EXPECT_LT(trace.m_flFraction, 1.0f);
}

TEST_F(AnimatingModelTest, AttachmentNumberZeroFailsWithTheEntitysPlacement)
{
	CRecordingAnimating *pEntity = Animated(BIPED, BIPED_IDLE);
	pEntity->SetAbsOrigin(Vector(5, 6, 7));
	pEntity->SetAbsAngles(QAngle(0, 30, 0));
	Vector origin(1, 1, 1);
	QAngle angles;
	// Attachments are numbered from 1, and 0 is what FindAttachment gives for an unknown name. The
	// call then returns false but still fills both outputs with the entity's own placement, so a
	// caller that ignores the result gets a usable position.
	EXPECT_FALSE(pEntity->GetAttachment(0, origin, angles));
	EXPECT_EQ(origin, Vector(5, 6, 7));
	EXPECT_NEAR(angles.y, 30.0f, 1e-3f);
	EXPECT_EQ(pEntity->FindAttachment("eyes"), 2);
	EXPECT_EQ(pEntity->FindAttachment("nose"), 0);
}

TEST_F(AnimatingModelTest, AWorldAlignedAttachmentKeepsTheWorldsAxesOnATurnedBone)
{
	CRecordingAnimating *pEntity = Animated(BIPED, BIPED_IDLE);
	pEntity->SetAbsOrigin(Vector(0, 0, 0));
	pEntity->SetAbsAngles(QAngle(0, 90, 0));
	Matrix3x4 eyes;
	ASSERT_TRUE(pEntity->GetAttachmentMatrix(pEntity->FindAttachment("eyes"), eyes));
	// The entity is turned by 90 degrees, so a bone's own axes would show up here as swapped rows.
	// An identity means that the attachment took its place from the bone but not its rotation.
	const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
	for (int row = 0; row < 3; ++row)
	{
		for (int column = 0; column < 3; ++column)
			EXPECT_NEAR(eyes[row][column], identity[row][column], 1e-5f) << row << "," << column;
	}
	// At the head's height (66 and up), whichever way the body faces.
	EXPECT_GT(eyes[2][3], 60.0f);
	// Column 3 of the matrix is the position and row 2 its height.
	EXPECT_LT(eyes[2][3], 80.0f);
}

TEST_F(AnimatingModelTest, AModelWithoutHitboxesLetsRaysThroughItsCustomTest)
{
	CRecordingAnimating *pEntity = Animated(TICKER, TICKER_STILL);
	pEntity->CollisionProp()->AddSolidFlags(SOLIDFLAG_CUSTOM_RAY_TEST);
	traceresult_t trace = EmptyTrace();
	EXPECT_FALSE(pEntity->TestHitboxes(RayThroughTheHead(Vector(0, 0, 0)), ~0u, trace));
	// True from TestCollision does not mean that a box was struck: TestHitboxes has just answered
	// false for the same ray. With the custom flag taken off, the answer turns to false.
	EXPECT_TRUE(pEntity->TestCollision(RayThroughTheHead(Vector(0, 0, 0)), ~0u, trace));
	pEntity->CollisionProp()->RemoveSolidFlags(SOLIDFLAG_CUSTOM_RAY_TEST);
	EXPECT_FALSE(pEntity->TestCollision(RayThroughTheHead(Vector(0, 0, 0)), ~0u, trace));
}

// Bone 0 of the ticker is used by no hitbox and no attachment, so the server's
// bone mask leaves it out of the setup; the cache keeps a root bone all the same.
TEST_F(AnimatingModelTest, ABoneTheServerMaskLeavesOutStandsAtTheEntity)
{
	struct BoneCase
	{
		const char *m_pszWay;
		// Fetches bone 0 in one of two ways; the loop below holds both to the same expectation.
		std::function<Matrix3x4(CRecordingAnimating *)> m_Bone0;
	};
	const BoneCase cases[] = {
		{"set up over an array of other bytes",
		 [](CRecordingAnimating *pEntity) {
			 // As an array on the stack comes to the setup.
			 std::vector<Matrix3x4> bones(MAX_POSED_BONES);
			 // Bytes of 0x7f make huge floats, so a bone that the setup skipped without writing
			 // could not match the entity's placement.
			 std::memset(static_cast<void *>(bones.data()), 0x7f, bones.size() * sizeof(Matrix3x4));
			 pEntity->SetupBones(bones.data(), BONE_MASK_SERVER);
			 return bones[0];
		 }},
		{"read from the bone cache",
		 [](CRecordingAnimating *pEntity) {
			 // The output starts as zeros, which differ from the expected matrix, so a lookup that
			 // writes nothing fails the test.
			 Matrix3x4 bone(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
			 pEntity->GetBoneToWorld(0, bone);
			 return bone;
		 }},
	};
	for (const BoneCase &boneCase : cases)
	{
		CRecordingAnimating *pEntity = Animated(TICKER, TICKER_STILL, boneCase.m_pszWay);
		pEntity->SetAbsOrigin(Vector(5, 6, 7));
		pEntity->SetAbsAngles(QAngle(0, 90, 0));
		const Matrix3x4 bone = boneCase.m_Bone0(pEntity);
		// The bone must match the entity's placement in its three rotation columns and in the
		// position column.
		const Matrix3x4 &expected = pEntity->EntityToWorldTransform();
		for (int row = 0; row < 3; ++row)
		{
			for (int column = 0; column < 4; ++column)
				EXPECT_NEAR(bone[row][column], expected[row][column], 1e-4f)
					<< boneCase.m_pszWay << " [" << row << "][" << column << "]";
		}
	}
}

TEST_F(AnimatingModelTest, HitboxNumbersOutsideTheModelAnswerNeutrally)
{
	CRecordingAnimating *pEntity = Animated(BIPED, BIPED_IDLE);
	// The unknown name returns -1 and leaves the entity without a usable hitbox set. The box, ray
	// and bone queries that follow depend on this state until set 0 is chosen.
	EXPECT_EQ(pEntity->SetHitboxSetByName("nonesuch"), -1);
	Vector mins;
	Vector maxs;
	EXPECT_FALSE(pEntity->GetHitboxWorldBox(mins, maxs));
	traceresult_t trace = EmptyTrace();
	EXPECT_FALSE(pEntity->TestHitboxes(RayThroughTheHead(Vector(0, 0, 0)), ~0u, trace));
	EXPECT_EQ(pEntity->GetHitboxBone(0), 0);
	pEntity->SetHitboxSet(0);
	// Number 2 is already outside the set. The answer 0 is also the number of a real bone, so it
	// cannot be told from a hitbox on bone 0.
	for (int hitbox : {-1, 2, 1000})
		EXPECT_EQ(pEntity->GetHitboxBone(hitbox), 0) << hitbox;
	EXPECT_EQ(pEntity->GetHitboxBone(0), 3) << "the head";
	Matrix3x4 bone(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
	pEntity->GetBoneToWorld(-1, bone);
	pEntity->GetBoneToWorld(16, bone);
	EXPECT_EQ(bone[0][0], 1.0f) << "bones outside the model leave the output alone";
	EXPECT_TRUE(pEntity->GetHitboxWorldBox(mins, maxs));
	EXPECT_NEAR(mins.z, 50.0f, 0.6f) << "the chest's box starts at 52 (the chest bone)";
	// The world box encloses the hitboxes together: its bottom comes from the chest and its top
	// from the head, 66 + 9 = 75.
	EXPECT_NEAR(maxs.z, 75.0f, 0.6f) << "the head's box ends 9 above the head";
}

// Stands a walker on a floor entity at height 0, so the reported floor heights read directly as
// offsets. The game systems start after the base fixture is up and shut down after it is torn
// down, so they outlast the entities that keep records through them.
class StepHeightTest : public AnimatingModelTest
{
protected:
	void SetUp() override
	{
		AnimatingModelTest::SetUp();
		ASSERT_TRUE(GameSystems_InitAll()) << "the step move keeps its record through them";
		m_pFloor = Create("test_recording_animating", "floor");
		m_pWalker = Animated(BIPED, BIPED_IDLE, "walker");
		m_pWalker->SetAbsOrigin(Vector(0, 0, 0));
		m_pWalker->SetGroundEntity(m_pFloor);
	}
	void TearDown() override
	{
		AnimatingModelTest::TearDown();
		GameSystems_ShutdownAll();
	}
	// Each tick a contact reports the floor's height range under the walker.
	void Ticks(int count, float minHeight, float maxHeight)
	{
		for (int i = 0; i < count; ++i)
		{
			m_Globals.m_flCurTime += 0.1f;
			m_pWalker->ReportGroundContact(minHeight, maxHeight);
			// The update works from the contact reported just before it, so the two calls must
			// stay in this order.
			m_pWalker->UpdateStepHeight();
		}
	}
	CBaseEntity *m_pFloor = nullptr;
	CRecordingAnimating *m_pWalker = nullptr;
};

TEST_F(StepHeightTest, TheOffsetEasesDownToTheReportedFloorAtMostEighteenUnits)
{
	struct Case
	{
		const char *pszName;
		float minHeight;
		float maxHeight;
		float offset;
	};
	// The cases share one walker, and each starts from the offset the one before left; thirty
	// ticks are enough to settle. The span of 28 is 10 over the limit of 18, and the offset ends
	// 10 higher, at -8 instead of -18. A floor above the walker gives 0, as the offset does not go
	// upward.
	const Case cases[] = {
		{"a floor 8 below", -8.0f, -8.0f, -8.0f},
		{"a floor 30 below with a narrow span", -30.0f, -30.0f, -18.0f},
		{"a floor 30 below with a span of 28", -30.0f, -2.0f, -8.0f},
		{"a floor above", 4.0f, 4.0f, 0.0f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszName);
		Ticks(30, c.minHeight, c.maxHeight);
		EXPECT_NEAR(m_pWalker->GetEstimatedIKOffset(), c.offset, 1e-3f);
	}
}

TEST_F(StepHeightTest, TheFirstTicksApproachTheFloorByTheSmoothing)
{
	Ticks(1, -8.0f, -8.0f);
	EXPECT_NEAR(m_pWalker->GetEstimatedIKOffset(), -6.4f, 1e-4f) << "0.2 of the old floor (0), 0.8 of the new";
	Ticks(1, -8.0f, -8.0f);
	// 0.2 * -6.4 + 0.8 * -8 = -1.28 - 6.4 = -7.68. The gap to the floor shrinks to a fifth with
	// each tick.
	EXPECT_NEAR(m_pWalker->GetEstimatedIKOffset(), -7.68f, 1e-4f);
	EXPECT_NEAR(m_pWalker->GetStepOrigin().z, -7.68f, 1e-4f);
}

TEST_F(StepHeightTest, OnAMovingFloorTheOffsetHalvesEachTick)
{
	Ticks(10, -8.0f, -8.0f);
	const float settled = m_pWalker->GetEstimatedIKOffset();
	// From here the reported height no longer counts: the offset goes from about -8 to -4 and then
	// to -2, though the contact still says -8.
	m_pFloor->SetAbsVelocity(Vector(0, 0, 10));
	Ticks(1, -8.0f, -8.0f);
	EXPECT_NEAR(m_pWalker->GetEstimatedIKOffset(), settled * 0.5f, 1e-4f);
	Ticks(1, -8.0f, -8.0f);
	EXPECT_NEAR(m_pWalker->GetEstimatedIKOffset(), settled * 0.25f, 1e-4f);
}

TEST_F(StepHeightTest, AFloorTurningInPlaceIsNoMovingFloor)
{
	Ticks(10, -8.0f, -8.0f);
	m_pFloor->SetLocalAngularVelocity(QAngle(0, 90, 0));
	// An offset of -8 shows that the contact is still followed; a floor taken for a moving one
	// would have given -4.
	Ticks(1, -8.0f, -8.0f);
	EXPECT_NEAR(m_pWalker->GetEstimatedIKOffset(), -8.0f, 1e-3f) << "only a velocity makes a floor move";
}

TEST_F(StepHeightTest, TheRecordedStepMoveUpdatesTheOffset)
{
	const bool bSwitch = g_bStepSimulationTest;
	for (bool bRecorded : {false, true})
	{
		SCOPED_TRACE(bRecorded ? "recorded" : "unrecorded");
		g_bStepSimulationTest = bRecorded;
		CRecordingAnimating *pStepper = Animated(BIPED, BIPED_IDLE, "stepper");
		pStepper->SetAbsOrigin(Vector(0, 0, 0));
		pStepper->SetGroundEntity(m_pFloor);
		m_Globals.m_flCurTime += 1.0f;
		pStepper->ReportGroundContact(-8.0f, -8.0f);
		pStepper->StepSmoothingThink(0.1f);
		// The recorded move runs one smoothing step, 0.8 * -8 = -6.4. The unrecorded one leaves
		// the new stepper's offset at 0.
		EXPECT_NEAR(pStepper->GetEstimatedIKOffset(), bRecorded ? -6.4f : 0.0f, 1e-4f);
	}
	g_bStepSimulationTest = bSwitch;
}

TEST_F(StepHeightTest, WithTheAdjustmentOffTheOffsetIsZero)
{
	Ticks(10, -8.0f, -8.0f);
	npc_height_adjust.SetValue(0);
	Ticks(1, -8.0f, -8.0f);
	// The offset drops to exactly 0 in one tick, without easing back from -8.
	EXPECT_EQ(m_pWalker->GetEstimatedIKOffset(), 0.0f);
	npc_height_adjust.SetValue(1);
}
} // namespace
