// Setting animated entities on fire and dissolving them, the flame and dissolve
// effect entities, the hand-off of a body to the client as a ragdoll, the
// drawn width's blend over time and the lighting origin with its
// "info_lighting_relative" and landmark.
#include "iotestfixture.h"
#include "levelentitytest.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/animation/infolightingrelative.h"
#include "dlls/entities/dataobjects/dataobjectkinds.h"
#include "dlls/effects/entitydissolve.h"
#include "dlls/effects/entityflame.h"
#include "dlls/entities/simulation/physicsstep.h"
#include "ostrum1/network/sendprop.h"
#include "game_shared/animation/activityregistry.h"
#include "interfaces/checktransmitinfo.h"
#include "interfaces/icollideable.h"

#include <string>
#include <vector>

namespace
{
// An animated entity standing for one whose model has a ragdoll death sequence
// or not (the real decision is tested on real models).
class CBurnTestAnimating : public CBaseAnimating
{
public:
	CLASS_ALIASES(CBurnTestAnimating, CBaseAnimating);
	// The flag test makes a body that was handed over once refuse a second time. The hand-off
	// tests rely on this, since m_bHasRagdollDeath stays true after the first hand-off.
	bool CanTurnIntoRagdoll() override { return m_bHasRagdollDeath && !(GetFlags() & FL_HANDED_TO_CLIENT_RAGDOLL); }
	// Off by default, so a body from CreateAnimating has no ragdoll death until a test sets this,
	// which must happen before the hand-off.
	bool m_bHasRagdollDeath = false;
};
ENTITY_FACTORY(test_burn_animating, CBurnTestAnimating);

class CBurnTestNPC : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CBurnTestNPC, CAI_BaseNPC);
};
ENTITY_FACTORY(test_burn_npc, CBurnTestNPC);

class BurningTest : public LevelEntityTest
{
protected:
	void SetUp() override
	{
		LevelEntityTest::SetUp();
		ASSERT_TRUE(GameSystems_InitAll());
		// Read before it is raised on the next line, so that TearDown can put the earlier level
		// back.
		m_nDeveloper = GetDeveloperLevel();
		SetDeveloperLevel(2);
		// The event queue and the delivery list are global and outlive a test. An event or record
		// left by an earlier test would be counted as an ignition here.
		g_InputEventQueue.Clear();
		iotest::Deliveries().clear();
		ActivityRegistry_RegisterPrivate("ACT_DIERAGDOLL");
		// The OnIgnite outputs in these tests are aimed at the name "rec", so the recorder has to
		// exist before the queue is serviced.
		Create("test_io_recorder", "rec");
	}
	void TearDown() override
	{
		SetDeveloperLevel(m_nDeveloper);
		// Undoes SetUp in reverse: the level goes first, while the game systems it was built on
		// are still running.
		LevelEntityTest::TearDown();
		GameSystems_ShutdownAll();
	}

	// Makes a spawned body whose OnIgnite output is already connected to the recorder. A test
	// using it must not connect the output again, or each ignition would be delivered twice.
	CBurnTestAnimating *CreateAnimating(const char *pszName = "body")
	{
		auto *pEntity = static_cast<CBurnTestAnimating *>(Create("test_burn_animating", pszName));
		// Target, input and parameter of the output. One firing arrives in the delivery list as
		// "rec:ignited" once the queue is serviced.
		pEntity->KeyValue("OnIgnite", "rec,Record,ignited");
		DispatchSpawn(pEntity);
		return pEntity;
	}
	// Runs the thinks of every tick up to the time, then delivers the queue.
	void RunUntil(float flTime)
	{
		// The margin of a millisecond absorbs float rounding. A clock that lands just below flTime
		// ends the loop instead of running one tick too many.
		while (CurrentTimeOf() < flTime - 0.001f)
		{
			// The clock moves before the thinks run, so they see the new tick's time. The loop
			// ends because this step advances the time that CurrentTimeOf reads.
			SetTick(Tick() + 1);
			Physics_RunThinkFunctions(true);
		}
		// Serviced once after the last tick, so outputs fired on the way are delivered at the end
		// time and not in the tick that fired them.
		g_InputEventQueue.ServiceEvents();
		// Entities that a think marked for removal are freed here, so a handle read after RunUntil
		// shows them gone.
		gEntList.CleanupDeleteList();
	}
	float CurrentTimeOf() const { return m_Globals.m_flCurTime; }
	static int Ignitions() { return static_cast<int>(iotest::Deliveries().size()); }

