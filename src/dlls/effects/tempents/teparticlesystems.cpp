/*
 * Describes how the particle and sprite kinds are networked and keeps one shared instance of each
 * kind it can send. The send tables list the fields that go to clients and the bits each may use.
 * A TempEnt function copies its arguments into the instance and calls Create with the caller's
 * filter and delay, while Test fills the same instance with sample values and sends to everyone.
 * Because the instances are shared, a field that is not assigned before a send still holds what
 * the last one left there, so a new field has to be set in its TempEnt function too.
 */
#include "dlls/effects/tempents/teparticlesystems.h"

#include "dlls/effects/tempents/tempentcreators.h"
#include "dlls/effects/tempents/tempentsendprops.h"
#include "dlls/effects/tempents/tempenttestplacement.h"
#include "dlls/effects/tempents/tempenttestsend.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/utileffects.h"
#include "dlls/gameinterface/grenades/grenadeeffects.h"
#include "dlls/gameinterface/recipientfilter.h"

#include <cstddef>

// Using offsetof on classes with virtual functions is only conditionally supported, and GCC warns
// about it. The push here and the pop after the last table keep the warning off for the tables
// alone.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_TEParticleSystem)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseTempEntity),
	MakeSendPropCoordFloat("m_vecOrigin[0]", offsetof(CTEParticleSystem, m_vecOrigin) + 0 * sizeof(float)),
	MakeSendPropCoordFloat("m_vecOrigin[1]", offsetof(CTEParticleSystem, m_vecOrigin) + 1 * sizeof(float)),
	MakeSendPropCoordFloat("m_vecOrigin[2]", offsetof(CTEParticleSystem, m_vecOrigin) + 2 * sizeof(float)),
SEND_TABLE_END(DT_TEParticleSystem);

