// 10,000 temporary entities a batch sent to 32 players through the server's
// temporary-entity system (g_TempEnts: the prediction rule, the creator filling
// the kind's singleton, the engine's playback), beside the same values filled
// into a kind object of the bench's own and handed straight to the engine's
// playback. Two kinds: "Explosion" and the named effect "EffectDispatch". The
// goal is at most 1.3 times the direct time. The fixture checks that both
// roads hand the engine the same values to the same 32 players; the
// benchmarks refuse to run otherwise. Counter: ms_per_batch for each.
#include "benchlevel.h"

#include "dlls/effects/tempents/itempentssystem.h"
#include "dlls/effects/tempents/teeffectdispatch.h"
#include "dlls/effects/tempents/teparticlesystems.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/player/baseplayer.h"
#include "engine/services/networkstringtable.h"
#include "interfaces/serverclass.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace benchlevel;

constexpr int PLAYERS = 32;
constexpr int SENDS = 10000;
constexpr const char *EFFECT_NAME = "Impact";

class CBenchTempEntPlayer : public CBasePlayer
{
public:
	bool IsNetClient() const override { return true; }
};
ENTITY_FACTORY(bench_tempent_player, CBenchTempEntPlayer);

// The network class of a kind on the list, by its network name.
ClassTableRegistration *ClassOfKind(const char *pszName)
{
	for (CBaseTempEntity *pKind = CBaseTempEntity::GetList(); pKind; pKind = pKind->GetNext())
	{
		if (std::string(pKind->GetName()) == pszName)
			return pKind->GetServerClass();
	}
	return nullptr;
}

// The explosion's values for send number i.
Vector ExplosionOrigin(int i)
{
	return Vector(static_cast<float>(i % 512), 16.0f, 24.0f);
}

struct BenchTempEntFixture
{
	BenchTempEntFixture()
	{
		BeginLevel();
		g_Globals.m_nMaxClients = PLAYERS;
		EngineServer().SetGlobals(&g_Globals);
		EngineServer().SetMaxClients(PLAYERS);
		for (int index = 1; index <= PLAYERS; ++index)
		{
			EngineServer().Clients().Connect(("watcher" + std::to_string(index)).c_str(), false);
			if (!CreateEntityByName("bench_tempent_player", index))
				return;
		}
		m_Filter.AddAllPlayers();
		m_pTable = std::make_unique<CNetworkStringTable>(0, "EffectDispatch", 1024, &m_nTick);
		SetEffectDispatchTable(m_pTable.get());
		m_pExplosionClass = ClassOfKind("Explosion");
		m_pDispatchClass = ClassOfKind("EffectDispatch");
		m_Effect.m_vOrigin = Vector(10, 20, 30);
		m_Effect.m_vNormal = Vector(0, 0, 1);
		m_Effect.m_nSurfaceProp = 3;
		m_bSame = m_pExplosionClass && m_pDispatchClass && m_Filter.GetRecipientCount() == PLAYERS &&
				  BothRoadsAgree();
		m_LoadWarnings = g_LevelWarnings;
	}

	void SendExplosionsThroughSystem()
	{
		for (int i = 0; i < SENDS; ++i)
			g_TempEnts->Explosion(m_Filter, 0.0f, ExplosionOrigin(i), 7, 3.0f, 15, 1, 250, 100);
	}

	void SendExplosionsDirectly()
	{
		for (int i = 0; i < SENDS; ++i)
		{
			m_Explosion.m_vecOrigin = ExplosionOrigin(i);
			SendOneExplosionDirectly();
		}
	}

	void DispatchThroughSystem()
	{
		for (int i = 0; i < SENDS; ++i)
		{
			m_Effect.m_nEntIndex = i & 1023;
			g_TempEnts->DispatchEffect(m_Filter, 0.0f, m_Effect.m_vOrigin, EFFECT_NAME, m_Effect);
		}
	}

	void DispatchDirectly()
	{
		const int nameIndex = g_pEffectDispatchTable->AddString(EFFECT_NAME);
		for (int i = 0; i < SENDS; ++i)
		{
			m_Effect.m_nEntIndex = i & 1023;
			SendOneDispatchDirectly(nameIndex);
		}
	}

