// "entityflame" and "env_entity_igniter": a flame's size from its victim's
// box, its burns five times a second (the victim's own hit, radius damage
// around it that spares the victim, heat to the fires, bubbles under water),
// going out after its lifetime with the stop sound, its ways of ending early,
// the igniter's input and the network table.
#include "burningeffectsfixture.h"

#include "dlls/effects/entityflame.h"
#include "dlls/world/worldsoundscripts.h"

#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/io/variant.h"
#include "support/sendtablelayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Hangs flames on recording victims, moves the game clock and checks what each flame did to its
// surroundings. A test makes a victim, gives it a flame with CEntityFlame::Create, runs time
// forward with RunUntil, then reads the victim's hits, the recorded heat calls, the sent bubbles
// or the sound log. Flames that may be deleted during a run are held by CHandle, so a removal
// reads as null instead of leaving a dangling pointer. The heat receiver and its list outlive a
// test, so the fixture resets both.
extern SendPropTable DT_EntityFlame;

namespace
{
struct HeatCall_t
{
	Vector m_vecCentre;
	float m_flRadius;
	float m_flHeat;
};
// RecordHeat is a plain function with no fixture to write to, so the list is a static built on
// first use. It keeps its contents from test to test unless TearDown clears it.
std::vector<HeatCall_t> &HeatCalls()
{
	static std::vector<HeatCall_t> s_Calls;
	return s_Calls;
}
void RecordHeat(const Vector &centre, float radius, float heat)
{
	HeatCalls().push_back({centre, radius, heat});
}

class EntityFlameTest : public BurningEffectsTest
{
protected:
	void TearDown() override
	{
		// The receiver is unhooked before the list is cleared, so no flame can add to it
		// afterwards. The base class's teardown comes last, once everything this class added is
		// undone.
		SetFlameHeatReceiver(nullptr);
		HeatCalls().clear();
		m_Sounds.Stop();
		BurningEffectsTest::TearDown();
	}
	void StartSounds()
	{
		ASSERT_NO_FATAL_FAILURE(m_Sounds.Start("\"General.StopBurning\" { \"wave\" \"fire/stop.wav\" }\n"
											   "\"General.BurningFlesh\" { \"wave\" \"fire/flesh.wav\" }\n"
											   "\"General.BurningObject\" { \"wave\" \"fire/object.wav\" }\n"));
	}
	// The entries played since the mark, stops left out.
	static std::vector<std::string> PlayedSince(size_t mark)
	{
		std::vector<std::string> names;
		for (const SoundLogEntry_t &entry : WorldSoundScripts::Since(mark))
		{
			// A stop is logged as an entry of its own, so without this test the end of a sound
			// would count as another play.
			if (!entry.m_bStop)
				names.push_back(entry.m_Entry);
		}
		return names;
	}
	// The victim's hits of the kind.
	static int HitsOfType(const CBurnVictim *pVictim, int type)
	{
		// The type is compared whole and not masked, so a hit that carries further damage bits is
		// not counted.
		int count = 0;
		for (const BurnHit_t &hit : pVictim->m_Hits)
			count += hit.m_nType == type ? 1 : 0;
		return count;
	}

	// TearDown stops it even in tests that never call StartSounds, so Stop has to accept a set
	// that was not started.
	WorldSoundScripts m_Sounds;
};
} // namespace

