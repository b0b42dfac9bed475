/*
 * Keeps the level's record of sounds that other code can query by type, place and loudness. A
 * fixed pool of 64 records is threaded onto two singly linked lists of indices, free and active,
 * and a record belongs to exactly one of them. InsertSound moves a record to the active list, and
 * Think moves it back once its time is up. The first records are set aside for the clients and do
 * not expire. Static functions work through one instance pointer and do nothing, or return an
 * empty result, while it is null.
 */
#include "dlls/effects/sound/soundent.h"

#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/simple/world.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/gamerules/multiplayconvars.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>
#include <cstddef>

namespace
{
// How often faded sounds are freed.
constexpr float SOUNDENT_THINK_INTERVAL = 0.1f;
// The delay of the first expiry walk after spawning.
constexpr float SOUNDENT_FIRST_THINK_DELAY = 1.0f;
// The second radius scale every inserted sound gets.
constexpr float SOUNDENT_OCCLUSION_SCALE = 0.5f;

// The level's sound entity.
CSoundEnt *g_pSoundEntInstance = nullptr;

// "displaysoundlist": 0 off, 1 every sound, 2 danger sounds only.
int SoundEntDisplayMode()
{
	return displaysoundlist.GetInt();
}

bool SoundEntIsDanger(const CSound &sound)
{
	return (sound.m_iType & SOUND_DANGER) != 0;
}

// The embedded pool: 64 records, each saved through the record's description.
fielddesc_t SoundEntPoolField()
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
	fielddesc_t entry = DataDescEmbedded("m_SoundPool", offsetof(CSoundEnt, m_SoundPool), &CSound::m_DataMap,
										 sizeof(CSound));
#pragma GCC diagnostic pop
	// The embedded description covers a single CSound; the count stretches it over the whole
	// array.
	entry.m_nCount = CSoundEnt::MAX_WORLD_SOUNDS;
	return entry;
}
} // namespace

ENTITY_FACTORY(soundent, CSoundEnt);

DATADESC_BEGIN_ROOT(CSound)
	DATADESC_MEMBER(m_hOwner, FIELD_EHANDLE),
	DATADESC_MEMBER(m_iVolume, FIELD_INTEGER),
	DATADESC_MEMBER(m_flOcclusionScale, FIELD_FLOAT),
	DATADESC_MEMBER(m_iType, FIELD_INTEGER),
	DATADESC_MEMBER(m_flExpireTime, FIELD_TIME),
	DATADESC_MEMBER(m_iNext, FIELD_SHORT),
	DATADESC_MEMBER(m_bNoExpirationTime, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_ownerChannelIndex, FIELD_INTEGER),
	DATADESC_MEMBER(m_vecOrigin, FIELD_POSITION_VECTOR),
DATADESC_END(CSound)

DATADESC_BEGIN(CSoundEnt)
	DATADESC_MEMBER(m_iFreeSound, FIELD_INTEGER),
	DATADESC_MEMBER(m_iActiveSound, FIELD_INTEGER),
	DATADESC_MEMBER(m_cLastActiveSounds, FIELD_INTEGER),
	SoundEntPoolField(),
DATADESC_END(CSoundEnt)

Vector CSound::GetSoundOrigin()
{
	CBaseEntity *pOwner = m_hOwner.Get();
	if (!pOwner)
		return m_vecOrigin;
	// A sound follows its living owner when its type says so; otherwise, or once the owner is
	// gone, the stored position counts. The two owner context bits matter only together with the
	// danger bit. Bullet impact and physics danger are compared as whole values, so they must
	// carry no further bits to match.
	const bool bDangerFromOwner =
		(m_iType & SOUND_DANGER) && (m_iType & (SOUND_CONTEXT_DANGER_OWNER_A | SOUND_CONTEXT_DANGER_OWNER_B));
	if ((m_iType & SOUND_CONTEXT_OWNER_POSITION) || bDangerFromOwner || m_iType == SOUND_BULLET_IMPACT ||
		m_iType == SOUND_PHYSICS_DANGER)
		return pOwner->GetAbsOrigin();
	return m_vecOrigin;
}

