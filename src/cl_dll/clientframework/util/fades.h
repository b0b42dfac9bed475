// The alpha (0-255) of an entity that fades out with its distance from the view.
#pragma once

class C_BaseEntity;

// 255 when both distances are 0 or less. A negative start is the end less 400
// (not below 0). Opaque up to the start, clear from the end, linear between in
// the squares of the distances.
unsigned char ComputeDistanceFade(C_BaseEntity *pEntity, float fadeStart, float fadeEnd);
// The least of the distance fade and the engine's fades by size on screen;
// the host's model information fades nothing by size, so this is the
// distance fade.
unsigned char ComputeEntityFade(C_BaseEntity *pEntity, float fadeStart, float fadeEnd, float fadeScale);
