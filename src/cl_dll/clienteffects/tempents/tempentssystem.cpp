/*
 * Plays temporary-entity effects on the client when local code asks for them. A call is first
 * tested by IsSuppressed and dropped without a trace if that holds. Otherwise it takes one of
 * three paths: straight to a function that plays the effect, through RecordLocal first, or into
 * the fields of a receiver object whose PostDataUpdate then runs as for a newly created effect.
 * The recipient filter decides only whether the effect plays. One static object serves both
 * accessors.
 */
#include "cl_dll/clienteffects/tempents/tempentssystem.h"

#include "cl_dll/clienteffects/fx/fxgauss.h"
#include "cl_dll/clienteffects/tempents/c_tebeamfollow.h"
#include "cl_dll/clienteffects/tempents/c_tebeams.h"
#include "cl_dll/clienteffects/tempents/c_tebeamspline.h"
#include "cl_dll/clienteffects/tempents/c_teenergysplash.h"
#include "cl_dll/clienteffects/tempents/c_teexplosion.h"
#include "cl_dll/clienteffects/tempents/c_teparticlekinds.h"
#include "cl_dll/clienteffects/tempents/c_tedynamiclight.h"
#include "cl_dll/clienteffects/tempents/c_temetalsparks.h"
#include "cl_dll/clienteffects/tempents/c_temuzzleflash.h"
#include "cl_dll/clienteffects/tempents/c_tepoolkinds.h"
#include "cl_dll/clienteffects/tempents/c_teshattersurface.h"
#include "cl_dll/clienteffects/tempents/c_tesmoke.h"
#include "cl_dll/clienteffects/tempents/c_tesparks.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "cl_dll/clienteffects/tempents/tedecalplacement.h"
#include "cl_dll/clienteffects/tempents/tempentarrivals.h"
#include "cl_dll/clienteffects/tempents/teparticlekindeffects.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientworld/commonsprites.h"
#include "cl_dll/view/iviewrenderbeams.h"
#include "interfaces/irecipientfilter.h"

namespace
{
// Built at load, so that it is on the prediction systems' list from the start.
C_TempEntsSystem s_TempEntsSystem;

// The local form of a kind whose effect is not drawn yet: what it was asked.
void RecordLocal(const char *pszKind, TempEntVectors vectors, TempEntNumbers numbers)
{
	// The true marks the record as a local request. Methods that both record and play do so in
	// that order, after the suppression test, so a suppressed call leaves no record.
	RecordTempEntArrival(pszKind, true, vectors, numbers);
}

// Lets an optional vector fill a field that has no way to be absent: null becomes (0, 0, 0), which
// a reader of the field cannot tell from a zero vector passed on purpose.
Vector VectorOrZero(const Vector *pVector)
{
	return pVector ? *pVector : Vector(0.0f, 0.0f, 0.0f);
}

// Copies the three angles component by component, still in degrees, because the record's list
// holds vectors. The result is not a direction.
Vector AnglesAsVector(const QAngle &angles)
{
	return Vector(angles.x, angles.y, angles.z);
}
} // namespace

// Hands out the same object as ClientTempEntsSystem, seen through the interface. State changed
// through one accessor therefore shows through the other.
ITempEntsSystem &TempEntsSystem()
{
	return s_TempEntsSystem;
}

C_TempEntsSystem &ClientTempEntsSystem()
{
	return s_TempEntsSystem;
}

// Any one of the three conditions is enough to stop an effect. An empty filter counts as
// suppression, so a caller must have added at least one recipient before the call.
bool C_TempEntsSystem::IsSuppressed(const IRecipientFilter &filter) const
{
	return IsFilteringDisabled() || IsSuppressingEvents() || filter.GetRecipientCount() == 0;
}

// The unnamed float, here and in the methods below that have one, is dropped: the effect plays
// during the call, whatever value is passed.
void C_TempEntsSystem::ArmorRicochet(C_RecipientFilter &filter, float, const Vector &pos, const Vector &dir)
{
	if (!IsSuppressed(filter))
		PlayArmorRicochet(pos, dir);
}