// The origin comes through the embedded particle table, so only the added fields are listed. The
// scale has 9 bits over 0 to 51.2, steps of about 0.1, so the 0.5 used by Test is about step 5.
// Frame rate, flags and material have 8 unsigned bits each and hold 0 to 255.
SEND_TABLE_BEGIN(DT_TEExplosion)
	MakeSendPropDataTable("baseclass", 0, &DT_TEParticleSystem),
	MakeSendPropInt("m_nModelIndex", offsetof(CTEExplosion, m_nModelIndex), sizeof(int), 11),
	MakeSendPropFloat("m_fScale", offsetof(CTEExplosion, m_fScale), sizeof(float), 9, 0, 0.0f, 51.2f),
	MakeSendPropInt("m_nFrameRate", offsetof(CTEExplosion, m_nFrameRate), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nFlags", offsetof(CTEExplosion, m_nFlags), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropCoordVector("m_vecNormal", offsetof(CTEExplosion, m_vecNormal)),
	MakeSendPropInt("m_chMaterialType", offsetof(CTEExplosion, m_chMaterialType), sizeof(unsigned char), 8,
					SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nRadius", offsetof(CTEExplosion, m_nRadius), sizeof(int), 32, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nMagnitude", offsetof(CTEExplosion, m_nMagnitude), sizeof(int), 32, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TEExplosion);

// The type has 2 unsigned bits, so only 0 to 3 can be carried.
SEND_TABLE_BEGIN(DT_TEGaussExplosion)
	MakeSendPropDataTable("baseclass", 0, &DT_TEParticleSystem),
	MakeSendPropInt("m_nType", offsetof(CTEGaussExplosion, m_nType), sizeof(int), 2, SENDFLAG_UNSIGNED),
	MakeSendPropCoordVector("m_vecDirection", offsetof(CTEGaussExplosion, m_vecDirection)),
SEND_TABLE_END(DT_TEGaussExplosion);

// The model index lacks the unsigned flag, so its 11 bits cover -1024 to 1023. The reversed field
// has 2 unsigned bits.
SEND_TABLE_BEGIN(DT_TELargeFunnel)
	MakeSendPropDataTable("baseclass", 0, &DT_TEParticleSystem),
	MakeSendPropInt("m_nModelIndex", offsetof(CTELargeFunnel, m_nModelIndex), sizeof(int), 11),
	MakeSendPropInt("m_nReversed", offsetof(CTELargeFunnel, m_nReversed), sizeof(int), 2, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TELargeFunnel);

// The inherited origin serves as one end of the line, so just the other end is added.
SEND_TABLE_BEGIN(DT_TEShowLine)
	MakeSendPropDataTable("baseclass", 0, &DT_TEParticleSystem),
	MakeSendPropCoordVector("m_vecEnd", offsetof(CTEShowLine, m_vecEnd)),
SEND_TABLE_END(DT_TEShowLine);

// Magnitude and trail length have 4 unsigned bits each, so callers must keep both within 0 to 15.
SEND_TABLE_BEGIN(DT_TESparks)
	MakeSendPropDataTable("baseclass", 0, &DT_TEParticleSystem),
	MakeSendPropInt("m_nMagnitude", offsetof(CTESparks, m_nMagnitude), sizeof(int), 4, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nTrailLength", offsetof(CTESparks, m_nTrailLength), sizeof(int), 4, SENDFLAG_UNSIGNED),
	MakeSendPropCoordVector("m_vecDir", offsetof(CTESparks, m_vecDir)),
SEND_TABLE_END(DT_TESparks);

// Smoke is not built on the particle base, so it embeds the plain temporary-entity table and sends
// its own origin. The scale has 8 bits over 0 to 25.6, a step of about 0.1: the same fineness as
// the explosion's scale with half the reach.
SEND_TABLE_BEGIN(DT_TESmoke)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseTempEntity),
	MakeSendPropCoordVector("m_vecOrigin", offsetof(CTESmoke, m_vecOrigin)),
	MakeSendPropInt("m_nModelIndex", offsetof(CTESmoke, m_nModelIndex), sizeof(int), 11),
	MakeSendPropFloat("m_fScale", offsetof(CTESmoke, m_fScale), sizeof(float), 8, SENDFLAG_ROUNDDOWN, 0.0f, 25.6f),
	MakeSendPropInt("m_nFrameRate", offsetof(CTESmoke, m_nFrameRate), sizeof(int), 8, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TESmoke);

// The scale is packed as for smoke, and brightness replaces the frame rate with the same limits, 0
// to 255.
SEND_TABLE_BEGIN(DT_TESprite)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseTempEntity),
	MakeSendPropCoordVector("m_vecOrigin", offsetof(CTESprite, m_vecOrigin)),
	MakeSendPropInt("m_nModelIndex", offsetof(CTESprite, m_nModelIndex), sizeof(int), 11),
	MakeSendPropFloat("m_fScale", offsetof(CTESprite, m_fScale), sizeof(float), 8, SENDFLAG_ROUNDDOWN, 0.0f, 25.6f),
	MakeSendPropInt("m_nBrightness", offsetof(CTESprite, m_nBrightness), sizeof(int), 8, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TESprite);

// Life is packed like the scale, 8 bits over 0 to 25.6, so it moves in steps of about 0.1 and
// longer lives cannot be carried.
SEND_TABLE_BEGIN(DT_TEGlowSprite)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseTempEntity),
	MakeSendPropCoordVector("m_vecOrigin", offsetof(CTEGlowSprite, m_vecOrigin)),
	MakeSendPropInt("m_nModelIndex", offsetof(CTEGlowSprite, m_nModelIndex), sizeof(int), 11),
	MakeSendPropFloat("m_fScale", offsetof(CTEGlowSprite, m_fScale), sizeof(float), 8, SENDFLAG_ROUNDDOWN, 0.0f,
					  25.6f),
	MakeSendPropFloat("m_fLife", offsetof(CTEGlowSprite, m_fLife), sizeof(float), 8, SENDFLAG_ROUNDDOWN, 0.0f, 25.6f),
	MakeSendPropInt("m_nBrightness", offsetof(CTEGlowSprite, m_nBrightness), sizeof(int), 8, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TEGlowSprite);