bool CSound::ValidateSoundType() const
{
	// Context bits are masked off and exactly one known type bit must remain: 0x1 passes, 0x3 does
	// not. The scent values of IsScent are not in the list and give false.
	switch (m_iType & SOUND_TYPE_BITS)
	{
	case 0x1:
	case 0x2:
	case 0x4:
	case 0x8:
	case 0x10:
	case 0x100:
	case 0x200:
	case 0x400:
	case 0x800:
	case 0x1000:
	case 0x2000:
		return true;
	default:
		return false;
	}
}

bool CSound::IsScent() const
{
	return m_iType == 0x20 || m_iType == 0x40 || m_iType == 0x80;
}

void CSound::Clear()
{
	// Unlike Reset, this leaves the expiry time, the occlusion scale and the no-expiration flag
	// alone. Both set m_iNext to -1, so calling either on a record still linked in a list would
	// cut off everything behind it.
	m_vecOrigin = Vector(0, 0, 0);
	m_iVolume = 0;
	m_iType = SOUND_NONE;
	m_iNext = -1;
}

void CSound::Reset()
{
	m_vecOrigin = Vector(0, 0, 0);
	m_iVolume = 0;
	m_flOcclusionScale = 0.0f;
	m_iType = SOUND_NONE;
	m_flExpireTime = 0.0f;
	m_iNextAudible = 0;
	m_bNoExpirationTime = false;
	m_iNext = -1;
}

CSoundEnt::~CSoundEnt()
{
	// After a restore another entity may already be the instance; the old one must not clear that
	// pointer when it is destroyed.
	if (g_pSoundEntInstance == this)
		g_pSoundEntInstance = nullptr;
}

bool CSoundEnt::InitSoundEnt()
{
	CBaseEntity *pEntity = CBaseEntity::Create("soundent", Vector(0, 0, 0), QAngle(0, 0, 0), GetWorldEntity());
	g_pSoundEntInstance = dynamic_cast<CSoundEnt *>(pEntity);
	if (!g_pSoundEntInstance)
	{
		Warning("**COULD NOT CREATE SOUNDENT**\n");
		return false;
	}
	return true;
}

void CSoundEnt::ShutdownSoundEnt()
{
	g_pSoundEntInstance = nullptr;
}

void CSoundEnt::Spawn()
{
	SetSolid(SOLIDTYPE_NONE);
	// The free list has to exist before ReserveClientSounds can take records from it.
	Initialize();
	ReserveClientSounds();
	SetNextThink(CurrentTime() + SOUNDENT_FIRST_THINK_DELAY);
}

void CSoundEnt::ReserveClientSounds()
{
	// Must run straight after Initialize: the free list then hands out 0, 1, 2 and so on, which is
	// why ClientSound can find a client's record at entity index - 1. With 4 clients, records 0 to
	// 3 are taken and the active list reads 3, 2, 1, 0.
	for (int client = 0; client < MaxClients(); ++client)
	{
		const int iSound = AllocSound();
		if (iSound == -1)
		{
			Msg("Could not AllocSound() for Client Reserve! (DLL)\n");
			continue;
		}
		m_SoundPool[iSound].m_bNoExpirationTime = true;
	}
}

bool CSoundEnt::SoundListsAreWhole() const
{
	bool seen[MAX_WORLD_SOUNDS] = {};
	int held = 0;
	for (int iSound : {m_iActiveSound, m_iFreeSound})
	{
		for (; iSound != -1; iSound = m_SoundPool[iSound].m_iNext)
		{
			// The range is tested before the index is used. A record seen twice means a ring or a
			// record on both lists. The final count catches the opposite case, records that
			// neither list reaches.
			if (iSound < 0 || iSound >= MAX_WORLD_SOUNDS || seen[iSound])
				return false;
			seen[iSound] = true;
			++held;
		}
	}
	return held == MAX_WORLD_SOUNDS;
}

void CSoundEnt::Initialize()
{
	m_iFreeSound = 0;
	m_iActiveSound = -1;
	for (int i = 0; i < MAX_WORLD_SOUNDS; ++i)
	{
		m_SoundPool[i].Reset();
		m_SoundPool[i].m_iNext = static_cast<int16_t>(i + 1);
	}
	// The loop linked the last record to index 64, outside the pool; this ends the chain at 63.
	m_SoundPool[MAX_WORLD_SOUNDS - 1].m_iNext = -1;
}