// Each end is given both as an entity index and as an optional point, and both are passed on
// untouched, null included. The choice between them is left to PlayBeamEntPoint.
void C_TempEntsSystem::BeamEntPoint(C_RecipientFilter &filter, float, int startEntity, const Vector *pStart,
									int endEntity, const Vector *pEnd, int modelIndex, int haloIndex, int startFrame,
									int frameRate, float life, float width, float endWidth, int fadeLength,
									float amplitude, int r, int g, int b, int a, int speed)
{
	if (!IsSuppressed(filter))
		PlayBeamEntPoint(startEntity, pStart, endEntity, pEnd,
						 MakeTempEntBeamLook(modelIndex, haloIndex, startFrame, frameRate, life, width, endWidth,
											 fadeLength, amplitude, r, g, b, a, speed));
}

// Shares PlayBeamEnts with BeamLaser. The last argument is the whole difference: -1 here,
// BEAMKIND_LASER there, so a change to the look arguments usually belongs in both.
void C_TempEntsSystem::BeamEnts(C_RecipientFilter &filter, float, int startEntity, int endEntity, int modelIndex,
								int haloIndex, int startFrame, int frameRate, float life, float width, float endWidth,
								int fadeLength, float amplitude, int r, int g, int b, int a, int speed)
{
	if (!IsSuppressed(filter))
		PlayBeamEnts(startEntity, endEntity,
					 MakeTempEntBeamLook(modelIndex, haloIndex, startFrame, frameRate, life, width, endWidth,
										 fadeLength, amplitude, r, g, b, a, speed),
					 -1);
}

// The one method here that uses its delay: filter and delay go on to TE_BeamFollow with the rest.
// Fade length and colours are floats here, unlike the integers of the other beams, so no beam look
// is built.
void C_TempEntsSystem::BeamFollow(C_RecipientFilter &filter, float delay, int entity, int modelIndex, int haloIndex,
								  float life, float width, float endWidth, float fadeLength, float r, float g, float b,
								  float a)
{
	if (!IsSuppressed(filter))
		TE_BeamFollow(filter, delay, entity, modelIndex, haloIndex, life, width, endWidth, fadeLength, r, g, b, a);
}

// The ends are fixed world points, so no entity index takes part. The look is packed from the same
// fifteen values, in the same order, as for the beams between entities.
void C_TempEntsSystem::BeamPoints(C_RecipientFilter &filter, float, const Vector &start, const Vector &end,
								  int modelIndex, int haloIndex, int startFrame, int frameRate, float life,
								  float width, float endWidth, int fadeLength, float amplitude, int r, int g, int b,
								  int a, int speed)
{
	if (!IsSuppressed(filter))
		PlayBeamPoints(start, end,
					   MakeTempEntBeamLook(modelIndex, haloIndex, startFrame, frameRate, life, width, endWidth,
										   fadeLength, amplitude, r, g, b, a, speed));
}

void C_TempEntsSystem::BeamLaser(C_RecipientFilter &filter, float, int startEntity, int endEntity, int modelIndex,
								 int haloIndex, int startFrame, int frameRate, float life, float width, float endWidth,
								 int fadeLength, float amplitude, int r, int g, int b, int a, int speed)
{
	if (!IsSuppressed(filter))
		PlayBeamEnts(startEntity, endEntity,
					 MakeTempEntBeamLook(modelIndex, haloIndex, startFrame, frameRate, life, width, endWidth,
										 fadeLength, amplitude, r, g, b, a, speed),
					 BEAMKIND_LASER);
}

// Rings use their own look builder, which takes one width and a spread where the other beams take
// a width, an end width and a fade length. The flags travel beside the look, not in it.
void C_TempEntsSystem::BeamRing(C_RecipientFilter &filter, float, int startEntity, int endEntity, int modelIndex,
								int haloIndex, int startFrame, int frameRate, float life, float width, int spread,
								float amplitude, int r, int g, int b, int a, int speed, int flags)
{
	if (!IsSuppressed(filter))
		PlayBeamRing(startEntity, endEntity,
					 MakeTempEntRingLook(modelIndex, haloIndex, startFrame, frameRate, life, width, spread,
										 amplitude, r, g, b, a, speed),
					 flags);
}

// The ring is described by a centre and two radii instead of two entities; the look is built just
// as in BeamRing.
void C_TempEntsSystem::BeamRingPoint(C_RecipientFilter &filter, float, const Vector &center, float startRadius,
									 float endRadius, int modelIndex, int haloIndex, int startFrame, int frameRate,
									 float life, float width, int spread, float amplitude, int r, int g, int b, int a,
									 int speed, int flags)
{
	if (!IsSuppressed(filter))
		PlayBeamRingPoint(center, startRadius, endRadius,
						  MakeTempEntRingLook(modelIndex, haloIndex, startFrame, frameRate, life, width, spread,
											  amplitude, r, g, b, a, speed),
						  flags);
}

