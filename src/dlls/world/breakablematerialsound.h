// The sounds of breakable materials: the debris sound a piece of a material
// makes as it bounces, heard by the players in range of the entity it plays at.
#pragma once

// Breakable materials whose debris sounds differ; MATERIAL_NONE makes no sound.
enum BreakableMaterial
{
	MATERIAL_GLASS = 0,
	MATERIAL_WOOD = 1,
	MATERIAL_METAL = 2,
	MATERIAL_FLESH = 3,
	MATERIAL_CINDERBLOCK = 4,
	MATERIAL_CEILINGTILE = 5,
	MATERIAL_COMPUTER = 6,
	MATERIAL_UNBREAKABLEGLASS = 7,
	MATERIAL_ROCKS = 8,
	MATERIAL_WEB = 9,
	MATERIAL_NONE = 10,
};

// The sound-script entry of a material's debris; null for a silent or unknown one.
const char *BreakableDebrisSoundName(int material);
// Plays the material's debris sound at the entity with the index (the world
// when there is none) at the volume; nothing when the material is silent or
// no sound script defines its entry.
void PlayBreakableDebrisSound(int entityIndex, int material, float volume);