void CSoundEnt::OnRestore()
{
	BaseClass::OnRestore();
	// The lists are followed without range checks elsewhere, so a damaged save must be caught
	// here. Starting afresh also means reserving the client records again.
	if (!SoundListsAreWhole())
	{
		Warning("CSoundEnt: the saved sound lists are damaged; the sounds start afresh\n");
		Initialize();
		ReserveClientSounds();
	}
	// A level may already have its own sound entity when the saved one arrives; the restored one
	// takes its place.
	if (g_pSoundEntInstance && g_pSoundEntInstance != this)
		UTIL_Remove(g_pSoundEntInstance);
	g_pSoundEntInstance = this;
}

int CSoundEnt::AllocSound()
{
	if (m_iFreeSound == -1)
	{
		Msg("Free Sound List is full!\n");
		return -1;
	}
	// Pops the head of the free list and pushes it onto the active one, so the active list runs
	// from the newest allocation to the oldest. The record keeps its old contents, which the
	// caller has to overwrite.
	const int iNewSound = m_iFreeSound;
	m_iFreeSound = m_SoundPool[iNewSound].m_iNext;
	m_SoundPool[iNewSound].m_iNext = static_cast<int16_t>(m_iActiveSound);
	m_iActiveSound = iNewSound;
	return iNewSound;
}

void CSoundEnt::FreeSound(int iSound, int iPrevious)
{
	// The lists have no back links, so the caller must name the record before this one, or -1 for
	// the head. With 5, 3, 1 active, freeing 3 after 5 leaves 5, 1. The contents are untouched,
	// and this record is the next to be handed out.
	if (iPrevious == -1)
		m_iActiveSound = m_SoundPool[iSound].m_iNext;
	else
		m_SoundPool[iPrevious].m_iNext = m_SoundPool[iSound].m_iNext;
	m_SoundPool[iSound].m_iNext = static_cast<int16_t>(m_iFreeSound);
	m_iFreeSound = iSound;
}

int CSoundEnt::FindOrAllocateOwnerSound(CBaseEntity *pOwner, int ownerChannelIndex)
{
	for (int iSound = m_iActiveSound; iSound != -1; iSound = m_SoundPool[iSound].m_iNext)
	{
		const CSound &sound = m_SoundPool[iSound];
		if (sound.m_ownerChannelIndex == ownerChannelIndex && sound.m_hOwner.Get() == pOwner)
			return iSound;
	}
	return AllocSound();
}

// A newly inserted sound's record: where, what, how loud, until when, and whose.
static void FillInsertedSound(CSound &sound, int iType, const Vector &origin, int iVolume, float flDuration,
							  CBaseEntity *pOwner, int ownerChannelIndex)
{
	sound.m_vecOrigin = origin;
	sound.m_iType = iType;
	sound.m_iVolume = iVolume;
	sound.m_flOcclusionScale = SOUNDENT_OCCLUSION_SCALE;
	sound.m_bNoExpirationTime = false;
	// A reused owner record gets a full new lifetime: inserted again at time 20 with duration 0.5,
	// it lasts until 20.5.
	sound.m_flExpireTime = CurrentTime() + flDuration;
	sound.m_hOwner = pOwner;
	sound.m_ownerChannelIndex = ownerChannelIndex;
}

void CSoundEnt::InsertSound(int iType, const Vector &origin, int iVolume, float flDuration)
{
	if (!g_pSoundEntInstance)
		return;
	const int iSound = g_pSoundEntInstance->AllocSound();
	if (iSound == -1)
	{
		Msg("Could not AllocSound() for InsertSound() (Game DLL)\n");
		return;
	}
	CSound &sound = g_pSoundEntInstance->m_SoundPool[iSound];
	FillInsertedSound(sound, iType, origin, iVolume, flDuration, nullptr, 0);
	if (SoundEntDisplayMode() == 1)
		Msg("  Added Sound! Type:%d  Duration:%f\n", iType, flDuration);
	else if (SoundEntDisplayMode() == 2 && SoundEntIsDanger(sound))
		Msg("  Added Danger Sound! Duration:%f\n", flDuration);
}