void C_TempEntsSystem::BeamSpline(C_RecipientFilter &filter, float, int points, const Vector *)
{
	if (!IsSuppressed(filter))
		PlayBeamSpline(points);
}

// Goes straight to the play function and leaves no local record, unlike BloodSprite below.
void C_TempEntsSystem::BloodStream(C_RecipientFilter &filter, float, const Vector &origin, const Vector &direction,
								   int r, int g, int b, int a, int amount)
{
	if (!IsSuppressed(filter))
		PlayBloodStream(origin, direction, r, g, b, a, amount);
}

void C_TempEntsSystem::BloodSprite(C_RecipientFilter &filter, float, const Vector &origin, const Vector &direction,
								   int r, int g, int b, int a, int size)
{
	if (IsSuppressed(filter))
		return;
	RecordLocal("BloodSprite", {{"m_vecOrigin", origin}, {"m_vecDirection", direction}},
				{{"r", r}, {"g", g}, {"b", b}, {"a", a}, {"m_nSize", size}});
	// The caller does not choose the models: the spray and drop indices are read from the shared
	// sprite globals at the time of the call. The record above leaves them out, so it shows only
	// what was asked.
	PlayBloodSprite(origin, direction, r, g, b, a, g_sModelIndexBloodSpray, g_sModelIndexBloodDrop, size);
}

void C_TempEntsSystem::BreakModel(C_RecipientFilter &filter, float, const Vector &position, const QAngle &angles,
								  const Vector &size, const Vector &velocity, int modelIndex, int randomization,
								  int count, float time, int flags)
{
	if (IsSuppressed(filter))
		return;
	// The names in the record are plain labels for the values. Angles go in as a vector, and the
	// record is complete before PlayBreakModel is called with the original arguments.
	RecordLocal("BreakModel",
				{{"m_vecOrigin", position}, {"m_angRotation", AnglesAsVector(angles)}, {"m_vecSize", size},
				 {"m_vecVelocity", velocity}},
				{{"m_nModelIndex", modelIndex}, {"m_nRandomization", randomization}, {"m_nCount", count},
				 {"m_fTime", time}, {"m_nFlags", flags}});
	PlayBreakModel(position, angles, size, velocity, modelIndex, randomization, count, time, flags);
}

void C_TempEntsSystem::BSPDecal(C_RecipientFilter &filter, float, const Vector &position, int entity, int index)
{
	if (IsSuppressed(filter))
		return;
	RecordLocal("BSPDecal", {{"m_vecOrigin", position}}, {{"m_nEntity", entity}, {"m_nIndex", index}});
	// The decals variable is looked up on each call and handed over, as in FootprintDecal and
	// WorldDecal. ProjectedDecal, Decal and PlayerDecal call their placing functions without it.
	PlaceBSPDecal(FindDecalsVar(), position, entity, index);
}

void C_TempEntsSystem::ProjectedDecal(C_RecipientFilter &filter, float, const Vector &position, const QAngle &angles,
									  float distance, int index)
{
	if (IsSuppressed(filter))
		return;
	RecordLocal("ProjectedDecal", {{"m_vecOrigin", position}, {"m_angRotation", AnglesAsVector(angles)}},
				{{"m_flDistance", distance}, {"m_nIndex", index}});
	// Position and angles together give the projection; the angles are passed as they came, and
	// only the record uses the vector copy.
	PlaceProjectedDecal(position, angles, distance, index);
}

void C_TempEntsSystem::Bubbles(C_RecipientFilter &filter, float, const Vector &mins, const Vector &maxs, float height,
							   int modelIndex, int count, float speed)
{
	if (IsSuppressed(filter))
		return;
	RecordLocal("Bubbles", {{"m_vecMins", mins}, {"m_vecMaxs", maxs}},
				{{"m_fHeight", height}, {"m_nModelIndex", modelIndex}, {"m_nCount", count}, {"m_fSpeed", speed}});
	// The argument order differs from this method's own: the model index comes before the height.
	// An int and a float convert into each other silently, so a swap here would still compile.
	PlayBubbles(mins, maxs, modelIndex, height, count, speed);
}

