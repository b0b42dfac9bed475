// Bone followers: the solid parts of an animated model. Their network table
// and description; the followers the sample machine makes for its
// "bone_followers" block; collisions with them, traces that report the owner
// with the part's hit group and physics bone; what they pass on to their owner;
// how they follow the animated bones; and how a restored prop makes them again.
#include "dynamicpropfixture.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/scopedsavedata.h"
#include "dlls/entities/util/traces.h"
#include "dlls/physics/physbox.h"
#include "dlls/physics/props/bonefollower.h"
#include "game_shared/contentsmasks.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "interfaces/edict.h"
#include "interfaces/iqphysicscallbackflags.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/network/sendprop.h"
#include "support/datadesclayout.h"
#include "support/sendtablelayout.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

// Builds props from model text in a test level and checks the solid parts that stand in for them.
// Followers come into being in two ways here: a prop makes its own set, reached through
// m_pBoneFollowerManager, or a test fills a BoneFollowerSet by hand for a plain animated owner. In
// both, a follower is found by its place in the list of bone names, and a name without a bone
// still takes a place. Positions are read from the physics bodies, because those are what other
// objects collide with.
extern SendPropTable DT_BoneFollower;

namespace
{
// An animated owner that counts what its followers pass on.
class CFollowerTestOwner : public CBaseAnimating
{
public:
	CLASS_ALIASES(CFollowerTestOwner, CBaseAnimating);

	// Records the use without passing it to the base class, so the test sees the forwarding and no
	// side effect of a real use.
	void Use(CBaseEntity *pActivator, CBaseEntity *, UseMode_t, float) override
	{
		++m_nUses;
		m_pLastActivator = pActivator;
	}
	void Touch(CBaseEntity *pOther) override
	{
		++m_nTouches;
		m_pLastToucher = pOther;
	}
	// Gives the owner a capability bit that the test can look for on the follower, next to the
	// FCAP_NOT_SAVED that the follower adds itself.
	int ObjectCaps() override { return BaseClass::ObjectCaps() | FCAP_USE_ON_PRESS; }

	// Counters rather than flags, so that an event passed on twice would show as 2.
	int m_nUses = 0;
	int m_nTouches = 0;
	CBaseEntity *m_pLastActivator = nullptr;
	CBaseEntity *m_pLastToucher = nullptr;
};
} // namespace

// CreateEntityByName finds the class by this name; the tests' static_cast to CFollowerTestOwner
// relies on the pairing.
ENTITY_FACTORY(test_follower_owner, CFollowerTestOwner);

TEST(BoneFollowerRegistration, TheTableSendsTheModelAndTheSolid)
{
	// Six unsigned bits hold solid indices 0 to 63. The model index has no unsigned flag, so one
	// of its 11 bits goes to the sign.
	constexpr SendPropCase props[] = {{"baseclass", SENDPROP_DATATABLE, 0, 0},
									  {"m_modelIndex", SENDPROP_INT, 11, 0},
									  {"m_solidIndex", SENDPROP_INT, 6, SENDFLAG_UNSIGNED}};
	ExpectSendTableLayout(DT_BoneFollower, "DT_BoneFollower", props);
	// Reads prop 0 because the base class table comes first in the list above.
	EXPECT_STREQ(DT_BoneFollower.m_pProps[0].m_pChildTable->m_pszName, "DT_BaseEntity");
	EXPECT_STREQ(CBoneFollower::GetServerClassStatic()->m_pNetworkName, "CBoneFollower");

	// The physics bone and the hit group are described here but are not among the sent props
	// above.
	constexpr DataDescFieldCase fields[] = {{"m_modelIndex", FIELD_INTEGER, nullptr},
											{"m_solidIndex", FIELD_INTEGER, nullptr},
											{"m_physicsBone", FIELD_INTEGER, nullptr},
											{"m_hitGroup", FIELD_INTEGER, nullptr}};
	ExpectDataDescFields(CBoneFollower::m_DataMap, "CBoneFollower", &CBaseEntity::m_DataMap, fields);
}