void CSoundEnt::InsertSound(int iType, const Vector &origin, int iVolume, float flDuration, CBaseEntity *pOwner,
							int ownerChannelIndex)
{
	if (!g_pSoundEntInstance)
		return;
	// With an owner and a non-zero channel, a repeated sound overwrites its earlier record instead
	// of taking another from the pool. Channel 0 or no owner takes a new record each time.
	const int iSound = ownerChannelIndex != 0 && pOwner
						   ? g_pSoundEntInstance->FindOrAllocateOwnerSound(pOwner, ownerChannelIndex)
						   : g_pSoundEntInstance->AllocSound();
	if (iSound == -1)
	{
		Msg("Could not AllocSound() for InsertSound() (DLL)\n");
		return;
	}
	CSound &sound = g_pSoundEntInstance->m_SoundPool[iSound];
	FillInsertedSound(sound, iType, origin, iVolume, flDuration, pOwner, ownerChannelIndex);
	if (SoundEntDisplayMode() != 0)
		Msg("  Added Sound! Type:%d  Duration:%f\n", iType, flDuration);
}

void CSoundEnt::Think()
{
	SetNextThink(CurrentTime() + SOUNDENT_THINK_INTERVAL);
	const int displayMode = SoundEntDisplayMode();
	int iPrevious = -1;
	int iSound = m_iActiveSound;
	while (iSound != -1)
	{
		CSound &sound = m_SoundPool[iSound];
		// Read before FreeSound, which redirects m_iNext into the free list. The previous index
		// advances only past sounds that stay: with 5, 3, 1 active and 3 expired, it remains 5
		// when 1 is reached.
		const int iNext = sound.m_iNext;
		if (sound.m_flExpireTime <= CurrentTime() && !sound.m_bNoExpirationTime)
		{
			FreeSound(iSound, iPrevious);
			if (displayMode == 1)
				Msg("  Removed Sound: %d\n", sound.m_iType);
			else if (displayMode == 2 && SoundEntIsDanger(sound))
				Msg("  Removed Danger Sound: %d\n", sound.m_iType);
		}
		else
		{
			if (displayMode != 0)
			{
				if (displayMode == 1 || (displayMode == 2 && SoundEntIsDanger(sound)))
					DrawSound(sound);
				const int active = CountSoundsInList(SOUNDLIST_KIND_ACTIVE);
				// The bracketed number is the change since the last print: 12 active after 10
				// shows 2.
				DevMsg(2, "Soundlist: %d / %d  (%d)\n", active, CountSoundsInList(SOUNDLIST_KIND_FREE),
					   active - m_cLastActiveSounds);
				m_cLastActiveSounds = active;
			}
			iPrevious = iSound;
		}
		iSound = iNext;
	}
}

void CSoundEnt::DrawSound(CSound &sound)
{
	Vector forward;
	Vector right;
	Vector up;
	GetVectors(&forward, &right, &up);
	const bool bDanger = SoundEntIsDanger(sound);
	const int red = 255;
	const int green = bDanger ? 0 : 255;
	// Volume doubles as a radius, so the lines show the reach: a volume of 400 with scale 0.5
	// draws outer lines of 400 and blue ones of 200. They last 0.1 s, the think interval, and are
	// drawn anew by each walk.
	const float volume = static_cast<float>(sound.m_iVolume);
	for (const Vector &axis : {forward, right, up})
	{
		DebugDrawLine(sound.m_vecOrigin, sound.m_vecOrigin + axis * volume, red, green, 0, false, 0.1f);
		DebugDrawLine(sound.m_vecOrigin, sound.m_vecOrigin - axis * volume, red, green, 0, false, 0.1f);
	}
	if (sound.m_flOcclusionScale == 1.0f)
		return;
	const float occluded = volume * sound.m_flOcclusionScale;
	for (const Vector &axis : {forward, right, up})
	{
		DebugDrawLine(sound.m_vecOrigin, sound.m_vecOrigin + axis * occluded, 0, 150, 255, false, 0.1f);
		DebugDrawLine(sound.m_vecOrigin, sound.m_vecOrigin - axis * occluded, 0, 150, 255, false, 0.1f);
	}
}

int CSoundEnt::ActiveList()
{
	return g_pSoundEntInstance ? g_pSoundEntInstance->m_iActiveSound : -1;
}

int CSoundEnt::FreeList()
{
	return g_pSoundEntInstance ? g_pSoundEntInstance->m_iFreeSound : -1;
}