void C_TempEntsSystem::BubbleTrail(C_RecipientFilter &filter, float, const Vector &mins, const Vector &maxs,
								   float waterHeight, int modelIndex, int count, float speed)
{
	if (IsSuppressed(filter))
		return;
	RecordLocal("BubbleTrail", {{"m_vecMins", mins}, {"m_vecMaxs", maxs}},
				{{"m_flWaterZ", waterHeight}, {"m_nModelIndex", modelIndex}, {"m_nCount", count},
				 {"m_fSpeed", speed}});
	// As in Bubbles, the model index moves ahead of the height, which is here the water height and
	// is recorded as m_flWaterZ.
	PlayBubbleTrail(mins, maxs, modelIndex, waterHeight, count, speed);
}

void C_TempEntsSystem::Decal(C_RecipientFilter &filter, float, const Vector &position, const Vector &start,
							 int entity, int hitbox, int index)
{
	if (IsSuppressed(filter))
		return;
	RecordLocal("Decal", {{"m_vecOrigin", position}, {"m_vecStart", start}},
				{{"m_nEntity", entity}, {"m_nHitbox", hitbox}, {"m_nIndex", index}});
	// Both points are needed next to the entity and hitbox: position is where the decal goes and
	// start is passed as a separate point. Swapping the two would compile, as they have the same
	// type.
	PlaceEntityDecal(position, start, entity, hitbox, index);
}

void C_TempEntsSystem::DynamicLight(C_RecipientFilter &filter, float, const Vector &origin, int r, int g, int b,
									int exponent, float radius, float time, float decay)
{
	if (!IsSuppressed(filter))
		PlayDynamicLight(origin, r, g, b, exponent, radius, time, decay);
}

void C_TempEntsSystem::Explosion(C_RecipientFilter &filter, float, const Vector &position, int modelIndex,
								 float scale, int frameRate, int flags, int radius, int magnitude,
								 const Vector *pNormal, unsigned char materialType)
{
	if (IsSuppressed(filter))
		return;
	// The receiver is reached by reference, not built here, so its fields outlive the call. Each
	// value of the request is written before PostDataUpdate; a field left out could keep what an
	// earlier explosion put there.
	C_TEExplosion &receiver = TEExplosionReceiver();
	receiver.m_vecOrigin = position;
	receiver.m_nModelIndex = modelIndex;
	receiver.m_fScale = scale;
	receiver.m_nFrameRate = frameRate;
	receiver.m_nFlags = flags;
	// The normal is optional for callers, but the field is always written, so a null clears any
	// normal left by an earlier call.
	receiver.m_vecNormal = VectorOrZero(pNormal);
	receiver.m_chMaterialType = materialType;
	receiver.m_nRadius = radius;
	receiver.m_nMagnitude = magnitude;
	// Has to come last, since the update works from the fields set above. DATA_UPDATE_CREATED
	// presents them as a new effect, not a change to an old one.
	receiver.PostDataUpdate(DATA_UPDATE_CREATED);
}

void C_TempEntsSystem::ShatterSurface(C_RecipientFilter &filter, float, const Vector &origin, const QAngle &angles,
									  const Vector &force, const Vector &forcePos, float width, float height,
									  float shardSize, int surfaceType, unsigned char frontR, unsigned char frontG,
									  unsigned char frontB, unsigned char backR, unsigned char backG,
									  unsigned char backB)
{
	if (IsSuppressed(filter))
		return;
	// Follows the same pattern as Explosion: fill the receiver completely, then post the update
	// once.
	C_TEShatterSurface &receiver = TEShatterSurfaceReceiver();
	receiver.m_vecOrigin = origin;
	receiver.m_vecAngles = angles;
	receiver.m_vecForce = force;
	receiver.m_vecForcePos = forcePos;
	receiver.m_flWidth = width;
	receiver.m_flHeight = height;
	receiver.m_flShardSize = shardSize;
	receiver.m_nSurfaceType = surfaceType;
	// The separate colour bytes go into three-element arrays in the order red, green, blue, for
	// the front and then the back.
	receiver.m_uchFrontColor[0] = frontR;
	receiver.m_uchFrontColor[1] = frontG;
	receiver.m_uchFrontColor[2] = frontB;
	receiver.m_uchBackColor[0] = backR;
	receiver.m_uchBackColor[1] = backG;
	receiver.m_uchBackColor[2] = backB;
	receiver.PostDataUpdate(DATA_UPDATE_CREATED);
}

