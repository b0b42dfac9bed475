// The muzzle-flash recipes: short bursts of sprite particles along a gun's
// forward axis. The player's guns get the detailed flashes drawn from the view
// model's muzzle attachment; other characters get a cheaper attached one. Each
// recipe also keeps its call (fxcalls.h). Entity indices are client entity
// indices; attachments count from 1.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CClientEffect;
class Matrix3x4;

// Eight flash particles in world space along the angles' forward axis; the
// colour is three bytes, white when null. The entity index is not used.
void FX_MuzzleEffect(const Vector &origin, const QAngle &angles, float scale, int entityIndex,
					 const unsigned char *pColor);
// The same eight particles on the entity's attachment, following it; with
// bOneFrame they live a single frame.
void FX_MuzzleEffectAttached(float scale, int entityIndex, int attachment, const unsigned char *pColor,
							 bool bOneFrame);
// One large gunship flash at the origin; angles and scale do not change it.
void FX_GunshipMuzzleEffect(const Vector &origin, const QAngle &angles, float scale);
// Five blue sparks flying out along the angles' forward axis.
void FX_SparkMuzzleEffect(const Vector &origin, const QAngle &angles);

// The attachment's origin and angles (either output may be null): true when
// the entity exists. An index of -1 or an attachment below 1 gives zeros and
// false; an index without an entity gives false and leaves the outputs.
bool FX_GetAttachmentOriginAngles(int entityIndex, int attachment, Vector *pOrigin, QAngle *pAngles);
// The attachment's matrix and true; the identity and false when it cannot be had.
bool FX_GetAttachmentMatrix(int entityIndex, int attachment, Matrix3x4 &out);

// Flashes of the player's own guns, the entity being the view model.
void MuzzleFlash_SMG1_Player(int entityIndex, int attachment);
void MuzzleFlash_Shotgun_Player(int entityIndex, int attachment);
void MuzzleFlash_357_Player(int entityIndex, int attachment);
void MuzzleFlash_Pistol_Player(int entityIndex, int attachment);
void MuzzleFlash_Legion_Player(int entityIndex, int attachment);

// Flashes of other characters' guns.
void MuzzleFlash_SMG1_NPC(int entityIndex, int attachment);
void MuzzleFlash_Pistol_NPC(int entityIndex, int attachment);
void MuzzleFlash_RPG_NPC(int entityIndex, int attachment);
void MuzzleFlash_Shotgun_NPC(int entityIndex, int attachment);
void MuzzleFlash_Strider(int entityIndex, int attachment);

// The registrations holding the flashes' materials from level start to level
// end: the first-person flashes' and the others'.
CClientEffect &PrecacheEffectMuzzleFlash();
CClientEffect &PrecacheMuzzleFlash();
