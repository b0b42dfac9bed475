// "prop_ragdoll": built from its model's collision text at spawn, its root
// element standing for the entity, its pose networked per element, its
// bounds grown around every element, its bones set up from its elements
// starting at the entity, and its removal kept within its list whatever its
// count.
#include "ragdollpropfixture.h"

#include "dlls/entities/util/traces.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/studio/studiobone.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/mathlib/finitevalues.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <algorithm>
#include <climits>
#include <cmath>

// Checks that the spawn fills the element list and makes element 0's physics object the entity's
// own, and that the stored pose and the entity's origin both agree with where the physics objects
// stand.
TEST_F(RagdollPropTest, SpawnsOneElementPerSolidWithTheRootAsItsPhysicsObject)
{
	CRagdollProp *pRagdoll = SpawnSample("0 0 100");
	ASSERT_NE(pRagdoll, nullptr);
	const RagdollObjectList &ragdoll = pRagdoll->GetRagdoll();
	ASSERT_EQ(pRagdoll->GetElementCount(), SAMPLE_ELEMENTS);
	EXPECT_NE(ragdoll.pGroup, nullptr);
	EXPECT_EQ(pRagdoll->GetPhysicsObject(), ragdoll.list[0].pObject);
	EXPECT_TRUE(pRagdoll->IsRagdoll());
	EXPECT_EQ(pRagdoll->GetMoveType(), MOVETYPE_QPHYSICS);
	EXPECT_EQ(pRagdoll->GetCollisionGroup(), COLGROUP_ANY);
	for (int i = 0; i < SAMPLE_ELEMENTS; ++i)
	{
		ASSERT_NE(ragdoll.list[i].pObject, nullptr) << i;
		// Each physics object leads back to the ragdoll through its game data. The cast makes the
		// comparison use the CBaseEntity address, which in C++ need not equal the address of the
		// derived object.
		EXPECT_EQ(ragdoll.list[i].pObject->GetGameData(), static_cast<CBaseEntity *>(pRagdoll)) << i;
		ExpectVectorNear(pRagdoll->GetElementPosition(i), ElementOrigin(*pRagdoll, i), "element position");
	}
	ExpectVectorNear(pRagdoll->GetAbsOrigin(), ElementOrigin(*pRagdoll, 0), "origin");
	// A list with room for fewer than the elements holds, and counts, what fits.
	IPhysicsObject *pList[SAMPLE_ELEMENTS - 1] = {};
	EXPECT_EQ(pRagdoll->GetPhysicsObjectList(pList, SAMPLE_ELEMENTS - 1), SAMPLE_ELEMENTS - 1);
}

// Spawns one ragdoll per flag value, since the flags are given as a key before the spawn and a
// ragdoll already standing could not show the next case.
TEST_F(RagdollPropTest, SpawnFlagsChooseDebrisAndTheDissolveExemption)
{
	struct FlagCase
	{
		const char *m_pszFlags;
		int m_nCollisionGroup;
		bool m_bExempt;
	};
	// Flag 4 changes only the collision group and flag 8192 only the exemption. The exemption is
	// read as bit 0x08000000 of the entity flags: it is set by default, and 8192 leaves it clear.
	const FlagCase cases[] = {
		{"0", COLGROUP_ANY, true},
		{"4", COLGROUP_DEBRIS, true},
		{"8192", COLGROUP_ANY, false},
	};
	for (const FlagCase &c : cases)
	{
		CRagdollProp *pRagdoll = SpawnSample("0 0 100", {{"spawnflags", c.m_pszFlags}});
		ASSERT_NE(pRagdoll, nullptr);
		EXPECT_EQ(pRagdoll->GetCollisionGroup(), c.m_nCollisionGroup) << c.m_pszFlags;
		EXPECT_EQ((pRagdoll->GetEFlags() & 0x08000000) != 0, c.m_bExempt) << c.m_pszFlags;
		EXPECT_EQ(pRagdoll->m_nOverlaySequence, -1);
		EXPECT_EQ(pRagdoll->m_flBlendWeight, 0.0f);
	}
}

