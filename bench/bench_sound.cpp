// 10,000 sound-script emissions a batch through the game's sound emitter,
// with five routing microphones listening (out of their range, so each offer
// is weighed and declined), beside the same emissions made directly on the
// engine's sound service with the parameters already resolved. The goal is
// at most twice the direct time. The fixture checks that both roads start the
// same wave with the same channel, volume, level and pitch; the benchmarks
// refuse to run otherwise. Counter: ms_per_batch for each.
//
// A frame of 256 playing looping sounds whose volume and pitch ramp (each
// retargeted every 400 frames, the other way), stepped and sent by the sound
// envelope controller, beside a plain loop of the same ramps sending the same
// changes straight to the engine. The goal is at most 1.5 times the plain
// loop. The fixture checks that a frame of each sends the same waves,
// volumes, pitches and flags; the benchmarks refuse to run otherwise.
// Counter: us_per_frame for each.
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
#include "game_shared/sound/soundenvelopecontroller.h"
#include "ostrum1/mathlib/anglearithmetic.h"

#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace
{
using namespace benchlevel;

constexpr int SCRIPT_ENTRIES = 16;
constexpr int EMISSIONS = 10000;
constexpr int MICROPHONES = 5;
constexpr int EMITTING_ENTITY = 0;
constexpr int PATCHES = 256;
constexpr const char *PATCH_WAVE = "bench/loop.wav";
// Each ramp takes this many frames, then turns back.
constexpr int RAMP_FRAMES = 400;
constexpr float RAMP_SECONDS = RAMP_FRAMES * 0.015f;
constexpr float RAMP_VOLUMES[2] = {1.0f, 0.2f};
constexpr float RAMP_PITCHES[2] = {120.0f, 80.0f};
// The controller's frame time is a difference of two clock readings.
constexpr float RAMP_TOLERANCE = 1e-5f;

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
		m_bSameRamps = StartRamps() && BothRampsAgree();
		m_LoadWarnings = g_LevelWarnings;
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
		m_pSpeaker = pSpeaker;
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

	// One ramp of the plain loop: a value moving toward its target at a rate.
	struct PlainRamp
	{
		float m_flCurrent = 0.0f;
		float m_flTarget = 0.0f;
		float m_flRate = 0.0f;

		void Aim(float target)
		{
			m_flTarget = target;
			m_flRate = std::fabs(target - m_flCurrent) / RAMP_SECONDS;
		}
		bool Step(float seconds)
		{
			if (m_flCurrent == m_flTarget)
				return false;
			m_flCurrent = ApproachValue(m_flTarget, m_flCurrent, m_flRate * seconds);
			return true;
		}
	};
	struct PlainSound
	{
		PlainRamp m_Volume;
		PlainRamp m_Pitch;
	};

	// The patches on the speaker and the plain sounds, all playing at the
	// start of the first ramp.
	bool StartRamps()
	{
		if (!m_pSpeaker)
			return false;
		CSoundEnvelopeController &controller = CSoundEnvelopeController::GetController();
		SoundEmitterSystem().PrecacheScriptSound(PATCH_WAVE);
		m_Plain.resize(PATCHES);
		for (int i = 0; i < PATCHES; ++i)
		{
			CSoundPatch *pPatch = controller.CreatePatch(m_Filter, m_pSpeaker->entindex(), CHAN_STATIC, PATCH_WAVE,
														 SNDLVL_NORM);
			if (!pPatch)
				return false;
			controller.Play(pPatch, RAMP_VOLUMES[1], RAMP_PITCHES[1]);
			m_Patches.push_back(pPatch);
			m_Plain[static_cast<size_t>(i)].m_Volume.m_flCurrent = RAMP_VOLUMES[1];
			m_Plain[static_cast<size_t>(i)].m_Pitch.m_flCurrent = RAMP_PITCHES[1];
		}
		controller.SystemUpdate();
		return true;
	}

	// Every RAMP_FRAMES frames each ramp turns toward its other end.
	void AimRamps(int frame)
	{
		if (frame % RAMP_FRAMES != 0)
			return;
		const int end = (frame / RAMP_FRAMES) % 2;
		CSoundEnvelopeController &controller = CSoundEnvelopeController::GetController();
		for (CSoundPatch *pPatch : m_Patches)
		{
			controller.ChangeVolume(pPatch, RAMP_VOLUMES[end], RAMP_SECONDS);
			controller.ChangePitch(pPatch, RAMP_PITCHES[end], RAMP_SECONDS);
		}
		for (PlainSound &sound : m_Plain)
		{
			sound.m_Volume.Aim(RAMP_VOLUMES[end]);
			sound.m_Pitch.Aim(RAMP_PITCHES[end]);
		}
	}

	void PatchFrame()
	{
		AimRamps(m_nPatchFrame++);
		SetTick(g_Globals.m_nTickCount + 1);
		CSoundEnvelopeController::GetController().SystemUpdate();
	}

	void PlainFrame()
	{
		AimRamps(m_nPlainFrame++);
		const float seconds = g_Globals.m_flIntervalPerTick;
		const int index = m_pSpeaker->entindex();
		for (PlainSound &sound : m_Plain)
		{
			const bool bPitch = sound.m_Pitch.Step(seconds);
			const bool bVolume = sound.m_Volume.Step(seconds);
			if (!bPitch && !bVolume)
				continue;
			const int nFlags = SND_CHANGE_VOL | (bPitch ? SND_CHANGE_PITCH : 0);
			m_RampOrigins.clear();
			EngineSoundServer().EmitSound(m_Filter, index, CHAN_STATIC, PATCH_WAVE, sound.m_Volume.m_flCurrent,
										  SNDLVL_NORM, nFlags, static_cast<int>(sound.m_Pitch.m_flCurrent), nullptr,
										  nullptr, &m_RampOrigins, true, 0.0f, -1);
		}
	}

	// The newest PATCHES sounds of the log.
	static std::vector<SoundLogEntry_t> NewestRampSounds()
	{
		const std::deque<SoundLogEntry_t> &log = EngineSoundServer().Log();
		if (log.size() < static_cast<size_t>(PATCHES))
			return {};
		return std::vector<SoundLogEntry_t>(log.end() - PATCHES, log.end());
	}

	// A first frame of each sends the same change for every sound. The log,
	// which no client reads here, is emptied before each frame, so that it
	// holds that frame's sounds only.
	bool BothRampsAgree()
	{
		EngineSoundServer().ClearLog();
		PatchFrame();
		const std::vector<SoundLogEntry_t> fromPatches = NewestRampSounds();
		EngineSoundServer().ClearLog();
		PlainFrame();
		const std::vector<SoundLogEntry_t> fromPlain = NewestRampSounds();
		if (fromPatches.empty() || fromPlain.empty())
			return false;
		for (size_t i = 0; i < fromPlain.size(); ++i)
		{
			const SoundLogEntry_t &patch = fromPatches[i];
			const SoundLogEntry_t &plain = fromPlain[i];
			if (patch.m_Sample != PATCH_WAVE || patch.m_Sample != plain.m_Sample ||
				patch.m_nChannel != plain.m_nChannel || patch.m_nSoundLevel != plain.m_nSoundLevel ||
				std::fabs(patch.m_flVolume - plain.m_flVolume) > RAMP_TOLERANCE || patch.m_nPitch != plain.m_nPitch ||
				patch.m_nFlags != plain.m_nFlags)
				return false;
		}
		return true;
	}

	CRecipientFilter m_Filter;
	std::vector<std::string> m_Names;
	std::vector<SoundScriptParameters_t> m_Resolved;
	bool m_bSame = false;
	CBaseEntity *m_pSpeaker = nullptr;
	std::vector<CSoundPatch *> m_Patches;
	std::vector<PlainSound> m_Plain;
	std::vector<Vector> m_RampOrigins;
	int m_nPatchFrame = 0;
	int m_nPlainFrame = 0;
	bool m_bSameRamps = false;
	// What the level printed while it started, shared by the benchmarks.
	std::string m_LoadWarnings;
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

// A batch of emissions an iteration, one road or the other; refuses to run
// when the two roads started different sounds.
template <class Emit> void RunEmissionBatches(benchmark::State &state, Emit emit)
{
	BenchSoundFixture &fixture = Fixture();
	if (!fixture.m_bSame)
	{
		state.SkipWithError("the emitter and the direct road started different sounds");
		return;
	}
	if (RefuseOnLevelWarnings(state, fixture.m_LoadWarnings))
		return;
	for (auto _ : state)
	{
		for (int emission = 0; emission < EMISSIONS; ++emission)
			emit(fixture, emission);
	}
	SetPerBatch(state);
}

// A frame of ramps an iteration, by the patches or the plain loop; refuses to
// run when the two sent different changes.
template <class Frame> void RunRampFrames(benchmark::State &state, Frame frame)
{
	BenchSoundFixture &fixture = Fixture();
	if (!fixture.m_bSameRamps)
	{
		state.SkipWithError("the patches and the plain loop sent different changes");
		return;
	}
	if (RefuseOnLevelWarnings(state, fixture.m_LoadWarnings))
		return;
	for (auto _ : state)
		frame(fixture);
	state.counters["us_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
														benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ScriptEmissionsThroughTheEmitter(benchmark::State &state)
{
	RunEmissionBatches(state, [](BenchSoundFixture &fixture, int emission) { fixture.EmitThroughSystem(emission); });
}
BENCHMARK(BM_ScriptEmissionsThroughTheEmitter)->Unit(benchmark::kMillisecond);

void BM_ResolvedEmissionsOnTheEngine(benchmark::State &state)
{
	RunEmissionBatches(state, [](BenchSoundFixture &fixture, int emission) { fixture.EmitDirectly(emission); });
}
BENCHMARK(BM_ResolvedEmissionsOnTheEngine)->Unit(benchmark::kMillisecond);

void BM_PlayingPatchesThroughTheController(benchmark::State &state)
{
	RunRampFrames(state, [](BenchSoundFixture &fixture) { fixture.PatchFrame(); });
}
BENCHMARK(BM_PlayingPatchesThroughTheController)->Unit(benchmark::kMicrosecond);

void BM_PlainLoopOfTheSameRamps(benchmark::State &state)
{
	RunRampFrames(state, [](BenchSoundFixture &fixture) { fixture.PlainFrame(); });
}
BENCHMARK(BM_PlainLoopOfTheSameRamps)->Unit(benchmark::kMicrosecond);
} // namespace
