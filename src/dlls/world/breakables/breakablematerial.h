// The materials of breakable brushes and what each sounds and breaks like: the
// per-hit sound, the break sound and the flags its debris is sent with, the
// default debris set, and the debris sound PlayBreakableDebrisSound plays at an
// entity (used by breakables and by the pieces that fall off them).
#pragma once

class CBaseEntity;

// The values of a breakable's "material".
enum BreakableMaterial_t
{
	// Glass.
	BREAKMAT_GLASS = 0,
	// Wood (also what an unknown value becomes).
	BREAKMAT_WOOD = 1,
	// Metal.
	BREAKMAT_METAL = 2,
	// Flesh.
	BREAKMAT_FLESH = 3,
	// Concrete.
	BREAKMAT_CONCRETE = 4,
	// Ceiling tile: no hit sound.
	BREAKMAT_CEILING_TILE = 5,
	// Computer: half of its hits sound like metal.
	BREAKMAT_COMPUTER = 6,
	// Glass that never breaks.
	BREAKMAT_UNBREAKABLE_GLASS = 7,
	// The second kind of concrete.
	BREAKMAT_ROCK = 8,
	// The second kind of flesh.
	BREAKMAT_FLESH_ALT = 9,
	// No material: no sounds.
	BREAKMAT_NO_MATERIAL = 10,
	// The number of materials.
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
