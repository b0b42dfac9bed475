// 10,000 sound-script emissions a batch through the game's sound emitter,
// with five routing microphones listening (out of their range, so each offer
// is weighed and declined), beside the same emissions made directly on the
// engine's sound service with the parameters already resolved. The goal is
// at most twice the direct time. The fixture checks that both roads start the
// same wave with the same channel, volume, level and pitch; the benchmarks
// refuse to run otherwise. Counter: ms_per_batch for each.
#include "benchlevel.h"

#include "dlls/effects/sound/envmicrophone.h"
#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/modelsounds/modelsoundcache.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "engine/services/enginesoundserver.h"
#include "engine/services/soundemitter.h"
#include "game_shared/sound/soundemittersystem.h"

#include <string>
#include <vector>

namespace
{
using namespace benchlevel;

constexpr int SCRIPT_ENTRIES = 16;
constexpr int EMISSIONS = 10000;
constexpr int MICROPHONES = 5;
constexpr int EMITTING_ENTITY = 0;

// The entity the microphones name as their speaker.
ENTITY_FACTORY(bench_sound_speaker, CPointEntity);

struct BenchSoundFixture
{
	BenchSoundFixture()
	{
		BeginLevel();
		g_pSoundEmitter = &SoundEmitter();
		g_pEngineSound = &EngineSoundServer();
		std::string script;
		for (int entry = 0; entry < SCRIPT_ENTRIES; ++entry)
		{
			const std::string name = "Bench.Sound" + std::to_string(entry);
			m_Names.push_back(name);
			script += "\"" + name + "\" { \"channel\" \"CHAN_BODY\" \"volume\" \"0.8\" \"pitch\" \"95\" " +
					  "\"soundlevel\" \"SNDLVL_80dB\" \"wave\" \"bench/sound" + std::to_string(entry) + ".wav\" }\n";
		}
		SoundEmitter().AddScriptText("bench_sounds.txt", script);
		for (const std::string &name : m_Names)
		{
			SoundEmitterSystem().PrecacheScriptSound(name.c_str());
			SoundScriptParameters_t params;
			SoundEmitter().GetParametersForSound(name.c_str(), params);
			m_Resolved.push_back(params);
		}
		SpawnMicrophones();
		m_bSame = BothRoadsAgree();
	}
	~BenchSoundFixture()
	{
		EndLevel();
		g_pSoundEmitter = nullptr;
		g_pEngineSound = nullptr;
	}

	// Five microphones with a speaker, each hearing only within 10 units of a
	// point far from the sounds.
	void SpawnMicrophones()
	{
		CBaseEntity *pSpeaker = CreateEntityByName("bench_sound_speaker");
		if (!pSpeaker)
			return;
		pSpeaker->KeyValue("targetname", "bench_speaker");
		DispatchSpawn(pSpeaker);
		for (int i = 0; i < MICROPHONES; ++i)
		{
			CBaseEntity *pMicrophone = CreateEntityByName("env_microphone");
			if (!pMicrophone)
				return;
			pMicrophone->KeyValue("SpeakerName", "bench_speaker");
			pMicrophone->KeyValue("MaxRange", "10");
			pMicrophone->KeyValue("origin", ("100000 " + std::to_string(i * 100) + " 0").c_str());
			DispatchSpawn(pMicrophone);
			pMicrophone->Activate();
			// Named, so that the microphones' library is linked in for its factory.
			if (auto *pListener = dynamic_cast<CEnvMicrophone *>(pMicrophone))
				pListener->ActivateSpeaker();
		}
	}

	void EmitThroughSystem(int emission)
	{
		EmitSoundParams params;
		params.m_pSoundName = m_Names[static_cast<size_t>(emission % SCRIPT_ENTRIES)].c_str();
		SoundEmitterSystem().EmitSound(m_Filter, EMITTING_ENTITY, params);
	}

	void EmitDirectly(int emission)
	{
		const SoundScriptParameters_t &params = m_Resolved[static_cast<size_t>(emission % SCRIPT_ENTRIES)];
		std::vector<Vector> origins;
		EngineSoundServer().EmitSound(m_Filter, EMITTING_ENTITY, params.m_nChannel, params.m_szWave, params.m_flVolume,
									  params.m_SoundLevel, 0, params.m_nPitch, nullptr, nullptr, &origins, true, 0.0f,
									  -1);
	}

	bool BothRoadsAgree()
	{
		if (g_RoutingMicrophones.size() != static_cast<size_t>(MICROPHONES))
			return false;
		for (int emission = 0; emission < SCRIPT_ENTRIES; ++emission)
		{
			EmitThroughSystem(emission);
			const SoundLogEntry_t system = EngineSoundServer().Log().back();
			EmitDirectly(emission);
			const SoundLogEntry_t &direct = EngineSoundServer().Log().back();
			if (system.m_Sample != direct.m_Sample || system.m_nChannel != direct.m_nChannel ||
				system.m_flVolume != direct.m_flVolume || system.m_nSoundLevel != direct.m_nSoundLevel ||
				system.m_nPitch != direct.m_nPitch)
				return false;
		}
		return true;
	}

	CRecipientFilter m_Filter;
	std::vector<std::string> m_Names;
	std::vector<SoundScriptParameters_t> m_Resolved;
	bool m_bSame = false;
};

BenchSoundFixture &Fixture()
{
	static BenchSoundFixture s_Fixture;
	return s_Fixture;
}

void SetPerBatch(benchmark::State &state)
{
	state.counters["ms_per_batch"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3,
														benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ScriptEmissionsThroughTheEmitter(benchmark::State &state)
{
	BenchSoundFixture &fixture = Fixture();
	if (!fixture.m_bSame)
	{
		state.SkipWithError("the emitter and the direct road started different sounds");
		return;
	}
	for (auto _ : state)
	{
		for (int emission = 0; emission < EMISSIONS; ++emission)
			fixture.EmitThroughSystem(emission);
	}
	SetPerBatch(state);
}
BENCHMARK(BM_ScriptEmissionsThroughTheEmitter)->Unit(benchmark::kMillisecond);

void BM_ResolvedEmissionsOnTheEngine(benchmark::State &state)
{
	BenchSoundFixture &fixture = Fixture();
	if (!fixture.m_bSame)
	{
		state.SkipWithError("the emitter and the direct road started different sounds");
		return;
	}
	for (auto _ : state)
	{
		for (int emission = 0; emission < EMISSIONS; ++emission)
			fixture.EmitDirectly(emission);
	}
	SetPerBatch(state);
}
BENCHMARK(BM_ResolvedEmissionsOnTheEngine)->Unit(benchmark::kMillisecond);
} // namespace
