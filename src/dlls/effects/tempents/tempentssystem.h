// CTempEntsSystem: the server's temporary-entity system behind g_TempEnts. Each
// operation drops the suppressed host from the filter (unless the filter is
// exempt), sends nothing when nobody is left, and otherwise calls the kind's
// creator with its own arguments.
#pragma once

#include "dlls/effects/tempents/itempentssystem.h"

// Declares no data members, so the instance carries no state of its own between calls. Filters are
// taken by non-const reference because ShouldSuppress may remove a recipient from them. A new
// operation has to be declared in ITempEntsSystem as well, or its override will not compile and
// callers holding g_TempEnts cannot reach it. ShouldSuppress is not marked override: it is a
// helper for the operations, which must call it once before they send.
class CTempEntsSystem final : public ITempEntsSystem
{
public:
	// The filter may come back without the suppressed host, so a caller that needs the full set
	// again has to build a new filter.
	void ArmorRicochet(CRecipientFilter &filter, float delay, const Vector &origin, const Vector &dir) override;
	// The start entity and start point come first, then the end entity and end point, so each
	// pointer directly follows its own entity number.
	void BeamEntPoint(CRecipientFilter &filter, float delay, int startEntity, const Vector *pStart, int endEntity,
					  const Vector *pEnd, int modelIndex, int haloIndex, int startFrame, int frameRate, float life,
					  float width, float endWidth, int fadeLength, float amplitude, int r, int g, int b, int a,
					  int speed) override;
	void BeamEnts(CRecipientFilter &filter, float delay, int start, int end, int modelIndex, int haloIndex,
				  int startFrame, int frameRate, float life, float width, float endWidth, int fadeLength,
				  float amplitude, int r, int g, int b, int a, int speed) override;
	// The four colour values are floats, and int arguments convert to them without a warning in
	// most builds, so a call written for another beam may compile only after arguments are
	// dropped.
	void BeamFollow(CRecipientFilter &filter, float delay, int entity, int modelIndex, int haloIndex, float life,
					float width, float endWidth, float fadeLength, float r, float g, float b, float a) override;
	void BeamPoints(CRecipientFilter &filter, float delay, const Vector &start, const Vector &end, int modelIndex,
					int haloIndex, int startFrame, int frameRate, float life, float width, float endWidth,
					int fadeLength, float amplitude, int r, int g, int b, int a, int speed) override;
	// The parameter list is the same as that of BeamEnts, so only the method name decides which
	// kind is sent.
	void BeamLaser(CRecipientFilter &filter, float delay, int start, int end, int modelIndex, int haloIndex,
				   int startFrame, int frameRate, float life, float width, float endWidth, int fadeLength,
				   float amplitude, int r, int g, int b, int a, int speed) override;
	// Flags come last, after speed; the beams with a float end width have no such argument.
	void BeamRing(CRecipientFilter &filter, float delay, int start, int end, int modelIndex, int haloIndex,
				  int startFrame, int frameRate, float life, float width, int unusedEndWidth, float amplitude, int r,
				  int g, int b, int a, int speed, int flags) override;
	// The two radii stand between the centre and the model, and both are floats, so swapping start
	// and end compiles.
	void BeamRingPoint(CRecipientFilter &filter, float delay, const Vector &center, float startRadius, float endRadius,
					   int modelIndex, int haloIndex, int startFrame, int frameRate, float life, float width,
					   int unusedEndWidth, float amplitude, int r, int g, int b, int a, int speed, int flags) override;
	// The points are borrowed: the caller must keep the array alive at least until the call
	// returns.
	void BeamSpline(CRecipientFilter &filter, float delay, int count, const Vector *pPoints) override;
	void BloodStream(CRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction, int r, int g,
					 int b, int a, int amount) override;
	void BloodSprite(CRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction, int r, int g,
					 int b, int a, int size) override;
	void BreakModel(CRecipientFilter &filter, float delay, const Vector &origin, const QAngle &angles,
					const Vector &size, const Vector &velocity, int modelIndex, int randomization, int count,
					float time, int flags) override;
	// The types are the same as those of PlayerDecal and LargeFunnel, an origin and two ints,
	// though the ints mean different things in each.
	void BSPDecal(CRecipientFilter &filter, float delay, const Vector &origin, int entity, int index) override;
	void ProjectedDecal(CRecipientFilter &filter, float delay, const Vector &origin, const QAngle &angles,
						float distance, int index) override;
	void Bubbles(CRecipientFilter &filter, float delay, const Vector &mins, const Vector &maxs, float height,
				 int modelIndex, int count, float speed) override;
	void BubbleTrail(CRecipientFilter &filter, float delay, const Vector &mins, const Vector &maxs, float waterHeight,
					 int modelIndex, int count, float speed) override;
	// Takes two points, origin before start, and the compiler cannot tell them apart.
	void Decal(CRecipientFilter &filter, float delay, const Vector &origin, const Vector &start, int entity, int hitbox,
			   int index) override;
	void DynamicLight(CRecipientFilter &filter, float delay, const Vector &origin, int r, int g, int b, int exponent,
					  float radius, float time, float decay) override;
	// No defaults are given here, unlike in the creator's declaration, so a call made on this
	// class has to pass the normal and the material. Default arguments of a virtual function
	// follow the static type of the caller's pointer and not the object.
	void Explosion(CRecipientFilter &filter, float delay, const Vector &origin, int modelIndex, float scale,
				   int frameRate, int flags, int radius, int magnitude, const Vector *pNormal,
				   unsigned char materialType) override;
	void ShatterSurface(CRecipientFilter &filter, float delay, const Vector &origin, const QAngle &angles,
						const Vector &force, const Vector &forcePos, float width, float height, float shardSize,
						int surfaceType, unsigned char frontRed, unsigned char frontGreen, unsigned char frontBlue,
						unsigned char backRed, unsigned char backGreen, unsigned char backb) override;
	void GlowSprite(CRecipientFilter &filter, float delay, const Vector &origin, int modelIndex, float life, float size,
					int brightness) override;
	void FootprintDecal(CRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
						int entity, int index, unsigned char materialType) override;
	// The entity comes as a pointer to const, so the effect cannot change it through this
	// argument.
	void Fizz(CRecipientFilter &filter, float delay, const CBaseEntity *pEntity, int modelIndex, int density,
			  int current) override;
	void KillPlayerAttachments(CRecipientFilter &filter, float delay, int player) override;
	void LargeFunnel(CRecipientFilter &filter, float delay, const Vector &origin, int modelIndex,
					 int reversed) override;
	// ArmorRicochet and ShowLine take the same types, two vectors after the delay; ShowLine reads
	// the second as an end point and not a direction.
	void MetalSparks(CRecipientFilter &filter, float delay, const Vector &origin, const Vector &dir) override;
	void EnergySplash(CRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
					  bool bExplosive) override;
	void PlayerDecal(CRecipientFilter &filter, float delay, const Vector &origin, int player, int entity) override;
	void ShowLine(CRecipientFilter &filter, float delay, const Vector &start, const Vector &end) override;
	// Sprite has the same types in the same order, with size and brightness where this has scale
	// and frame rate.
	void Smoke(CRecipientFilter &filter, float delay, const Vector &origin, int modelIndex, float scale,
			   int framerate) override;
	void Sparks(CRecipientFilter &filter, float delay, const Vector &origin, int magnitude, int trailLength,
				const Vector *pDir) override;
	void Sprite(CRecipientFilter &filter, float delay, const Vector &origin, int modelIndex, float size,
				int brightness) override;
	void SpriteSpray(CRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
					 int modelIndex, int speed, float noise, int count) override;
	void WorldDecal(CRecipientFilter &filter, float delay, const Vector &origin, int index) override;
	void MuzzleFlash(CRecipientFilter &filter, float delay, const Vector &start, const QAngle &angles, float scale,
					 int type) override;
	// Size and speed are both floats, size first, so a swap goes unnoticed by the compiler.
	void Dust(CRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction, float size,
			  float speed) override;
	void GaussExplosion(CRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
						int type) override;
	// For a single effect with the caller's own filter and delay. The record's m_iEffectName need
	// not be set, because the index found for pszName replaces it before the send.
	void DispatchEffect(CRecipientFilter &filter, float delay, const Vector &origin, const char *pszName,
						const CEffectData &data) override;
	// Takes no filter and no delay, so a caller that needs either has to use DispatchEffect for
	// each record. The span is only read during the call, and each record is copied as it is sent,
	// so the caller may reuse its storage afterwards. An empty span does nothing.
	void DispatchEffects(const char *pszName, std::span<const CEffectData> records) override;
	void PhysicsProp(CRecipientFilter &filter, float delay, int modelIndex, const Vector &origin, const QAngle &angles,
					 const Vector &velocity, int flags) override;

	// Drops the suppressed host from the filter unless it is exempt; true when
	// nobody is left to send to.
	bool ShouldSuppress(CRecipientFilter &filter) const;
};
