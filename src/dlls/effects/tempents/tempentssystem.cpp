/*
 * Decides who still receives a temporary entity before the creator functions send it. Game code
 * calls through g_TempEnts; a forwarding method first runs ShouldSuppress, which may take the
 * suppressed host out of the caller's filter, and then hands its arguments unchanged to the
 * matching creator if the send goes ahead. DispatchEffects is the exception: it builds its own
 * filters from the records' origins, and in single player it does one suppression test and one
 * name lookup for the whole run. The host is read through GetSuppressHost at the time of each
 * call, so it has to be set before the operation it should affect.
 */
#include "dlls/effects/tempents/tempentssystem.h"

#include "dlls/effects/tempents/tempentcreators.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "game_shared/effectdata.h"

#include <optional>

namespace
{
CTempEntsSystem g_TempEntsSystem;
} // namespace

// Callers see only the interface. The object behind it has static storage, so nobody may delete it
// through this pointer.
ITempEntsSystem *g_TempEnts = &g_TempEntsSystem;

// The method is const but changes its argument: the host stays removed from the caller's filter
// after the call, even when the effect is sent. A filter reused for a second effect therefore
// starts without the host.
bool CTempEntsSystem::ShouldSuppress(CRecipientFilter &filter) const
{
	const CBaseEntity *pHost = GetSuppressHost();
	// Without a host the answer is false before the count is looked at, so a filter that is
	// already empty still goes on to the creator.
	if (!pHost)
		return false;
	// An exempt filter keeps the host, but its count is still tested below.
	if (!filter.IsPredictionExempt())
		filter.RemoveRecipient(pHost);
	// With the host among three recipients, two are left and the effect goes out; with the host as
	// the only recipient, the count is 0 and the effect is dropped.
	return filter.GetRecipientCount() == 0;
}

// The creator receives the same filter object, already trimmed, so the test has to come before the
// call. The forwarding methods below keep this order too.
void CTempEntsSystem::ArmorRicochet(CRecipientFilter &filter, float delay, const Vector &origin, const Vector &dir)
{
	if (!ShouldSuppress(filter))
		TempEntArmorRicochet(filter, delay, origin, dir);
}

// The two point pointers are handed on without a check, so a null reaches the creator as null.
void CTempEntsSystem::BeamEntPoint(CRecipientFilter &filter, float delay, int startEntity, const Vector *pStart,
								   int endEntity, const Vector *pEnd, int modelIndex, int haloIndex, int startFrame,
								   int frameRate, float life, float width, float endWidth, int fadeLength,
								   float amplitude, int r, int g, int b, int a, int speed)
{
	if (!ShouldSuppress(filter))
		TempEntBeamEntPoint(filter, delay, startEntity, pStart, endEntity, pEnd, modelIndex, haloIndex, startFrame,
							frameRate, life, width, endWidth, fadeLength, amplitude, r, g, b, a, speed);
}

void CTempEntsSystem::BeamEnts(CRecipientFilter &filter, float delay, int start, int end, int modelIndex, int haloIndex,
							   int startFrame, int frameRate, float life, float width, float endWidth, int fadeLength,
							   float amplitude, int r, int g, int b, int a, int speed)
{
	if (!ShouldSuppress(filter))
		TempEntBeamEnts(filter, delay, start, end, modelIndex, haloIndex, startFrame, frameRate, life, width, endWidth,
						fadeLength, amplitude, r, g, b, a, speed);
}

// Colour and fade length stay floats all the way to the creator, with no rounding on this path.
void CTempEntsSystem::BeamFollow(CRecipientFilter &filter, float delay, int entity, int modelIndex, int haloIndex,
								 float life, float width, float endWidth, float fadeLength, float r, float g, float b,
								 float a)
{
	if (!ShouldSuppress(filter))
		TempEntBeamFollow(filter, delay, entity, modelIndex, haloIndex, life, width, endWidth, fadeLength, r, g, b, a);
}

void CTempEntsSystem::BeamPoints(CRecipientFilter &filter, float delay, const Vector &start, const Vector &end,
								 int modelIndex, int haloIndex, int startFrame, int frameRate, float life, float width,
								 float endWidth, int fadeLength, float amplitude, int r, int g, int b, int a, int speed)
{
	if (!ShouldSuppress(filter))
		TempEntBeamPoints(filter, delay, start, end, modelIndex, haloIndex, startFrame, frameRate, life, width,
						  endWidth, fadeLength, amplitude, r, g, b, a, speed);
}