class BoneFollowerTest : public DynamicPropTest
{
protected:
	// Asks the body rather than the entity, so a follower whose entity moved without its body
	// would be caught. The follower must have a body, since neither pointer is checked.
	static Vector Placement(CBaseEntity *pFollower)
	{
		Vector origin;
		pFollower->GetPhysicsObject()->GetPosition(&origin, nullptr);
		return origin;
	}
};

TEST_F(BoneFollowerTest, AMachineWithABoneFollowersBlockIsNotSolidAndGetsOneFollowerPerBone)
{
	CDynamicProp *pMachine = SpawnMachine();
	ASSERT_NE(pMachine, nullptr);
	// The followers do the colliding, so the prop itself must be neither solid nor own a body;
	// otherwise objects would meet the machine twice.
	EXPECT_TRUE(pMachine->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID));
	EXPECT_EQ(pMachine->GetPhysicsObject(), nullptr);
	ASSERT_NE(pMachine->m_pBoneFollowerManager, nullptr);
	ASSERT_EQ(pMachine->m_pBoneFollowerManager->Count(), 2);
	// One past the end and one below zero both give null instead of an entry.
	EXPECT_EQ(pMachine->m_pBoneFollowerManager->GetEntry(2), nullptr);
	EXPECT_EQ(pMachine->m_pBoneFollowerManager->GetEntry(-1), nullptr);

	// Bodies sit where the bones are at rest: the machine stands at -1000 and its arm bone is 16
	// higher, at -984. The solid index picks the part out of the model's collision data.
	const struct
	{
		const char *pszBone;
		Vector origin;
		int solid;
	} parts[] = {{"base", Vector(0, 0, -1000), 0}, {"arm", Vector(0, 0, -984), 1}};
	for (int i = 0; i < 2; ++i)
	{
		SCOPED_TRACE(parts[i].pszBone);
		// The bone is looked up by name, so this checks the order of the entries without assuming
		// how the model numbers its bones.
		EXPECT_EQ(pMachine->m_pBoneFollowerManager->GetEntry(i)->boneIndex, pMachine->FindBone(parts[i].pszBone));
		auto *pFollower = static_cast<CBoneFollower *>(Follower(pMachine, i));
		ASSERT_NE(pFollower, nullptr);
		EXPECT_STREQ(pFollower->GetClassname(), "phys_bone_follower");
		EXPECT_EQ(pFollower->GetOwnerEntity(), pMachine);
		EXPECT_EQ(pFollower->m_solidIndex, parts[i].solid);
		// The follower borrows the machine's model, and m_solidIndex says which of its solids is
		// meant.
		EXPECT_EQ(pFollower->m_modelIndex, pMachine->GetModelIndex());
		EXPECT_EQ(pFollower->GetMoveType(), MOVETYPE_PUSH);
		EXPECT_EQ(pFollower->CollisionProp()->GetSolid(), SOLIDTYPE_PHYSICS);
		EXPECT_TRUE(pFollower->IsEffectActive(EF_HIDDEN));
		IPhysicsObject *pPhysics = pFollower->GetPhysicsObject();
		ASSERT_NE(pPhysics, nullptr);
		EXPECT_TRUE(pPhysics->GetCallbackFlags() & PHYSCALLBACKFLAG_BONE_FOLLOWER);
		// The body takes its place from the animated bone, so gravity must not pull it away.
		EXPECT_FALSE(pPhysics->IsGravityEnabled());
		ExpectVectorNear(Placement(pFollower), parts[i].origin);
		EXPECT_TRUE(pFollower->ObjectCaps() & FCAP_NOT_SAVED) << "never written to a save game";
		EXPECT_TRUE(pFollower->UpdateTransmitState() & EDICTSTATE_DONTSEND) << "\"vcollide_wireframe\" is 0";
	}
	// The machine has no body of its own to offer when it breaks, so the first follower's body
	// stands in.
	EXPECT_EQ(pMachine->GetBreakPhysicsObject(), Follower(pMachine, 0)->GetPhysicsObject());
}

