// Client ragdolls: one ragdoll however often the server asks, the fade of a
// removed ragdoll, a ragdoll's bodies falling in the client's environment, the
// death pose of an entity standing still, the bind pose where the entity stands
// of a model without sequences, and the element a hit on a hitbox takes.
#include "baseanimatingfixture.h"

#include "cl_dll/animation/c_clientragdoll.h"
#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientworld/clientphysicssupport.h"
#include "cl_dll/clientworld/physicssystem.h"
#include "cl_dll/clientworld/ragdoll.h"
#include "cl_dll/clientworld/ragdollretirement.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicscollision.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "qphysics/qphysicsfactory.h"
#include "cl_dll/clientworld/clientphysicsteardown.h"

#include <cmath>
#include <vector>

namespace
{
using namespace baseanimatingtest;

// One box on the model's root bone.
constexpr const char *kRagdollCollision = "solid { index 0 bone root mass 20 box -8 -8 0 8 8 8 }";

class ClientRagdollTest : public BaseAnimatingTest
{
protected:
	// The ragdolls are entities, so they are released through the entity list first, while the
	// base fixture is still set up, and the ragdoll lists are emptied after them.
	void TearDown() override
	{
		ClientEntityList().Release();
		ClearRagdollLists();
		BaseAnimatingTest::TearDown();
	}

	// Every client ragdoll in the entity list.
	static std::vector<C_ClientRagdoll *> ClientRagdolls()
	{
		std::vector<C_ClientRagdoll *> ragdolls;
		const CClientEntityList::BaseEntityList_t &entities = ClientEntityList().BaseEntities();
		// The list is linked, so the walk goes from Head by Next until the invalid index. It holds
		// other entities too, the dying one among them, which the cast leaves out.
		for (unsigned short i = entities.Head(); i != entities.InvalidIndex(); i = entities.Next(i))
		{
			if (auto *pRagdoll = dynamic_cast<C_ClientRagdoll *>(entities[i]))
				ragdolls.push_back(pRagdoll);
		}
		return ragdolls;
	}