void CTempEntsSystem::BeamLaser(CRecipientFilter &filter, float delay, int start, int end, int modelIndex,
								int haloIndex, int startFrame, int frameRate, float life, float width, float endWidth,
								int fadeLength, float amplitude, int r, int g, int b, int a, int speed)
{
	if (!ShouldSuppress(filter))
		TempEntBeamLaser(filter, delay, start, end, modelIndex, haloIndex, startFrame, frameRate, life, width, endWidth,
						 fadeLength, amplitude, r, g, b, a, speed);
}

// The end width is still forwarded, since the creator has a parameter for it between width and
// amplitude.
void CTempEntsSystem::BeamRing(CRecipientFilter &filter, float delay, int start, int end, int modelIndex, int haloIndex,
							   int startFrame, int frameRate, float life, float width, int unusedEndWidth,
							   float amplitude, int r, int g, int b, int a, int speed, int flags)
{
	if (!ShouldSuppress(filter))
		TempEntBeamRing(filter, delay, start, end, modelIndex, haloIndex, startFrame, frameRate, life, width,
						unusedEndWidth, amplitude, r, g, b, a, speed, flags);
}

void CTempEntsSystem::BeamRingPoint(CRecipientFilter &filter, float delay, const Vector &center, float startRadius,
									float endRadius, int modelIndex, int haloIndex, int startFrame, int frameRate,
									float life, float width, int unusedEndWidth, float amplitude, int r, int g, int b,
									int a, int speed, int flags)
{
	if (!ShouldSuppress(filter))
		TempEntBeamRingPoint(filter, delay, center, startRadius, endRadius, modelIndex, haloIndex, startFrame,
							 frameRate, life, width, unusedEndWidth, amplitude, r, g, b, a, speed, flags);
}

// Neither the count nor the pointer is examined here; a count of zero goes to the creator like any
// other.
void CTempEntsSystem::BeamSpline(CRecipientFilter &filter, float delay, int count, const Vector *pPoints)
{
	if (!ShouldSuppress(filter))
		TempEntBeamSpline(filter, delay, count, pPoints);
}

void CTempEntsSystem::BloodStream(CRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
								  int r, int g, int b, int a, int amount)
{
	if (!ShouldSuppress(filter))
		TempEntBloodStream(filter, delay, origin, direction, r, g, b, a, amount);
}

void CTempEntsSystem::BloodSprite(CRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
								  int r, int g, int b, int a, int size)
{
	if (!ShouldSuppress(filter))
		TempEntBloodSprite(filter, delay, origin, direction, r, g, b, a, size);
}

// Randomization and count are neighbouring ints, as are modelIndex and randomization, so the order
// in this call has to follow the creator's declaration by hand; the compiler would accept a swap.
void CTempEntsSystem::BreakModel(CRecipientFilter &filter, float delay, const Vector &origin, const QAngle &angles,
								 const Vector &size, const Vector &velocity, int modelIndex, int randomization,
								 int count, float time, int flags)
{
	if (!ShouldSuppress(filter))
		TempEntBreakModel(filter, delay, origin, angles, size, velocity, modelIndex, randomization, count, time, flags);
}

void CTempEntsSystem::BSPDecal(CRecipientFilter &filter, float delay, const Vector &origin, int entity, int index)
{
	if (!ShouldSuppress(filter))
		TempEntBSPDecal(filter, delay, origin, entity, index);
}

void CTempEntsSystem::ProjectedDecal(CRecipientFilter &filter, float delay, const Vector &origin, const QAngle &angles,
									 float distance, int index)
{
	if (!ShouldSuppress(filter))
		TempEntProjectedDecal(filter, delay, origin, angles, distance, index);
}

void CTempEntsSystem::Bubbles(CRecipientFilter &filter, float delay, const Vector &mins, const Vector &maxs,
							  float height, int modelIndex, int count, float speed)
{
	if (!ShouldSuppress(filter))
		TempEntBubbles(filter, delay, mins, maxs, height, modelIndex, count, speed);
}

void CTempEntsSystem::BubbleTrail(CRecipientFilter &filter, float delay, const Vector &mins, const Vector &maxs,
								  float waterHeight, int modelIndex, int count, float speed)
{
	if (!ShouldSuppress(filter))
		TempEntBubbleTrail(filter, delay, mins, maxs, waterHeight, modelIndex, count, speed);
}

// The hit box sits between entity and decal index, and all three are plain ints, so their order
// here must match the creator's.
void CTempEntsSystem::Decal(CRecipientFilter &filter, float delay, const Vector &origin, const Vector &start,
							int entity, int hitbox, int index)
{
	if (!ShouldSuppress(filter))
		TempEntDecal(filter, delay, origin, start, entity, hitbox, index);
}