TEST_F(BoneFollowerTest, ABoxDroppedOnTheMachineRestsOnItsBase)
{
	SpawnMachine();
	// Placed at 20, 20 to miss the arm, which reaches only 4 units from the middle, so that the
	// box lands on the base.
	auto *pBox = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"origin", "20 20 -960"}});
	ASSERT_NE(pBox, nullptr);
	ASSERT_NE(pBox->GetPhysicsObject(), nullptr);
	RunSeconds(2.0f);
	// Upright its origin would lie on the base's top (16 above the floor);
	// fallen over, 4 higher.
	const float restZ = Origin(pBox->GetPhysicsObject()).z;
	// The base's top is at -1000 + 16 = -984, and a toppled box has its origin near -980. The
	// limits -984.5 and -978 accept both poses, while a box that fell through to the floor would
	// end far lower.
	EXPECT_GT(restZ, -984.5f) << "held up by the base";
	EXPECT_LT(restZ, -978.0f) << "resting on it";
}

TEST_F(BoneFollowerTest, ATraceThatHitsAFollowerReportsTheOwnerWithThePartsHitGroupAndPhysicsBone)
{
	CDynamicProp *pMachine = SpawnMachine();
	// The arm's solid is 32 high on a bone at -984, so its top is at -952; the base's top is at
	// -984. Hit group and physics bone differ in both rows, so mixing them up cannot pass.
	const struct
	{
		const char *pszPart;
		Vector start;
		float endZ;
		int hitGroup;
		int physicsBone;
	} cases[] = {{"arm", Vector(0, 0, -900), -952.0f, 2, 1}, {"base", Vector(20, 20, -900), -984.0f, 3, 0}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.pszPart);
		traceresult_t trace;
		// The line runs from -900 to -1100, past the floor at -1000, so a missed part shows up as
		// a wrong height and entity.
		UTIL_TraceLine(c.start, c.start - Vector(0, 0, 200), MASK_MOVE_SOLID, nullptr, 0, &trace);
		EXPECT_EQ(trace.m_pEntity, pMachine);
		EXPECT_NEAR(trace.m_vecEndPos.z, c.endZ, 0.1f);
		EXPECT_EQ(trace.m_nHitGroup, c.hitGroup);
		EXPECT_EQ(trace.m_nPhysicsBone, c.physicsBone);
	}
}

TEST_F(BoneFollowerTest, ATraceMeetsAFollowersSolidNotTheBoxAroundIt)
{
	// The sample machine with a pyramid for an arm: its box's upper corners are empty.
	std::ifstream source(VANTIRA_GAME_DIR "/modelsrc/props/machine.txt");
	std::stringstream text;
	text << source.rdbuf();
	std::string pyramid = text.str();
	const std::string armBox = "box -4 -4 0 4 4 32";
	// Stops the test if the sample's arm is no longer written this way; without a replacement the
	// test would measure the plain box.
	ASSERT_NE(pyramid.find(armBox), std::string::npos);
	pyramid.replace(pyramid.find(armBox), armBox.size(), "convex { -4 -4 0  4 -4 0  -4 4 0  4 4 0  0 0 32 }");
	WriteModel("pyramidmachine.mdl", pyramid);
	CDynamicProp *pMachine = SpawnMachine({{"model", "models/pyramidmachine.mdl"}});
	ASSERT_NE(pMachine, nullptr);
	// The slope falls from the apex, 32 up, to nothing at 4 units out. At 3.5 units the height is
	// 32 * (1 - 3.5 / 4) = 4, so the line ends at -984 + 4 = -980. Against the surrounding box it
	// would stop at -952 in both rows.
	const struct
	{
		const char *pszWhere;
		float x;
		float endZ;
		int physicsBone;
	} cases[] = {{"the apex", 0.0f, -952.0f, 1}, {"near a corner, low on the slope", 3.5f, -980.0f, 1}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.pszWhere);
		traceresult_t trace;
		const Vector start(c.x, c.x, -900);
		UTIL_TraceLine(start, start - Vector(0, 0, 200), MASK_MOVE_SOLID, nullptr, 0, &trace);
		EXPECT_EQ(trace.m_pEntity, pMachine);
		EXPECT_NEAR(trace.m_vecEndPos.z, c.endZ, 0.1f);
		EXPECT_EQ(trace.m_nPhysicsBone, c.physicsBone);
	}
}

