// "monster_generic" and the scripted furniture: the generic NPC's spawn,
// embedded in solid or not, and its gun; the furniture's bone followers from
// its model's "bone_followers" block, its schedule outside a script and its
// removal.
#include "npcmodelfixture.h"

#include "dlls/ai/ai_genericnpc.h"
#include "dlls/ai/ai_npcfurniture.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/physics/props/bonefollowerset.h"
#include "dlls/physics/testsoundscripts.h"
#include "engine/services/engineserver.h"
#include "game_shared/animation/animationeventrecord.h"
#include "game_shared/animation/eventregistry.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace
{
using namespace npcmodeltest;

// The NPC's warning is compared word for word, down to the model path and the line end. It says
// npc_generic although the entity is spawned as monster_generic.
constexpr const char *EMBEDDED_MESSAGE = "Placed npc_generic in solid!!! (models/characters/npc_biped.mdl)\n";
constexpr const char *GUN_SOUND = "GenericNPC.GunSound";

class GenericNpcTest : public NpcModelTest
{
protected:
	CGenericNPC *Generic(const char *pszOrigin = ON_THE_FLOOR, const char *pszFlags = "0")
	{
		return SpawnNPC<CGenericNPC>("monster_generic", NPC_BIPED, pszOrigin, pszFlags);
	}
	static bool IsSolid(CBaseEntity *pEntity) { return pEntity->CollisionProp()->IsSolid(); }
	// Entities of the class that are not on their way out.
	static int CountOf(const char *pszClassName)
	{
		// A removed entity can stay in the list for a while, marked for deletion. Skipping marked
		// ones makes the count right straight after UTIL_Remove.
		int count = 0;
		for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, pszClassName); pEntity;
			 pEntity = gEntList.FindEntityByClassname(pEntity, pszClassName))
		{
			if (!pEntity->IsMarkedForDeletion())
				++count;
		}
		return count;
	}
};
} // namespace

TEST_F(GenericNpcTest, AGenericNPCInAWallSaysSoOnceAndBecomesANonSolidDecoration)
{
	struct Case
	{
		const char *m_pszOrigin;
		const char *m_pszFlags;
		int m_nMessages;
		bool m_bEmbedded;
	};
	const Case cases[] = {
		// Inside the floor, standing on it, and marked embedded by the map.
		{"100 0 -1010", "0", 1, true},
		{ON_THE_FLOOR, "0", 0, false},
		{ON_THE_FLOOR, "65536", 0, true},
	};
	for (const Case &c : cases)
	{
		testsupport::CSpewCapture spew;
		CGenericNPC *pNPC = Generic(c.m_pszOrigin, c.m_pszFlags);
		ASSERT_NE(pNPC, nullptr);
		pNPC->CallNPCThink();
		pNPC->CallNPCThink();
		EXPECT_EQ(testsupport::CountOf(spew.Text(), EMBEDDED_MESSAGE), c.m_nMessages) << c.m_pszOrigin << spew.Text();
		// The first row spawns without flags, so there the NPC sets the flag itself once it finds
		// itself stuck. The third brings the flag from the map and gives no warning.
		EXPECT_EQ(pNPC->HasSpawnFlags(kGenericNpcFlagEmbedded), c.m_bEmbedded) << c.m_pszOrigin;
		EXPECT_EQ(IsSolid(pNPC), !c.m_bEmbedded) << c.m_pszOrigin;
		EXPECT_EQ(pNPC->m_takedamage, c.m_bEmbedded ? DAMAGEMODE_IMMUNE : DAMAGEMODE_FULL) << c.m_pszOrigin;
	}
}

TEST_F(GenericNpcTest, TheGenericNPCSpawnsAsAStepMoverWithItsHealthAndNoClassOrHearing)
{
	CGenericNPC *pNPC = Generic();
	EXPECT_EQ(pNPC->GetHealth(), 8);
	EXPECT_EQ(pNPC->GetMoveType(), MOVETYPE_STEP);
	EXPECT_EQ(pNPC->CollisionProp()->GetSolid(), SOLIDTYPE_BOX);
	// Compared with the mask itself, so both bits must be set; a plain test for non-zero would
	// pass with one. Other capabilities are left open.
	EXPECT_EQ(pNPC->CapabilitiesGet() & 0x801, 0x801);
	EXPECT_EQ(pNPC->GetState(), NPC_STATE_NONE);
	EXPECT_EQ(pNPC->Classify(), 0);
	EXPECT_EQ(pNPC->GetSoundInterests(), 0);
	EXPECT_FLOAT_EQ(pNPC->MaxYawSpeed(), 90.0f);
}

namespace
{
class GenericNpcGunTest : public GenericNpcTest
{
protected:
	void SetUp() override
	{
		GenericNpcTest::SetUp();
		m_Sounds.emplace(m_FileSystem, "test_genericnpc_sounds.txt", std::vector<const char *>{GUN_SOUND});
		EngineServer().SetGlobals(&m_Globals);
	}
	// Undoes SetUp in reverse. The engine server must let go of the globals, which die with this
	// fixture.
	void TearDown() override
	{
		EngineServer().SetGlobals(nullptr);
		m_Sounds.reset();
		GenericNpcTest::TearDown();
	}
	// The log holds wave names, so the script entry is first turned into its wave. Stop entries
	// and sounds of other entities do not count.
	static long GunSoundsFrom(int entityIndex)
	{
		const auto &log = EngineSoundServer().Log();
		const std::string wave = CTestSoundScripts::WaveOf(GUN_SOUND);
		return std::count_if(log.begin(), log.end(), [&](const SoundLogEntry_t &sound) {
			return !sound.m_bStop && sound.m_Sample == wave && sound.m_nEntityIndex == entityIndex;
		});
	}
	// Optional so that it can be made in SetUp after the base is ready and destroyed before the
	// base is torn down.
	std::optional<CTestSoundScripts> m_Sounds;
};
} // namespace

