// FireTest: fires over a level of the host's with a 2048-unit floor at height 0
// and a wall across x = 200..210, with the spatial partition, traces, the game
// systems' level hooks and a clock of whole ticks; "fire_target" is a box that
// counts the damage it takes.
#pragma once

#include "dlls/entities/leveltracefixture.h"

#include "dlls/effects/fire/fire.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/damagetarget.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/simulation/physicsstep.h"
#include "dlls/entities/think/thinktick.h"
#include "game_shared/gamesystem.h"
#include "support/pendinginputevents.h"

#include <initializer_list>
#include <string>
#include <utility>

class FireTest : public LevelTraceTest
{
protected:
	using Keys = std::initializer_list<std::pair<const char *, const char *>>;

	void SetUp() override
	{
		LevelTraceTest::SetUp();
		m_Globals.m_flIntervalPerTick = 0.015f;
		m_Globals.m_flFrameTime = 0.015f;
		SetTick(1);
		GameSystems_LevelInitPreEntity();
		LoadLevel("fire", "{ \"classname\" \"worldspawn\" { box ( -1024 -1024 -16 ) ( 1024 1024 0 ) }"
						  " { box ( 200 -512 0 ) ( 210 512 256 ) } }\n");
		g_InputEventQueue.Clear();
	}
	void TearDown() override
	{
		g_InputEventQueue.Clear();
		GameSystems_LevelShutdownPreEntity();
		gEntList.Clear();
		GameSystems_LevelShutdownPostEntity();
		LevelTraceTest::TearDown();
	}

	void SetTick(int tick)
	{
		m_Globals.m_nTickCount = tick;
		m_Globals.m_flCurTime = TicksToTime(tick);
	}
	int Tick() const { return m_Globals.m_nTickCount; }
	float Now() const { return m_Globals.m_flCurTime; }

	// Runs the thinks tick by tick for that many seconds.
	void RunSeconds(float seconds)
	{
		const int end = Tick() + TimeToTicks(seconds);
		while (Tick() < end)
		{
			SetTick(Tick() + 1);
			Physics_RunThinkFunctions(true);
		}
	}

	// An "env_fire" at the origin with the keys, spawned and activated.
	CFire *Fire(const Vector &origin, Keys keys)
	{
		auto *pFire = static_cast<CFire *>(Create("env_fire"));
		pFire->SetAbsOrigin(origin);
		for (const auto &[pszKey, pszValue] : keys)
			pFire->KeyValue(pszKey, pszValue);
		DispatchSpawn(pFire);
		pFire->Activate();
		return pFire;
	}

	// A solid 16 x 16 x 16 box standing at the point, with 100 health, that takes damage.
	CDamageTarget *Target(const Vector &origin)
	{
		auto *pTarget = static_cast<CDamageTarget *>(Create("fire_target"));
		pTarget->SetSolid(SOLIDTYPE_BOX);
		pTarget->SetCollisionBounds(Vector(-8, -8, 0), Vector(8, 8, 16));
		pTarget->SetAbsOrigin(origin);
		pTarget->SetHealth(100);
		pTarget->SetTakeDamage(DAMAGEMODE_FULL);
		return pTarget;
	}

	static void Input(CBaseEntity *pEntity, const char *pszInput)
	{
		pEntity->AcceptInput(pszInput, nullptr, nullptr, variant_t(), 0);
	}

	static int CountFires()
	{
		int count = 0;
		for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
		{
			if (dynamic_cast<CFire *>(pEntity) && !pEntity->IsMarkedForDeletion())
				++count;
		}
		return count;
	}
};