	// Prepares an entity as an update asking for a ragdoll would leave it. Nothing is made yet:
	// the test must still call OnDataChanged or CreateClientRagdoll.
	C_BaseAnimating *Dying(int sequence)
	{
		auto *pEntity = Animated(1);
		pEntity->m_nSequence = sequence;
		pEntity->m_nRenderFX = kRenderFxRagdoll;
		return pEntity;
	}
};

TEST_F(ClientRagdollTest, TheRagdollEffectTwiceMakesOneRagdoll)
{
	C_BaseAnimating *pEntity = Dying(kSnap);
	pEntity->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	// The render effect is still set at the second update, so m_bRagdollMade is what keeps it from
	// making another ragdoll.
	pEntity->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	const std::vector<C_ClientRagdoll *> ragdolls = ClientRagdolls();
	ASSERT_EQ(ragdolls.size(), 1u);
	EXPECT_TRUE(pEntity->m_bRagdollMade);
	EXPECT_TRUE(pEntity->IsEffectActive(kEffectNoDraw)) << "the entity hands its drawing over";
	const C_ClientRagdoll &ragdoll = *ragdolls[0];
	EXPECT_EQ(ragdoll.m_nRenderFX, kRenderFxRagdoll);
	EXPECT_EQ(ragdoll.m_nSequenceAfterRagdoll, kSnap);
	EXPECT_EQ(ragdoll.m_nPrevSequence, kSnap);
	// The ragdoll holds its pose; the sequence of the entity is kept beside it in the two fields
	// above.
	EXPECT_EQ(ragdoll.m_flPlaybackRate, 0.0f);
	EXPECT_EQ(NewRagdollList().size(), 1u);
}

TEST_F(ClientRagdollTest, TheRagdollHoldsTheModelsRagdollDeathNotAnotherDeath)
{
	CStudioImageBuilder builder("models/box.mdl");
	builder.AddBone("root", -1);
	// All three sequences share one animation, so they differ in name and activity alone. The
	// headshot death comes before the ragdoll death, and a search that took the first death it met
	// would pick the wrong one.
	const int still = builder.AddAnimation("still", 11, 10.0f);
	builder.AddSequence("idle", {still}, 1, 1, kLooping);
	builder.AddSequence("die_head", {still}, 1, 1, 0, "ACT_DIE_HEADSHOT");
	const int ragdollDeath = builder.AddSequence("die_ragdoll", {still}, 1, 1, 0, "ACT_DIERAGDOLL");
	m_Image = builder.Build();
	// The model info points into the image, so it has to be given the header again after m_Image
	// is replaced.
	m_AnimModelInfo.m_pHeader = &m_Image.Header();

	C_BaseAnimating *pEntity = Dying(kIdle);
	pEntity->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	const std::vector<C_ClientRagdoll *> ragdolls = ClientRagdolls();
	ASSERT_EQ(ragdolls.size(), 1u);
	EXPECT_EQ(ragdolls[0]->m_nSequence, ragdollDeath);
}

TEST_F(ClientRagdollTest, ARemovedRagdollFadesAtSixHundredAlphaASecondAndThenGoes)
{
	auto *pRagdoll = static_cast<C_ClientRagdoll *>(GetClassMap().CreateEntity("client_ragdoll"));
	ASSERT_NE(pRagdoll, nullptr);
	ASSERT_TRUE(pRagdoll->InitializeAsClientEntity(nullptr, RENDER_GROUP_OPAQUE_ENTITY));
	// The last think releases the entity, after which pRagdoll must not be used. The handle can
	// still be asked, and gives null once the entity is gone.
	const CBaseEntityHandle handle(pRagdoll);
	pRagdoll->SetRenderColorA(255);
	// At 600 alpha a second, a frame of 1/60 s takes 10. From 255, 25 frames leave 5, and the 26th
	// would go below zero and stops at 0.
	m_Globals.m_flFrameTime = 1.0f / 60.0f;
	// Starts the fade; the entity itself stays until its thinking has finished it.
	pRagdoll->SUB_Remove();
	for (int frame = 1; frame <= 25; ++frame)
	{
		pRagdoll->ClientThink();
		ASSERT_GT(pRagdoll->m_clrRender.a(), 0) << "frame " << frame;
	}
	pRagdoll->ClientThink();
	EXPECT_EQ(pRagdoll->m_clrRender.a(), 0) << "transparent after 26 frames";
	EXPECT_EQ(pRagdoll->m_nRenderMode, 4);
	EXPECT_NE(handle.Get(), nullptr) << "released only at the next think";
	pRagdoll->ClientThink();
	EXPECT_EQ(handle.Get(), nullptr);
}

TEST_F(ClientRagdollTest, AStillEntitysDeathPoseLiesWhereItStands)
{
	// Marks the bone as needed for any use, so that bone setup does not pass over it whatever mask
	// it is asked with.
	const_cast<StudioBone_t &>(m_Image.Header().Bone(0)).m_nFlags = BONE_NEEDED_FOR_ANY;
	auto *pEntity = Animated(1);
	pEntity->m_nSequence = kIdle;
	pEntity->SetLocalOrigin(Vector(10.0f, 20.0f, 30.0f));
	// Its history holds only where it stands: it has not moved.
	pEntity->ResetInterpolationHistory();
	std::vector<Matrix3x4> bones(MAX_POSED_BONES);
	// The pose is built from another sequence than the one playing, which is why the sequence and
	// the effects are checked afterwards: the call must leave the entity as it found it.
	ASSERT_TRUE(pEntity->BuildDeathPoseBones(bones.data(), m_Globals.m_flCurTime, kOnce, 3));
	Vector origin;
	GetMatrixColumn(bones[0], 3, origin);
	// Checked before the position so that a value that is not a number is reported as such; it
	// would also fail the comparison, but less clearly.
	EXPECT_TRUE(std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z));
	EXPECT_EQ(origin, Vector(10.0f, 20.0f, 30.0f));
	EXPECT_EQ(pEntity->m_nSequence, kIdle) << "the entity plays on";
	EXPECT_FALSE(pEntity->IsEffectActive(kEffectNoInterpolation));
}