TEST_F(BoneFollowerTest, FollowersFollowTheAnimatedBones)
{
	CDynamicProp *pMachine = SpawnMachine();
	CBaseEntity *pArm = Follower(pMachine, 1);
	ASSERT_NE(pArm, nullptr);
	Fire(pMachine, "SetAnimation", "startup");
	RunSeconds(0.5f);
	const Vector halfway = Placement(pArm);
	// The slide is 16 units long, so 4 to 12 brackets its middle. An arm that has not started, or
	// one that jumped straight to the end, fails here.
	EXPECT_GT(halfway.x, 4.0f);
	EXPECT_LT(halfway.x, 12.0f);
	RunSeconds(1.0f);
	const Vector end = Placement(pArm);
	EXPECT_NEAR(end.x, 16.0f, 0.05f) << "slid forward with the arm";
	EXPECT_NEAR(end.z, -984.0f, 0.05f);
	EXPECT_NEAR(pArm->GetAbsOrigin().x, end.x, 1e-3f) << "the entity takes its body's place";
	ExpectVectorNear(Placement(Follower(pMachine, 0)), Vector(0, 0, -1000), "the base stays");
}

TEST_F(BoneFollowerTest, ARestoredMachineMakesItsFollowersAgain)
{
	CDynamicProp *pMachine = SpawnMachine({{"targetname", "press"}});
	CScopedSaveData record(16384);
	record.SetEntityTable({pMachine});
	{
		CSave save(record.Get());
		save.WriteAll(pMachine, pMachine->GetDataDescMap());
		ASSERT_TRUE(save.WriteSucceeded());
	}
	UTIL_Remove(pMachine);
	// Reading has to start at the beginning of the record, where the writing began.
	record.Rewind();
	auto *pCopy = static_cast<CDynamicProp *>(CreateEntityByName("prop_dynamic"));
	// The copy is not spawned. Origin and model are set by hand, and so nothing but OnRestore can
	// be what makes its followers.
	pCopy->KeyValue("origin", "0 0 -1000");
	pCopy->SetModel(MACHINE_MODEL);
	CRestore restore(record.Get());
	restore.ReadAll(pCopy, pCopy->GetDataDescMap());
	EXPECT_EQ(pCopy->m_pBoneFollowerManager, nullptr) << "followers are not saved";
	pCopy->OnRestore();

	ASSERT_NE(pCopy->m_pBoneFollowerManager, nullptr);
	ASSERT_EQ(pCopy->m_pBoneFollowerManager->Count(), 2);
	for (int i = 0; i < 2; ++i)
	{
		CBaseEntity *pFollower = Follower(pCopy, i);
		ASSERT_NE(pFollower, nullptr);
		// The new followers must belong to the copy, not to the removed machine whose data it
		// read.
		EXPECT_EQ(pFollower->GetOwnerEntity(), pCopy);
		EXPECT_NE(pFollower->GetPhysicsObject(), nullptr);
	}
}

TEST_F(BoneFollowerTest, RemovingThePropRemovesItsFollowers)
{
	CDynamicProp *pMachine = SpawnMachine();
	// Both pointers are fetched before the removal, because the set is empty afterwards. They stay
	// readable since UTIL_Remove only marks entities for a later clean-up.
	CBaseEntity *pBase = Follower(pMachine, 0);
	CBaseEntity *pArm = Follower(pMachine, 1);
	UTIL_Remove(pMachine);
	EXPECT_TRUE(pBase->IsMarkedForDeletion());
	EXPECT_TRUE(pArm->IsMarkedForDeletion());
	EXPECT_EQ(pMachine->m_pBoneFollowerManager->Count(), 0);
}