TEST_F(RagdollPropTest, AModelWithoutCollisionDataSpawnsWithoutElements)
{
	// The stream is a temporary, so the file is written out and closed at the end of this
	// statement, before the spawn reads the model.
	std::ofstream(m_FileSystem.GameDir() / "models" / "test" / "plain.mdl")
		<< "{ \"mins\" \"-4 -4 0\" \"maxs\" \"4 4 8\" \"bone\" { \"name\" \"root\" } }\n";
	CBaseEntity *pEntity = SpawnWithKeys("prop_ragdoll", {{"model", "models/test/plain.mdl"}});
	auto *pRagdoll = dynamic_cast<CRagdollProp *>(pEntity);
	ASSERT_NE(pRagdoll, nullptr);
	EXPECT_EQ(pRagdoll->GetElementCount(), 0);
	EXPECT_EQ(pRagdoll->GetPhysicsObject(), nullptr);
	// A frame with an empty element list and no physics object has to pass without adding elements
	// or reading one.
	RunFrame();
	EXPECT_EQ(pRagdoll->GetElementCount(), 0);
}

// The pyramid has a base 16 wide and is 16 high, so its surface drops by 2 for each unit away from
// the middle. At x = y = 7 the ray passes the box's top at 16 and meets the slope at 16 * (1 -
// 7/8) = 2. At 9 it is outside the base, which reaches only to 8.
TEST_F(RagdollPropTest, ARayMeetsAnElementsShapeNotTheBoxAroundIt)
{
	// One pyramid on the root bone: the upper corners of its box are empty.
	std::ofstream(m_FileSystem.GameDir() / "models" / "test" / "pyramid.mdl")
		<< "{ \"mins\" \"-8 -8 0\" \"maxs\" \"8 8 16\" \"bone\" { \"name\" \"root\" }\n"
		   "\"collision\" \"solid { index 0 bone root mass 10 convex { -8 -8 0  8 -8 0  -8 8 0  8 8 0  0 0 16 } }\" }\n";
	auto *pRagdoll =
		dynamic_cast<CRagdollProp *>(SpawnWithKeys("prop_ragdoll", {{"model", "models/test/pyramid.mdl"}, {"origin", "0 0 100"}}));
	ASSERT_NE(pRagdoll, nullptr);
	ASSERT_EQ(pRagdoll->GetElementCount(), 1);
	// Heights are measured from the element's own origin, so the expected values are the pyramid's
	// local heights wherever the element stands.
	const Vector base = ElementOrigin(*pRagdoll, 0);
	const struct
	{
		const char *pszWhere;
		float x;
		bool bHit;
		float endZ;
	} cases[] = {{"onto the apex", 0.0f, true, 16.0f}, {"down the box's empty corner", 7.0f, true, 2.0f},
				 {"beside the box", 9.0f, false, 0.0f}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.pszWhere);
		raydesc_t ray;
		// The ray runs straight down from 40 above the base to 40 below it, so it starts above the
		// apex and ends beneath the solid in each case.
		ray.Init(base + Vector(c.x, c.x, 40), base + Vector(c.x, c.x, -40));
		traceresult_t trace;
		// Cleared for each ray, so the end position and bone read below come from this call.
		UTIL_ClearTrace(trace);
		EXPECT_EQ(pRagdoll->TestCollision(ray, ~0u, trace), c.bHit);
		// A miss has no end position to compare; the 0 in its row is only a filler.
		if (!c.bHit)
			continue;
		EXPECT_NEAR(trace.m_vecEndPos.z, base.z + c.endZ, 0.1f);
		EXPECT_EQ(trace.m_nPhysicsBone, 0);
	}
}