// The noise range is a tenth of the sprite scale's: 2.56 over 8 bits is a step of about 0.01, so
// the 0.8 used by Test is about step 80. Speed and count hold 0 to 255.
SEND_TABLE_BEGIN(DT_TESpriteSpray)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseTempEntity),
	MakeSendPropCoordVector("m_vecOrigin", offsetof(CTESpriteSpray, m_vecOrigin)),
	MakeSendPropCoordVector("m_vecDirection", offsetof(CTESpriteSpray, m_vecDirection)),
	MakeSendPropInt("m_nModelIndex", offsetof(CTESpriteSpray, m_nModelIndex), sizeof(int), 11),
	MakeSendPropFloat("m_fNoise", offsetof(CTESpriteSpray, m_fNoise), sizeof(float), 8, SENDFLAG_ROUNDDOWN, 0.0f,
					  2.56f),
	MakeSendPropInt("m_nSpeed", offsetof(CTESpriteSpray, m_nSpeed), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nCount", offsetof(CTESpriteSpray, m_nCount), sizeof(int), 8, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TESpriteSpray);

// The angles are three floats like a vector, so they go through the vector property with the size
// of a QAngle. The scale is sent as a full 32-bit float and has no range to respect.
SEND_TABLE_BEGIN(DT_TEMuzzleFlash)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseTempEntity),
	MakeSendPropCoordVector("m_vecOrigin", offsetof(CTEMuzzleFlash, m_vecOrigin)),
	MakeSendPropVector("m_vecAngles", offsetof(CTEMuzzleFlash, m_vecAngles), sizeof(QAngle), 0, SENDFLAG_COORD, 0.0f,
					   0.0f),
	MakeSendPropFloat("m_flScale", offsetof(CTEMuzzleFlash, m_flScale), sizeof(float), 32, SENDFLAG_NOSCALE),
	MakeSendPropInt("m_nType", offsetof(CTEMuzzleFlash, m_nType), sizeof(int), 32, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TEMuzzleFlash);

