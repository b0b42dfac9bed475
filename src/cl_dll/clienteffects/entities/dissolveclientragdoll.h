// The dissolve the client gives one of its own ragdolls: a client-only
// C_EntityDissolve on the ragdoll with the standard timeline (darkened over
// 1 s, the model faded out from 1.9 s to 2 s, over at 2 s) that releases
// itself and the ragdoll when it ends.
#pragma once

class C_ClientRagdoll;
class C_EntityDissolve;

// Flag bit of an entity being dissolved.
inline constexpr int ENTITY_FLAG_DISSOLVING = 0x10000000;

// The ragdoll's new dissolve from flStartTime; null, with nothing left behind,
// when no client-only entity can be made.
C_EntityDissolve *DissolveClientRagdoll(C_ClientRagdoll *pRagdoll, float flStartTime);