// PhysicsObjectUpdate keeps the tick it last worked in and returns early when called again in that
// tick. The test moves the physics object behind the ragdoll's back and looks at whether the
// stored pose follows.
TEST_F(RagdollPropTest, TwoPhysicsUpdatesInOneTickDoTheWorkOnce)
{
	CRagdollProp *pRagdoll = SpawnSample("0 0 100");
	ASSERT_NE(pRagdoll, nullptr);
	RunFrame();
	const int tick = pRagdoll->m_lastUpdateTickCount;
	// The frame has already done this tick's update, so the first call below is the second one in
	// the tick.
	EXPECT_EQ(tick, Tick());
	const Vector before = pRagdoll->GetElementPosition(0);
	// The object is moved directly, so the stored position stays behind until an update copies it.
	// The 50 units are far more than the comparison's tolerance.
	pRagdoll->GetRagdoll().list[0].pObject->SetPosition(before + Vector(0.0f, 0.0f, 50.0f), QAngle(0.0f, 0.0f, 0.0f),
														 true);
	pRagdoll->PhysicsObjectUpdate(pRagdoll->GetPhysicsObject());
	ExpectVectorNear(pRagdoll->GetElementPosition(0), before, "same tick");
	// Only the tick number moves on and no simulation runs, so the object is still exactly 50
	// units above its old place when the next update reads it.
	SetTick(Tick() + 1);
	pRagdoll->PhysicsObjectUpdate(pRagdoll->GetPhysicsObject());
	ExpectVectorNear(pRagdoll->GetElementPosition(0), before + Vector(0.0f, 0.0f, 50.0f), "next tick");
}

// Checks the elements' origins and not their full extents: each origin has to lie within the
// bounds on each of the three axes.
TEST_F(RagdollPropTest, BoundsHoldEveryElement)
{
	CRagdollProp *pRagdoll = SpawnSample("0 0 100");
	ASSERT_NE(pRagdoll, nullptr);
	RunFrame();
	// The bounds are relative to the entity's origin. Adding the origin without any rotation is
	// right only because the box is world aligned, which the last check of this test confirms.
	const Vector mins = pRagdoll->GetAbsOrigin() + pRagdoll->CollisionProp()->OBBMins();
	const Vector maxs = pRagdoll->GetAbsOrigin() + pRagdoll->CollisionProp()->OBBMaxs();
	for (int i = 0; i < SAMPLE_ELEMENTS; ++i)
	{
		const Vector origin = ElementOrigin(*pRagdoll, i);
		for (int axis = 0; axis < 3; ++axis)
		{
			EXPECT_LE(mins[axis], origin[axis]) << i;
			EXPECT_GE(maxs[axis], origin[axis]) << i;
		}
	}
	EXPECT_TRUE(pRagdoll->CollisionProp()->GetSolidFlags() & SOLIDFLAG_WORLD_ALIGNED);
}

namespace
{
// An unbodied root, a pelvis on it with the one solid, and a tail below the
// pelvis without a solid; no bone is marked as used, so a bone setup leaves
// them all out.
void WriteTailedModel(const std::filesystem::path &gameDir)
{
	// The order of the bones gives their numbers, on which the bone setup test relies: root 0,
	// pelvis 1, tail 2.
	std::ofstream(gameDir / "models" / "test" / "tailed.mdl")
		<< "{ \"mins\" \"-8 -8 0\" \"maxs\" \"8 8 40\" \"collision\" "
		   "\"solid { index 0 bone pelvis surfaceprop default mass 20 box -6 -4 -4 6 4 4 }\"\n"
		   "\"bone\" { \"name\" \"root\" \"position\" \"0 0 0\" }\n"
		   "\"bone\" { \"name\" \"pelvis\" \"parent\" \"root\" \"position\" \"0 0 28\" }\n"
		   "\"bone\" { \"name\" \"tail\" \"parent\" \"pelvis\" \"position\" \"0 0 -10\" } }\n";
}
} // namespace

