// C_TempEntsSystem: the client's temporary-entity system, one static object
// that shared code reaches through TempEntsSystem(). Every operation first asks
// IsSuppressed and returns at once when it answers true; otherwise it plays the
// kind's local form at once, the same code the kind's receiver runs when the
// server's message arrives. The delay is not used.
#pragma once

#include "cl_dll/clienteffects/tempents/itempentssystem.h"

// A forward declaration is enough here, since IsSuppressed takes the filter by reference only.
class IRecipientFilter;

// Declares no fields of its own, so one call leaves nothing in this part of the object for the
// next. Each operation overrides one of ITempEntsSystem, so a changed parameter list has to change
// in the interface too, or the override no longer compiles.
class C_TempEntsSystem final : public ITempEntsSystem
{
public:
	// Filtering disabled, events suppressed (a repeated prediction run), or
	// nobody to play for.
	bool IsSuppressed(const IRecipientFilter &filter) const;

	// Position comes before direction. Both are plain vectors, so swapped arguments still compile.
	void ArmorRicochet(C_RecipientFilter &filter, float delay, const Vector &pos, const Vector &dir) override;
	// Each end has both an entity index and a point passed by pointer, where BeamEnts takes
	// indices alone and BeamPoints takes two points by reference.
	void BeamEntPoint(C_RecipientFilter &filter, float delay, int startEntity, const Vector *pStart,
					  int endEntity, const Vector *pEnd, int modelIndex, int haloIndex, int startFrame,
					  int frameRate, float life, float width, float endWidth, int fadeLength, float amplitude,
					  int r, int g, int b, int a, int speed) override;
	// The parameter list is the same as BeamLaser's, type for type, so calling the wrong one of
	// the two gives no compile error.
	void BeamEnts(C_RecipientFilter &filter, float delay, int startEntity, int endEntity, int modelIndex,
				  int haloIndex, int startFrame, int frameRate, float life, float width, float endWidth,
				  int fadeLength, float amplitude, int r, int g, int b, int a, int speed) override;
	// Fade length and colour are floats here, while the beams between two ends take them as ints.
	// There is no start frame, frame rate, amplitude or speed.
	void BeamFollow(C_RecipientFilter &filter, float delay, int entity, int modelIndex, int haloIndex,
					float life, float width, float endWidth, float fadeLength, float r, float g, float b,
					float a) override;
	// Both ends are references, so the caller must have two real points to give.
	void BeamPoints(C_RecipientFilter &filter, float delay, const Vector &start, const Vector &end,
					int modelIndex, int haloIndex, int startFrame, int frameRate, float life, float width,
					float endWidth, int fadeLength, float amplitude, int r, int g, int b, int a, int speed) override;
	void BeamLaser(C_RecipientFilter &filter, float delay, int startEntity, int endEntity, int modelIndex,
				   int haloIndex, int startFrame, int frameRate, float life, float width, float endWidth,
				   int fadeLength, float amplitude, int r, int g, int b, int a, int speed) override;
	// One int, spread, stands where the other two-entity beams have endWidth and fadeLength, and
	// flags is added last. An argument list copied from BeamEnts does not line up.
	void BeamRing(C_RecipientFilter &filter, float delay, int startEntity, int endEntity, int modelIndex,
				  int haloIndex, int startFrame, int frameRate, float life, float width, int spread,
				  float amplitude, int r, int g, int b, int a, int speed, int flags) override;
	// A centre and two radii replace BeamRing's two entities; from modelIndex on, the parameters
	// are the same.
	void BeamRingPoint(C_RecipientFilter &filter, float delay, const Vector &center, float startRadius,
					   float endRadius, int modelIndex, int haloIndex, int startFrame, int frameRate,
					   float life, float width, int spread, float amplitude, int r, int g, int b, int a,
					   int speed, int flags) override;
	// The pointer carries no length, so points must not exceed the number of vectors behind
	// pPoints.
	void BeamSpline(C_RecipientFilter &filter, float delay, int points, const Vector *pPoints) override;
	// Origin, direction, colour and amount come in the order PlayBloodStream takes them.
	void BloodStream(C_RecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
					 int r, int g, int b, int a, int amount) override;
	// Same types in the same order as BloodStream, but the last int is a size and not an amount.
	void BloodSprite(C_RecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
					 int r, int g, int b, int a, int size) override;
	// Position, size and velocity are all vectors, with the angles between the first two; swapping
	// size and velocity still compiles.
	void BreakModel(C_RecipientFilter &filter, float delay, const Vector &position, const QAngle &angles,
					const Vector &size, const Vector &velocity, int modelIndex, int randomization, int count,
					float time, int flags) override;
	// The entity comes before the decal index; both are ints, so the compiler cannot catch a swap.
	void BSPDecal(C_RecipientFilter &filter, float delay, const Vector &position, int entity, int index) override;
	// Takes angles and a distance in place of the entity that BSPDecal and Decal name.
	void ProjectedDecal(C_RecipientFilter &filter, float delay, const Vector &position, const QAngle &angles,
						float distance, int index) override;
	// BubbleTrail has the same types in the same order, so the two calls are easily confused.
	void Bubbles(C_RecipientFilter &filter, float delay, const Vector &mins, const Vector &maxs,
				 float height, int modelIndex, int count, float speed) override;
	void BubbleTrail(C_RecipientFilter &filter, float delay, const Vector &mins, const Vector &maxs,
					 float waterHeight, int modelIndex, int count, float speed) override;
	// Two points and three ints in a row: position before start, then entity, hitbox and index.
	void Decal(C_RecipientFilter &filter, float delay, const Vector &position, const Vector &start,
			   int entity, int hitbox, int index) override;
	// The exponent is an int of its own beside the three colour values, not part of them.
	void DynamicLight(C_RecipientFilter &filter, float delay, const Vector &origin, int r, int g, int b,
					  int exponent, float radius, float time, float decay) override;
	// The normal is a pointer while the position is a reference, so only the normal can be passed
	// as null.
	void Explosion(C_RecipientFilter &filter, float delay, const Vector &position, int modelIndex,
				   float scale, int frameRate, int flags, int radius, int magnitude,
				   const Vector *pNormal, unsigned char materialType) override;
	// The six colour parts are single bytes. A larger int is cut to its low 8 bits on the way in,
	// so 256 arrives as 0; clamp before calling.
	void ShatterSurface(C_RecipientFilter &filter, float delay, const Vector &origin, const QAngle &angles,
						const Vector &force, const Vector &forcePos, float width, float height,
						float shardSize, int surfaceType, unsigned char frontR, unsigned char frontG,
						unsigned char frontB, unsigned char backR, unsigned char backG,
						unsigned char backB) override;
	void GlowSprite(C_RecipientFilter &filter, float delay, const Vector &position, int modelIndex,
					float life, float size, int brightness) override;
	void FootprintDecal(C_RecipientFilter &filter, float delay, const Vector &origin, const Vector &right,
						int entity, int index, unsigned char materialType) override;
	// Names its entity by pointer, unlike the beams and decals, which take an index.
	void Fizz(C_RecipientFilter &filter, float delay, const C_BaseEntity *pEntity, int modelIndex,
			  int density, int current) override;
	void KillPlayerAttachments(C_RecipientFilter &filter, float delay, int player) override;
	// PlayLargeFunnel, the local form, takes just the origin and reversed; the model index has no
	// part in it.
	void LargeFunnel(C_RecipientFilter &filter, float delay, const Vector &position, int modelIndex,
					 int reversed) override;
	void MetalSparks(C_RecipientFilter &filter, float delay, const Vector &position,
					 const Vector &direction) override;
	// MetalSparks' parameters with the explosive choice added.
	void EnergySplash(C_RecipientFilter &filter, float delay, const Vector &position,
					  const Vector &direction, bool bExplosive) override;
	// The player comes before the entity, both as ints.
	void PlayerDecal(C_RecipientFilter &filter, float delay, const Vector &position, int player,
					 int entity) override;
	// PlayShowLine moves its first argument along the line as it adds particles. The start is
	// const here, so it needs a copy to work on.
	void ShowLine(C_RecipientFilter &filter, float delay, const Vector &start, const Vector &end) override;
	void Smoke(C_RecipientFilter &filter, float delay, const Vector &position, int modelIndex, float scale,
			   int frameRate) override;
	// The direction is a pointer, so a caller can pass null for it, which MetalSparks' reference
	// does not allow.
	void Sparks(C_RecipientFilter &filter, float delay, const Vector &position, int magnitude,
				int trailLength, const Vector *pDirection) override;
	void Sprite(C_RecipientFilter &filter, float delay, const Vector &position, int modelIndex, float size,
				int brightness) override;
	void SpriteSpray(C_RecipientFilter &filter, float delay, const Vector &position,
					 const Vector &direction, int modelIndex, int speed, float noise, int count) override;
	// The shortest decal form: no entity, angles or start point.
	void WorldDecal(C_RecipientFilter &filter, float delay, const Vector &position, int index) override;
	void MuzzleFlash(C_RecipientFilter &filter, float delay, const Vector &origin, const QAngle &angles,
					 float scale, int type) override;
	void Dust(C_RecipientFilter &filter, float delay, const Vector &position, const Vector &direction,
			  float size, float speed) override;
	void GaussExplosion(C_RecipientFilter &filter, float delay, const Vector &position,
						const Vector &direction, int type) override;
	// The effect is picked by name, and its position is passed beside the data block.
	void DispatchEffect(C_RecipientFilter &filter, float delay, const Vector &position, const char *pszName,
						const CEffectData &data) override;
	void PhysicsProp(C_RecipientFilter &filter, float delay, int modelIndex, const Vector &position,
					 const QAngle &angles, const Vector &velocity, int flags) override;
};

// The same object as the interface, for shared code that should not depend on the client class.
ITempEntsSystem &TempEntsSystem();
// The concrete class, through which IsSuppressed can be called as well.
C_TempEntsSystem &ClientTempEntsSystem();