	int m_nDeveloper = 0;
};
} // namespace

TEST_F(BurningTest, IgnitionBurnsOnceAndFiresOnIgniteOnceWhateverTheRequests)
{
	// m_nRequests repeats the same Ignite call, and m_nOutputs is the number of OnIgnite
	// deliveries expected from all of them together. With two requests and one output, the second
	// request must have been ignored.
	struct Case
	{
		const char *m_pszName;
		bool m_bNPC;
		bool m_bOnlyIfNPC;
		bool m_bByLevelDesigner;
		int m_nRequests;
		bool m_bBurns;
		int m_nOutputs;
	};
	const Case cases[] = {
		{"animating ignited twice", false, false, false, 2, true, 1},
		{"animating when only NPCs may burn", false, true, false, 1, false, 0},
		{"NPC set on fire by game code", true, false, false, 1, false, 0},
		{"NPC set on fire by the level designer", true, false, true, 2, true, 1},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		iotest::Deliveries().clear();
		// The cast gives both branches of the conditional one type; the two classes share
		// CBaseAnimating as a base.
		CBaseAnimating *pEntity = c.m_bNPC ? static_cast<CBaseAnimating *>(Create("test_burn_npc", "npc"))
										   : CreateAnimating(c.m_pszName);
		// CreateAnimating has connected the output for the other kind, so this is done for the NPC
		// alone.
		if (c.m_bNPC)
			pEntity->KeyValue("OnIgnite", "rec,Record,ignited");
		for (int i = 0; i < c.m_nRequests; ++i)
			pEntity->Ignite(10.0f, c.m_bOnlyIfNPC, 0.0f, c.m_bByLevelDesigner);
		g_InputEventQueue.ServiceEvents();

		EXPECT_EQ(pEntity->IsBurning(), c.m_bBurns);
		// Ignitions() counts whatever was delivered, not just ignitions. The number is right
		// because the list was cleared at the top of the loop and OnIgnite is the one output
		// connected to the recorder.
		EXPECT_EQ(Ignitions(), c.m_nOutputs);
		auto *pFlame = dynamic_cast<CEntityFlame *>(pEntity->GetEffectEntity());
		EXPECT_EQ(pFlame != nullptr, c.m_bBurns);
		if (pFlame)
		{
			// The clock stands still during this test, so the current time is still the time of
			// ignition and the lifetime of 10 can be added to it directly.
			EXPECT_FLOAT_EQ(pFlame->GetEndTime(), CurrentTimeOf() + 10.0f);
		}
	}
}

TEST_F(BurningTest, TheIgniteInputSetsANPCOnFireForThirtySeconds)
{
	CBaseEntity *pNPC = Create("test_burn_npc", "npc");
	pNPC->KeyValue("OnIgnite", "rec,Record,ignited");
	// Shows that the NPC refuses fire by default, so the burning below comes from the input
	// counting as the level designer's wish.
	EXPECT_FALSE(ToAINPC(pNPC)->AcceptsIgnition());

	// The variant is empty and carries no lifetime; the thirty seconds checked below come from the
	// input itself.
	pNPC->AcceptInput("Ignite", nullptr, nullptr, variant_t(), 0);
	g_InputEventQueue.ServiceEvents();

	EXPECT_TRUE(pNPC->GetFlags() & FL_BURNING);
	// Comparing the whole list checks the text and also that there was exactly one delivery.
	EXPECT_EQ(iotest::Deliveries(), std::vector<std::string>{"rec:ignited"});
	auto *pFlame = dynamic_cast<CEntityFlame *>(pNPC->GetEffectEntity());
	ASSERT_NE(pFlame, nullptr);
	EXPECT_FLOAT_EQ(pFlame->GetEndTime(), CurrentTimeOf() + 30.0f);
}

