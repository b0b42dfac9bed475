/*
 * Queues sounds as they start and, at the next placement pass, asks each one's client entity where
 * it is heard from. Starting a sound copies what the pass needs, so the caller's origin need not
 * outlive the call. The pass reads the listener's origin once, turns each waiting sound into a
 * record and keeps the newest records. Without an entity list nothing is queued or placed.
 */
#include "engine/services/soundspatializer.h"

#include "engine/console/hostconsole.h"
#include "interfaces/icliententity.h"
#include "interfaces/icliententitylist.h"
#include "interfaces/soundspatialization.h"
#include "ostrum0/dbg.h"

CSoundSpatializer &SoundSpatializer()
{
	static CSoundSpatializer s_Spatializer;
	return s_Spatializer;
}

void CSoundSpatializer::SetClientEntities(IClientEntityList *pEntityList, int nLocalPlayer)
{
	m_pEntityList = pEntityList;
	m_nLocalPlayer = nLocalPlayer;
	// Indexes queued for the old list mean nothing once it is gone; placements already made are
	// kept.
	if (!pEntityList)
		m_Waiting.Clear();
}

void CSoundSpatializer::RegisterCommands(CHostConsole &console)
{
	console.RegisterSwitch("snd_spatial_trace",
						   "snd_spatial_trace 1|0: print where each sound the local client hears is placed.", m_bTrace);
}

void CSoundSpatializer::SoundStarted(const std::string &sample, int nEntityIndex, int nChannel, const Vector *pOrigin)
{
	if (!m_pEntityList || nEntityIndex < 0)
		return;
	// A sound without an origin waits with 0 0 0, which its record keeps if the entity gives no
	// placement.
	m_Waiting.Push({sample, nEntityIndex, nChannel, pOrigin ? *pOrigin : Vector(0, 0, 0)});
}

void CSoundSpatializer::PlaceWaitingSounds()
{
	if (!m_pEntityList || m_Waiting.Entries().empty())
		return;
	IClientEntity *pListener = m_pEntityList->GetClientEntity(m_nLocalPlayer);
	const Vector listenerOrigin = pListener ? pListener->GetAbsOrigin() : Vector(0, 0, 0);
	for (const WaitingSound_t &sound : m_Waiting.Take())
	{
		SoundPlacementRecord_t record = Place(sound, listenerOrigin);
		if (m_bTrace)
		{
			// Indexed by m_nPlacement, so the texts must stay in the order of SoundPlacement_t.
			static constexpr const char *ANSWERS[] = {"placed", "no client entity", "not placed"};
			Msg("sound \"%s\" entity %d channel %d: %s; origin %.1f %.1f %.1f angles %.1f %.1f %.1f radius %.1f\n",
				record.m_Sample.c_str(), record.m_nEntityIndex, record.m_nChannel, ANSWERS[record.m_nPlacement],
				record.m_vecOrigin.x, record.m_vecOrigin.y, record.m_vecOrigin.z, record.m_angAngles.x,
				record.m_angAngles.y, record.m_angAngles.z, record.m_flRadius);
		}
		if (m_Placements.size() >= MAX_PLACEMENTS)
			m_Placements.pop_front();
		m_Placements.push_back(std::move(record));
	}
}

SoundPlacementRecord_t CSoundSpatializer::Place(const WaitingSound_t &sound, const Vector &listenerOrigin)
{
	// Until its entity says otherwise a sound is heard from its own origin.
	SoundPlacementRecord_t unplaced;
	unplaced.m_Sample = sound.m_Sample;
	unplaced.m_nEntityIndex = sound.m_nEntityIndex;
	unplaced.m_nChannel = sound.m_nChannel;
	unplaced.m_vecOrigin = sound.m_vecOrigin;
	SoundPlacementRecord_t record = unplaced;
	IClientEntity *pEntity = m_pEntityList->GetClientEntity(sound.m_nEntityIndex);
	if (!pEntity)
	{
		record.m_nPlacement = SOUND_NO_ENTITY;
		return record;
	}
	// The entity writes straight into record through these pointers, so a refusal may leave part
	// of it changed; unplaced is kept to restore it from.
	SpatializationInfo_t info{sound.m_nEntityIndex, sound.m_nChannel, sound.m_Sample.c_str(), listenerOrigin,
							  &record.m_vecOrigin, &record.m_angAngles, &record.m_flRadius};
	if (!pEntity->GetSoundSpatialization(info))
	{
		record = unplaced;
		record.m_nPlacement = SOUND_NOT_PLACED;
	}
	return record;
}