// With a full bone setup the pelvis would stand 28 above the root, at z = 128. The setup leaves it
// out, so its element has to start at the entity's own origin, z = 100, and with the entity's yaw
// of 30.
TEST_F(RagdollPropTest, AnElementOnABoneTheBoneSetupLeavesOutStartsAtTheEntity)
{
	WriteTailedModel(m_FileSystem.GameDir());
	auto *pRagdoll = dynamic_cast<CRagdollProp *>(
		SpawnWithKeys("prop_ragdoll", {{"model", "models/test/tailed.mdl"}, {"origin", "0 0 100"}, {"angles", "0 30 0"}}));
	ASSERT_NE(pRagdoll, nullptr);
	ASSERT_EQ(pRagdoll->GetElementCount(), 1);
	Vector origin;
	QAngle angles;
	pRagdoll->GetRagdoll().list[0].pObject->GetPosition(&origin, &angles);
	ExpectVectorNear(origin, Vector(0, 0, 100), "where the entity stood");
	EXPECT_NEAR(angles.y, 30.0f, 1e-2f);
}

// Covers the three ways a bone gets its matrix: from its element (pelvis), from its parent when no
// element drives it (tail), and from the entity when it has no parent either (root).
TEST_F(RagdollPropTest, BonesNoElementDrivesTakeTheirParentsTransformAndARootTheEntitys)
{
	WriteTailedModel(m_FileSystem.GameDir());
	auto *pRagdoll = dynamic_cast<CRagdollProp *>(
		SpawnWithKeys("prop_ragdoll", {{"model", "models/test/tailed.mdl"}, {"origin", "0 0 100"}}));
	ASSERT_NE(pRagdoll, nullptr);
	ASSERT_EQ(pRagdoll->GetElementCount(), 1);
	// Without gravity the pelvis keeps the place and angles given below through the frame that
	// follows.
	physenv->SetGravity(Vector(0, 0, 0));
	// The pelvis turned a quarter about the upright axis and moved aside.
	IPhysicsObject *pPelvis = pRagdoll->GetRagdoll().list[0].pObject;
	// A yaw of 90 turns the forward direction from (1, 0, 0) to (0, 1, 0), which is checked below.
	pPelvis->SetPosition(ElementOrigin(*pRagdoll, 0) + Vector(30, 0, 0), QAngle(0, 90, 0), true);
	// The ragdoll copies its elements' pose in its physics update, so a frame has to pass between
	// moving the object and setting up the bones.
	RunFrame();

	Matrix3x4 bones[3];
	pRagdoll->SetupBones(bones, 0x7FF00);
	const Matrix3x4 &entity = pRagdoll->EntityToWorldTransform();
	Vector pelvisOrigin, pelvisForward;
	// Column 3 of a bone matrix is its origin and column 0 its forward direction.
	GetMatrixColumn(bones[1], 3, pelvisOrigin);
	GetMatrixColumn(bones[1], 0, pelvisForward);
	ExpectVectorNear(pelvisOrigin, ElementOrigin(*pRagdoll, 0), "the pelvis follows its element");
	ExpectVectorNear(pelvisForward, Vector(0, 1, 0), "turned with its element");
	for (int row = 0; row < 3; ++row)
	{
		for (int column = 0; column < 4; ++column)
		{
			// Whole matrices are compared, so the tail takes the pelvis's transform unchanged: its
			// own offset of -10 from the model is not added.
			EXPECT_FLOAT_EQ(bones[0][row][column], entity[row][column]) << "root " << row << " " << column;
			EXPECT_FLOAT_EQ(bones[2][row][column], bones[1][row][column]) << "tail " << row << " " << column;
		}
	}
}