TEST_F(BurningTest, AFlameGivenASizeKeepsItAndOneWithoutTakesHalfItsTargetsWidthAndDepthAtLeastSixteen)
{
	struct Case
	{
		Vector m_vecMaxs;
		float m_flAskedSize;
		float m_flSize;
	};
	// An asked size of 0 means none was given. Bounds of 64 by 32 give (64 + 32) / 2 = 48, and 4
	// by 4 gives 4, which is raised to 16. The third would give 15 and so 16, but the asked 40
	// wins. The height of 72 plays no part.
	const Case cases[] = {
		{Vector(4, 4, 4), 0.0f, 16.0f},
		{Vector(64, 32, 72), 0.0f, 48.0f},
		{Vector(10, 20, 72), 40.0f, 40.0f},
	};
	for (const Case &c : cases)
	{
		CBaseAnimating *pEntity = CreateAnimating();
		pEntity->CollisionProp()->SetCollisionBounds(Vector(0, 0, 0), c.m_vecMaxs);
		pEntity->Ignite(5.0f, false, c.m_flAskedSize, false);
		auto *pFlame = dynamic_cast<CEntityFlame *>(pEntity->GetEffectEntity());
		ASSERT_NE(pFlame, nullptr);
		EXPECT_FLOAT_EQ(pFlame->GetFlameSize(), c.m_flSize);
	}
}

TEST_F(BurningTest, ExtinguishClearsTheFlagAndLeavesTheFlame)
{
	CBaseAnimating *pEntity = CreateAnimating();
	pEntity->Ignite(5.0f);
	// The burning flag and the flame entity are separate state: this call drops the flag, while
	// the effect link still leads to the flame.
	pEntity->Extinguish();
	EXPECT_FALSE(pEntity->IsBurning());
	EXPECT_NE(dynamic_cast<CEntityFlame *>(pEntity->GetEffectEntity()), nullptr);
}

TEST_F(BurningTest, AFlameFollowsItsTargetAndEndsAtItsLifetime)
{
	CBaseAnimating *pEntity = CreateAnimating();
	pEntity->SetAbsOrigin(Vector(100, 0, 0));
	pEntity->Ignite(1.0f);
	// A handle and not a plain pointer, because the flame is deleted during the test. The handle
	// then reads as null where a pointer would dangle.
	CHandle<CEntityFlame> hFlame(dynamic_cast<CEntityFlame *>(pEntity->GetEffectEntity()));
	ASSERT_NE(hFlame.Get(), nullptr);
	const float start = CurrentTimeOf();

	// Moved after the ignition, so a flame that had merely copied the origin when it was made
	// would fail the check below.
	pEntity->SetAbsOrigin(Vector(100, 50, 8));
	RunUntil(start + 0.5f);
	ASSERT_NE(hFlame.Get(), nullptr);
	EXPECT_EQ(hFlame->GetAbsOrigin(), Vector(100, 50, 8));
	EXPECT_EQ(hFlame->GetTarget(), pEntity);
	EXPECT_TRUE(pEntity->IsBurning());

	// Out at its first burn past the lifetime, gone half a second later.
	RunUntil(start + 1.2f);
	// At 1.2 seconds the lifetime of 1 is over and the flag is cleared, but the entity still
	// exists. Half a second more, at 1.7, it must be gone, and the target's effect link with it.
	ASSERT_NE(hFlame.Get(), nullptr);
	EXPECT_FALSE(pEntity->IsBurning());
	RunUntil(start + 1.7f);
	EXPECT_EQ(hFlame.Get(), nullptr);
	EXPECT_EQ(pEntity->GetEffectEntity(), nullptr);
}

TEST_F(BurningTest, AFlameWhoseTargetIsGoneRemovesItself)
{
	CBaseAnimating *pEntity = CreateAnimating();
	pEntity->Ignite(10.0f);
	// Taken while the target still exists, since the flame is reached through it.
	CHandle<CEntityFlame> hFlame(dynamic_cast<CEntityFlame *>(pEntity->GetEffectEntity()));
	UTIL_Remove(pEntity);
	gEntList.CleanupDeleteList();
	// The lifetime is 10 seconds, so a flame gone after 0.2 can have ended only because its target
	// was lost.
	RunUntil(CurrentTimeOf() + 0.2f);
	EXPECT_EQ(hFlame.Get(), nullptr);
}

