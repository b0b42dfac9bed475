// Radius damage: less with distance, none behind the world, and none for what
// the blast is told to spare.
#include "rulestestfixture.h"

#include "dlls/effects/sound/soundent.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "dlls/gameinterface/gamerules/singleplayrules.h"

#include <cmath>
#include <vector>

namespace
{
class RadiusDamageTest : public RulesTest
{
protected:
	void SetUp() override
	{
		RulesTest::SetUp();
		// A floor, and a wall at x = 100 .. 116.
		LoadLevel("blast", "{ \"classname\" \"worldspawn\" { box ( -512 -512 -16 ) ( 512 512 0 ) }\n"
						   "  { box ( 100 -512 0 ) ( 116 512 256 ) } }\n");
		CBaseEntity *pWorld = CreateEntityByName("worldspawn", 0);
		ASSERT_NE(pWorld, nullptr);
		HostLevel().SetWorldEntity(pWorld);
		m_pRules = new CSingleplayRules;
		m_pBomb = Create("test_rules_target");
	}

	void Blast(float damage, float radius, int classIgnore = 0, CBaseEntity *pIgnore = nullptr)
	{
		CTakeDamageInfo info(m_pBomb, m_pBomb, damage, DMG_BLAST);
		m_pRules->RadiusDamage(info, Vector(0, 0, 32), radius, classIgnore, pIgnore);
	}

	CGameRules *m_pRules = nullptr;
	CBaseEntity *m_pBomb = nullptr;
};
} // namespace

TEST_F(RadiusDamageTest, DamageFallsOffWithTheDistanceToWhereTheBlastMeetsTheTarget)
{
	CRulesDamageTarget *pNear = Target(Vector(0, 40, 33));
	CRulesDamageTarget *pFar = Target(Vector(0, -88, 33));
	Blast(100.0f, 200.0f);
	// The blast starts 1 unit up, at (0 0 33); it meets the near box at 32 units
	// and the far one at 80 (less the trace's stand-off): falloff 100 / 200.
	ASSERT_EQ(pNear->m_Taken.size(), 1u);
	ASSERT_EQ(pFar->m_Taken.size(), 1u);
	EXPECT_NEAR(pNear->m_Taken[0], 100.0f - 32.0f * 0.5f, 0.05f);
	EXPECT_NEAR(pFar->m_Taken[0], 100.0f - 80.0f * 0.5f, 0.05f);
}

TEST_F(RadiusDamageTest, TheBlastAimsAtTheBodyTarget)
{
	// Body targets 40 units above the centres: the lines to them pass over the
	// boxes and end there, 56.57 units from the blast.
	CRulesDamageTarget *pAimed = Target(Vector(0, 40, 33));
	pAimed->m_BodyTarget = Vector(0, 40, 73);
	// Behind the wall, the body target shows above it while the centre does not.
	CRulesDamageTarget *pOverWall = Target(Vector(150, 0, 33));
	pOverWall->m_BodyTarget = Vector(150, 0, 400);
	Blast(100.0f, 500.0f);
	ASSERT_EQ(pAimed->m_Taken.size(), 1u);
	EXPECT_NEAR(pAimed->m_Taken[0], 100.0f - std::sqrt(40.0f * 40.0f * 2.0f) * 0.2f, 0.05f);
	ASSERT_EQ(pOverWall->m_Taken.size(), 1u);
	EXPECT_NEAR(pOverWall->m_Taken[0], 100.0f - std::sqrt(150.0f * 150.0f + 367.0f * 367.0f) * 0.2f, 0.05f);
}

TEST_F(RadiusDamageTest, DamageThatFallsToNothingIsNotDealt)
{
	// The box's nearest corner lies 32.06 units away, inside the radius, but the
	// line to its centre meets it 32.98 units away, beyond the radius.
	CRulesDamageTarget *pEdge = Target(Vector(10, 40, 33));
	Blast(40.0f, 32.5f);
	EXPECT_TRUE(pEdge->m_Taken.empty());
}

