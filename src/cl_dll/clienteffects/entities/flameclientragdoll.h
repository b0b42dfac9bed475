// The flame the client lights on its own: a client-only C_EntityFlame whose
// ten fires ride an entity's hitboxes from the sizes they are given and die
// down after a few seconds; and the hand-over of a burning entity's flame to
// the client ragdoll that replaces it.
#pragma once

class C_BaseAnimating;
class C_BaseEntity;
class C_EntityFlame;

// The scale change a fire takes over when the burning flame has no such fire.
inline constexpr float RAGDOLL_FLAME_MISSING_SCALE = 0.2f;
inline constexpr float RAGDOLL_FLAME_MISSING_START_TIME = 1.0f;
inline constexpr float RAGDOLL_FLAME_MISSING_END_TIME = 2.0f;
// Seconds the client's own flame burns before its fires die down.
inline constexpr float RAGDOLL_FLAME_BURN_SECONDS = 7.0f;

// A new flame on the entity (which is marked as burning) whose fire k changes
// its scale to pScales[k] from pStartTimes[k] to pEndTimes[k] (ten of each);
// null, with nothing left behind, when no client-only entity can be made.
C_EntityFlame *CreateClientRagdollFlame(C_BaseEntity *pEntity, const float *pScales, const float *pStartTimes,
										const float *pEndTimes);

// When the source burns and the ragdoll is a client ragdoll, the ragdoll gets
// a flame of its own whose fires go on from the sizes of the source's.
void TransferFlameToRagdoll(C_BaseAnimating *pRagdoll, C_BaseEntity *pSource);