TEST_F(ClientRagdollTest, AnUpdateWithoutInterpolationDropsAnActiveSavedPose)
{
	const struct
	{
		bool m_bNoInterpolation;
		bool m_bActive;
		// The pose is dropped when the update skips interpolation and the pose is active, both
		// together. The second and third rows each take one of the two conditions away.
		bool m_bKept;
	} cases[] = {{true, true, false}, {true, false, true}, {false, true, true}};
	for (const auto &c : cases)
	{
		auto *pEntity = Animated(1);
		pEntity->m_nSequence = kIdle;
		pEntity->m_pSavedRagdollPose = std::make_unique<RagdollInfo_t>();
		pEntity->m_pSavedRagdollPose->m_bActive = c.m_bActive;
		if (c.m_bNoInterpolation)
			pEntity->AddEffects(kEffectNoInterpolation);
		pEntity->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
		EXPECT_EQ(pEntity->m_pSavedRagdollPose != nullptr, c.m_bKept)
			<< c.m_bNoInterpolation << " " << c.m_bActive;
		// Each case makes entity 1 anew, so the old one has to go first.
		pEntity->Release();
	}
}

class ClientRagdollPhysicsTest : public ClientRagdollTest
{
protected:
	// The factory must be connected before an environment can be made. The collision text is set
	// last on purpose: CreateEnvironment also makes the world's solid from the model's collision
	// text, so a text set earlier would add a world object to the counts in these tests.
	void SetUp() override
	{
		ClientRagdollTest::SetUp();
		ASSERT_TRUE(ClientPhysicsSystem().Connect(QPhysicsFactory()));
		ClientPhysicsSystem().CreateEnvironment();
		ASSERT_NE(ClientPhysicsSystem().GetEnvironment(), nullptr);
		m_AnimModelInfo.m_pszCollisionText = kRagdollCollision;
	}
	void TearDown() override
	{
		clientphysicstest::TearDownClientPhysics();
		ClientRagdollTest::TearDown();
	}
};

TEST_F(ClientRagdollPhysicsTest, TheLevelsEnvironmentHoldsTheWorldModelsSolidWhileItLasts)
{
	const struct
	{
		const char *m_pszWorldCollision;
		bool m_bWorld;
	} cases[] = {{"solid { index 0 box -512 -512 -16 512 512 0 }", true}, {nullptr, false}};
	for (const auto &c : cases)
	{
		// The environment goes first and then the collision sets made for it, so that nothing
		// built from the earlier text is left when the next environment is created.
		ClientPhysicsSystem().DestroyEnvironment();
		ClientPhysicsSystem().GetCollision()->DestroyAllModelCollisionSets();
		m_AnimModelInfo.m_pszCollisionText = c.m_pszWorldCollision;
		ClientPhysicsSystem().CreateEnvironment();
		IPhysicsObject *pWorld = ClientPhysicsSystem().GetWorldPhysicsObject();
		ASSERT_EQ(pWorld != nullptr, c.m_bWorld);
		// Without a collision text there is no world object, and the environment is empty.
		EXPECT_EQ(ClientPhysicsSystem().GetEnvironment()->GetObjectCount() > 0, c.m_bWorld);
		if (pWorld)
		{
			EXPECT_TRUE(pWorld->IsStatic());
		}
		ClientPhysicsSystem().DestroyEnvironment();
		EXPECT_EQ(ClientPhysicsSystem().GetWorldPhysicsObject(), nullptr) << "forgotten with its environment";
		// Leaves an environment standing again, as SetUp did, for the next case and for the
		// teardown.
		ClientPhysicsSystem().CreateEnvironment();
	}
}