TEST_F(RadiusDamageTest, TheWorldShieldsWhatStandsBehindIt)
{
	CRulesDamageTarget *pBehind = Target(Vector(150, 0, 33));
	CRulesDamageTarget *pOpen = Target(Vector(-150, 0, 33));
	Blast(200.0f, 400.0f);
	EXPECT_TRUE(pBehind->m_Taken.empty());
	EXPECT_EQ(pOpen->m_Taken.size(), 1u);
}

TEST_F(RadiusDamageTest, SparedEntitiesClassesAndUndamageableOnesTakeNothing)
{
	CRulesDamageTarget *pIgnored = Target(Vector(0, 40, 33));
	CRulesDamageTarget *pOfClass = Target(Vector(0, -40, 33));
	pOfClass->m_nClass = 7;
	CRulesDamageTarget *pInert = Target(Vector(-40, 0, 33));
	pInert->m_takedamage = DAMAGEMODE_IMMUNE;
	CRulesDamageTarget *pHit = Target(Vector(40, 0, 33));
	Blast(100.0f, 200.0f, 7, pIgnored);
	EXPECT_TRUE(pIgnored->m_Taken.empty());
	EXPECT_TRUE(pOfClass->m_Taken.empty());
	EXPECT_TRUE(pInert->m_Taken.empty());
	EXPECT_EQ(pHit->m_Taken.size(), 1u);
}

TEST_F(RadiusDamageTest, APlayersBlastOnAnNpcGoesThroughTheRulesAdjustment)
{
	class CHalvingRules : public CSingleplayRules
	{
	public:
		float AdjustPlayerDamageInflicted(float damage) override { return damage * 0.5f; }
	};
	delete m_pRules;
	m_pRules = new CHalvingRules;
	std::vector<CBasePlayer *> players = AddPlayers(1);
	CRulesDamageTarget *pNpc = Target(Vector(0, 40, 33));
	pNpc->m_bNPC = true;
	CTakeDamageInfo info(m_pBomb, players[0], 100.0f, DMG_BLAST);
	m_pRules->RadiusDamage(info, Vector(0, 0, 32), 200.0f, 0, nullptr);
	ASSERT_EQ(pNpc->m_Taken.size(), 1u);
	EXPECT_NEAR(pNpc->m_Taken[0], (100.0f - 16.0f) * 0.5f, 0.05f);
}

TEST_F(RadiusDamageTest, ABlastWarnsAiCharactersForASecondAndOtherDamageDoesNot)
{
	struct Case
	{
		int m_bitsDamage;
		float m_flRadius;
		int m_iVolume;
	};
	const Case cases[] = {{DMG_BLAST, 50.0f, 128}, {DMG_BLAST, 300.0f, 450}, {DMG_GENERIC, 300.0f, 0}};
	for (const Case &c : cases)
	{
		CSoundEnt::InitSoundEnt();
		ApplyRadiusDamage(CTakeDamageInfo(m_pBomb, m_pBomb, 10.0f, c.m_bitsDamage), Vector(0, 0, 32), c.m_flRadius,
						  0, nullptr);
		const std::vector<CSound> sounds = CSoundEnt::ActiveSounds();
		if (c.m_iVolume == 0)
		{
			EXPECT_TRUE(sounds.empty());
			continue;
		}
		ASSERT_EQ(sounds.size(), 1u) << c.m_flRadius;
		EXPECT_EQ(sounds[0].m_iType, SOUND_COMBAT | SOUND_CONTEXT_SQUAD_DANGER);
		EXPECT_EQ(sounds[0].m_vecOrigin, Vector(0, 0, 32));
		EXPECT_EQ(sounds[0].m_iVolume, c.m_iVolume);
		EXPECT_FLOAT_EQ(sounds[0].m_flExpireTime, g_pFrameState->m_flCurTime + 1.0f);
		EXPECT_EQ(sounds[0].m_hOwner.Get(), m_pBomb);
	}
	CSoundEnt::ShutdownSoundEnt();
}
