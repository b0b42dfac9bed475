// Questions about a model that need no pose: attachments and bones by name,
// and which hitbox a ray meets first.
#pragma once

#include "game_shared/studio/studioheader.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/tracerecords.h"

// The composite attachment number, case-insensitive; -1 when absent or without a model.
int Studio_AttachmentIndex(const StudioHeader_t *pModel, const char *pszName);
// A random one of the attachments whose name contains the text (letter case
// counts); -1 when none or without a model.
int Studio_RandomAttachment(const StudioHeader_t *pModel, const char *pszText);
// The attachment's world frame on its bone's world matrix.
void Studio_AttachmentToWorld(const StudioAttachment_t &attachment, const Matrix3x4 &boneToWorld, Matrix3x4 &out);
// The surface-property name of a bone: its own, else the model's.
const char *Studio_BoneSurfacePropName(const StudioHeader_t &model, const StudioBone_t &bone);
// The debug colour (0-255 each) of a hit group, by the group modulo 8.
void Studio_HitGroupColour(int group, int &r, int &g, int &b);
// The bone number by binary search of the bones in name order; -1 when absent.
int Studio_BoneIndexForName(const StudioHeader_t &model, const char *pszName);

// Traces the ray against the hitboxes of a set whose bones' contents share a
// bit with the mask, each in its bone's matrix (a null matrix skips the
// hitbox); the nearest hit wins whatever the hitbox order. False without a hit.
bool Studio_TraceHitboxes(const raydesc_t &ray, const StudioHeader_t &model, int nHitboxSet,
						  const Matrix3x4 *const *ppBoneToWorld, int nContentsMask, traceresult_t &trace);
// The box round every hitbox of the set, each placed by its bone's matrix (a
// null matrix or a bone outside the array skips the hitbox) and, given a
// world-to-space matrix, brought into that space.
void Studio_HitboxSetBounds(const StudioHitboxSet_t &set, const Matrix3x4 *const *ppBoneToWorld,
							const Matrix3x4 *pWorldToSpace, Vector &mins, Vector &maxs);