CSound *CSoundEnt::SoundPointerForIndex(int iIndex)
{
	if (!g_pSoundEntInstance)
		return nullptr;
	if (iIndex >= MAX_WORLD_SOUNDS)
	{
		Msg("SoundPointerForIndex() - Index too large!\n");
		return nullptr;
	}
	if (iIndex < 0)
	{
		Msg("SoundPointerForIndex() - Index < 0!\n");
		return nullptr;
	}
	// Points into the pool, so the record may be freed and refilled with another sound while the
	// caller holds it.
	return &g_pSoundEntInstance->m_SoundPool[iIndex];
}

int CSoundEnt::ClientSoundIndex(const entityslot_t *pClient)
{
	return g_pEngineServer->IndexOfEdict(pClient) - 1;
}

CSound *CSoundEnt::NearestSoundOfType(int iType, const Vector &position)
{
	if (!g_pSoundEntInstance)
		return nullptr;
	CSound *pNearest = nullptr;
	float nearestDistSqr = 0.0f;
	for (int iSound = ActiveList(); iSound != -1; iSound = g_pSoundEntInstance->m_SoundPool[iSound].m_iNext)
	{
		CSound &sound = g_pSoundEntInstance->m_SoundPool[iSound];
		if (sound.m_iType != iType)
			continue;
		const float distSqr = (sound.m_vecOrigin - position).LengthSqr();
		const float volume = static_cast<float>(sound.m_iVolume);
		// Heard up to and including a distance equal to the volume; squares spare the root. Volume
		// 300 at distance 300 compares 90000 with 90000 and passes.
		if (distSqr > volume * volume)
			continue;
		if (!pNearest || distSqr < nearestDistSqr)
		{
			pNearest = &sound;
			nearestDistSqr = distSqr;
		}
	}
	return pNearest;
}

int CSoundEnt::CountSoundsInList(int listType)
{
	if (!g_pSoundEntInstance)
		return 0;
	int iSound;
	switch (listType)
	{
	case SOUNDLIST_KIND_FREE:
		iSound = g_pSoundEntInstance->m_iFreeSound;
		break;
	case SOUNDLIST_KIND_ACTIVE:
		iSound = g_pSoundEntInstance->m_iActiveSound;
		break;
	default:
		Msg("Unknown Sound List Type!\n");
		return 0;
	}
	int count = 0;
	// The bound stops the walk at 65 should the list ever form a ring.
	for (; iSound != -1 && count <= MAX_WORLD_SOUNDS; iSound = g_pSoundEntInstance->m_SoundPool[iSound].m_iNext)
		++count;
	return count;
}

CSound *CSoundEnt::ClientSound(int entityIndex)
{
	if (!g_pSoundEntInstance || entityIndex < 1 || entityIndex > MaxClients() || entityIndex > MAX_WORLD_SOUNDS)
		return nullptr;
	CSound &sound = g_pSoundEntInstance->m_SoundPool[entityIndex - 1];
	// The flag tells a reserved record from an ordinary sound that happens to occupy this slot.
	return sound.m_bNoExpirationTime ? &sound : nullptr;
}

void CSoundEnt::ResetClientSound(int entityIndex)
{
	if (CSound *pSound = ClientSound(entityIndex))
	{
		// The record stays linked and reserved; at volume 0 ActiveSounds skips it.
		pSound->m_iType = SOUND_NONE;
		pSound->m_iVolume = 0;
	}
}

std::vector<CSound> CSoundEnt::ActiveSounds()
{
	std::vector<CSound> sounds;
	if (!g_pSoundEntInstance)
		return sounds;
	for (int iSound = ActiveList(); iSound != -1; iSound = g_pSoundEntInstance->m_SoundPool[iSound].m_iNext)
	{
		const CSound &sound = g_pSoundEntInstance->m_SoundPool[iSound];
		// Leaves out silent client records and sounds that have expired but still wait for the
		// next Think to free them.
		if (sound.m_iVolume > 0 && (sound.m_bNoExpirationTime || sound.m_flExpireTime > CurrentTime()))
			sounds.push_back(sound);
	}
	// The list starts with the latest allocation, so reversing the copies puts the earliest first.
	std::reverse(sounds.begin(), sounds.end());
	return sounds;
}
