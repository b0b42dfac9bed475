// ITempEntsSystem: the temporary-entity messages the server sends its clients,
// each to the players of a recipient filter after a delay: decals, blood
// streams and bubbles, and the explosion, smoke and sprite kinds, which leave
// out the suppressed host (the player whose own client predicts them).
#pragma once

#include "game_shared/predictionsystem.h"
#include "ostrum1/mathlib/vector.h"

class IRecipientFilter;

class ITempEntsSystem : public IPredictionSystem
{
public:

	// A decal traced onto an entity or the world ("Decal").
	virtual void Decal(IRecipientFilter &filter, float delay, const Vector &position, const Vector &start,
					   int nEntityIndex, int nHitbox, int nDecalIndex) = 0;
	// A decal on a brush entity or the world ("BSP Decal").
	virtual void BSPDecal(IRecipientFilter &filter, float delay, const Vector &position, int nEntityIndex,
						  int nDecalIndex) = 0;
	// A decal cast along the angles for up to the distance ("Projected Decal").
	virtual void ProjectDecal(IRecipientFilter &filter, float delay, const Vector &position, const QAngle &angles,
							  float distance, int nDecalIndex) = 0;
	// A decal on a hitbox of an entity ("Entity Decal").
	virtual void EntityDecal(IRecipientFilter &filter, float delay, const Vector &position, const Vector &start,
							 int nEntityIndex, int nHitbox, int nDecalIndex) = 0;
	// A decal on the world ("World Decal").
	virtual void WorldDecal(IRecipientFilter &filter, float delay, const Vector &position, int nDecalIndex) = 0;
	// A decal where a trace ended: the world decal without an entity (index 0),
	// else the entity decal.
	virtual void SendDecal(IRecipientFilter &filter, float delay, const Vector &position, const Vector &start,
						   int nEntityIndex, int nHitbox, int nDecalIndex) = 0;
	// A jet of blood of the colour and amount ("Blood Stream").
	virtual void BloodStream(IRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
							 int r, int g, int b, int a, int amount) = 0;
	// A player's spray on an entity ("Player Decal").
	virtual void PlayerDecal(IRecipientFilter &filter, float delay, const Vector &position, int nPlayerIndex,
							 int nEntityIndex) = 0;
	// Bubbles rising in the box mins..maxs ("Bubbles").
	virtual void Bubbles(IRecipientFilter &filter, float delay, const Vector &mins, const Vector &maxs, float height,
						 int nModelIndex, int count, float speed) = 0;
	// Bubbles along the line from..to ("Bubble Trail").
	virtual void BubbleTrail(IRecipientFilter &filter, float delay, const Vector &from, const Vector &to,
							 float height, int nModelIndex, int count, float speed) = 0;
	// An explosion of the sprite model ("Explosion"); without a normal the blast
	// is in the open.
	virtual void Explosion(IRecipientFilter &filter, float delay, const Vector &position, int nModelIndex,
						   float scale, int frameRate, int flags, int radius, int magnitude,
						   const Vector *pNormal = nullptr, unsigned char materialType = 'C') = 0;
	// A puff of smoke ("Smoke").
	virtual void Smoke(IRecipientFilter &filter, float delay, const Vector &position, int nModelIndex, float scale,
					   int frameRate) = 0;
	// A sprite shown once ("Sprite").
	virtual void Sprite(IRecipientFilter &filter, float delay, const Vector &position, int nModelIndex, float size,
						int brightness) = 0;
	// A model the clients break into their own pieces (the "physicsprop" kind),
	// placed at the origin and angles and moving at the velocity.
	virtual void SendPhysicsProp(IRecipientFilter &filter, float delay, int nModelIndex, const Vector &origin,
								 const QAngle &angles, const Vector &velocity, int flags) = 0;
};

// The server's temporary-entity system.
extern ITempEntsSystem *te;
