// What the player's shared sources need of the library they are built into:
// the player class, the contents at a point, whether the player wears the
// observer's hull and how a step sound reaches the listeners.
#pragma once

#include "game_shared/movement/movementaccess.h"
#include "game_shared/player/playerflags.h"

struct SoundScriptParameters_t;

namespace playerlibrary
{
// The contents of the world and the solid entities at the point.
int PointContents(const Vector &point);

// Whether the player takes the observer's hull: the server asks its
// spectating flag, the client whether the player is alive for the view.
bool UsesObserverHull(const CBasePlayer &player);

// Plays a footstep of the player at the origin on the body channel with the
// script's level and pitch and the given volume, to those who can hear it.
void EmitStepSound(CBasePlayer &player, const Vector &origin, const SoundScriptParameters_t &sound, float volume);

// The sound-script parameters of the name; false for an unknown name.
bool StepSoundParameters(const char *pszName, SoundScriptParameters_t &sound);
} // namespace playerlibrary