TEST_F(BurningTest, DissolvingMakesOneEffectWithTheMaterialOrTheDefault)
{
	struct Case
	{
		const char *m_pszMaterial;
		const char *m_pszUsed;
	};
	// A null material picks the default sprite; a string that is given is used as it stands.
	const Case cases[] = {
		{nullptr, "sprites/blueglow1.qmt"},
		{"", ""},
		{"sprites/redglow.qmt", "sprites/redglow.qmt"},
	};
	for (const Case &c : cases)
	{
		CBaseAnimating *pEntity = CreateAnimating();
		EXPECT_FALSE(pEntity->Dissolve(c.m_pszMaterial, 4.5f, false, 1)) << "the effect makes no ragdoll";
		auto *pDissolve = dynamic_cast<CEntityDissolve *>(pEntity->GetEffectEntity());
		ASSERT_NE(pDissolve, nullptr);
		EXPECT_STREQ(pDissolve->GetSpriteName(), c.m_pszUsed);
		EXPECT_EQ(pDissolve->m_nDissolveType, 1);
		EXPECT_TRUE(pEntity->GetFlags() & FL_BEING_DISSOLVED);
		EXPECT_FLOAT_EQ(pEntity->m_flDissolveStartTime, 4.5f);

		// Material, time and type all differ from the first call, so a second dissolve that
		// overwrote the running one would show in the effect or in the start time.
		pEntity->Dissolve(nullptr, 9.0f, false, 0);
		EXPECT_EQ(pEntity->GetEffectEntity(), pDissolve) << "a dissolving entity is left alone";
		EXPECT_FLOAT_EQ(pEntity->m_flDissolveStartTime, 4.5f);
	}
}

TEST_F(BurningTest, OnlyNPCsDissolveWhenOnlyNPCsMay)
{
	CBaseAnimating *pEntity = CreateAnimating();
	// The third argument limits the call to NPCs. A refused entity must be left with neither an
	// effect nor the flag.
	pEntity->Dissolve(nullptr, 1.0f, true, 0);
	EXPECT_EQ(pEntity->GetEffectEntity(), nullptr);
	EXPECT_FALSE(pEntity->GetFlags() & FL_BEING_DISSOLVED);

	auto *pNPC = static_cast<CBaseAnimating *>(Create("test_burn_npc", "npc"));
	EXPECT_TRUE(pNPC->GetFlags() & FL_CHARACTER_NPC);
	pNPC->Dissolve(nullptr, 1.0f, true, 0);
	EXPECT_NE(dynamic_cast<CEntityDissolve *>(pNPC->GetEffectEntity()), nullptr);
}

TEST_F(BurningTest, RagdollHandOffHappensOnceAndOnlyWithARagdollDeath)
{
	struct Case
	{
		const char *m_pszName;
		bool m_bHasRagdollDeath;
		int m_nEarlierHandOffs;
		bool m_bHandedOff;
	};
	const Case cases[] = {
		{"no ragdoll death sequence", false, 0, false},
		{"first hand-off", true, 0, true},
		{"second hand-off", true, 1, false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		CBurnTestAnimating *pEntity = CreateAnimating();
		// Must be set before the first hand-off below, because CanTurnIntoRagdoll reads it.
		pEntity->m_bHasRagdollDeath = c.m_bHasRagdollDeath;
		pEntity->SetMoveType(MOVETYPE_STEP);
		for (int i = 0; i < c.m_nEarlierHandOffs; ++i)
			pEntity->HandRagdollToClient(Vector(0, 0, 10));
		// An earlier hand-off leaves MOVETYPE_NONE behind. Without setting it back, the second
		// hand-off case could not show that a refused call leaves the move type alone.
		pEntity->SetMoveType(MOVETYPE_STEP);
		// Recorded after the earlier hand-offs, so a refused call is compared with the state just
		// before it and not with that of a fresh body.
		const int flags = pEntity->GetFlags();
		const int renderFx = pEntity->m_nRenderFX;

		const bool handedOff = pEntity->HandRagdollToClient(Vector(100, 0, 50));
		EXPECT_EQ(handedOff, c.m_bHandedOff);
		if (!handedOff)
		{
			EXPECT_EQ(pEntity->GetFlags(), flags);
			EXPECT_EQ(pEntity->m_nRenderFX, renderFx);
			EXPECT_EQ(pEntity->GetMoveType(), MOVETYPE_STEP);
			continue;
		}
		EXPECT_TRUE(pEntity->IsRagdoll());
		EXPECT_EQ(pEntity->m_nRenderFX, RENDERFX_RAGDOLL);
		EXPECT_TRUE(pEntity->GetFlags() & FL_HANDED_TO_CLIENT_RAGDOLL);
		EXPECT_TRUE(pEntity->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID));
		EXPECT_EQ(pEntity->GetMoveType(), MOVETYPE_NONE);
		EXPECT_EQ(pEntity->m_vecForce, Vector(100, 0, 50));
		// The body still has its ragdoll death, so the refusal comes from the hand-off flag alone.
		EXPECT_FALSE(pEntity->CanTurnIntoRagdoll());
	}
}

