// The materials of breakable brushes and the debris sound each plays: the
// sound-script entry of a material and PlayBreakableDebrisSound, which plays it
// at an entity (used by breakables and by the pieces that fall off them).
#pragma once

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
	BREAKMAT_NONE = 10,
	BREAKMAT_COUNT = 11,
};

// The sound-script entry of the material's debris; null for a material that
// plays none (ceiling tiles, none, values out of range).
const char *BreakableDebrisSoundName(int material);
// Plays the material's debris sound from the entity of the index (the world
// when the index has no entity) at the volume, to the players in its range.
// Nothing for a material without a sound or an entry the sound scripts lack.
void PlayBreakableDebrisSound(int entityIndex, int material, float volume);