void C_TempEntsSystem::GlowSprite(C_RecipientFilter &filter, float, const Vector &position, int modelIndex,
								  float life, float size, int brightness)
{
	if (IsSuppressed(filter))
		return;
	RecordLocal("GlowSprite", {{"m_vecOrigin", position}},
				{{"m_nModelIndex", modelIndex}, {"m_fLife", life}, {"m_fScale", size}, {"m_nBrightness", brightness}});
	// Size and life change places between this method and PlayGlowSprite. Both are floats, so the
	// compiler would not notice a mix-up.
	PlayGlowSprite(position, modelIndex, size, life, brightness);
}

void C_TempEntsSystem::FootprintDecal(C_RecipientFilter &filter, float, const Vector &origin, const Vector &right,
									  int entity, int index, unsigned char materialType)
{
	if (IsSuppressed(filter))
		return;
	// The right vector is recorded under the label m_vecDirection. The material type appears in
	// the record only; PlaceFootprintDecal is not given it.
	RecordLocal("FootprintDecal", {{"m_vecOrigin", origin}, {"m_vecDirection", right}},
				{{"m_nEntity", entity}, {"m_nIndex", index}, {"m_chMaterialType", materialType}});
	PlaceFootprintDecal(FindDecalsVar(), origin, right, entity, index);
}

void C_TempEntsSystem::Fizz(C_RecipientFilter &filter, float, const C_BaseEntity *pEntity, int modelIndex,
							int density, int current)
{
	// The null test has to stand before the record, which calls entindex() on the entity.
	if (IsSuppressed(filter) || !pEntity)
		return;
	// The empty braces are the vector list: this effect is placed by its entity and has no
	// position of its own to record.
	RecordLocal("Fizz", {},
				{{"m_nEntity", pEntity->entindex()}, {"m_nModelIndex", modelIndex}, {"m_nDensity", density},
				 {"m_nCurrent", current}});
	PlayFizz(pEntity, modelIndex, density, current);
}

void C_TempEntsSystem::KillPlayerAttachments(C_RecipientFilter &filter, float, int player)
{
	if (IsSuppressed(filter))
		return;
	RecordLocal("KillPlayerAttachments", {}, {{"m_nPlayer", player}});
	// Only a player index is needed, so the record has no vectors. The index is passed on
	// unchecked.
	PlayKillPlayerAttachments(player);
}

void C_TempEntsSystem::LargeFunnel(C_RecipientFilter &filter, float, const Vector &position, int modelIndex,
								   int reversed)
{
	if (IsSuppressed(filter))
		return;
	// Fills the shared receiver and posts the update, as Explosion does; the three fields are the
	// whole request.
	C_TELargeFunnel &receiver = TELargeFunnelReceiver();
	receiver.m_vecOrigin = position;
	receiver.m_nModelIndex = modelIndex;
	receiver.m_nReversed = reversed;
	receiver.PostDataUpdate(DATA_UPDATE_CREATED);
}

// Plays directly from position and direction, without a record or a receiver to fill.
void C_TempEntsSystem::MetalSparks(C_RecipientFilter &filter, float, const Vector &position, const Vector &direction)
{
	if (!IsSuppressed(filter))
		PlayMetalSparks(position, direction);
}

void C_TempEntsSystem::EnergySplash(C_RecipientFilter &filter, float, const Vector &position, const Vector &direction,
									bool bExplosive)
{
	if (!IsSuppressed(filter))
		PlayEnergySplash(position, direction, bExplosive);
}

void C_TempEntsSystem::PlayerDecal(C_RecipientFilter &filter, float, const Vector &position, int player, int entity)
{
	if (IsSuppressed(filter))
		return;
	RecordLocal("PlayerDecal", {{"m_vecOrigin", position}}, {{"m_nPlayer", player}, {"m_nEntity", entity}});
	// Player and entity are both plain ints and their order matters: the player comes first, in
	// the record as well as in the call.
	PlacePlayerDecal(position, player, entity);
}

void C_TempEntsSystem::ShowLine(C_RecipientFilter &filter, float, const Vector &start, const Vector &end)
{
	if (IsSuppressed(filter))
		return;
	C_TEShowLine &receiver = TEShowLineReceiver();
	// The start of the line goes into m_vecOrigin; only the end has a field named for it.
	receiver.m_vecOrigin = start;
	receiver.m_vecEnd = end;
	receiver.PostDataUpdate(DATA_UPDATE_CREATED);
}

void C_TempEntsSystem::Smoke(C_RecipientFilter &filter, float, const Vector &position, int modelIndex, float scale,
							 int frameRate)
{
	if (!IsSuppressed(filter))
		PlaySmoke(position, modelIndex, scale, frameRate);
}