TEST_F(BurningTest, AHandedOffBodyIsRemovedTwoSecondsLater)
{
	CBurnTestAnimating *pEntity = CreateAnimating();
	pEntity->m_bHasRagdollDeath = true;
	EHANDLE hEntity(pEntity);
	const float start = CurrentTimeOf();
	ASSERT_TRUE(pEntity->HandRagdollToClient(Vector(0, 0, 0)));

	// The two times lie 0.05 seconds either side of the two-second mark, which leaves room for the
	// removal to fall on a whole tick.
	RunUntil(start + 1.95f);
	EXPECT_NE(hEntity.Get(), nullptr);
	RunUntil(start + 2.05f);
	EXPECT_EQ(hEntity.Get(), nullptr);
}

TEST_F(BurningTest, AWidthBlendMovesLinearlyAndEndsExactlyOnItsGoal)
{
	CBaseAnimating *pEntity = CreateAnimating();
	const float start = CurrentTimeOf();
	pEntity->SetModelWidthScale(0.5f, 2.0f);
	EXPECT_FLOAT_EQ(pEntity->GetModelWidthScale(), 1.0f) << "the blend starts from the current width";

	struct Step
	{
		float m_flAfter;
		float m_flWidth;
		bool m_bBlendRuns;
	};
	// The width goes from 1 to 0.5 in 2 seconds. After 1.5 seconds three quarters of the way is
	// done: 1 - 0.5 * 0.75 = 0.625. At 2 seconds the goal is reached and the blend ends, so the
	// step at 3 finds nothing left to move.
	const Step steps[] = {
		{0.0f, 1.0f, true},
		{1.0f, 0.75f, true},
		{1.5f, 0.625f, true},
		{2.0f, 0.5f, false},
		{3.0f, 0.5f, false},
	};
	for (const Step &step : steps)
	{
		SCOPED_TRACE(step.m_flAfter);
		// The clock is set directly and no thinks run, so the width changes only through the
		// explicit step below.
		m_Globals.m_flCurTime = start + step.m_flAfter;
		pEntity->StepModelWidthScale();
		EXPECT_NEAR(pEntity->GetModelWidthScale(), step.m_flWidth, 1e-5f);
		// The blend's state lives in a data object attached to the entity, and its presence tells
		// whether a blend is still running.
		EXPECT_EQ(pEntity->GetDataObject(MODELWIDTHSCALE) != nullptr, step.m_bBlendRuns);
	}
}

TEST_F(BurningTest, AWidthSetAtOnceEndsARunningBlend)
{
	CBaseAnimating *pEntity = CreateAnimating();
	pEntity->SetModelWidthScale(0.5f, 2.0f);
	pEntity->SetModelWidthScale(0.25f);
	EXPECT_FLOAT_EQ(pEntity->GetModelWidthScale(), 0.25f);
	EXPECT_EQ(pEntity->GetDataObject(MODELWIDTHSCALE), nullptr);
	// By now the first blend would have brought the width to 0.75, so a blend that had survived
	// would show in the next step.
	m_Globals.m_flCurTime += 1.0f;
	pEntity->StepModelWidthScale();
	EXPECT_FLOAT_EQ(pEntity->GetModelWidthScale(), 0.25f);
}

TEST_F(BurningTest, TheLightingOriginInputTakesOnlyALightingEntity)
{
	CBaseEntity *pLamp = Create("info_lighting_relative", "lamp");
	Create("info_player_start", "notalamp");
	CBaseEntity *pOther = Create("info_lighting_relative", "otherlamp");

	struct Case
	{
		const char *m_pszValue;
		CBaseEntity *m_pBefore;
		CBaseEntity *m_pAfter;
		const char *m_pszWarning;
	};
	// An unknown name clears the origin, while an entity of the wrong class leaves it as it was.
	// The last case starts from pOther so that "unchanged" can be told from "cleared". The first
	// warning names the entity that got the input, the second the class of the entity found.
	const Case cases[] = {
		{"lamp", nullptr, pLamp, nullptr},
		{"", pLamp, nullptr, nullptr},
		{"nobody", pLamp, nullptr, "test_burn_animating: Could not find info_lighting_relative 'nobody'!\n"},
		{"notalamp", pOther, pOther, "info_player_start: Specified entity 'notalamp' must be a info_lighting_relative!\n"},
	};
	CBaseAnimating *pEntity = CreateAnimating();
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszValue);
		// The cases share one entity, so each sets its own starting origin and does not depend on
		// the case before it.
		pEntity->SetLightingOrigin(c.m_pBefore);
		testsupport::CSpewCapture capture;
		pEntity->AcceptInput("SetLightingOriginHack", nullptr, nullptr, iotest::Text(c.m_pszValue), 0);
		EXPECT_EQ(pEntity->GetLightingOrigin(), c.m_pAfter);
		if (c.m_pszWarning)
			EXPECT_NE(capture.Text().find(c.m_pszWarning), std::string::npos) << capture.Text();
		else
			EXPECT_EQ(capture.Text().find("info_lighting_relative"), std::string::npos) << capture.Text();
	}
}

