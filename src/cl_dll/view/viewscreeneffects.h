// The materials of the screen effect stages: a table of twelve named
// materials (index 12 ends it) and the two stages, each an index into it or -1
// (off). Stage 0 follows the local player's effect every frame; stage 1 is set
// by "shader_set" and kept across levels.
#pragma once

class IQMaterial;

constexpr int SCREEN_EFFECT_COUNT = 12;
constexpr int SCREEN_EFFECT_STAGE_COUNT = 2;
constexpr int SCREEN_EFFECT_OFF = -1;
// The members the passes set variables on.
constexpr int SCREEN_EFFECT_RADIAL_BLUR2 = 6;
constexpr int SCREEN_EFFECT_SHARPEN = 10;

// The material name of a table index; null past the named entries.
const char *ScreenEffectMaterialName(int nIndex);
// The table's material in "ClientEffect textures" (the material system
// complaining of a missing one); null when missing or an error material.
IQMaterial *FindScreenEffectMaterial(int nIndex);

// A stage's table index or -1; -1 for a stage that does not exist.
int ScreenEffectStage(int nStage);
// Ignored for a stage that does not exist.
void SetScreenEffectStage(int nStage, int nIndex);
