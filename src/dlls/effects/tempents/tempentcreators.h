// The creators of the temporary-entity kinds, one per operation of the
// temporary-entity system: each copies its arguments into the kind's singleton
// and hands it to the engine for the filter's players after the delay.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <cstddef>

// Pointers and references are all these declarations need, so the classes stay incomplete here. A
// caller that passes a derived filter must include that filter's own header for the conversion to
// compile.
class CBaseEntity;
class CEffectData;
// The creators take the filter as it is: removal of the suppressed host happens earlier, in
// CTempEntsSystem, and a direct call to a creator skips it.
class IRecipientFilter;

void TempEntArmorRicochet(IRecipientFilter &filter, float delay, const Vector &origin, const Vector &dir);
// Each end is given twice, as an entity number and as a pointer to a point, where TempEntBeamEnts
// takes numbers only and TempEntBeamPoints takes points only. The four ints from modelIndex to
// frameRate stand in a row, so swapped arguments still compile.
void TempEntBeamEntPoint(IRecipientFilter &filter, float delay, int startEntity, const Vector *pStart, int endEntity,
						 const Vector *pEnd, int modelIndex, int haloIndex, int startFrame, int frameRate, float life,
						 float width, float endWidth, int fadeLength, float amplitude, int r, int g, int b, int a,
						 int speed);
void TempEntBeamEnts(IRecipientFilter &filter, float delay, int start, int end, int modelIndex, int haloIndex,
					 int startFrame, int frameRate, float life, float width, float endWidth, int fadeLength,
					 float amplitude, int r, int g, int b, int a, int speed);
// Colour and fade length are floats here, while the other beam creators that have them take ints.
// There is also no start frame, frame rate, amplitude or speed, so an argument list cannot be
// carried over from another beam.
void TempEntBeamFollow(IRecipientFilter &filter, float delay, int entity, int modelIndex, int haloIndex, float life,
					   float width, float endWidth, float fadeLength, float r, float g, float b, float a);
void TempEntBeamPoints(IRecipientFilter &filter, float delay, const Vector &start, const Vector &end, int modelIndex,
					   int haloIndex, int startFrame, int frameRate, float life, float width, float endWidth,
					   int fadeLength, float amplitude, int r, int g, int b, int a, int speed);
void TempEntBeamLaser(IRecipientFilter &filter, float delay, int start, int end, int modelIndex, int haloIndex,
					  int startFrame, int frameRate, float life, float width, float endWidth, int fadeLength,
					  float amplitude, int r, int g, int b, int a, int speed);
// The int unusedEndWidth stands where other beams have the float endWidth, so a fractional width
// passed there is cut to a whole number: 2.5 arrives as 2. Amplitude follows at once, with no fade
// length between.
void TempEntBeamRing(IRecipientFilter &filter, float delay, int start, int end, int modelIndex, int haloIndex,
					 int startFrame, int frameRate, float life, float width, int unusedEndWidth, float amplitude, int r,
					 int g, int b, int a, int speed, int flags);
void TempEntBeamRingPoint(IRecipientFilter &filter, float delay, const Vector &center, float startRadius,
						  float endRadius, int modelIndex, int haloIndex, int startFrame, int frameRate, float life,
						  float width, int unusedEndWidth, float amplitude, int r, int g, int b, int a, int speed,
						  int flags);
// The pointer carries no length, so count alone tells how many points there are, and the caller
// must keep the two in step.
void TempEntBeamSpline(IRecipientFilter &filter, float delay, int count, const Vector *pPoints);
// The parameter types match TempEntBloodSprite exactly, and only the last int differs in meaning,
// amount here and size there. Calling the wrong one compiles.
void TempEntBloodStream(IRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction, int r,
						int g, int b, int a, int amount);
void TempEntBloodSprite(IRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction, int r,
						int g, int b, int a, int size);
void TempEntBreakModel(IRecipientFilter &filter, float delay, const Vector &origin, const QAngle &angles,
					   const Vector &size, const Vector &velocity, int modelIndex, int randomization, int count,
					   float time, int flags);
void TempEntBSPDecal(IRecipientFilter &filter, float delay, const Vector &origin, int entity, int index);
void TempEntProjectedDecal(IRecipientFilter &filter, float delay, const Vector &origin, const QAngle &angles,
						   float distance, int index);
// TempEntBubbleTrail takes the same types in the same order, but its float after the box is the
// water height.
void TempEntBubbles(IRecipientFilter &filter, float delay, const Vector &mins, const Vector &maxs, float height,
					int modelIndex, int count, float speed);
void TempEntBubbleTrail(IRecipientFilter &filter, float delay, const Vector &mins, const Vector &maxs,
						float waterHeight, int modelIndex, int count, float speed);