// The entity index has 11 unsigned bits, 0 to 2047. The current is signed with 16 bits, -32768 to
// 32767, so unlike the density it may be negative.
SEND_TABLE_BEGIN(DT_TEFizz)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseTempEntity),
	MakeSendPropInt("m_nEntity", offsetof(CTEFizz, m_nEntity), sizeof(int), 11, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nModelIndex", offsetof(CTEFizz, m_nModelIndex), sizeof(int), 11),
	MakeSendPropInt("m_nDensity", offsetof(CTEFizz, m_nDensity), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nCurrent", offsetof(CTEFizz, m_nCurrent), sizeof(int), 16),
SEND_TABLE_END(DT_TEFizz);

_Pragma("GCC diagnostic pop")

TEMPENT_KIND_REGISTER(CTEParticleSystem, DT_TEParticleSystem)
TEMPENT_KIND_REGISTER(CTEExplosion, DT_TEExplosion)
TEMPENT_KIND_REGISTER(CTEGaussExplosion, DT_TEGaussExplosion)
TEMPENT_KIND_REGISTER(CTELargeFunnel, DT_TELargeFunnel)
TEMPENT_KIND_REGISTER(CTEShowLine, DT_TEShowLine)
TEMPENT_KIND_REGISTER(CTESparks, DT_TESparks)
TEMPENT_KIND_REGISTER(CTESmoke, DT_TESmoke)
TEMPENT_KIND_REGISTER(CTESprite, DT_TESprite)
TEMPENT_KIND_REGISTER(CTEGlowSprite, DT_TEGlowSprite)
TEMPENT_KIND_REGISTER(CTESpriteSpray, DT_TESpriteSpray)
TEMPENT_KIND_REGISTER(CTEMuzzleFlash, DT_TEMuzzleFlash)
TEMPENT_KIND_REGISTER(CTEFizz, DT_TEFizz)

namespace
{
// The instances that both the Test methods and the TempEnt functions fill. Each text is the
// display name the te command searches, ignoring case, so renaming one changes what has to be
// typed.
CTEExplosion g_TEExplosion("Explosion");
CTEGaussExplosion g_TEGaussExplosion("GaussExplosion");
CTELargeFunnel g_TELargeFunnel("Large Funnel");
CTEShowLine g_TEShowLine("Show Line");
CTESparks g_TESparks("Sparks");
CTESmoke g_TESmoke("Smoke");
CTESprite g_TESprite("Sprite");
CTEGlowSprite g_TEGlowSprite("GlowSprite");
CTESpriteSpray g_TESpriteSpray("Sprite Spray");
CTEMuzzleFlash g_TEMuzzleFlash("MuzzleFlash");
CTEFizz g_TEFizz("Fizz");

// Precache and Test must name the same model, so both take the path from one constant.
constexpr const char *GUNSMOKE_SPRITE = "sprites/gunsmoke.qmt";
constexpr const char *BUBBLE_SPRITE = "sprites/bubble.qmt";
} // namespace

// Radius, magnitude, normal and material are not set here: they go out as the last
// TempEntExplosion call left them, or with their defaults before the first.
void CTEExplosion::Test(const Vector &origin, const QAngle &angles)
{
	// Read when the sample is sent, so the global index has to be filled in before a test runs.
	m_nModelIndex = g_sModelIndexFireball;
	m_fScale = 0.5f;
	m_nFrameRate = 15;
	m_nFlags = 0;
	m_vecOrigin = TempEntTestPlacement_t(origin, angles).At(50.0f);
	SendTestSampleToAll(*this);
}

void CTELargeFunnel::Test(const Vector &origin, const QAngle &angles)
{
	m_nModelIndex = g_sModelIndexSmoke;
	m_nReversed = 0;
	// The offset to the right leaves the middle of the tester's view clear.
	m_vecOrigin = TempEntTestPlacement_t(origin, angles).At(50.0f, 25.0f);
	SendTestSampleToAll(*this);
}

void CTEShowLine::Test(const Vector &origin, const QAngle &angles)
{
	const TempEntTestPlacement_t placement(origin, angles);
	const Vector ahead = placement.At(100.0f);
	m_vecOrigin = ahead - placement.m_vecRight * 128.0f;
	m_vecEnd = ahead + placement.m_vecRight * 128.0f;
	SendTestSampleToAll(*this);
}

// Only the origin is set. Magnitude, trail length and direction repeat the last TempEntSparks call
// and are zero before the first.
void CTESparks::Test(const Vector &origin, const QAngle &angles)
{
	m_vecOrigin = TempEntTestPlacement_t(origin, angles).At(100.0f);
	SendTestSampleToAll(*this);
}

void CTESmoke::Test(const Vector &origin, const QAngle &angles)
{
	m_nModelIndex = g_sModelIndexSmoke;
	// About step 50 of the 0.1 steps in DT_TESmoke, well inside its limit of 25.6.
	m_fScale = 5.0f;
	m_nFrameRate = 12;
	m_vecOrigin = TempEntTestPlacement_t(origin, angles).At(50.0f, 25.0f);
	SendTestSampleToAll(*this);
}

// Loads the model ahead of use; Test calls PrecacheModel again for the index it returns.
void CTESprite::Precache()
{
	CBaseEntity::PrecacheModel(GUNSMOKE_SPRITE);
}

void CTESprite::Test(const Vector &origin, const QAngle &angles)
{
	m_nModelIndex = CBaseEntity::PrecacheModel(GUNSMOKE_SPRITE);
	m_fScale = 0.8f;
	m_nBrightness = 200;
	// A negative distance means left, so the sprite sample stands 50 units to the side of the
	// smoke sample, which is 25 to the right.
	m_vecOrigin = TempEntTestPlacement_t(origin, angles).At(50.0f, -25.0f);
	SendTestSampleToAll(*this);
}

void CTEGlowSprite::Test(const Vector &origin, const QAngle &angles)
{
	m_nModelIndex = g_sModelIndexSmoke;
	m_fScale = 0.8f;
	m_nBrightness = 200;
	// Twice the tester's one-second interval, so samples from successive thinks overlap if the
	// client counts life in seconds.
	m_fLife = 2.0f;
	m_vecOrigin = TempEntTestPlacement_t(origin, angles).At(50.0f, -25.0f);
	SendTestSampleToAll(*this);
}

void CTESpriteSpray::Test(const Vector &origin, const QAngle &angles)
{
	m_nModelIndex = g_sModelIndexSmoke;
	m_fNoise = 0.8f;
	m_nCount = 5;
	m_nSpeed = 30;
	// The height is drawn from 0 to 100 and the other two from -100 to 100, so the spray can lean
	// any way sideways but never points below the horizontal.
	m_vecDirection.z = static_cast<float>(EngineRandomInt(0, 100));
	m_vecDirection.y = static_cast<float>(EngineRandomInt(-100, 100));
	m_vecDirection.x = static_cast<float>(EngineRandomInt(-100, 100));
	m_vecOrigin = TempEntTestPlacement_t(origin, angles).At(50.0f, -25.0f);
	SendTestSampleToAll(*this);
}

void CTEFizz::Precache()
{
	CBaseEntity::PrecacheModel(BUBBLE_SPRITE);
}

// Position and angles are ignored, since this kind is tied to an entity index and carries no
// origin.
void CTEFizz::Test(const Vector &, const QAngle &)
{
	m_nModelIndex = CBaseEntity::PrecacheModel(BUBBLE_SPRITE);
	m_nDensity = 200;
	m_nEntity = 1;
	m_nCurrent = 100;
	SendTestSampleToAll(*this);
}

// Assigns every field the explosion adds, and the origin, before Create, so nothing from a test or
// an earlier call is sent by mistake. Scale has to lie within 0 to 51.2, and frame rate and flags
// within 0 to 255.
void TempEntExplosion(IRecipientFilter &filter, float delay, const Vector &origin, int modelIndex, float scale,
					  int frameRate, int flags, int radius, int magnitude, const Vector *pNormal,
					  unsigned char materialType)
{
	g_TEExplosion.m_vecOrigin = origin;
	g_TEExplosion.m_nModelIndex = modelIndex;
	g_TEExplosion.m_fScale = scale;
	g_TEExplosion.m_nFrameRate = frameRate;
	g_TEExplosion.m_nFlags = flags;
	g_TEExplosion.m_nRadius = radius;
	g_TEExplosion.m_nMagnitude = magnitude;
	// With no normal given, the explosion is sent as facing straight up.
	g_TEExplosion.m_vecNormal = pNormal ? *pNormal : Vector(0.0f, 0.0f, 1.0f);
	g_TEExplosion.m_chMaterialType = materialType;
	g_TEExplosion.Create(filter, delay);
}

// Only types 0 to 3 fit the 2 bits in the table.
void TempEntGaussExplosion(IRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
						   int type)
{
	g_TEGaussExplosion.m_vecOrigin = origin;
	g_TEGaussExplosion.m_vecDirection = direction;
	g_TEGaussExplosion.m_nType = type;
	g_TEGaussExplosion.Create(filter, delay);
}

// The reversed value is passed on as a number, not reduced to 0 or 1, and has to fit 2 unsigned
// bits.
void TempEntLargeFunnel(IRecipientFilter &filter, float delay, const Vector &origin, int modelIndex, int reversed)
{
	g_TELargeFunnel.m_vecOrigin = origin;
	g_TELargeFunnel.m_nModelIndex = modelIndex;
	g_TELargeFunnel.m_nReversed = reversed;
	g_TELargeFunnel.Create(filter, delay);
}

void TempEntShowLine(IRecipientFilter &filter, float delay, const Vector &start, const Vector &end)
{
	// The start of the line travels in the origin inherited from the particle base.
	g_TEShowLine.m_vecOrigin = start;
	g_TEShowLine.m_vecEnd = end;
	g_TEShowLine.Create(filter, delay);
}

void TempEntSparks(IRecipientFilter &filter, float delay, const Vector &origin, int magnitude, int trailLength,
				   const Vector *pDirection)
{
	g_TESparks.m_vecOrigin = origin;
	g_TESparks.m_nMagnitude = magnitude;
	g_TESparks.m_nTrailLength = trailLength;
	// Null becomes a zero direction, which also clears the direction of an earlier call.
	g_TESparks.m_vecDir = pDirection ? *pDirection : Vector(0.0f, 0.0f, 0.0f);
	g_TESparks.Create(filter, delay);
}

// The scale is not clamped here, so the caller keeps it within the 0 to 25.6 of DT_TESmoke.
void TempEntSmoke(IRecipientFilter &filter, float delay, const Vector &origin, int modelIndex, float scale,
				  int frameRate)
{
	g_TESmoke.m_vecOrigin = origin;
	g_TESmoke.m_nModelIndex = modelIndex;
	g_TESmoke.m_fScale = scale;
	g_TESmoke.m_nFrameRate = frameRate;
	g_TESmoke.Create(filter, delay);
}

void TempEntSprite(IRecipientFilter &filter, float delay, const Vector &origin, int modelIndex, float size,
				   int brightness)
{
	g_TESprite.m_vecOrigin = origin;
	g_TESprite.m_nModelIndex = modelIndex;
	// The size argument lands in m_fScale, so the table's limit of 25.6 applies to it.
	g_TESprite.m_fScale = size;
	g_TESprite.m_nBrightness = brightness;
	g_TESprite.Create(filter, delay);
}

// Life comes before size in the arguments, and both are floats with the same 0 to 25.6 range, so
// swapping them compiles without complaint.
void TempEntGlowSprite(IRecipientFilter &filter, float delay, const Vector &origin, int modelIndex, float life,
					   float size, int brightness)
{
	g_TEGlowSprite.m_vecOrigin = origin;
	g_TEGlowSprite.m_nModelIndex = modelIndex;
	g_TEGlowSprite.m_fLife = life;
	g_TEGlowSprite.m_fScale = size;
	g_TEGlowSprite.m_nBrightness = brightness;
	g_TEGlowSprite.Create(filter, delay);
}

// Speed and count must fit 8 unsigned bits, and noise must lie within 0 to 2.56. The direction
// goes out as a coordinate vector and need not be of unit length: Test sends components up to 100.
void TempEntSpriteSpray(IRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
						int modelIndex, int speed, float noise, int count)
{
	g_TESpriteSpray.m_vecOrigin = origin;
	g_TESpriteSpray.m_vecDirection = direction;
	g_TESpriteSpray.m_nModelIndex = modelIndex;
	g_TESpriteSpray.m_nSpeed = speed;
	g_TESpriteSpray.m_fNoise = noise;
	g_TESpriteSpray.m_nCount = count;
	g_TESpriteSpray.Create(filter, delay);
}

// The scale and type are sent with 32 bits each, so there is no narrow range to watch.
void TempEntMuzzleFlash(IRecipientFilter &filter, float delay, const Vector &start, const QAngle &angles, float scale,
						int type)
{
	g_TEMuzzleFlash.m_vecOrigin = start;
	g_TEMuzzleFlash.m_vecAngles = angles;
	g_TEMuzzleFlash.m_flScale = scale;
	g_TEMuzzleFlash.m_nType = type;
	g_TEMuzzleFlash.Create(filter, delay);
}

void TempEntFizz(IRecipientFilter &filter, float delay, const CBaseEntity *pEntity, int modelIndex, int density,
				 int current)
{
	// The entity is sent by its engine index, since a server pointer means nothing to a client;
	// null is sent as 0.
	g_TEFizz.m_nEntity = pEntity ? pEntity->entindex() : 0;
	g_TEFizz.m_nModelIndex = modelIndex;
	g_TEFizz.m_nDensity = density;
	g_TEFizz.m_nCurrent = current;
	g_TEFizz.Create(filter, delay);
}
