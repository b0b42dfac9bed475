// The materials of breakable brushes and what each sounds and breaks like: the
// per-hit sound, the break sound and the flags its debris is sent with, the
// default debris set, and the debris sound PlayBreakableDebrisSound plays at an
// entity (used by breakables and by the pieces that fall off them).
#pragma once

class CBaseEntity;

enum BreakableMaterial_t
{
	BREAKMAT_GLASS = 0,
	BREAKMAT_WOOD = 1,
	BREAKMAT_METAL = 2,
	BREAKMAT_FLESH = 3,
	BREAKMAT_CONCRETE = 4,
	BREAKMAT_CEILING_TILE = 5,
	BREAKMAT_COMPUTER = 6,
	BREAKMAT_UNBREAKABLE_GLASS = 7,
	BREAKMAT_ROCK = 8,
	BREAKMAT_FLESH_ALT = 9,
	BREAKMAT_NO_MATERIAL = 10,
	BREAKMAT_COUNT = 11,
};

// The sound-script entry of the material's debris; null for a material that
// plays none (ceiling tiles, none, values out of range).
const char *BreakableDebrisSoundName(int material);
// Plays the material's debris sound from the entity of the index (the world
// when the index has no entity) at the volume, to the players in its range.
// Nothing for a material without a sound or an entry the sound scripts lack.
void PlayBreakableDebrisSound(int entityIndex, int material, float volume);

// The sound of one hit on the material; null for flesh, ceiling tiles and none.
const char *BreakableHitSoundName(int material);
// The sound of the material breaking; null for unbreakable glass and none.
const char *BreakableBreakSoundName(int material);
// The flags of the material's debris pieces (and of its break event).
int BreakableBreakFlags(int material);
// The debris set the material breaks into; null for materials without their
// own set (they fall back to wood with a warning).
const char *BreakableDebrisSetName(int material);

// Plays the sound-script entry from the entity at the volume and pitch, with
// the script's channel and sound level, to the players in range at the
// breakables' attenuation. Nothing when the scripts lack the entry.
void PlayBreakableSound(CBaseEntity *pEntity, const char *pszSound, float volume, int pitch);
