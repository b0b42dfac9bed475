// ClientSimTest: client entities over the client's entity list with what their
// simulation, filters and move helper reach of the engine: a clock the test
// moves, the local player's index, positioned console lines, started,
// ambient and prefetched sounds with the lengths the test gives them, sound
// scripts, and a world of one floor plane over a pool of water.
#pragma once

#include "cl_dll/baseentity/baseentityfixture.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/simulation/dataobjectaccesssystem.h"
#include "interfaces/contents.h"
#include "interfaces/ienginesoundclient.h"
#include "interfaces/ienginetraceclient.h"
#include "interfaces/iqengineclient.h"
#include "support/fakeengineclient.h"
#include "interfaces/iqsoundemitter.h"
#include "support/qsoundemitterstub.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace clientsimtest
{
using testsupport::CFakeEngineClient;

// One sound the engine was asked to start.
struct StartedSound
{
	int m_nEntity;
	int m_nChannel;
	std::string m_Sample;
	float m_flVolume;
	int m_nSoundLevel;
	int m_nFlags;
	int m_nPitch;
	bool m_bHasOrigin;
	Vector m_vecOrigin;
	float m_flSoundTime;
	int m_nSpeaker;
};

// One ambient sound the engine was asked to start.
struct AmbientSound
{
	std::string m_Sample;
	float m_flVolume;
	int m_nPitch;
	int m_nFlags;
	float m_flSoundTime;
};

class CFakeEngineSound final : public IEngineSoundClient
{
public:
	bool PrecacheSound(const char *, bool) override { return true; }
	bool IsSoundPrecached(const char *) override { return true; }
	void PrefetchSound(const char *pszSample) override { m_Prefetched.emplace_back(pszSample); }
	// The length the test gave the sample; 0 for others.
	float GetSoundDuration(const char *pszSample) override
	{
		const auto it = m_Durations.find(pszSample);
		return it == m_Durations.end() ? 0.0f : it->second;
	}
	void EmitSound(int nEntityIndex, int nChannel, const char *pszSample, float flVolume, int nSoundLevel, int nFlags,
				   int nPitch, const Vector *pOrigin, float flSoundTime, int nSpeakerEntity) override
	{
		m_Sounds.push_back({nEntityIndex, nChannel, pszSample, flVolume, nSoundLevel, nFlags, nPitch, pOrigin != nullptr,
							pOrigin ? *pOrigin : Vector(0, 0, 0), flSoundTime, nSpeakerEntity});
	}
	void EmitAmbientSound(const char *pszSample, float flVolume, int nPitch, int nFlags, float flSoundTime) override
	{
		m_AmbientSounds.push_back({pszSample, flVolume, nPitch, nFlags, flSoundTime});
	}
	void StopSound(int nEntityIndex, int nChannel, const char *pszSample) override
	{
		m_Stopped.push_back({nEntityIndex, nChannel, pszSample});
	}
	void SetRoomType(IRecipientFilter &, int nRoomType) override { m_RoomTypes.push_back(nRoomType); }
	void SetPlayerDSP(IRecipientFilter &, int nPreset, bool) override { m_PlayerDsps.push_back(nPreset); }

	struct StoppedSound
	{
		int m_nEntity;
		int m_nChannel;
		std::string m_Sample;
		bool operator==(const StoppedSound &) const = default;
	};
	std::vector<StartedSound> m_Sounds;
	std::vector<StoppedSound> m_Stopped;
	std::vector<AmbientSound> m_AmbientSounds;
	std::vector<std::string> m_Prefetched;
	std::vector<int> m_RoomTypes;
	std::vector<int> m_PlayerDsps;
	std::map<std::string, float> m_Durations;
};

// Sound scripts: every name "<entry>" plays "<entry>.wav" on channel 4 at
// volume 0.5, pitch 95, level 70; "Missing.Entry" has no entry.
class CFakeSoundEmitter final : public testsupport::CQSoundEmitterStub
{
public:
	bool Init(InterfaceFactory) override { return true; }
	void Shutdown() override {}
	unsigned int GetSoundScriptsChecksum() override { return 0; }
	int GetSoundIndex(const char *) override { return -1; }
	bool IsValidIndex(int) override { return false; }
	const char *GetSoundName(int) override { return nullptr; }
	bool GetParametersForSound(const char *pszName, SoundScriptParameters_t &params) override
	{
		if (std::strcmp(pszName, "Missing.Entry") == 0)
			return false;
		params.m_nChannel = 4;
		params.m_flVolume = 0.5f;
		params.m_nPitch = 95;
		params.m_SoundLevel = 70;
		std::snprintf(params.m_szWave, sizeof(params.m_szWave), "%s.wav", pszName);
		return true;
	}
	int GetWaveCount(int) override { return 0; }
	const char *GetWaveName(int, int) override { return nullptr; }
};

// The world: a floor whose top is z = 0, water from the floor up to z = 40,
// and boxes traced against the floor only; what they hit is the world entity.
class CFakeEngineTrace final : public IEngineTraceClient
{
public:
	static constexpr float WATER_TOP = 40.0f;

	int GetPointContents(const Vector &point) override
	{
		if (point.z < 0.0f)
			return CONTENTS_SOLID;
		return point.z < WATER_TOP ? m_nWaterContents : 0;
	}
	void ClipRayToEntity(const raydesc_t &, unsigned int, IHandleEntity *, traceresult_t *) override {}
	void TraceRay(const raydesc_t &ray, unsigned int, ITraceFilter *, traceresult_t *pTrace) override
	{
		*pTrace = traceresult_t();
		const Vector start = ray.m_vecStart + ray.m_vecStartOffset;
		const float bottom = ray.m_vecStart.z - ray.m_vecExtents.z;
		pTrace->m_vecStartPos = start;
		pTrace->m_flFraction = 1.0f;
		if (ray.m_vecDelta.z < 0.0f && bottom + ray.m_vecDelta.z < 0.0f)
		{
			pTrace->m_flFraction = bottom <= 0.0f ? 0.0f : bottom / -ray.m_vecDelta.z;
			pTrace->m_Plane.m_vecNormal = Vector(0, 0, 1);
			pTrace->m_pEntity = reinterpret_cast<decltype(pTrace->m_pEntity)>(m_pWorld);
			pTrace->m_bStartSolid = pTrace->m_bAllSolid = bottom < 0.0f;
		}
		pTrace->m_vecEndPos = start + ray.m_vecDelta * pTrace->m_flFraction;
	}
	void SweepCollideable(ICollideable *, const Vector &, const Vector &, const QAngle &, unsigned int,
						  ITraceFilter *, traceresult_t *) override
	{
	}
	int GetStatByIndex(int, bool) override { return 0; }

	C_BaseEntity *m_pWorld = nullptr;
	int m_nWaterContents = CONTENTS_WATER;
};

// A client entity that counts the touch calls it receives and may stand in
// for a player.
class C_TouchCounter : public C_BaseEntity
{
public:
	bool IsPlayer() const override { return m_bIsPlayer; }
	void StartTouch(C_BaseEntity *pOther) override { m_StartTouches.push_back(pOther); }
	void EndTouch(C_BaseEntity *pOther) override { m_EndTouches.push_back(pOther); }

	bool m_bIsPlayer = false;
	std::vector<C_BaseEntity *> m_StartTouches;
	std::vector<C_BaseEntity *> m_EndTouches;
};

class ClientSimTest : public baseentitytest::BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		m_Globals.m_flFrameTime = 0.015f;
		m_EngineClient.m_flTime = 100.0f;
		g_pEngineClient = &m_EngineClient;
		g_pEngineSound = &m_EngineSound;
		g_pSoundEmitter = &m_SoundEmitter;
		DataObjectAccessSystem().Init();
	}
	void TearDown() override
	{
		BaseEntityTest::TearDown();
		DataObjectAccessSystem().Shutdown();
		g_pEngineTrace = nullptr;
		g_pSoundEmitter = nullptr;
		g_pEngineSound = nullptr;
		g_pEngineClient = nullptr;
	}

	// The world entity at index 0, a brush, and the world the traces hit.
	C_BaseEntity *MakeWorld()
	{
		C_BaseEntity *pWorld = Networked(0);
		pWorld->CollisionProp()->SetSolid(SOLIDTYPE_BRUSH);
		m_Trace.m_pWorld = pWorld;
		g_pEngineTrace = &m_Trace;
		return pWorld;
	}
	// The local player at the engine's local-player index, made known by its
	// first network update.
	C_BasePlayer *MakeLocalPlayer()
	{
		auto *pPlayer = Networked<C_BasePlayer>(m_EngineClient.m_nLocalPlayer);
		pPlayer->PostDataUpdate(DATA_UPDATE_CREATED);
		return pPlayer;
	}
	// A solid box entity of the given half size at the origin.
	template <class T = C_TouchCounter> T *Box(int index, const Vector &origin, float halfSize = 4.0f)
	{
		T *pEntity = Networked<T>(index);
		pEntity->CollisionProp()->SetSolid(SOLIDTYPE_BOX);
		pEntity->CollisionProp()->SetCollisionBounds(Vector(-halfSize, -halfSize, -halfSize),
													 Vector(halfSize, halfSize, halfSize));
		pEntity->SetLocalOrigin(origin);
		return pEntity;
	}
	void NextTick() { ++m_Globals.m_nTickCount; }

	CFakeEngineClient m_EngineClient;
	CFakeEngineSound m_EngineSound;
	CFakeSoundEmitter m_SoundEmitter;
	CFakeEngineTrace m_Trace;
};
} // namespace clientsimtest
