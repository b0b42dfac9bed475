/*
 * Sets up a small level for each test and moves its time by hand. SetUp sets the clock before it
 * loads the level and installs the game rules, RunUntil then steps the clock and runs the thinks
 * of each tick, and TearDown takes the pieces down again. The victims are registered as entity
 * classes so that Victim can create them by name.
 */
#include "burningeffectsfixture.h"

#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/simulation/physicsstep.h"
#include "dlls/entities/think/thinktick.h"
#include "game_shared/gamesystem.h"

ENTITY_FACTORY(test_burn_victim, CBurnVictim);
ENTITY_FACTORY(test_burn_npc_victim, CBurnNPCVictim);

int CBurnVictim::OnTakeDamage(const CTakeDamageInfo &info)
{
	// The hit is written down before the base class handles it, so the record does not depend on
	// what the base does with the damage.
	m_Hits.push_back({CurrentTime(), info.GetDamage(), info.GetDamageType(), info.GetInflictor()});
	return BaseClass::OnTakeDamage(info);
}

void BurningEffectsTest::SetUp()
{
	LevelTraceTest::SetUp();
	m_Globals.m_flIntervalPerTick = 0.015f;
	m_Globals.m_flFrameTime = 0.015f;
	SetTick(1);
	GameSystems_LevelInitPreEntity();
	LoadLevel("burning", "{ \"classname\" \"worldspawn\" { box ( -512 -512 -16 ) ( 512 512 0 ) }\n"
						 "  { box ( 512 -512 -528 ) ( 1536 512 -512 ) }\n"
						 "  { box ( 512 -512 -512 ) ( 1536 512 -16 ) contents water } }\n");
	g_pGameRules = &m_Rules;
	ClearSentTempEnts();
}

void BurningEffectsTest::TearDown()
{
	// The rules are a member of the fixture, so the global pointer must not outlive it.
	g_pGameRules = nullptr;
	ClearSentTempEnts();
	GameSystems_LevelShutdownPreEntity();
	gEntList.Clear();
	GameSystems_LevelShutdownPostEntity();
	LevelTraceTest::TearDown();
}

void BurningEffectsTest::SetTick(int tick)
{
	m_Globals.m_nTickCount = tick;
	m_Globals.m_flCurTime = TicksToTime(tick);
}

void BurningEffectsTest::RunUntil(float flTime)
{
	// The margin absorbs rounding and is well below one tick. A run to 1.05 ends on tick 70 (70 *
	// 0.015) even if that product comes out slightly low.
	while (Now() < flTime - 0.001f)
	{
		SetTick(m_Globals.m_nTickCount + 1);
		Physics_RunThinkFunctions(true);
		gEntList.CleanupDeleteList();
	}
}

CBurnVictim *BurningEffectsTest::Victim(const Vector &mins, const Vector &maxs, const Vector &origin)
{
	auto *pVictim = static_cast<CBurnVictim *>(Create("test_burn_victim"));
	pVictim->SetSolid(SOLIDTYPE_BOX);
	pVictim->SetCollisionBounds(mins, maxs);
	pVictim->SetAbsOrigin(origin);
	pVictim->SetTakeDamage(DAMAGEMODE_FULL);
	pVictim->SetHealth(1000);
	return pVictim;
}

int BurningEffectsTest::CountOf(const char *pszClassName)
{
	int count = 0;
	for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, pszClassName); pEntity;
		 pEntity = gEntList.FindEntityByClassname(pEntity, pszClassName))
	{
		// An entity marked for deletion stays in the list until the next cleanup, so it is skipped
		// here.
		if (!pEntity->IsMarkedForDeletion())
			++count;
	}
	return count;
}

std::vector<TempEntRecord_t> BurningEffectsTest::Bubbles()
{
	std::vector<TempEntRecord_t> bubbles;
	for (const TempEntRecord_t &record : SentTempEnts())
	{
		if (record.m_Table == "DT_TEBubbles")
			bubbles.push_back(record);
	}
	return bubbles;
}
