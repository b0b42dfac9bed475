// The dissolve the client makes on its own: a client-only C_EntityDissolve on
// an entity with the standard timeline (darkened over 1 s, the model faded out
// from 1.9 s to 2 s, over at 2 s) that releases itself, and a client ragdoll
// with it, when it ends; and the hand-over of a dissolving entity's dissolve
// to the client ragdoll that replaces it.
#pragma once

class C_BaseAnimating;
class C_BaseEntity;
class C_EntityDissolve;

// Flag bit of an entity being dissolved.
inline constexpr int ENTITY_FLAG_DISSOLVING = 0x10000000;

// The entity's new dissolve from flStartTime, which becomes its effect entity;
// null, with nothing left behind, when no client-only entity can be made.
C_EntityDissolve *CreateClientDissolve(C_BaseEntity *pEntity, float flStartTime);

// When the source is being dissolved and the ragdoll is a client ragdoll, the
// ragdoll goes on dissolving from the same start time and in the same render
// mode and effect, while the source's dissolve no longer shows.
void TransferDissolveToRagdoll(C_BaseAnimating *pRagdoll, C_BaseEntity *pSource);