// Each ragdoll names the other as the one to hand its damage to. Without a stop, the two calls
// would go on calling each other until the stack ran out.
TEST_F(RagdollPropTest, RagdollsThatHandDamageToEachOtherTakeItWithoutEndlessHandingOn)
{
	CRagdollProp *pFirst = SpawnSample("0 0 100");
	CRagdollProp *pSecond = SpawnSample("100 0 100");
	CRagdollProp *pAlone = SpawnSample("200 0 100");
	ASSERT_TRUE(pFirst && pSecond && pAlone);
	const CTakeDamageInfo hit(pAlone, pAlone, 5.0f, DMG_GENERIC);
	// A ragdoll without a forward target gives the value one ordinary hit returns, so the test
	// does not depend on how that value is worked out.
	const int taken = pAlone->OnTakeDamage(hit);
	pFirst->SetDamageForwardTarget(pSecond);
	pSecond->SetDamageForwardTarget(pFirst);
	EXPECT_EQ(pFirst->OnTakeDamage(hit), taken) << "the ring ends and one of them takes the hit";
}

TEST_F(RagdollPropTest, ARagdollWhoseCountLeftItsListIsRemovedWithinTheList)
{
	struct CountCase
	{
		int m_nCount;
	};
	// Counts a save may hold, removed before the restore checks them.
	const CountCase cases[] = {{RAGDOLL_MAX_ELEMENTS + 1}, {1000}, {INT_MAX}};
	for (const CountCase &c : cases)
	{
		// Counted before the spawn, so the comparison after the removal covers exactly what this
		// ragdoll added.
		const int objectsBefore = physenv->GetObjectCount();
		const int constraintsBefore = physenv->GetConstraintCount();
		CRagdollProp *pRagdoll = SpawnSample("0 0 100");
		ASSERT_NE(pRagdoll, nullptr);
		// Makes sure the spawn added one object for each element; otherwise equal counts at the
		// end could hide elements that were never made.
		ASSERT_EQ(physenv->GetObjectCount() - objectsBefore, SAMPLE_ELEMENTS);
		RagdollObjectList &ragdoll = pRagdoll->GetRagdoll();
		// The bone numbers follow the elements; a save's may be anything past
		// the count. Read as elements, they would point nowhere.
		std::fill(ragdoll.boneIndex + SAMPLE_ELEMENTS, ragdoll.boneIndex + RAGDOLL_MAX_ELEMENTS, -1);
		ragdoll.listCount = c.m_nCount;
		// Removed at once and not at the end of the frame, so the counts below already show the
		// result.
		UTIL_RemoveImmediate(pRagdoll);
		EXPECT_EQ(physenv->GetObjectCount(), objectsBefore) << c.m_nCount;
		EXPECT_EQ(physenv->GetConstraintCount(), constraintsBefore) << c.m_nCount;
	}
}

// Turns the usual order round, with a parent whose element comes after its child's, and checks
// that no value left in the caller's array reaches the result.
TEST_F(RagdollPropTest, ABoneSetupStartsAtTheEntityAndReadsNoBoneBeforeItIsSet)
{
	CRagdollProp *pRagdoll = SpawnSample("0 0 100");
	ASSERT_NE(pRagdoll, nullptr);
	// The chest hangs from the leg, which comes after it: the leg's bone is
	// read before the leg's element sets it.
	pRagdoll->GetRagdoll().list[1].parentIndex = 3;
	Matrix3x4 bones[MAX_POSED_BONES];
	// A NaN stays NaN through additions and multiplications, so a bone worked out from one that is
	// not yet set would end up with an origin that is not finite.
	for (Matrix3x4 &bone : bones)
		SetMatrixColumn(Vector(NAN, NAN, NAN), 3, bone);
	pRagdoll->SetupBones(bones, 0x7FF00);
	const int boneCount = pRagdoll->GetStudioHeader()->m_nBones;
	// Only the model's own bones are checked; the array is larger, and the entries past them may
	// keep their NaN.
	for (int bone = 0; bone < boneCount; ++bone)
	{
		Vector origin;
		GetMatrixColumn(bones[bone], 3, origin);
		EXPECT_TRUE(IsFinite(origin)) << bone;
	}
}
