// CSoundEnt ("soundent"): the sounds AI characters can hear. One entity owns a
// fixed pool of 64 records kept on a free list and an active list linked by
// 16-bit indices; each client reserves one record for its player's noise, and
// the rest come and go with the sounds game code inserts, freed ten times a
// second once they have faded. Every static operation does nothing (or answers
// -1 or null) while no sound entity exists.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "game_shared/entitylist/ehandle.h"
#include "ostrum1/mathlib/vector.h"

#include <cstdint>
#include <vector>

struct entityslot_t;

// Type bits of AI sounds (the low 20 bits) and the context bits above them.
enum
{
	// No sound.
	SOUND_NONE = 0,
	// Combat; heard as "COND_HEAR_COMBAT".
	SOUND_COMBAT = 0x1,
	// The world; heard as "COND_HEAR_WORLD".
	SOUND_WORLD = 0x2,
	// A player; heard as "COND_HEAR_PLAYER".
	SOUND_PLAYER = 0x4,
	// Danger; heard as "COND_HEAR_DANGER".
	SOUND_DANGER = 0x8,
	// A bullet impact, heard at its owner; "COND_HEAR_BULLET_IMPACT".
	SOUND_BULLET_IMPACT = 0x10,
	// A thumper; heard as "COND_HEAR_THUMPER".
	SOUND_THUMPER = 0x100,
	// Bug bait; heard as "COND_HEAR_BUGBAIT".
	SOUND_BUGBAIT = 0x200,
	// A dangerous physics object, heard at its owner; "COND_HEAR_PHYSICS_DANGER".
	SOUND_PHYSICS_DANGER = 0x400,
	// A warning to get out of the way; heard as "COND_HEAR_MOVE_AWAY".
	SOUND_MOVE_AWAY = 0x1000,
	// The first context bit that makes a danger sound report its owner's place.
	SOUND_CONTEXT_DANGER_OWNER_A = 0x100000,
	// The second context bit that makes a danger sound report its owner's place.
	SOUND_CONTEXT_DANGER_OWNER_B = 0x200000,
	// A danger sound that only the AI's own squad takes as a threat.
	SOUND_CONTEXT_SQUAD_DANGER = 0x2000000,
	// Any sound with it reports its owner's place.
	SOUND_CONTEXT_OWNER_POSITION = 0x1000000,
};

// The low bits that hold a sound's type.
constexpr int SOUND_TYPE_BITS = 0xFFFFF;

// One record of the pool.
class CSound
{
public:
	DATADESC_DECLARE();
	virtual ~CSound() = default;

	// The position to react to: the stored one, or the owner's for the types
	// and contexts that follow their owner.
	Vector GetSoundOrigin();
	// True for the hearing types; scents answer false.
	bool ValidateSoundType() const;
	bool IsScent() const;
	bool IsSoundType(int type) const { return (m_iType & type) != 0; }
	// Origin zero, volume 0, type 0, no next record.
	void Clear();
	// Everything back to the state of a fresh record.
	void Reset();

	EHANDLE m_hOwner;
	int m_iVolume = 0;
	float m_flOcclusionScale = 0.0f;
	int m_iType = SOUND_NONE;
	// The hearing code's chain of the sounds one character heard.
	int m_iNextAudible = 0;
	float m_flExpireTime = 0.0f;
	int16_t m_iNext = -1;
	bool m_bNoExpirationTime = false;
	int m_ownerChannelIndex = 0;
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
};

// It has nothing to send, so it takes no edict: levels keep their edict
// numbers whether or not a sound entity exists.
class CSoundEnt : public CServerOnlyPointEntity
{
public:
	CLASS_ALIASES(CSoundEnt, CServerOnlyPointEntity);
	DATADESC_DECLARE();

	static constexpr int MAX_WORLD_SOUNDS = 64;
	// Selectors of CountSoundsInList.
	enum
	{
		// The free list of unused records.
		SOUNDLIST_KIND_FREE = 1,
		// The active list of sounds being heard (and the reserved client records).
		SOUNDLIST_KIND_ACTIVE = 2,
	};

	~CSoundEnt() override;
	void Spawn() override;
	void Precache() override {}
	int ObjectCaps() override { return BaseClass::ObjectCaps() & ~FCAP_CROSSES_LEVELS; }
	void OnRestore() override;
	void Think() override;

	// Creates the level's sound entity; false with a warning when it cannot.
	static bool InitSoundEnt();
	// Forgets the level's sound entity (the entity goes with the level).
	static void ShutdownSoundEnt();
	// Adds an ownerless sound lasting the duration in seconds.
	static void InsertSound(int iType, const Vector &origin, int iVolume, float flDuration);
	// Adds an owned sound; a non-zero channel reuses the owner's record on that channel.
	static void InsertSound(int iType, const Vector &origin, int iVolume, float flDuration, CBaseEntity *pOwner,
							int ownerChannelIndex = 0);
	static int ActiveList();
	static int FreeList();
	// The record of a pool index, null (with a message) out of range.
	static CSound *SoundPointerForIndex(int iIndex);
	// The record a client reserved: its entity index minus 1.
	static int ClientSoundIndex(const entityslot_t *pClient);
	// The nearest active sound of exactly the type whose volume reaches the position.
	static CSound *NearestSoundOfType(int iType, const Vector &position);
	static int CountSoundsInList(int listType);

	// The reserved record of the player with the entity index, null when the
	// index is no client's or no sound entity exists.
	static CSound *ClientSound(int entityIndex);
	// Silences a player's reserved record.
	static void ResetClientSound(int entityIndex);
	// Copies of the audible active records (volume above 0), oldest first.
	static std::vector<CSound> ActiveSounds();

	int m_iFreeSound = 0;
	int m_iActiveSound = -1;
	int m_cLastActiveSounds = 0;
	CSound m_SoundPool[MAX_WORLD_SOUNDS];

private:
	void Initialize();
	// The records every client keeps for its own sounds, which never expire.
	void ReserveClientSounds();
	// Whether the active and free lists together hold each record of the pool once.
	bool SoundListsAreWhole() const;
	int AllocSound();
	void FreeSound(int iSound, int iPrevious);
	int FindOrAllocateOwnerSound(CBaseEntity *pOwner, int ownerChannelIndex);
	void DrawSound(CSound &sound);
	bool IsEmpty() const { return m_iActiveSound == -1; }
};
