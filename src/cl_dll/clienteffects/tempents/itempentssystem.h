// ITempEntsSystem: the client's form of the temporary-entity calls that code
// shared with the server makes. The same operations in the same order as the
// server's; each takes the players to play for and a delay, and on the client
// plays the kind's effect at once (the delay is not used) unless the call is
// suppressed: a repeated prediction run of a command, disabled filtering, or a
// filter without the local player.
#pragma once

#include "game_shared/predictionsystem.h"
#include "ostrum1/mathlib/vector.h"

class C_BaseEntity;
class C_RecipientFilter;
class CEffectData;

// Apart from the destructor the methods are pure virtual, so an implementation must supply the
// whole set. Each one starts with the filter and the delay; what follows describes the effect.
// Several neighbouring parameters are plain numbers that convert into each other silently, so a
// swapped pair still compiles: check the order here and not that of a similar call elsewhere.
class ITempEntsSystem : public IPredictionSystem
{
public:
	~ITempEntsSystem() override = default;

	virtual void ArmorRicochet(C_RecipientFilter &filter, float delay, const Vector &pos, const Vector &dir) = 0;
	// Each end is given both as an entity index and as a pointer to a point, unlike BeamEnts,
	// which takes entities only, and BeamPoints, which takes points only.
	virtual void BeamEntPoint(C_RecipientFilter &filter, float delay, int startEntity, const Vector *pStart,
							  int endEntity, const Vector *pEnd, int modelIndex, int haloIndex, int startFrame,
							  int frameRate, float life, float width, float endWidth, int fadeLength, float amplitude,
							  int r, int g, int b, int a, int speed) = 0;
	virtual void BeamEnts(C_RecipientFilter &filter, float delay, int startEntity, int endEntity, int modelIndex,
						  int haloIndex, int startFrame, int frameRate, float life, float width, float endWidth,
						  int fadeLength, float amplitude, int r, int g, int b, int a, int speed) = 0;
	// The colour and the fade length are floats here, while the other beam calls that have them
	// take integers. There is no start frame, frame rate, amplitude or speed.
	virtual void BeamFollow(C_RecipientFilter &filter, float delay, int entity, int modelIndex, int haloIndex,
							float life, float width, float endWidth, float fadeLength, float r, float g, float b,
							float a) = 0;
	virtual void BeamPoints(C_RecipientFilter &filter, float delay, const Vector &start, const Vector &end,
							int modelIndex, int haloIndex, int startFrame, int frameRate, float life, float width,
							float endWidth, int fadeLength, float amplitude, int r, int g, int b, int a, int speed) = 0;
	// The parameter list is identical to that of BeamEnts, so the compiler cannot tell when one is
	// called in place of the other.
	virtual void BeamLaser(C_RecipientFilter &filter, float delay, int startEntity, int endEntity, int modelIndex,
						   int haloIndex, int startFrame, int frameRate, float life, float width, float endWidth,
						   int fadeLength, float amplitude, int r, int g, int b, int a, int speed) = 0;
	// A ring has an integer spread where the straight beams have an end width and a fade length,
	// and it ends with flags after the speed.
	virtual void BeamRing(C_RecipientFilter &filter, float delay, int startEntity, int endEntity, int modelIndex,
						  int haloIndex, int startFrame, int frameRate, float life, float width, int spread,
						  float amplitude, int r, int g, int b, int a, int speed, int flags) = 0;
	// The form of BeamRing for a fixed place: a centre with a start and an end radius stands in
	// for the two entities, and the rest of the list is the same.
	virtual void BeamRingPoint(C_RecipientFilter &filter, float delay, const Vector &center, float startRadius,
							   float endRadius, int modelIndex, int haloIndex, int startFrame, int frameRate,
							   float life, float width, int spread, float amplitude, int r, int g, int b, int a,
							   int speed, int flags) = 0;
	// The points are a bare pointer with their count in front, so the caller must keep the two in
	// agreement.
	virtual void BeamSpline(C_RecipientFilter &filter, float delay, int points, const Vector *pPoints) = 0;
	// In EmitBloodStream the amount sets both the starting speed of the stream and, at one per 5,
	// the number of spray rounds.
	virtual void BloodStream(C_RecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
							 int r, int g, int b, int a, int amount) = 0;
	// Takes a direction and an integer size; ITempEnts::BloodSprite has no direction, but two
	// model indices and a float size.
	virtual void BloodSprite(C_RecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
							 int r, int g, int b, int a, int size) = 0;
	// The count comes before the time, whereas ITempEnts::BreakModel takes the lifetime first and
	// the model index after the count. Passing the arguments on in the same order would compile
	// and mix them up.
	virtual void BreakModel(C_RecipientFilter &filter, float delay, const Vector &position, const QAngle &angles,
							const Vector &size, const Vector &velocity, int modelIndex, int randomization, int count,
							float time, int flags) = 0;
	// PlaceBSPDecal looks the entity up by this index and only prints a message when there is
	// none.
	virtual void BSPDecal(C_RecipientFilter &filter, float delay, const Vector &position, int entity, int index) = 0;
	// The decal is aimed by angles and a distance instead of at a known entity;
	// PlaceProjectedDecal traces along them to find what it lands on.
	virtual void ProjectedDecal(C_RecipientFilter &filter, float delay, const Vector &position, const QAngle &angles,
								float distance, int index) = 0;
	virtual void Bubbles(C_RecipientFilter &filter, float delay, const Vector &mins, const Vector &maxs,
						 float height, int modelIndex, int count, float speed) = 0;
	virtual void BubbleTrail(C_RecipientFilter &filter, float delay, const Vector &mins, const Vector &maxs,
							 float waterHeight, int modelIndex, int count, float speed) = 0;
	// The position is where the decal goes and the start is where the line to it begins, in that
	// order. Entity 0 with a nonzero hitbox means a static prop to PlaceEntityDecal.
	virtual void Decal(C_RecipientFilter &filter, float delay, const Vector &position, const Vector &start,
					   int entity, int hitbox, int index) = 0;
	virtual void DynamicLight(C_RecipientFilter &filter, float delay, const Vector &origin, int r, int g, int b,
							  int exponent, float radius, float time, float decay) = 0;
	// The radius and magnitude are integers, as PushRagdollsFromExplosion takes them, and a 0 in
	// either means no push there. The two defaults are chosen by the static type of the object
	// called through, so an override that declares other defaults would not change them for calls
	// through this interface.
	virtual void Explosion(C_RecipientFilter &filter, float delay, const Vector &position, int modelIndex,
						   float scale, int frameRate, int flags, int radius, int magnitude,
						   const Vector *pNormal = nullptr, unsigned char materialType = 'C') = 0;
	virtual void ShatterSurface(C_RecipientFilter &filter, float delay, const Vector &origin, const QAngle &angles,
								const Vector &force, const Vector &forcePos, float width, float height,
								float shardSize, int surfaceType, unsigned char frontR, unsigned char frontG,
								unsigned char frontB, unsigned char backR, unsigned char backG,
								unsigned char backB) = 0;
	// Life comes before size here, while Sprite has no life and goes straight from size to
	// brightness.
	virtual void GlowSprite(C_RecipientFilter &filter, float delay, const Vector &position, int modelIndex,
							float life, float size, int brightness) = 0;
	virtual void FootprintDecal(C_RecipientFilter &filter, float delay, const Vector &origin, const Vector &right,
								int entity, int index, unsigned char materialType) = 0;
	virtual void Fizz(C_RecipientFilter &filter, float delay, const C_BaseEntity *pEntity, int modelIndex,
					  int density, int current) = 0;
	virtual void KillPlayerAttachments(C_RecipientFilter &filter, float delay, int player) = 0;
	virtual void LargeFunnel(C_RecipientFilter &filter, float delay, const Vector &position, int modelIndex,
							 int reversed) = 0;
	virtual void MetalSparks(C_RecipientFilter &filter, float delay, const Vector &position,
							 const Vector &direction) = 0;
	virtual void EnergySplash(C_RecipientFilter &filter, float delay, const Vector &position,
							  const Vector &direction, bool bExplosive) = 0;
	// The player selects the logo and the entity is what it is drawn on; they are separate
	// indices, and PlacePlayerDecal takes them in this same order.
	virtual void PlayerDecal(C_RecipientFilter &filter, float delay, const Vector &position, int player,
							 int entity) = 0;
	virtual void ShowLine(C_RecipientFilter &filter, float delay, const Vector &start, const Vector &end) = 0;
	virtual void Smoke(C_RecipientFilter &filter, float delay, const Vector &position, int modelIndex, float scale,
					   int frameRate) = 0;
	// The direction is a pointer because it may be null, as PlaySparks allows.
	virtual void Sparks(C_RecipientFilter &filter, float delay, const Vector &position, int magnitude,
						int trailLength, const Vector *pDirection) = 0;
	virtual void Sprite(C_RecipientFilter &filter, float delay, const Vector &position, int modelIndex, float size,
						int brightness) = 0;
	// The order is speed, noise, count, while ITempEnts::SpriteSpray takes count, speed, noise,
	// with the noise as an integer percentage.
	virtual void SpriteSpray(C_RecipientFilter &filter, float delay, const Vector &position,
							 const Vector &direction, int modelIndex, int speed, float noise, int count) = 0;
	// There is no entity parameter: PlaceWorldDecal puts the decal on entity 0.
	virtual void WorldDecal(C_RecipientFilter &filter, float delay, const Vector &position, int index) = 0;
	virtual void MuzzleFlash(C_RecipientFilter &filter, float delay, const Vector &origin, const QAngle &angles,
							 float scale, int type) = 0;
	virtual void Dust(C_RecipientFilter &filter, float delay, const Vector &position, const Vector &direction,
					  float size, float speed) = 0;
	virtual void GaussExplosion(C_RecipientFilter &filter, float delay, const Vector &position,
								const Vector &direction, int type) = 0;
	virtual void DispatchEffect(C_RecipientFilter &filter, float delay, const Vector &position, const char *pszName,
								const CEffectData &data) = 0;
	virtual void PhysicsProp(C_RecipientFilter &filter, float delay, int modelIndex, const Vector &position,
							 const QAngle &angles, const Vector &velocity, int flags) = 0;
};