// The direction is optional and its pointer is passed on as it is, so null reaches PlaySparks.
// Compare Explosion, which replaces a null normal with zero first.
void C_TempEntsSystem::Sparks(C_RecipientFilter &filter, float, const Vector &position, int magnitude,
							  int trailLength, const Vector *pDirection)
{
	if (!IsSuppressed(filter))
		PlaySparks(position, magnitude, trailLength, pDirection);
}

void C_TempEntsSystem::Sprite(C_RecipientFilter &filter, float, const Vector &position, int modelIndex, float size,
							  int brightness)
{
	if (IsSuppressed(filter))
		return;
	RecordLocal("Sprite", {{"m_vecOrigin", position}},
				{{"m_nModelIndex", modelIndex}, {"m_fScale", size}, {"m_nBrightness", brightness}});
	// Same as GlowSprite but without a life, so the order of the arguments stays as the method
	// received it.
	PlaySprite(position, modelIndex, size, brightness);
}

void C_TempEntsSystem::SpriteSpray(C_RecipientFilter &filter, float, const Vector &position, const Vector &direction,
								   int modelIndex, int speed, float noise, int count)
{
	if (IsSuppressed(filter))
		return;
	RecordLocal("SpriteSpray", {{"m_vecOrigin", position}, {"m_vecDirection", direction}},
				{{"m_nModelIndex", modelIndex}, {"m_nSpeed", speed}, {"m_fNoise", noise}, {"m_nCount", count}});
	// The order changes here: the method takes speed, noise, count, while PlaySpriteSpray takes
	// count, speed, noise. The mix of int and float would convert silently if they were misplaced.
	PlaySpriteSpray(position, direction, modelIndex, count, speed, noise);
}

void C_TempEntsSystem::WorldDecal(C_RecipientFilter &filter, float, const Vector &position, int index)
{
	if (IsSuppressed(filter))
		return;
	RecordLocal("WorldDecal", {{"m_vecOrigin", position}}, {{"m_nIndex", index}});
	// Takes no entity index, in contrast to BSPDecal; position and decal index are the whole
	// request.
	PlaceWorldDecal(FindDecalsVar(), position, index);
}

void C_TempEntsSystem::MuzzleFlash(C_RecipientFilter &filter, float, const Vector &origin, const QAngle &angles,
								   float scale, int type)
{
	if (!IsSuppressed(filter))
		PlayMuzzleFlash(origin, angles, scale, type);
}

void C_TempEntsSystem::Dust(C_RecipientFilter &filter, float, const Vector &position, const Vector &direction,
							float size, float speed)
{
	if (IsSuppressed(filter))
		return;
	RecordLocal("Dust", {{"m_vecOrigin", position}, {"m_vecDirection", direction}},
				{{"m_flSize", size}, {"m_flSpeed", speed}});
}

void C_TempEntsSystem::GaussExplosion(C_RecipientFilter &filter, float, const Vector &position,
									  const Vector &direction, int type)
{
	if (IsSuppressed(filter))
		return;
	// Calls the effect function directly; the type is handed on without a range check.
	FX_GaussSparkBurst(position, direction, type);
}

// The effect is chosen by name, and only the name and data are passed on. The unnamed vector is
// ignored, so a position the effect needs has to be in data already.
void C_TempEntsSystem::DispatchEffect(C_RecipientFilter &filter, float, const Vector &, const char *pszName,
									  const CEffectData &data)
{
	if (!IsSuppressed(filter))
		DispatchEffectByName(pszName, data);
}

void C_TempEntsSystem::PhysicsProp(C_RecipientFilter &filter, float, int modelIndex, const Vector &position,
								   const QAngle &angles, const Vector &velocity, int flags)
{
	if (IsSuppressed(filter))
		return;
	// The local form breaks the prop at once for any flag; the pool reads bit 0 only.
	RecordLocal("PhysicsProp",
				{{"m_vecOrigin", position}, {"m_angRotation", AnglesAsVector(angles)}, {"m_vecVelocity", velocity}},
				{{"m_nModelIndex", modelIndex}, {"m_nFlags", flags != 0 ? 1 : 0}});
	// Reducing the flags to 0 or 1 makes any set bit count: a value of 2 becomes 1 and breaks the
	// prop, whereas 2 & 0x1 would be 0. The record holds the reduced value too, so it matches what
	// is played.
	PlayPhysicsProp(modelIndex, position, angles, velocity, flags != 0 ? 1 : 0);
}