TEST_F(BoneFollowerTest, UsingTouchingOrSavingAFollowerGoesToItsOwner)
{
	auto *pOwner = static_cast<CFollowerTestOwner *>(CreateEntityByName("test_follower_owner"));
	pOwner->KeyValue("origin", "0 0 -1000");
	CBaseEntity::PrecacheModel(MACHINE_MODEL);
	pOwner->SetModel(MACHINE_MODEL);
	BoneFollowerSet set;
	// A failed Add still appends an entry with an empty handle, which is why the arm below is
	// found at index 1 and not 0.
	EXPECT_FALSE(set.Add(pOwner, "wheel")) << "the model has no such bone";
	EXPECT_EQ(set.GetEntry(0)->hFollower.Get(), nullptr);
	ASSERT_TRUE(set.Add(pOwner, "arm"));
	auto *pFollower = static_cast<CBoneFollower *>(set.GetEntry(1)->hFollower.Get());
	ASSERT_NE(pFollower, nullptr);

	// Stands in for a player; the test compares nothing but the pointer, so the class does not
	// matter.
	CBaseEntity *pPlayer = CreateEntityByName("info_null");
	pFollower->Use(pPlayer, pPlayer, USEMODE_TOGGLE, 0.0f);
	pFollower->Touch(pPlayer);
	EXPECT_EQ(pOwner->m_nUses, 1);
	EXPECT_EQ(pOwner->m_pLastActivator, pPlayer);
	EXPECT_EQ(pOwner->m_nTouches, 1);
	EXPECT_EQ(pOwner->m_pLastToucher, pPlayer);
	EXPECT_EQ(pFollower->ObjectCaps() & (FCAP_USE_ON_PRESS | FCAP_NOT_SAVED), FCAP_USE_ON_PRESS | FCAP_NOT_SAVED)
		<< "the owner's capabilities with the follower's own";

	set.Destroy();
	EXPECT_EQ(set.Count(), 0);
	EXPECT_EQ(set.GetEntry(0), nullptr);
	EXPECT_TRUE(pFollower->IsMarkedForDeletion());
}

TEST_F(BoneFollowerTest, SetsMadeFromAListOfNamesSkipTheBonesTheModelLacks)
{
	auto *pOwner = static_cast<CFollowerTestOwner *>(CreateEntityByName("test_follower_owner"));
	pOwner->KeyValue("origin", "0 0 -1000");
	CBaseEntity::PrecacheModel(MACHINE_MODEL);
	pOwner->SetModel(MACHINE_MODEL);
	const char *const names[] = {"base", "wheel", "arm"};
	BoneFollowerSet set;
	// The missing "wheel" keeps its place, so index i in the set still matches names[i].
	set.InitFromNames(pOwner, 3, names);
	ASSERT_EQ(set.Count(), 3);
	EXPECT_NE(set.GetEntry(0)->hFollower.Get(), nullptr);
	EXPECT_EQ(set.GetEntry(1)->hFollower.Get(), nullptr);
	EXPECT_NE(set.GetEntry(2)->hFollower.Get(), nullptr);
	// Has no expectation of its own: the update must get past the empty entry in the middle.
	set.Update();
	set.Destroy();
}

TEST_F(BoneFollowerTest, ABlockNamingABoneTheModelLacksLeavesThePropNotSolidAndWithoutFollowers)
{
	// The block alone decides that the prop is not solid, even though its one bone is not found.
	WriteBoxModel("lost.mdl", "bone_followers { bone wheel }");
	CDynamicProp *pProp = SpawnProp("prop_dynamic", {{"model", "models/lost.mdl"}, {"origin", "0 0 -1000"}});
	ASSERT_NE(pProp, nullptr);
	EXPECT_TRUE(pProp->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID));
	ASSERT_NE(pProp->m_pBoneFollowerManager, nullptr);
	EXPECT_EQ(pProp->m_pBoneFollowerManager->Count(), 1);
	EXPECT_EQ(Follower(pProp, 0), nullptr);
	// With no follower to offer a body, the prop falls back to its own.
	EXPECT_EQ(pProp->GetBreakPhysicsObject(), pProp->GetPhysicsObject());
	// Lets several ticks pass so that the running prop also meets its empty entry.
	RunSeconds(0.2f);
}