TEST_F(BurningTest, ActivationResolvesTheLightingOriginAndTheLandmark)
{
	// The landmark is a plain info_player_start: unlike the lighting origin, it need not be a
	// lighting entity.
	CBaseEntity *pLandmark = Create("info_player_start", "spot");
	auto *pLamp = static_cast<CInfoLightingRelative *>(Create("info_lighting_relative", "lamp"));
	pLamp->KeyValue("LightingLandmark", "spot");
	CBaseAnimating *pEntity = CreateAnimating();
	pEntity->KeyValue("LightingOriginHack", "lamp");
	// The key values store names; Activate looks them up. Both targets therefore have to exist by
	// this point.
	pLamp->Activate();
	pEntity->Activate();
	EXPECT_EQ(pLamp->GetLightingLandmark(), pLandmark);
	EXPECT_EQ(pEntity->GetLightingOrigin(), pLamp);

	testsupport::CSpewCapture capture;
	pLamp->KeyValue("LightingLandmark", "gone");
	pLamp->Activate();
	EXPECT_NE(capture.Text().find("info_lighting_relative: Could not find lighting landmark 'gone'!\n"),
			  std::string::npos);
	pLamp->m_strLightingLandmark = STRING_NONE;
	pLamp->Activate();
	EXPECT_EQ(pLamp->GetLightingLandmark(), nullptr) << "no landmark name clears the landmark";
}

TEST_F(BurningTest, TheLightingOriginAndItsLandmarkAreSentWithTheModel)
{
	CBaseEntity *pLandmark = Create("info_player_start", "spot");
	auto *pLamp = static_cast<CInfoLightingRelative *>(Create("info_lighting_relative", "lamp"));
	// Sets the handle directly, so no name lookup and no Activate is needed here.
	pLamp->m_hLightingLandmark = pLandmark;
	CBaseAnimating *pEntity = CreateAnimating();
	pEntity->SetLightingOrigin(pLamp);
	CEdictBitVec transmit;
	CTransmitSelection info;
	// The selection points at the local bit set, which has to outlive both SetTransmit calls.
	info.m_pTransmitEdict = &transmit;

	// One call on the body must mark the whole chain: the body, its lamp, and the lamp's landmark.
	pEntity->SetTransmit(info, false);
	EXPECT_TRUE(transmit.IsBitSet(pEntity->entindex()));
	EXPECT_TRUE(transmit.IsBitSet(pLamp->entindex()));
	EXPECT_TRUE(transmit.IsBitSet(pLandmark->entindex()));

	// An entity already in the set stops the walk, so a lamp lit by its own model ends.
	transmit.ClearAll();
	transmit.Set(pEntity->entindex());
	pEntity->SetTransmit(info, false);
	EXPECT_FALSE(transmit.IsBitSet(pLamp->entindex()));
}

TEST_F(BurningTest, InfoLightingRelativeSendsItsLandmarkInItsOwnTable)
{
	CBaseEntity *pLamp = Create("info_lighting_relative", "lamp");
	ClassTableRegistration *pClass = pLamp->GetServerClass();
	ASSERT_NE(pClass, nullptr);
	EXPECT_STREQ(pClass->m_pNetworkName, "CInfoLightingRelative");
	const SendPropTable *pTable = pClass->m_pTable;
	EXPECT_STREQ(pTable->m_pszName, "DT_InfoLightingRelative");
	// An assertion and not an expectation, because the two lines below index the properties. The
	// inherited table comes first, then the landmark.
	ASSERT_EQ(pTable->m_nProps, 2);
	EXPECT_STREQ(pTable->m_pProps[0].m_pName, "baseclass");
	EXPECT_STREQ(pTable->m_pProps[1].m_pName, "m_hLightingLandmark");
}
