// ITempEntsSystem: how game code asks for temporary entities. Every operation
// takes the players to send to and a delay (a run of named effects finds its
// own), leaves out the player whose own client predicted the event (unless the
// filter is exempt), and fills and sends the kind's singleton.
#pragma once

#include "game_shared/predictionsystem.h"
#include "ostrum1/mathlib/vector.h"

#include <span>

// Names are enough here, since the interface takes these types by reference, pointer or span. Code
// that builds the span for DispatchEffects needs the full CEffectData.
class CBaseEntity;
class CEffectData;
class CRecipientFilter;

// Abstract, so an implementation has to override each operation below. Many signatures are long
// runs of int and float that convert into each other silently, so a swapped argument still
// compiles; check the order at each call.
class ITempEntsSystem : public IPredictionSystem
{
public:
	~ITempEntsSystem() override = default;

	virtual void ArmorRicochet(CRecipientFilter &filter, float delay, const Vector &origin, const Vector &dir) = 0;
	// Each end is an entity or a point. TempEntBeamEntPoint sends an entity index below 1 as 0 and
	// a null point as (0, 0, 0), so a caller fills in the form it needs for each end.
	virtual void BeamEntPoint(CRecipientFilter &filter, float delay, int startEntity, const Vector *pStart,
							  int endEntity, const Vector *pEnd, int modelIndex, int haloIndex, int startFrame,
							  int frameRate, float life, float width, float endWidth, int fadeLength, float amplitude,
							  int r, int g, int b, int a, int speed) = 0;
	// Both ends are entities, given as plain indices; TempEntBeamEnts adds the attachment number
	// itself, so callers must not pack it in.
	virtual void BeamEnts(CRecipientFilter &filter, float delay, int start, int end, int modelIndex, int haloIndex,
						  int startFrame, int frameRate, float life, float width, float endWidth, int fadeLength,
						  float amplitude, int r, int g, int b, int a, int speed) = 0;
	// Fade length and colour are floats here but are cut to whole numbers before sending: 127.9
	// goes out as 127. There is no start frame or frame rate to give, and both are sent as 0.
	virtual void BeamFollow(CRecipientFilter &filter, float delay, int entity, int modelIndex, int haloIndex,
							float life, float width, float endWidth, float fadeLength, float r, float g, float b,
							float a) = 0;
	// Both ends are fixed positions, so the beam names no entity.
	virtual void BeamPoints(CRecipientFilter &filter, float delay, const Vector &start, const Vector &end,
							int modelIndex, int haloIndex, int startFrame, int frameRate, float life, float width,
							float endWidth, int fadeLength, float amplitude, int r, int g, int b, int a, int speed) = 0;
	// Takes the same arguments as BeamEnts but is sent as a kind of its own, which lets the client
	// treat the two differently.
	virtual void BeamLaser(CRecipientFilter &filter, float delay, int start, int end, int modelIndex, int haloIndex,
						   int startFrame, int frameRate, float life, float width, float endWidth, int fadeLength,
						   float amplitude, int r, int g, int b, int a, int speed) = 0;
	// unusedEndWidth has no effect: the ring creators send width for both widths, and a fade
	// length of 0. The argument still has to be passed to keep the later ones in place.
	virtual void BeamRing(CRecipientFilter &filter, float delay, int start, int end, int modelIndex, int haloIndex,
						  int startFrame, int frameRate, float life, float width, int unusedEndWidth, float amplitude,
						  int r, int g, int b, int a, int speed, int flags) = 0;
	// The radii are sent in 16 bits over 0 to 4096, so they arrive in steps of about 0.06.
	// unusedEndWidth is ignored here as well.
	virtual void BeamRingPoint(CRecipientFilter &filter, float delay, const Vector &center, float startRadius,
							   float endRadius, int modelIndex, int haloIndex, int startFrame, int frameRate,
							   float life, float width, int unusedEndWidth, float amplitude, int r, int g, int b, int a,
							   int speed, int flags) = 0;
	// pPoints must hold at least count points, up to the kind's maximum. Points past that maximum
	// are dropped with a warning, and a null pointer or a count below 1 sends none.
	virtual void BeamSpline(CRecipientFilter &filter, float delay, int count, const Vector *pPoints) = 0;
	virtual void BloodStream(CRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
							 int r, int g, int b, int a, int amount) = 0;
	// Differs from BloodStream in its last argument alone, a size instead of an amount, and both
	// are int.
	virtual void BloodSprite(CRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
							 int r, int g, int b, int a, int size) = 0;
	virtual void BreakModel(CRecipientFilter &filter, float delay, const Vector &origin, const QAngle &angles,
							const Vector &size, const Vector &velocity, int modelIndex, int randomization, int count,
							float time, int flags) = 0;
	virtual void BSPDecal(CRecipientFilter &filter, float delay, const Vector &origin, int entity, int index) = 0;
	virtual void ProjectedDecal(CRecipientFilter &filter, float delay, const Vector &origin, const QAngle &angles,
								float distance, int index) = 0;
	virtual void Bubbles(CRecipientFilter &filter, float delay, const Vector &mins, const Vector &maxs, float height,
						 int modelIndex, int count, float speed) = 0;
	// Has the same argument types as Bubbles, so the compiler cannot tell a call meant for the
	// other one.
	virtual void BubbleTrail(CRecipientFilter &filter, float delay, const Vector &mins, const Vector &maxs,
							 float waterHeight, int modelIndex, int count, float speed) = 0;
	virtual void Decal(CRecipientFilter &filter, float delay, const Vector &origin, const Vector &start, int entity,
					   int hitbox, int index) = 0;
	virtual void DynamicLight(CRecipientFilter &filter, float delay, const Vector &origin, int r, int g, int b,
							  int exponent, float radius, float time, float decay) = 0;
	// The defaults are taken from the static type of the call, so calls through this interface use
	// the ones written here whatever an override declares. Giving a material means giving pNormal
	// too, as it comes first.
	virtual void Explosion(CRecipientFilter &filter, float delay, const Vector &origin, int modelIndex, float scale,
						   int frameRate, int flags, int radius, int magnitude, const Vector *pNormal = nullptr,
						   unsigned char materialType = 'C') = 0;
	virtual void ShatterSurface(CRecipientFilter &filter, float delay, const Vector &origin, const QAngle &angles,
								const Vector &force, const Vector &forcePos, float width, float height, float shardSize,
								int surfaceType, unsigned char frontRed, unsigned char frontGreen,
								unsigned char frontBlue, unsigned char backRed, unsigned char backGreen,
								unsigned char backb) = 0;
	// Life comes before size here, while Sprite below has no life and takes size right after the
	// model index.
	virtual void GlowSprite(CRecipientFilter &filter, float delay, const Vector &origin, int modelIndex, float life,
							float size, int brightness) = 0;
	virtual void FootprintDecal(CRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
								int entity, int index, unsigned char materialType) = 0;
	// Takes the entity itself, where the beam and decal operations take an index.
	virtual void Fizz(CRecipientFilter &filter, float delay, const CBaseEntity *pEntity, int modelIndex, int density,
					  int current) = 0;
	virtual void KillPlayerAttachments(CRecipientFilter &filter, float delay, int player) = 0;
	virtual void LargeFunnel(CRecipientFilter &filter, float delay, const Vector &origin, int modelIndex,
							 int reversed) = 0;
	virtual void MetalSparks(CRecipientFilter &filter, float delay, const Vector &origin, const Vector &dir) = 0;
	virtual void EnergySplash(CRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
							  bool bExplosive) = 0;
	virtual void PlayerDecal(CRecipientFilter &filter, float delay, const Vector &origin, int player, int entity) = 0;
	virtual void ShowLine(CRecipientFilter &filter, float delay, const Vector &start, const Vector &end) = 0;
	virtual void Smoke(CRecipientFilter &filter, float delay, const Vector &origin, int modelIndex, float scale,
					   int framerate) = 0;
	// pDir is a pointer without a default, so each call has to state it, unlike the direction of
	// MetalSparks, which is a reference and cannot be left out.
	virtual void Sparks(CRecipientFilter &filter, float delay, const Vector &origin, int magnitude, int trailLength,
						const Vector *pDir) = 0;
	virtual void Sprite(CRecipientFilter &filter, float delay, const Vector &origin, int modelIndex, float size,
						int brightness) = 0;
	virtual void SpriteSpray(CRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
							 int modelIndex, int speed, float noise, int count) = 0;
	virtual void WorldDecal(CRecipientFilter &filter, float delay, const Vector &origin, int index) = 0;
	virtual void MuzzleFlash(CRecipientFilter &filter, float delay, const Vector &start, const QAngle &angles,
							 float scale, int type) = 0;
	virtual void Dust(CRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction, float size,
					  float speed) = 0;
	virtual void GaussExplosion(CRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
								int type) = 0;
	// Picks the effect by name and takes its details in one record, so a new effect needs no new
	// operation here.
	virtual void DispatchEffect(CRecipientFilter &filter, float delay, const Vector &origin, const char *pszName,
								const CEffectData &data) = 0;
	// The named effect with each record in turn, each to the players who hear
	// its origin, with delay 0: what DispatchEffect with each would send.
	virtual void DispatchEffects(const char *pszName, std::span<const CEffectData> records) = 0;
	// The model index comes before the origin, the other way round from BreakModel.
	virtual void PhysicsProp(CRecipientFilter &filter, float delay, int modelIndex, const Vector &origin,
							 const QAngle &angles, const Vector &velocity, int flags) = 0;
};

// The server's temporary-entity system.
extern ITempEntsSystem *g_TempEnts;