	// The last logged send of each road carries the same values to the same players.
	bool BothRoadsAgree()
	{
		const auto &log = EngineServer().TempEntityLog().Entries();
		g_TempEnts->Explosion(m_Filter, 0.0f, ExplosionOrigin(5), 7, 3.0f, 15, 1, 250, 100);
		const TempEntityLogEntry_t throughSystem = log.back();
		m_Explosion.m_vecOrigin = ExplosionOrigin(5);
		SendOneExplosionDirectly();
		if (log.back().m_Values != throughSystem.m_Values || log.back().m_Recipients != throughSystem.m_Recipients ||
			throughSystem.m_Recipients.size() != PLAYERS)
			return false;
		g_TempEnts->DispatchEffect(m_Filter, 0.0f, m_Effect.m_vOrigin, EFFECT_NAME, m_Effect);
		const TempEntityLogEntry_t dispatched = log.back();
		SendOneDispatchDirectly(g_pEffectDispatchTable->AddString(EFFECT_NAME));
		return log.back().m_Values == dispatched.m_Values && log.back().m_Table == "DT_TEEffectDispatch";
	}

	void SendOneExplosionDirectly()
	{
		m_Explosion.m_nModelIndex = 7;
		m_Explosion.m_fScale = 3.0f;
		m_Explosion.m_nFrameRate = 15;
		m_Explosion.m_nFlags = 1;
		m_Explosion.m_nRadius = 250;
		m_Explosion.m_nMagnitude = 100;
		m_Explosion.m_vecNormal = Vector(0, 0, 1);
		m_Explosion.m_chMaterialType = 'C';
		EngineServer().PlaybackTempEntity(m_Filter, 0.0f, &m_Explosion, m_pExplosionClass->m_pTable,
										  m_pExplosionClass->m_ClassID);
	}

	// The effect, under the name's index in the dispatch table, straight to the engine.
	void SendOneDispatchDirectly(int nameIndex)
	{
		m_Dispatch.m_EffectData = m_Effect;
		m_Dispatch.m_EffectData.m_iEffectName = nameIndex;
		EngineServer().PlaybackTempEntity(m_Filter, 0.0f, &m_Dispatch, m_pDispatchClass->m_pTable,
										  m_pDispatchClass->m_ClassID);
	}

	int m_nTick = 0;
	std::unique_ptr<CNetworkStringTable> m_pTable;
	ClassTableRegistration *m_pExplosionClass = nullptr;
	ClassTableRegistration *m_pDispatchClass = nullptr;
	CBroadcastRecipientFilter m_Filter;
	CEffectData m_Effect;
	CTEExplosion m_Explosion{"bench explosion"};
	CTEEffectDispatch m_Dispatch{"bench dispatch"};
	bool m_bSame = false;
	// What the level printed while it started, shared by the benchmarks.
	std::string m_LoadWarnings;
};

BenchTempEntFixture &Fixture()
{
	static BenchTempEntFixture s_Fixture;
	return s_Fixture;
}

void SetPerBatch(benchmark::State &state)
{
	state.counters["ms_per_batch"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3,
														benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <void (BenchTempEntFixture::*Send)()> void BM_TempEnts(benchmark::State &state)
{
	BenchTempEntFixture &fixture = Fixture();
	if (!fixture.m_bSame)
	{
		state.SkipWithError("the fixture's two roads do not hand the engine the same temporary entities");
		return;
	}
	if (RefuseOnLevelWarnings(state, fixture.m_LoadWarnings))
		return;
	for (auto _ : state)
		(fixture.*Send)();
	SetPerBatch(state);
}
} // namespace

BENCHMARK(BM_TempEnts<&BenchTempEntFixture::SendExplosionsThroughSystem>)
	->Name("BM_ExplosionsThroughTheSystem")
	->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TempEnts<&BenchTempEntFixture::SendExplosionsDirectly>)
	->Name("BM_ExplosionsDirectReference")
	->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TempEnts<&BenchTempEntFixture::DispatchThroughSystem>)
	->Name("BM_EffectDispatchThroughTheSystem")
	->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TempEnts<&BenchTempEntFixture::DispatchDirectly>)
	->Name("BM_EffectDispatchDirectReference")
	->Unit(benchmark::kMillisecond);