TEST_F(ClientRagdollPhysicsTest, ARagdollFallsToTheFloorAndSleeps)
{
	// A fixed floor whose top face lies at z 0, so a body at rest on it has a known height.
	ASSERT_NE(PhysModelCreateBox(nullptr, Vector(-512.0f, -512.0f, -16.0f), Vector(512.0f, 512.0f, 0.0f),
								 Vector(0.0f, 0.0f, 0.0f), true),
			  nullptr);
	// The model's size, which the box of a moving ragdoll takes.
	m_AnimModelInfo.m_vecRenderMins = Vector(-8.0f, -8.0f, 0.0f);
	m_AnimModelInfo.m_vecRenderMaxs = Vector(8.0f, 8.0f, 8.0f);
	C_BaseAnimating *pEntity = Dying(kIdle);
	pEntity->SetAbsOrigin(Vector(0.0f, 0.0f, 100.0f));
	auto *pRagdoll = dynamic_cast<C_ClientRagdoll *>(pEntity->CreateClientRagdoll(true));
	ASSERT_NE(pRagdoll, nullptr);
	ASSERT_NE(pRagdoll->m_pRagdoll, nullptr) << "the collision text makes a body";
	EXPECT_EQ(pRagdoll->m_pRagdoll->ElementCount(), 1);
	// The floor and the ragdoll's single body.
	EXPECT_EQ(ClientPhysicsSystem().GetEnvironment()->GetObjectCount(), 2);

	m_Globals.m_flFrameTime = 0.015f;
	int frames = 0;
	// The frame limit keeps the test from hanging if the body never settles: 2000 frames of 0.015
	// s are 30 seconds of simulated time.
	for (; frames < 2000 && !pRagdoll->m_pRagdoll->IsAsleep(); ++frames)
		ClientPhysicsSystem().PhysicsSimulate();
	EXPECT_TRUE(pRagdoll->m_pRagdoll->IsAsleep()) << "after " << frames << " frames";
	// A body that was asleep from the start would end the loop at once and pass the check above.
	EXPECT_GT(frames, 10) << "it fell first";
	// The body's box begins at z 0 of its bone, so the entity's origin comes to rest at the height
	// of the floor, 100 units below where it started.
	EXPECT_NEAR(pRagdoll->GetAbsOrigin().z, 0.0f, 1.0f) << "the entity lies on the floor with its bodies";
	Vector mins, maxs;
	pRagdoll->GetRenderBounds(mins, maxs);
	EXPECT_LT(mins.z, maxs.z);

	pRagdoll->Release();
	EXPECT_EQ(ClientPhysicsSystem().GetEnvironment()->GetObjectCount(), 1) << "the bodies go with the ragdoll";
}

TEST_F(ClientRagdollPhysicsTest, ARestoredRagdollTakesItsModelAgainByNameAndRemakesItsBodies)
{
	C_BaseAnimating *pEntity = Dying(kIdle);
	auto *pRagdoll = dynamic_cast<C_ClientRagdoll *>(pEntity->CreateClientRagdoll(true));
	ASSERT_NE(pRagdoll, nullptr);
	ASSERT_NE(pRagdoll->GetModelName(), STRING_NONE);
	EXPECT_STREQ(STRING(pRagdoll->GetModelName()), g_pModelInfo->GetModelName(pEntity->GetModel()));

	// As a save brings it back: made without a model, then its saved fields.
	auto *pRestored = new C_ClientRagdoll(false);
	ASSERT_TRUE(pRestored->InitializeAsClientEntity(nullptr, RENDER_GROUP_OPAQUE_ENTITY));
	// The name is all the restored ragdoll knows of its model. It and the sequence must be set
	// before OnRestore, which finds the model by that name and builds the bodies from it.
	pRestored->SetModelName(pRagdoll->GetModelName());
	pRestored->m_nSequence = kIdle;
	pRestored->OnRestore();
	EXPECT_EQ(pRestored->GetModelIndex(), pEntity->GetModelIndex());
	EXPECT_NE(pRestored->m_pRagdoll, nullptr) << "its bodies are made again";
	pRestored->Release();
	pRagdoll->Release();
}

// A model without sequences: two bones 20 units apart along x in its bind
// pose, each with a box, as a model that is only ever a ragdoll is made.
CStudioImage BuildUnanimatedRagdollModel()
{
	CStudioImageBuilder builder("models/box.mdl");
	builder.AddBone("left", -1, BONE_NEEDED_FOR_HITBOX);
	builder.AddBone("right", -1, BONE_NEEDED_FOR_HITBOX);
	CStudioImage image = builder.Build();
	// The bind pose is written into the finished image: bone 0 at x 0 and bone 1 at x 20, both
	// without a parent.
	for (int i = 0; i < 2; ++i)
	{
		auto &bone = const_cast<StudioBone_t &>(image.Header().Bone(i));
		bone.m_vecPosition = Vector(20.0f * static_cast<float>(i), 0.0f, 0.0f);
		SetIdentityMatrix3x4(bone.m_matPoseToBone);
		// The pose-to-bone matrix has to undo the bone's place in the bind pose. Without rotation
		// that is the negated position, so (-20, 0, 0) for the right bone; if the position
		// changes, this must change with it.
		SetMatrixColumn(-bone.m_vecPosition, 3, bone.m_matPoseToBone);
	}
	return image;
}