void CTempEntsSystem::DynamicLight(CRecipientFilter &filter, float delay, const Vector &origin, int r, int g, int b,
								   int exponent, float radius, float time, float decay)
{
	if (!ShouldSuppress(filter))
		TempEntDynamicLight(filter, delay, origin, r, g, b, exponent, radius, time, decay);
}

// Both trailing arguments are passed explicitly, so the creator's defaults for the normal and the
// material play no part on this path.
void CTempEntsSystem::Explosion(CRecipientFilter &filter, float delay, const Vector &origin, int modelIndex,
								float scale, int frameRate, int flags, int radius, int magnitude, const Vector *pNormal,
								unsigned char materialType)
{
	if (!ShouldSuppress(filter))
		TempEntExplosion(filter, delay, origin, modelIndex, scale, frameRate, flags, radius, magnitude, pNormal,
						 materialType);
}

// The six colour bytes were already narrowed at the caller, so nothing is cut here.
void CTempEntsSystem::ShatterSurface(CRecipientFilter &filter, float delay, const Vector &origin, const QAngle &angles,
									 const Vector &force, const Vector &forcePos, float width, float height,
									 float shardSize, int surfaceType, unsigned char frontRed, unsigned char frontGreen,
									 unsigned char frontBlue, unsigned char backRed, unsigned char backGreen,
									 unsigned char backb)
{
	if (!ShouldSuppress(filter))
		TempEntShatterSurface(filter, delay, origin, angles, force, forcePos, width, height, shardSize, surfaceType,
							  frontRed, frontGreen, frontBlue, backRed, backGreen, backb);
}

void CTempEntsSystem::GlowSprite(CRecipientFilter &filter, float delay, const Vector &origin, int modelIndex,
								 float life, float size, int brightness)
{
	if (!ShouldSuppress(filter))
		TempEntGlowSprite(filter, delay, origin, modelIndex, life, size, brightness);
}

void CTempEntsSystem::FootprintDecal(CRecipientFilter &filter, float delay, const Vector &origin,
									 const Vector &direction, int entity, int index, unsigned char materialType)
{
	if (!ShouldSuppress(filter))
		TempEntFootprintDecal(filter, delay, origin, direction, entity, index, materialType);
}

// Only the suppressed host affects who receives the effect; pEntity is passed along without being
// read.
void CTempEntsSystem::Fizz(CRecipientFilter &filter, float delay, const CBaseEntity *pEntity, int modelIndex,
						   int density, int current)
{
	if (!ShouldSuppress(filter))
		TempEntFizz(filter, delay, pEntity, modelIndex, density, current);
}

// The player number is only an argument of the effect. It neither adds that player to the filter
// nor takes them out of it.
void CTempEntsSystem::KillPlayerAttachments(CRecipientFilter &filter, float delay, int player)
{
	if (!ShouldSuppress(filter))
		TempEntKillPlayerAttachments(filter, delay, player);
}

void CTempEntsSystem::LargeFunnel(CRecipientFilter &filter, float delay, const Vector &origin, int modelIndex,
								  int reversed)
{
	if (!ShouldSuppress(filter))
		TempEntLargeFunnel(filter, delay, origin, modelIndex, reversed);
}

void CTempEntsSystem::MetalSparks(CRecipientFilter &filter, float delay, const Vector &origin, const Vector &dir)
{
	if (!ShouldSuppress(filter))
		TempEntMetalSparks(filter, delay, origin, dir);
}

void CTempEntsSystem::EnergySplash(CRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
								   bool bExplosive)
{
	if (!ShouldSuppress(filter))
		TempEntEnergySplash(filter, delay, origin, direction, bExplosive);
}

void CTempEntsSystem::PlayerDecal(CRecipientFilter &filter, float delay, const Vector &origin, int player, int entity)
{
	if (!ShouldSuppress(filter))
		TempEntPlayerDecal(filter, delay, origin, player, entity);
}

void CTempEntsSystem::ShowLine(CRecipientFilter &filter, float delay, const Vector &start, const Vector &end)
{
	if (!ShouldSuppress(filter))
		TempEntShowLine(filter, delay, start, end);
}

void CTempEntsSystem::Smoke(CRecipientFilter &filter, float delay, const Vector &origin, int modelIndex, float scale,
							int framerate)
{
	if (!ShouldSuppress(filter))
		TempEntSmoke(filter, delay, origin, modelIndex, scale, framerate);
}