TEST_F(EntityFlameTest, TheFlameIsHalfTheVictimsWidthPlusDepthAndAtLeastSixteen)
{
	struct Case
	{
		Vector m_vecMins;
		Vector m_vecMaxs;
		float m_flSize;
	};
	// The size is (width + depth) / 2, raised to 16 if smaller. 64 x 32 gives 48 and 100 x 60
	// gives 80, though that box has a corner at the origin. 10 x 10 gives 10, so 16; 2 x 2 x 500
	// also gives 16, because the height does not count.
	const Case cases[] = {
		{Vector(-5, -5, 0), Vector(5, 5, 10), 16.0f},
		{Vector(-32, -16, 0), Vector(32, 16, 8), 48.0f},
		{Vector(0, 0, 0), Vector(100, 60, 2), 80.0f},
		{Vector(0, 0, 0), Vector(2, 2, 500), 16.0f},
	};
	for (const Case &c : cases)
	{
		CBurnVictim *pVictim = Victim(c.m_vecMins, c.m_vecMaxs, Vector(10, 20, 30));
		CEntityFlame *pFlame = CEntityFlame::Create(pVictim, false);
		ASSERT_NE(pFlame, nullptr);
		EXPECT_FLOAT_EQ(pFlame->GetFlameSize(), c.m_flSize) << c.m_vecMaxs.x << " x " << c.m_vecMaxs.y;
		EXPECT_EQ(pFlame->GetTarget(), pVictim);
		EXPECT_EQ(pFlame->GetMoveParent(), pVictim);
		EXPECT_EQ(pFlame->GetAbsOrigin(), Vector(10, 20, 30));
		EXPECT_FALSE(pFlame->m_bUseHitboxes);
		EXPECT_TRUE(pFlame->IsEFlagSet(ENTFLAG_TRANSMIT_WITHOUT_MODEL));
		EXPECT_FLOAT_EQ(pFlame->GetEndTime(), Now() + CEntityFlame::DEFAULT_LIFETIME);
		// Think times are held in whole ticks of 0.015 s, so the first burn may be off its delay
		// by up to one tick.
		EXPECT_NEAR(pFlame->GetNextThink(), Now() + CEntityFlame::FIRST_BURN_DELAY, 0.015f) << "in whole ticks";
	}
	// No victim, no flame: callers that may pass null must check the result.
	EXPECT_EQ(CEntityFlame::Create(nullptr), nullptr);
}

TEST_F(EntityFlameTest, AFlameBurnsFiveTimesASecondAndGoesOutAfterTwoSeconds)
{
	// The flame stands at the victim's origin, just under its box; the
	// neighbour lies beside that point, within half the flame's size.
	CBurnVictim *pVictim = Victim(Vector(-16, -16, 2), Vector(16, 16, 34), Vector(0, 0, 50));
	// The victim's 32 x 32 box gives size 32 and so a reach of 16. The neighbour's box starts at x
	// = 8, which is 8 units from the flame's point at (0, 0, 50).
	CBurnVictim *pNeighbour = Victim(Vector(-2, -2, 0), Vector(2, 2, 4), Vector(10, 0, 48));
	// Set by hand so that the check at 2.15 s can see the flame take it away when it goes out.
	pVictim->AddFlag(FL_BURNING);
	CHandle<CEntityFlame> hFlame(CEntityFlame::Create(pVictim));
	const float start = Now();

	// 1.95 s lies between the burns at 1.9 s and 2.1 s with more than a tick to spare on either
	// side, so rounding to ticks cannot change the count.
	RunUntil(start + 1.95f);
	ASSERT_NE(hFlame.Get(), nullptr);
	EXPECT_TRUE(hFlame->IsPlayingSound());
	// Burns at 0.1, 0.3, ... 1.9 s: ten of them.
	EXPECT_EQ(HitsOfType(pVictim, CEntityFlame::DMG_FLAME_DIRECT), 10);
	// The total equals the count of direct hits, so no hit of another type got through.
	EXPECT_EQ(static_cast<int>(pVictim->m_Hits.size()), 10) << "the victim is spared the radius damage";
	for (const BurnHit_t &hit : pVictim->m_Hits)
	{
		EXPECT_FLOAT_EQ(hit.m_flDamage, CEntityFlame::VICTIM_DAMAGE);
		EXPECT_EQ(hit.m_pInflictor, hFlame.Get());
	}
	EXPECT_EQ(HitsOfType(pNeighbour, CEntityFlame::DMG_FLAME), 10) << "what stands within half the size burns";
	EXPECT_TRUE(pVictim->IsBurning());

	// The burn at 2.1 s finds the lifetime over: out, and removed half a second later.
	RunUntil(start + 2.15f);
	ASSERT_NE(hFlame.Get(), nullptr);
	EXPECT_FALSE(hFlame->IsPlayingSound());
	EXPECT_FALSE(pVictim->IsBurning());
	// Still ten: the think that finds the lifetime over deals no damage.
	EXPECT_EQ(pVictim->m_Hits.size(), 10u);
	// Out at 2.1 s plus half a second is 2.6 s, just before this point.
	RunUntil(start + 2.65f);
	EXPECT_EQ(hFlame.Get(), nullptr);
}