TEST_F(ClientRagdollPhysicsTest, AModelWithoutSequencesBecomesARagdollInItsBindPoseWhereTheEntityStands)
{
	m_Image = BuildUnanimatedRagdollModel();
	m_AnimModelInfo.m_pHeader = &m_Image.Header();
	m_AnimModelInfo.m_pszCollisionText = "solid { index 0 bone left mass 5 box -4 -4 -4 4 4 4 } "
										 "solid { index 1 bone right mass 5 box -4 -4 -4 4 4 4 }";
	// Away from the world's origin on all three axes, so a ragdoll left in its bind pose at the
	// origin would be far off.
	const Vector standing(300.0f, -200.0f, 150.0f);
	// The sequence the entity has before any update, and the first one a server sends.
	for (const int sequence : {-1, 0})
	{
		C_BaseAnimating *pEntity = Dying(sequence);
		pEntity->SetAbsOrigin(standing);
		auto *pRagdoll = dynamic_cast<C_ClientRagdoll *>(pEntity->CreateClientRagdoll(true));
		ASSERT_NE(pRagdoll, nullptr) << "sequence " << sequence;
		ASSERT_NE(pRagdoll->m_pRagdoll, nullptr) << "sequence " << sequence;
		ASSERT_EQ(pRagdoll->m_pRagdoll->ElementCount(), 2);
		for (int i = 0; i < 2; ++i)
		{
			Vector origin;
			pRagdoll->m_pRagdoll->GetElementObject(i)->GetPosition(&origin, nullptr);
			// Element 1 is expected at (300 + 20, -200, 150), which shows that the bind pose is
			// moved along with the entity.
			const Vector expected = standing + Vector(20.0f * static_cast<float>(i), 0.0f, 0.0f);
			EXPECT_LT((origin - expected).Length(), 0.1f)
				<< "sequence " << sequence << " element " << i << " at " << origin.x << " " << origin.y << " "
				<< origin.z;
			Vector velocity;
			pRagdoll->m_pRagdoll->GetElementObject(i)->GetVelocity(&velocity, nullptr);
			// The entity never moved, so its bodies must not be given a speed, for instance from
			// the jump between the origin and its place.
			EXPECT_LT(velocity.Length(), 1.0f) << "it stood still; sequence " << sequence << " element " << i;
		}
		// The ragdoll builds its bones from its bodies, so it is drawn where they lie.
		std::vector<Matrix3x4> bones(MAX_POSED_BONES);
		EXPECT_TRUE(pRagdoll->SetupBones(bones.data(), MAX_POSED_BONES, BONE_NEEDED_FOR_ANY, m_Globals.m_flCurTime));
		Vector drawn;
		GetMatrixColumn(bones[1], 3, drawn);
		// Bone 1 is the one compared, because it needs both the entity's place and its own offset
		// to come out right.
		EXPECT_LT((drawn - (standing + Vector(20.0f, 0.0f, 0.0f))).Length(), 0.1f) << drawn.x << " " << drawn.y;
		pRagdoll->Release();
		// Both are released, since the next pass creates entity 1 again and expects its own
		// bodies.
		pEntity->Release();
	}
}