// The direction may arrive as null and is forwarded that way, since this method does not
// dereference it.
void CTempEntsSystem::Sparks(CRecipientFilter &filter, float delay, const Vector &origin, int magnitude,
							 int trailLength, const Vector *pDir)
{
	if (!ShouldSuppress(filter))
		TempEntSparks(filter, delay, origin, magnitude, trailLength, pDir);
}

void CTempEntsSystem::Sprite(CRecipientFilter &filter, float delay, const Vector &origin, int modelIndex, float size,
							 int brightness)
{
	if (!ShouldSuppress(filter))
		TempEntSprite(filter, delay, origin, modelIndex, size, brightness);
}

void CTempEntsSystem::SpriteSpray(CRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
								  int modelIndex, int speed, float noise, int count)
{
	if (!ShouldSuppress(filter))
		TempEntSpriteSpray(filter, delay, origin, direction, modelIndex, speed, noise, count);
}

void CTempEntsSystem::WorldDecal(CRecipientFilter &filter, float delay, const Vector &origin, int index)
{
	if (!ShouldSuppress(filter))
		TempEntWorldDecal(filter, delay, origin, index);
}

void CTempEntsSystem::MuzzleFlash(CRecipientFilter &filter, float delay, const Vector &start, const QAngle &angles,
								  float scale, int type)
{
	if (!ShouldSuppress(filter))
		TempEntMuzzleFlash(filter, delay, start, angles, scale, type);
}

void CTempEntsSystem::Dust(CRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
						   float size, float speed)
{
	if (!ShouldSuppress(filter))
		TempEntDust(filter, delay, origin, direction, size, speed);
}

void CTempEntsSystem::GaussExplosion(CRecipientFilter &filter, float delay, const Vector &origin,
									 const Vector &direction, int type)
{
	if (!ShouldSuppress(filter))
		TempEntGaussExplosion(filter, delay, origin, direction, type);
}

// The suppression test comes before the creator's name lookup, so an effect that nobody receives
// neither adds its name to the string table nor causes a warning.
void CTempEntsSystem::DispatchEffect(CRecipientFilter &filter, float delay, const Vector &origin, const char *pszName,
									 const CEffectData &data)
{
	if (!ShouldSuppress(filter))
		TempEntDispatchEffect(filter, delay, origin, pszName, data);
}

// Sends a run of effects that share one name, with no delay and in the order of the span. The
// single-player path gives the same sends as calling DispatchEffect for each record, but shares
// the filter and the lookup between them.
void CTempEntsSystem::DispatchEffects(const char *pszName, std::span<const CEffectData> records)
{
	// An empty span has to leave here, because the code below calls front(), which is undefined on
	// an empty span.
	if (records.empty())
		return;
	// With several players the audible set depends on each record's origin, so each record needs a
	// filter of its own. A shared one would send later effects to the players who hear the first.
	if (!IsSinglePlayer())
	{
		for (const CEffectData &data : records)
		{
			CPASFilter filter(data.m_vOrigin);
			DispatchEffect(filter, 0.0f, data.m_vOrigin, pszName, data);
		}
		return;
	}
	// In single player the audible set holds the one player wherever the
	// origin is: one filter serves the run, and the suppressed host leaves it
	// as it would leave a new one. Without a host to take out the filter is
	// only needed once an effect is sure to go.
	std::optional<CPASFilter> filter;
	// This test comes before the name lookup, as in DispatchEffect, so a run that is suppressed
	// adds no name and gives no warning.
	if (GetSuppressHost())
	{
		// The first record's origin stands for all of them, which holds only because the single
		// player is in the set at any origin.
		filter.emplace(records.front().m_vOrigin);
		if (ShouldSuppress(*filter))
			return;
	}
	// Five records cost one lookup here once the table exists. The record count matters only when
	// there is no table, where it sets how many warnings are given.
	const int nameIndex = TempEntEffectNameIndexForRun(pszName, records.size());
	if (nameIndex < 0)
		return;
	// A filter built in the host branch is kept, since it has already been through ShouldSuppress.
	// Building it again would bring back a recipient removed there.
	if (!filter)
		filter.emplace(records.front().m_vOrigin);
	// Each call overwrites the same shared entity, so a record is sent before the next one is
	// copied in.
	for (const CEffectData &data : records)
		TempEntSendEffect(*filter, 0.0f, data, nameIndex);
}

// The model index leads the origin here and in the creator.
void CTempEntsSystem::PhysicsProp(CRecipientFilter &filter, float delay, int modelIndex, const Vector &origin,
								  const QAngle &angles, const Vector &velocity, int flags)
{
	if (!ShouldSuppress(filter))
		TempEntPhysicsProp(filter, delay, modelIndex, origin, angles, velocity, flags);
}