TEST_F(EntityFlameTest, EachBurnHeatsTheFiresWithinHalfTheSize)
{
	SetFlameHeatReceiver(&RecordHeat);
	CBurnVictim *pVictim = Victim(Vector(-32, -16, 0), Vector(32, 16, 8), Vector(40, 50, 0));
	// The lifetime lies far beyond the one second run, so going out cannot cut the count.
	CEntityFlame::Create(pVictim)->SetLifetime(10.0f);
	const float start = Now();
	RunUntil(start + 1.0f);
	// Burns at 0.1, 0.3, 0.5, 0.7 and 0.9 s. The box of 64 x 32 gives size 48, hence the radius of
	// 24 below.
	ASSERT_EQ(HeatCalls().size(), 5u);
	for (const HeatCall_t &call : HeatCalls())
	{
		EXPECT_EQ(call.m_vecCentre, Vector(40, 50, 0));
		EXPECT_FLOAT_EQ(call.m_flRadius, 24.0f);
		EXPECT_FLOAT_EQ(call.m_flHeat, CEntityFlame::HEAT);
	}
}

TEST_F(EntityFlameTest, AVictimUnderWaterMakesTwelveBubblesEachBurn)
{
	struct Case
	{
		int m_nWaterLevel;
		size_t m_nBubbleSends;
	};
	// Level 1 is already enough for bubbles, and level 3 makes no more of them. The five sends are
	// one for each burn within the second; the number of bubbles travels inside each send.
	const Case cases[] = {{0, 0u}, {1, 5u}, {3, 5u}};
	for (const Case &c : cases)
	{
		ClearSentTempEnts();
		CBurnVictim *pVictim = Victim(Vector(-8, -8, 0), Vector(8, 8, 16), Vector(1000, 0, -200));
		pVictim->m_nWaterLevel = c.m_nWaterLevel;
		CHandle<CEntityFlame> hFlame(CEntityFlame::Create(pVictim));
		hFlame->SetLifetime(10.0f);
		RunUntil(Now() + 1.0f);
		const std::vector<TempEntRecord_t> bubbles = Bubbles();
		EXPECT_EQ(bubbles.size(), c.m_nBubbleSends) << c.m_nWaterLevel;
		for (const TempEntRecord_t &record : bubbles)
		{
			EXPECT_EQ(record.m_nCount, CEntityFlame::BUBBLE_COUNT);
			// The bubbles' box reaches 32 to each side of the victim in x and y. In z it runs from
			// 24 below the victim's origin to 8 above it, the middle of its 16 unit height.
			EXPECT_EQ(record.m_vecPosition, Vector(968, -32, -224));
			EXPECT_EQ(record.m_vecStart, Vector(1032, 32, -192));
		}
		// The next victim stands in the same place, so a flame left over from this case would add
		// its own sends to the next count.
		UTIL_Remove(hFlame.Get());
		UTIL_Remove(pVictim);
		gEntList.CleanupDeleteList();
	}
}

TEST_F(EntityFlameTest, AFlameEndsEarlyWhenItsVictimGoesDiesOrBecomesAClientRagdoll)
{
	// Gone: the flame removes itself.
	CBurnVictim *pGone = Victim(Vector(-8, -8, 0), Vector(8, 8, 8));
	CHandle<CEntityFlame> hGone(CEntityFlame::Create(pGone));
	// UTIL_Remove only marks the victim; this deletes it, so it is gone before the flame's first
	// burn is due.
	UTIL_Remove(pGone);
	gEntList.CleanupDeleteList();
	// A dead NPC: the flame goes and the NPC is put out.
	auto *pNPC = static_cast<CBaseAnimating *>(Create("test_burn_npc_victim"));
	pNPC->m_lifeState = LIFESTATE_DEAD;
	pNPC->AddFlag(FL_BURNING);
	CHandle<CEntityFlame> hDeadNPC(CEntityFlame::Create(pNPC));
	// Handed to the client: the flame stays, invisible and idle.
	CBurnVictim *pHanded = Victim(Vector(-8, -8, 0), Vector(8, 8, 8));
	pHanded->AddFlag(FL_HANDED_TO_CLIENT_RAGDOLL);
	CHandle<CEntityFlame> hHanded(CEntityFlame::Create(pHanded));

	// Half a second is well inside the default lifetime, so a flame that is gone by now did not
	// end by age.
	RunUntil(Now() + 0.5f);
	EXPECT_EQ(hGone.Get(), nullptr);
	EXPECT_EQ(hDeadNPC.Get(), nullptr);
	EXPECT_FALSE(pNPC->IsBurning());
	ASSERT_NE(hHanded.Get(), nullptr);
	EXPECT_EQ(hHanded->GetRenderColor().a(), 0);
	EXPECT_FALSE(hHanded->HasScheduledThink());
	// Not even one hit: the handed-over victim is noticed before the first burn does damage.
	EXPECT_TRUE(pHanded->m_Hits.empty());
}