void TempEntDecal(IRecipientFilter &filter, float delay, const Vector &origin, const Vector &start, int entity,
				  int hitbox, int index);
// The int after the three colours is the exponent, not the alpha that follows them in the beam and
// blood creators.
void TempEntDynamicLight(IRecipientFilter &filter, float delay, const Vector &origin, int r, int g, int b, int exponent,
						 float radius, float time, float decay);
// The defaults serve direct callers that have no normal or material to give; a caller with only a
// material still has to write out the normal argument before it.
void TempEntExplosion(IRecipientFilter &filter, float delay, const Vector &origin, int modelIndex, float scale,
					  int frameRate, int flags, int radius, int magnitude, const Vector *pNormal = nullptr,
					  unsigned char materialType = 'C');
// The colours are unsigned char, so a larger int wraps before the call: 256 becomes 0 and 300
// becomes 44.
void TempEntShatterSurface(IRecipientFilter &filter, float delay, const Vector &origin, const QAngle &angles,
						   const Vector &force, const Vector &forcePos, float width, float height, float shardSize,
						   int surfaceType, unsigned char frontRed, unsigned char frontGreen, unsigned char frontBlue,
						   unsigned char backRed, unsigned char backGreen, unsigned char backb);
// A life comes before the size here, while TempEntSprite goes straight from model to size.
void TempEntGlowSprite(IRecipientFilter &filter, float delay, const Vector &origin, int modelIndex, float life,
					   float size, int brightness);
// The material type has no default here, unlike in TempEntExplosion, so each caller has to choose
// one.
void TempEntFootprintDecal(IRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
						   int entity, int index, unsigned char materialType);
// Takes the entity itself and not its number, unlike the beam and decal creators.
void TempEntFizz(IRecipientFilter &filter, float delay, const CBaseEntity *pEntity, int modelIndex, int density,
				 int current);
void TempEntKillPlayerAttachments(IRecipientFilter &filter, float delay, int player);
// The reversed argument is an int, so the caller's value passes through as given and is not
// reduced to 0 or 1 as a bool would be.
void TempEntLargeFunnel(IRecipientFilter &filter, float delay, const Vector &origin, int modelIndex, int reversed);
void TempEntMetalSparks(IRecipientFilter &filter, float delay, const Vector &origin, const Vector &dir);
void TempEntEnergySplash(IRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
						 bool bExplosive);
void TempEntPlayerDecal(IRecipientFilter &filter, float delay, const Vector &origin, int player, int entity);
void TempEntShowLine(IRecipientFilter &filter, float delay, const Vector &start, const Vector &end);
void TempEntSmoke(IRecipientFilter &filter, float delay, const Vector &origin, int modelIndex, float scale,
				  int framerate);
// The direction is a pointer without a default, so a caller must pass something even when it has
// no direction.
void TempEntSparks(IRecipientFilter &filter, float delay, const Vector &origin, int magnitude, int trailLength,
				   const Vector *pDir);
void TempEntSprite(IRecipientFilter &filter, float delay, const Vector &origin, int modelIndex, float size,
				   int brightness);
void TempEntSpriteSpray(IRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
						int modelIndex, int speed, float noise, int count);
void TempEntWorldDecal(IRecipientFilter &filter, float delay, const Vector &origin, int index);
void TempEntMuzzleFlash(IRecipientFilter &filter, float delay, const Vector &start, const QAngle &angles, float scale,
						int type);
void TempEntDust(IRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction, float size,
				 float speed);
void TempEntGaussExplosion(IRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
						   int type);
void TempEntDispatchEffect(IRecipientFilter &filter, float delay, const Vector &origin, const char *pszName,
						   const CEffectData &data);
// For a run of effects under one name: the name's index in the "EffectDispatch"
// table, as each effect's own lookup would find it in turn (-1 drops the run;
// without a table each effect is dropped with its own warning). Then each
// record goes out under that index.
int TempEntEffectNameIndexForRun(const char *pszName, size_t nEffects);
// The index must come from a successful lookup. It is not checked here, so a caller has to stop on
// -1 itself.
void TempEntSendEffect(IRecipientFilter &filter, float delay, const CEffectData &data, int nameIndex);
// The model comes before the origin, the reverse of the order in the sprite, smoke and explosion
// creators.
void TempEntPhysicsProp(IRecipientFilter &filter, float delay, int modelIndex, const Vector &origin,
						const QAngle &angles, const Vector &velocity, int flags);
// Sends the impact kind with its current values (nothing on the server fills it).
void TempEntImpact(IRecipientFilter &filter, float delay);