TEST_F(GenericNpcGunTest, TheGunEventOfItsShotPlaysTheGunSound)
{
	CGenericNPC *pNPC = Generic();
	// Drops whatever the spawn itself may have played.
	EngineSoundServer().ClearLog();
	pNPC->SetIdealActivity(ACT_RANGE_ATTACK1);
	pNPC->MaintainActivity();
	// The shot lasts 2/3 s and fires at its middle; it does not loop. Only the
	// animation steps run: the NPC's schedule would take it back to idle.
	for (int think = 0; think < 10; ++think)
	{
		// Ten steps of 0.1 cover the whole shot and a third of a second more. Its middle, at 0.33,
		// falls between the third and fourth step, and the event must fire in that one step.
		m_Globals.m_flCurTime += 0.1f;
		pNPC->RunAnimationStep();
		EXPECT_EQ(pNPC->GetSequence(), NPC_BIPED_SHOOT);
	}
	EXPECT_EQ(GunSoundsFrom(pNPC->entindex()), 1);
}

TEST_F(GenericNpcGunTest, OnlyTheNumberedGunEventFires)
{
	CGenericNPC *pNPC = Generic();
	EngineSoundServer().ClearLog();
	struct Case
	{
		int m_nEvent;
		int m_nType;
		long m_nSounds;
	};
	// A named event of the shared registry with the same number is another event.
	const Case cases[] = {{1, 0, 1}, {1, ANIMEVENT_BY_NAME, 0}, {2, 0, 0}};
	// The first row is the gun event. The second has the right number but the wrong type, the
	// third the right type but another number.
	for (const Case &c : cases)
	{
		EngineSoundServer().ClearLog();
		AnimationEventRecord event;
		event.m_nEvent = c.m_nEvent;
		event.m_nType = c.m_nType;
		event.m_pSource = pNPC;
		pNPC->HandleAnimEvent(&event);
		EXPECT_EQ(GunSoundsFrom(pNPC->entindex()), c.m_nSounds) << c.m_nEvent << " " << c.m_nType;
	}
}

TEST_F(GenericNpcTest, FurnitureWithoutABoneFollowersBlockMakesNoFollowers)
{
	auto *pFurniture = SpawnNPC<CNPC_Furniture>("monster_furniture", NPC_BIPED);
	ASSERT_NE(pFurniture, nullptr);
	// No block in the model means no follower set at all: the pointer is null, not a set with a
	// count of 0.
	EXPECT_EQ(pFurniture->GetBoneFollowers(), nullptr);
	EXPECT_EQ(CountOf("phys_bone_follower"), 0);
	EXPECT_FALSE(IsSolid(pFurniture));
}

TEST_F(GenericNpcTest, FurnitureMakesAFollowerForEachBoneItsModelNamesAndRemovesThemWithItself)
{
	// Both class names make the same furniture. The second pass can expect exactly 2 followers
	// because the first ends with none left.
	for (const char *pszClass : {"monster_furniture", "npc_furniture"})
	{
		auto *pFurniture = SpawnNPC<CNPC_Furniture>(pszClass, MACHINE);
		ASSERT_NE(pFurniture, nullptr) << pszClass;
		ASSERT_NE(pFurniture->GetBoneFollowers(), nullptr) << pszClass;
		EXPECT_EQ(pFurniture->GetBoneFollowers()->Count(), 2) << pszClass;
		EXPECT_EQ(CountOf("phys_bone_follower"), 2) << pszClass;
		// Asked again (a restore), it keeps the followers it has.
		EXPECT_TRUE(pFurniture->CreatePhysics());
		// Still 2 and not 4: the second call makes no new set.
		EXPECT_EQ(CountOf("phys_bone_follower"), 2) << pszClass;
		EXPECT_FALSE(IsSolid(pFurniture)) << pszClass;
		EXPECT_EQ(pFurniture->GetHealth(), 80000) << pszClass;
		EXPECT_FLOAT_EQ(pFurniture->MaxYawSpeed(), 0.0f) << pszClass;
		// The followers are entities of their own, so the furniture has to take them along when it
		// goes; CountOf sees them gone as soon as they are marked.
		UTIL_Remove(pFurniture);
		EXPECT_EQ(CountOf("phys_bone_follower"), 0) << pszClass;
	}
}

TEST_F(GenericNpcTest, FurnitureWaitsForAScriptInEveryStateButScript)
{
	auto *pFurniture = SpawnNPC<CNPC_Furniture>("monster_furniture", NPC_BIPED);
	struct Case
	{
		NPC_STATE m_nState;
		int m_nSchedule;
	};
	// Idle, combat and even dead furniture waits for its script. Playing dead is the state here
	// that does not, and gets SCHED_FAIL.
	const Case cases[] = {
		{NPC_STATE_NONE, SCHED_WAIT_FOR_SCRIPT},  {NPC_STATE_IDLE, SCHED_WAIT_FOR_SCRIPT},
		{NPC_STATE_COMBAT, SCHED_WAIT_FOR_SCRIPT}, {NPC_STATE_DEAD, SCHED_WAIT_FOR_SCRIPT},
		{NPC_STATE_PLAYDEAD, SCHED_FAIL},
	};
	for (const Case &c : cases)
	{
		pFurniture->SetNPCState(c.m_nState);
		EXPECT_EQ(pFurniture->SelectSchedule(), c.m_nSchedule) << c.m_nState;
	}
}