TEST_F(EntityFlameTest, TheBurningSoundFitsTheVictimAndTheStopSoundPlaysOnce)
{
	StartSounds();
	size_t mark = WorldSoundScripts::Mark();
	CBurnVictim *pObject = Victim(Vector(-8, -8, 0), Vector(8, 8, 8));
	CHandle<CEntityFlame> hObject(CEntityFlame::Create(pObject));
	CBaseEntity *pNPC = Create("test_burn_npc_victim");
	CHandle<CEntityFlame> hNPC(CEntityFlame::Create(pNPC));
	EXPECT_EQ(PlayedSince(mark), (std::vector<std::string>{"General.BurningObject", "General.BurningFlesh"}));

	// Removed while burning: the stop sound; going out: the stop sound, and none at removal.
	mark = WorldSoundScripts::Mark();
	// Only the NPC's flame is removed here. The object's flame burns on and is used for the going
	// out below.
	UTIL_Remove(hNPC.Get());
	gEntList.CleanupDeleteList();
	EXPECT_EQ(PlayedSince(mark), std::vector<std::string>{"General.StopBurning"});
	mark = WorldSoundScripts::Mark();
	// The flame goes out at about 2.1 s and is removed at about 2.6 s. Both fall in this run, so a
	// single entry shows that the removal adds no second stop sound.
	RunUntil(Now() + 2.7f);
	EXPECT_EQ(hObject.Get(), nullptr);
	EXPECT_EQ(PlayedSince(mark), std::vector<std::string>{"General.StopBurning"});
}

TEST_F(EntityFlameTest, TheIgniterSetsItsTargetsOnFireForItsLifetime)
{
	struct Case
	{
		const char *m_pszName;
		const char *m_pszTarget;
		bool m_bNPC;
		bool m_bFlame;
	};
	// The last two cases use the same target name, so only the kind of victim decides whether a
	// flame appears.
	const Case cases[] = {
		{"a name matching nothing", "nobody", false, false},
		{"an animated prop", "prop", false, true},
		{"an NPC game code may not set on fire", "prop", true, false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		CBaseEntity *pVictim = c.m_bNPC ? Create("test_burn_npc_victim", "prop")
										 : static_cast<CBaseEntity *>(Victim(Vector(-8, -8, 0), Vector(8, 8, 8)));
		if (!c.m_bNPC)
			pVictim->KeyValue("targetname", "prop");
		CBaseEntity *pIgniter = Create("env_entity_igniter");
		pIgniter->KeyValue("target", c.m_pszTarget);
		pIgniter->KeyValue("lifetime", "5");
		DispatchSpawn(pIgniter);
		pIgniter->AcceptInput("Ignite", nullptr, nullptr, variant_t(), 0);

		CEntityFlame *pFlame = nullptr;
		// A flame is parented to its victim, so it is found among the move children; the first one
		// found is kept.
		for (CBaseEntity *pChild = pVictim->FirstMoveChild(); pChild; pChild = pChild->NextMovePeer())
			pFlame = pFlame ? pFlame : dynamic_cast<CEntityFlame *>(pChild);
		EXPECT_EQ(pFlame != nullptr, c.m_bFlame);
		if (pFlame)
		{
			EXPECT_FLOAT_EQ(pFlame->GetEndTime(), Now() + 5.0f);
		}
		EXPECT_FALSE(pIgniter->HasScheduledThink()) << "the igniter never thinks";
		// Otherwise the next case's igniter could find this case's "prop" by name.
		UTIL_Remove(pVictim);
		UTIL_Remove(pIgniter);
		gEntList.CleanupDeleteList();
	}
}

TEST(EntityFlameRegistration, TheTableSendsSizeVictimAndHitboxes)
{
	// Each row is name, type, bits and flags, in sending order. The unscaled float takes its full
	// 32 bits and the bool takes one.
	constexpr SendPropCase props[] = {
		{"baseclass", SENDPROP_DATATABLE, 0, 0},
		{"m_flSize", SENDPROP_FLOAT, 32, SENDFLAG_NOSCALE},
		{"m_hEntAttached", SENDPROP_INT, 21, SENDFLAG_UNSIGNED},
		{"m_bUseHitboxes", SENDPROP_INT, 1, SENDFLAG_UNSIGNED},
	};
	ExpectSendTableLayout(DT_EntityFlame, "DT_EntityFlame", props);
	EXPECT_STREQ(CEntityFlame::GetServerClassStatic()->m_pNetworkName, "CEntityFlame");
}