// The model of the fixture under a base bone without a body, with a hitbox of
// 16 units around its root bone (bone 1, element 0).
CStudioImage BuildHitboxRagdollModel()
{
	CStudioImageBuilder builder("models/box.mdl");
	builder.AddBone("base", -1, BONE_NEEDED_FOR_ANY);
	builder.AddBone("root", 0, BONE_NEEDED_FOR_ANY);
	builder.AddSequence("idle", {builder.AddAnimation("still", 11, 10.0f)}, 1, 1, kLooping);
	builder.AddHitbox(builder.AddHitboxSet("default"), 1, 0);
	CStudioImage image = builder.Build();
	// The bounds are set on the finished image, which also puts them symmetrically around the
	// bone, so the hitbox's centre is the bone's place.
	StudioHitbox_t &hitbox = const_cast<StudioHitbox_t &>(image.Header().HitboxSet(0).Hitbox(0));
	hitbox.m_vecMin = Vector(-8.0f, -8.0f, -8.0f);
	hitbox.m_vecMax = Vector(8.0f, 8.0f, 8.0f);
	// Gives the bone a contents bit, so that a trace with a mask of all bits has something to
	// match.
	const_cast<StudioBone_t &>(image.Header().Bone(1)).m_nContents = 1;
	return image;
}

// The hitbox sits on bone 1 while its body is element 0, so the bone's number and its physics bone
// differ and using one for the other would show.
TEST_F(ClientRagdollPhysicsTest, AHitTakesTheRagdollElementOfItsBonesPhysicsBoneOnlyWhenThereIsOne)
{
	m_Image = BuildHitboxRagdollModel();
	m_AnimModelInfo.m_pHeader = &m_Image.Header();
	const int objectsBefore = ClientPhysicsSystem().GetEnvironment()->GetObjectCount();
	C_BaseAnimating *pEntity = Dying(kIdle);
	pEntity->SetAbsOrigin(Vector(0.0f, 0.0f, 100.0f));
	auto *pRagdoll = dynamic_cast<C_ClientRagdoll *>(pEntity->CreateClientRagdoll(true));
	ASSERT_NE(pRagdoll, nullptr);
	ASSERT_NE(pRagdoll->m_pRagdoll, nullptr);
	ASSERT_TRUE(pRagdoll->IsRagdoll());
	IPhysicsObject *pRootElement = pRagdoll->m_pRagdoll->GetElementObject(0);
	ASSERT_NE(pRootElement, nullptr);
	Vector mins, maxs;
	ASSERT_TRUE(pRagdoll->HitboxWorldBounds(mins, maxs));
	// Taken from the posed ragdoll, so the rays below are aimed at where the hitbox really is:
	// they run from 100 units before it to 100 units behind, through a box 16 units wide.
	const Vector centre = (mins + maxs) * 0.5f;

	const struct
	{
		int m_nPhysicsBone;
		// The ragdoll has one element, so 0 is the only index that names one. The others are just
		// below, just past the end, at the limit of posed bones, and far out in both directions;
		// none may be used as an index.
		bool m_bElement;
	} cases[] = {{0, true}, {-1, false}, {1, false}, {MAX_POSED_BONES, false}, {-32768, false}, {1 << 20, false}};
	auto &bone = const_cast<StudioBone_t &>(m_Image.Header().Bone(1));
	for (const auto &c : cases)
	{
		// Changes the live model under the same ragdoll, so the number is met by the hit itself
		// and not when the ragdoll is made.
		bone.m_nPhysicsBone = c.m_nPhysicsBone;
		pRagdoll->SetPhysicsObject(nullptr);
		// The entity stands for the root element before each trace, so a null afterwards means
		// that the hit itself cleared it.
		pRagdoll->SetPhysicsObject(pRootElement);
		raydesc_t ray;
		ray.Init(centre + Vector(-100.0f, 0.0f, 0.0f), centre + Vector(100.0f, 0.0f, 0.0f));
		traceresult_t trace{};
		ASSERT_TRUE(pRagdoll->TestHitboxes(ray, ~0u, trace)) << c.m_nPhysicsBone;
		ASSERT_LT(trace.m_flFraction, 1.0f) << "the ray meets the hitbox; physics bone " << c.m_nPhysicsBone;
		EXPECT_EQ(pRagdoll->GetPhysicsObject(), c.m_bElement ? pRootElement : nullptr)
			<< "physics bone " << c.m_nPhysicsBone;
	}
	// Released while it stands for its element: the body goes once, with the ragdoll.
	pRagdoll->SetPhysicsObject(pRootElement);
	pRagdoll->Release();
	// Compared with the count from before the ragdoll, so a body left behind would show.
	EXPECT_EQ(ClientPhysicsSystem().GetEnvironment()->GetObjectCount(), objectsBefore);
}
} // namespace
