/*
 * Describes how the kinds that mark or light the world are networked: sparks, blood, broken
 * models, decals, bubbles, a dynamic light and energy splashes. Each has one shared instance,
 * which a TempEnt function fills from its arguments before calling Create with the caller's filter
 * and delay. The Test methods fill the same instances with sample values, placed by
 * TempEntTestPlacement_t, and send them to everyone. The fields outlive a send, so whatever a Test
 * leaves unset repeats the last value stored. The tables pack many fields into few bits, and apart
 * from the bubble trail's count the arguments are passed on without clamping.
 */
#include "dlls/effects/tempents/teworldeffects.h"

#include "dlls/effects/tempents/tempentcreators.h"
#include "dlls/effects/tempents/tempentsendprops.h"
#include "dlls/effects/tempents/tempenttestplacement.h"
#include "dlls/effects/tempents/tempenttestsend.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/utileffects.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "ostrum1/mathlib/angleconversion.h"

#include <algorithm>
#include <cstddef>

// The tables take field offsets in classes with virtual functions, which GCC warns about; the
// matching pop follows the last table.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_TEMetalSparks)
	MakeSendPropCoordVector("m_vecPos", offsetof(CTEMetalSparks, m_vecPos)),
	MakeSendPropCoordVector("m_vecDir", offsetof(CTEMetalSparks, m_vecDir)),
SEND_TABLE_END(DT_TEMetalSparks);

// Adds no fields: a ricochet sends the same position and direction as metal sparks, and only the
// kind tells the client which it is.
SEND_TABLE_BEGIN(DT_TEArmorRicochet)
	MakeSendPropDataTable("baseclass", 0, &DT_TEMetalSparks),
SEND_TABLE_END(DT_TEArmorRicochet);

// Embeds no base table, so these fields are all that is sent. The values r, g, b, a and the size
// hold 0 to 255 each, and the two model indices have 11 signed bits.
SEND_TABLE_BEGIN(DT_TEBloodSprite)
	MakeSendPropCoordVector("m_vecOrigin", offsetof(CTEBloodSprite, m_vecOrigin)),
	MakeSendPropCoordVector("m_vecDirection", offsetof(CTEBloodSprite, m_vecDirection)),
	MakeSendPropInt("r", offsetof(CTEBloodSprite, r), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("g", offsetof(CTEBloodSprite, g), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("b", offsetof(CTEBloodSprite, b), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("a", offsetof(CTEBloodSprite, a), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nSprayModel", offsetof(CTEBloodSprite, m_nSprayModel), sizeof(int), 11),
	MakeSendPropInt("m_nDropModel", offsetof(CTEBloodSprite, m_nDropModel), sizeof(int), 11),
	MakeSendPropInt("m_nSize", offsetof(CTEBloodSprite, m_nSize), sizeof(int), 8, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TEBloodSprite);

// The direction is not sent as a coordinate vector here: each component has 11 bits over -10 to
// 10, steps of about 0.01. Larger components cannot be carried, so this is no place for a velocity
// in units per second.
SEND_TABLE_BEGIN(DT_TEBloodStream)
	MakeSendPropDataTable("baseclass", 0, &DT_TEParticleSystem),
	MakeSendPropVector("m_vecDirection", offsetof(CTEBloodStream, m_vecDirection), sizeof(Vector), 11, 0, -10.0f,
					   10.0f),
	MakeSendPropInt("r", offsetof(CTEBloodStream, r), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("g", offsetof(CTEBloodStream, g), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("b", offsetof(CTEBloodStream, b), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("a", offsetof(CTEBloodStream, a), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nAmount", offsetof(CTEBloodStream, m_nAmount), sizeof(int), 8, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TEBloodStream);

// The rotation goes one axis at a time with 13 bits each, and 360 / 8192 is about 0.044 degrees.
// Time has 10 bits over 0 to 102.4, steps of about 0.1. Randomization has 9 unsigned bits and
// holds 0 to 511, while count and flags hold 0 to 255.
SEND_TABLE_BEGIN(DT_TEBreakModel)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseTempEntity),
	MakeSendPropCoordVector("m_vecOrigin", offsetof(CTEBreakModel, m_vecOrigin)),
	MakeSendPropAngle("m_angRotation[0]", offsetof(CTEBreakModel, m_angRotation) + 0 * sizeof(float), sizeof(float),
					  13),
	MakeSendPropAngle("m_angRotation[1]", offsetof(CTEBreakModel, m_angRotation) + 1 * sizeof(float), sizeof(float),
					  13),
	MakeSendPropAngle("m_angRotation[2]", offsetof(CTEBreakModel, m_angRotation) + 2 * sizeof(float), sizeof(float),
					  13),
	MakeSendPropCoordVector("m_vecSize", offsetof(CTEBreakModel, m_vecSize)),
	MakeSendPropCoordVector("m_vecVelocity", offsetof(CTEBreakModel, m_vecVelocity)),
	MakeSendPropInt("m_nModelIndex", offsetof(CTEBreakModel, m_nModelIndex), sizeof(int), 11),
	MakeSendPropInt("m_nRandomization", offsetof(CTEBreakModel, m_nRandomization), sizeof(int), 9, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nCount", offsetof(CTEBreakModel, m_nCount), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropFloat("m_fTime", offsetof(CTEBreakModel, m_fTime), sizeof(float), 10, 0, 0.0f, 102.4f),
	MakeSendPropInt("m_nFlags", offsetof(CTEBreakModel, m_nFlags), sizeof(int), 8, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TEBreakModel);

// The decal index has 9 unsigned bits, so 511 is the highest that can be sent; the entity index
// ends at 2047.
SEND_TABLE_BEGIN(DT_TEBSPDecal)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseTempEntity),
	MakeSendPropCoordVector("m_vecOrigin", offsetof(CTEBSPDecal, m_vecOrigin)),
	MakeSendPropInt("m_nEntity", offsetof(CTEBSPDecal, m_nEntity), sizeof(int), 11, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nIndex", offsetof(CTEBSPDecal, m_nIndex), sizeof(int), 9, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TEBSPDecal);

// Height and speed have 17 bits over -16384 to 16384, steps of about 0.25, so a speed of 2 is
// about 8 steps above zero. The count has 8 unsigned bits, 0 to 255.
SEND_TABLE_BEGIN(DT_TEBubbles)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseTempEntity),
	MakeSendPropCoordVector("m_vecMins", offsetof(CTEBubbles, m_vecMins)),
	MakeSendPropCoordVector("m_vecMaxs", offsetof(CTEBubbles, m_vecMaxs)),
	MakeSendPropInt("m_nModelIndex", offsetof(CTEBubbles, m_nModelIndex), sizeof(int), 11),
	MakeSendPropFloat("m_fHeight", offsetof(CTEBubbles, m_fHeight), sizeof(float), 17, 0, -16384.0f, 16384.0f),
	MakeSendPropInt("m_nCount", offsetof(CTEBubbles, m_nCount), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropFloat("m_fSpeed", offsetof(CTEBubbles, m_fSpeed), sizeof(float), 17, 0, -16384.0f, 16384.0f),
SEND_TABLE_END(DT_TEBubbles);

// Laid out like the bubbles table, with the water height in place of the box height.
// TempEntBubbleTrail caps its count to what the 8 bits here can hold.
SEND_TABLE_BEGIN(DT_TEBubbleTrail)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseTempEntity),
	MakeSendPropCoordVector("m_vecMins", offsetof(CTEBubbleTrail, m_vecMins)),
	MakeSendPropCoordVector("m_vecMaxs", offsetof(CTEBubbleTrail, m_vecMaxs)),
	MakeSendPropInt("m_nModelIndex", offsetof(CTEBubbleTrail, m_nModelIndex), sizeof(int), 11),
	MakeSendPropFloat("m_flWaterZ", offsetof(CTEBubbleTrail, m_flWaterZ), sizeof(float), 17, 0, -16384.0f, 16384.0f),
	MakeSendPropInt("m_nCount", offsetof(CTEBubbleTrail, m_nCount), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropFloat("m_fSpeed", offsetof(CTEBubbleTrail, m_fSpeed), sizeof(float), 17, 0, -16384.0f, 16384.0f),
SEND_TABLE_END(DT_TEBubbleTrail);

// Sends a start point and a hitbox beyond what the BSP decal carries; the decal index has the same
// limit of 511.
SEND_TABLE_BEGIN(DT_TEDecal)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseTempEntity),
	MakeSendPropCoordVector("m_vecOrigin", offsetof(CTEDecal, m_vecOrigin)),
	MakeSendPropCoordVector("m_vecStart", offsetof(CTEDecal, m_vecStart)),
	MakeSendPropInt("m_nEntity", offsetof(CTEDecal, m_nEntity), sizeof(int), 11, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nHitbox", offsetof(CTEDecal, m_nHitbox), sizeof(int), 11, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nIndex", offsetof(CTEDecal, m_nIndex), sizeof(int), 9, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TEDecal);

// Radius and decay have 8 bits over 0 to 2560, steps of about 10 units, so the radius of 200 used
// by Test is about step 20. Time has steps of about 0.1 up to 25.6. The exponent is signed and
// covers -128 to 127, while r, g and b hold 0 to 255.
SEND_TABLE_BEGIN(DT_TEDynamicLight)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseTempEntity),
	MakeSendPropCoordVector("m_vecOrigin", offsetof(CTEDynamicLight, m_vecOrigin)),
	MakeSendPropInt("r", offsetof(CTEDynamicLight, r), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("g", offsetof(CTEDynamicLight, g), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("b", offsetof(CTEDynamicLight, b), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("exponent", offsetof(CTEDynamicLight, exponent), sizeof(int), 8),
	MakeSendPropFloat("m_fRadius", offsetof(CTEDynamicLight, m_fRadius), sizeof(float), 8, SENDFLAG_ROUNDUP, 0.0f,
					  2560.0f),
	MakeSendPropFloat("m_fTime", offsetof(CTEDynamicLight, m_fTime), sizeof(float), 8, SENDFLAG_ROUNDDOWN, 0.0f,
					  25.6f),
	MakeSendPropFloat("m_fDecay", offsetof(CTEDynamicLight, m_fDecay), sizeof(float), 8, SENDFLAG_ROUNDDOWN, 0.0f,
					  2560.0f),
SEND_TABLE_END(DT_TEDynamicLight);

// The flag is a bool, so the size given is that of a bool and one bit is enough to send it.
SEND_TABLE_BEGIN(DT_TEEnergySplash)
	MakeSendPropCoordVector("m_vecPos", offsetof(CTEEnergySplash, m_vecPos)),
	MakeSendPropCoordVector("m_vecDir", offsetof(CTEEnergySplash, m_vecDir)),
	MakeSendPropInt("m_bExplosive", offsetof(CTEEnergySplash, m_bExplosive), sizeof(bool), 1, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TEEnergySplash);

_Pragma("GCC diagnostic pop")

TEMPENT_KIND_REGISTER(CTEMetalSparks, DT_TEMetalSparks)
TEMPENT_KIND_REGISTER(CTEArmorRicochet, DT_TEArmorRicochet)
TEMPENT_KIND_REGISTER(CTEBloodSprite, DT_TEBloodSprite)
TEMPENT_KIND_REGISTER(CTEBloodStream, DT_TEBloodStream)
TEMPENT_KIND_REGISTER(CTEBreakModel, DT_TEBreakModel)
TEMPENT_KIND_REGISTER(CTEBSPDecal, DT_TEBSPDecal)
TEMPENT_KIND_REGISTER(CTEBubbles, DT_TEBubbles)
TEMPENT_KIND_REGISTER(CTEBubbleTrail, DT_TEBubbleTrail)
TEMPENT_KIND_REGISTER(CTEDecal, DT_TEDecal)
TEMPENT_KIND_REGISTER(CTEDynamicLight, DT_TEDynamicLight)
TEMPENT_KIND_REGISTER(CTEEnergySplash, DT_TEEnergySplash)

namespace
{
// The shared instances, each with the display name the te command searches. The text "bubble" fits
// both "Bubbles" and "Bubble Trail", and "decal" fits both decal kinds; a longer text such as
// "bubble trail" settles which is meant.
CTEMetalSparks g_TEMetalSparks("Metal Sparks");
CTEArmorRicochet g_TEArmorRicochet("Armor Ricochet");
CTEBloodSprite g_TEBloodSprite("Blood Sprite");
CTEBloodStream g_TEBloodStream("Blood Stream");
CTEBreakModel g_TEBreakModel("breakmodel");
CTEBSPDecal g_TEBSPDecal("BSP Decal");
CTEBubbles g_TEBubbles("Bubbles");
CTEBubbleTrail g_TEBubbleTrail("Bubble Trail");
CTEDecal g_TEDecal("Entity Decal");
CTEDynamicLight g_TEDynamicLight("Dynamic Light");
CTEEnergySplash g_TEEnergySplash("Energy Splash");

constexpr const char *GIBS_MODEL = "models/gibs/hgibs.mdl";
// The highest number the 8 unsigned bits of m_nCount in DT_TEBubbleTrail can hold.
constexpr int MAX_BUBBLE_TRAIL_COUNT = 255;

// Keeps the pitch of the view, unlike m_vecForward in TempEntTestPlacement_t, whose height is
// dropped. The null arguments leave out the right and up vectors.
Vector ForwardOf(const QAngle &angles)
{
	Vector forward;
	AnglesToVectors(angles, &forward, nullptr, nullptr);
	return forward;
}

// The test of a kind sent from a position along a direction: 100 units ahead
// of the tester, along its view.
template <typename Kind> void TestAheadAlongView(Kind &kind, const Vector &origin, const QAngle &angles)
{
	// The direction follows the pitch but the position does not: looking 30 degrees down, the
	// direction has a height of -0.5 while the position stays 24 units above the origin.
	kind.m_vecDir = ForwardOf(angles);
	kind.m_vecPos = TempEntTestPlacement_t(origin, angles).At(100.0f);
	SendTestSampleToAll(kind);
}

// The test of a decal kind: decal 0 on the world where the tester looks.
template <typename Decal> void TestDecalAhead(Decal &decal, const Vector &origin, const QAngle &angles)
{
	decal.m_nEntity = 0;
	decal.m_nIndex = 0;
	// The trace ends on the surface ahead, where a decal can be applied. If it hits nothing, the
	// point is the end of the line in open space.
	decal.m_vecOrigin = TempEntTestPlacement_t(origin, angles).TracedAhead();
	SendTestSampleToAll(decal);
}

// Takes the metal sparks type, from which the ricochet derives, so one body fills both. The
// instance passed in decides which kind is sent.
void SendSparks(CTEMetalSparks &kind, IRecipientFilter &filter, float delay, const Vector &origin,
				const Vector &direction)
{
	kind.m_vecPos = origin;
	kind.m_vecDir = direction;
	kind.Create(filter, delay);
}
} // namespace

void CTEMetalSparks::Test(const Vector &origin, const QAngle &angles)
{
	TestAheadAlongView(*this, origin, angles);
}

// The direction is not set here, so the sample repeats the one stored by the last
// TempEntBloodSprite call, or the initial value before any.
void CTEBloodSprite::Test(const Vector &origin, const QAngle &angles)
{
	r = 255;
	g = 255;
	b = 63;
	a = 255;
	m_nSize = 16;
	// Both indices are globals that must be filled in before this runs, as for the TempEnt
	// function below.
	m_nSprayModel = g_sModelIndexBloodSpray;
	m_nDropModel = g_sModelIndexBloodDrop;
	m_vecOrigin = TempEntTestPlacement_t(origin, angles).At(50.0f);
	SendTestSampleToAll(*this);
}

void CTEBloodStream::Test(const Vector &origin, const QAngle &angles)
{
	r = 247;
	g = 0;
	b = 0;
	a = 255;
	// The range of 50 to 150 gives visibly different samples and stays within the 8 bits of the
	// amount.
	m_nAmount = EngineRandomInt(50, 150);
	m_vecOrigin = TempEntTestPlacement_t(origin, angles).At(50.0f);
	// The sideways parts run from -1 to 1 and the height from 0 to 1, so the stream never aims
	// downwards. The vector is not normalised, and its length can be anything from 0 to about
	// 1.73, well inside the table's range of 10.
	m_vecDirection.x = EngineRandomFloat(-1.0f, 1.0f);
	m_vecDirection.y = EngineRandomFloat(-1.0f, 1.0f);
	m_vecDirection.z = EngineRandomFloat(0.0f, 1.0f);
	SendTestSampleToAll(*this);
}

// Test asks for the same path again to get the index, so both use GIBS_MODEL.
void CTEBreakModel::Precache()
{
	CBaseEntity::PrecacheModel(GIBS_MODEL);
}

void CTEBreakModel::Test(const Vector &origin, const QAngle &angles)
{
	m_nModelIndex = CBaseEntity::PrecacheModel(GIBS_MODEL);
	// The model takes the full view angles, pitch included, although its position uses the
	// flattened direction.
	m_angRotation = angles;
	m_vecSize = Vector(16.0f, 16.0f, 16.0f);
	// A slow drift of up to 10 units to either side and up to 20 upwards, never downwards.
	m_vecVelocity.x = EngineRandomFloat(-10.0f, 10.0f);
	m_vecVelocity.y = EngineRandomFloat(-10.0f, 10.0f);
	m_vecVelocity.z = EngineRandomFloat(0.0f, 20.0f);
	m_nRandomization = 100;
	m_nCount = 10;
	// About step 50 of the 0.1 steps that DT_TEBreakModel allows for time.
	m_fTime = 5.0f;
	m_nFlags = 0;
	m_vecOrigin = TempEntTestPlacement_t(origin, angles).At(50.0f, 25.0f);
	SendTestSampleToAll(*this);
}

void CTEBSPDecal::Test(const Vector &origin, const QAngle &angles)
{
	TestDecalAhead(*this, origin, angles);
}

void CTEBubbles::Test(const Vector &origin, const QAngle &angles)
{
	m_vecMins = TempEntTestPlacement_t(origin, angles).At(100.0f);
	// The box grows along the world axes whatever way the tester faces. From the origin facing
	// along negative x, the mins are (-100, 0, 24) and the maxs (156, 256, 280), so the box
	// reaches back past the tester.
	m_vecMaxs = m_vecMins + Vector(256.0f, 256.0f, 256.0f);
	// Equal to the height of the box set above; change the two together.
	m_fHeight = 256.0f;
	m_nCount = 50;
	m_fSpeed = 2.0f;
	m_nModelIndex = g_sModelIndexBubbles;
	SendTestSampleToAll(*this);
}

void CTEBubbleTrail::Test(const Vector &origin, const QAngle &angles)
{
	m_vecMins = TempEntTestPlacement_t(origin, angles).At(100.0f);
	m_vecMaxs = m_vecMins + Vector(256.0f, 256.0f, 256.0f);
	// A height in the world, not one relative to the tester or the box.
	m_flWaterZ = 0.0f;
	m_nCount = 20;
	m_fSpeed = 8.0f;
	m_nModelIndex = g_sModelIndexBubbles;
	SendTestSampleToAll(*this);
}

// The start point and hitbox are not set, so they repeat the last TempEntDecal call or the initial
// values.
void CTEDecal::Test(const Vector &origin, const QAngle &angles)
{
	TestDecalAhead(*this, origin, angles);
}

// The exponent is not set here and keeps the value of the last TempEntDynamicLight call, or its
// initial one.
void CTEDynamicLight::Test(const Vector &origin, const QAngle &angles)
{
	r = 255;
	g = 255;
	b = 63;
	m_fRadius = 200.0f;
	// Twice the tester's one-second interval, so the light of one sample can still burn when the
	// next arrives if the client counts in seconds.
	m_fTime = 2.0f;
	m_fDecay = 0.0f;
	m_vecOrigin = TempEntTestPlacement_t(origin, angles).At(50.0f);
	SendTestSampleToAll(*this);
}

// Whether the splash is explosive is left as the last TempEntEnergySplash call stored it.
void CTEEnergySplash::Test(const Vector &origin, const QAngle &angles)
{
	TestAheadAlongView(*this, origin, angles);
}

// The direction is passed on as given, without being normalised.
void TempEntMetalSparks(IRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction)
{
	SendSparks(g_TEMetalSparks, filter, delay, origin, direction);
}

// Has its own instance, so ricochets and metal sparks do not overwrite each other's fields.
void TempEntArmorRicochet(IRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction)
{
	SendSparks(g_TEArmorRicochet, filter, delay, origin, direction);
}

// The caller chooses place, direction and size but not the models. The values r, g, b, a and size
// must lie within 0 to 255.
void TempEntBloodSprite(IRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction, int r,
						int g, int b, int a, int size)
{
	g_TEBloodSprite.m_vecOrigin = origin;
	g_TEBloodSprite.m_vecDirection = direction;
	g_TEBloodSprite.r = r;
	g_TEBloodSprite.g = g;
	g_TEBloodSprite.b = b;
	g_TEBloodSprite.a = a;
	g_TEBloodSprite.m_nSize = size;
	// Stored on every call, since the instance has no other source for them and the indices may
	// change when models are loaded again.
	g_TEBloodSprite.m_nSprayModel = g_sModelIndexBloodSpray;
	g_TEBloodSprite.m_nDropModel = g_sModelIndexBloodDrop;
	g_TEBloodSprite.Create(filter, delay);
}

// Each component of the direction must lie within -10 to 10, and the amount within 0 to 255, to
// fit DT_TEBloodStream.
void TempEntBloodStream(IRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction, int r,
						int g, int b, int a, int amount)
{
	g_TEBloodStream.m_vecOrigin = origin;
	g_TEBloodStream.m_vecDirection = direction;
	g_TEBloodStream.r = r;
	g_TEBloodStream.g = g;
	g_TEBloodStream.b = b;
	g_TEBloodStream.a = a;
	g_TEBloodStream.m_nAmount = amount;
	g_TEBloodStream.Create(filter, delay);
}

// Nothing is clamped: the caller keeps count and flags within 0 to 255, randomization within 0 to
// 511 and time below 102.4.
void TempEntBreakModel(IRecipientFilter &filter, float delay, const Vector &origin, const QAngle &angles,
					   const Vector &size, const Vector &velocity, int modelIndex, int randomization, int count,
					   float time, int flags)
{
	g_TEBreakModel.m_vecOrigin = origin;
	g_TEBreakModel.m_angRotation = angles;
	g_TEBreakModel.m_vecSize = size;
	g_TEBreakModel.m_vecVelocity = velocity;
	g_TEBreakModel.m_nModelIndex = modelIndex;
	g_TEBreakModel.m_nRandomization = randomization;
	g_TEBreakModel.m_nCount = count;
	g_TEBreakModel.m_fTime = time;
	g_TEBreakModel.m_nFlags = flags;
	g_TEBreakModel.Create(filter, delay);
}

// Takes an entity index, not a pointer; 0 puts the decal on the world, as the decal test does.
void TempEntBSPDecal(IRecipientFilter &filter, float delay, const Vector &origin, int entity, int index)
{
	g_TEBSPDecal.m_vecOrigin = origin;
	g_TEBSPDecal.m_nEntity = entity;
	g_TEBSPDecal.m_nIndex = index;
	g_TEBSPDecal.Create(filter, delay);
}

// The count is not clamped here, so callers keep it within 0 to 255. The height is a separate
// argument and is not worked out from the box.
void TempEntBubbles(IRecipientFilter &filter, float delay, const Vector &mins, const Vector &maxs, float height,
					int modelIndex, int count, float speed)
{
	g_TEBubbles.m_vecMins = mins;
	g_TEBubbles.m_vecMaxs = maxs;
	g_TEBubbles.m_fHeight = height;
	g_TEBubbles.m_nModelIndex = modelIndex;
	g_TEBubbles.m_nCount = count;
	g_TEBubbles.m_fSpeed = speed;
	g_TEBubbles.Create(filter, delay);
}

void TempEntBubbleTrail(IRecipientFilter &filter, float delay, const Vector &mins, const Vector &maxs,
						float waterHeight, int modelIndex, int count, float speed)
{
	g_TEBubbleTrail.m_vecMins = mins;
	g_TEBubbleTrail.m_vecMaxs = maxs;
	g_TEBubbleTrail.m_flWaterZ = waterHeight;
	g_TEBubbleTrail.m_nModelIndex = modelIndex;
	// A count of 300 goes out as 255, while 20 stays 20.
	g_TEBubbleTrail.m_nCount = std::min(count, MAX_BUBBLE_TRAIL_COUNT);
	g_TEBubbleTrail.m_fSpeed = speed;
	g_TEBubbleTrail.Create(filter, delay);
}

// Origin and start are both vectors and come in that order; swapping them compiles but exchanges
// the two points sent. Entity and decal indices follow the limits of DT_TEDecal, 2047 and 511.
void TempEntDecal(IRecipientFilter &filter, float delay, const Vector &origin, const Vector &start, int entity,
				  int hitbox, int index)
{
	g_TEDecal.m_vecOrigin = origin;
	g_TEDecal.m_vecStart = start;
	g_TEDecal.m_nEntity = entity;
	g_TEDecal.m_nHitbox = hitbox;
	g_TEDecal.m_nIndex = index;
	g_TEDecal.Create(filter, delay);
}

// Radius, time and decay are three floats in a row with different limits: 2560 for radius and
// decay, 25.6 for time. A time of 30 is therefore beyond what the table carries.
void TempEntDynamicLight(IRecipientFilter &filter, float delay, const Vector &origin, int r, int g, int b,
						 int exponent, float radius, float time, float decay)
{
	g_TEDynamicLight.m_vecOrigin = origin;
	g_TEDynamicLight.r = r;
	g_TEDynamicLight.g = g;
	g_TEDynamicLight.b = b;
	g_TEDynamicLight.exponent = exponent;
	g_TEDynamicLight.m_fRadius = radius;
	g_TEDynamicLight.m_fTime = time;
	g_TEDynamicLight.m_fDecay = decay;
	g_TEDynamicLight.Create(filter, delay);
}

void TempEntEnergySplash(IRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
						 bool bExplosive)
{
	g_TEEnergySplash.m_vecPos = origin;
	g_TEEnergySplash.m_vecDir = direction;
	// Assigned on every call, so an explosive splash does not turn the next plain one explosive.
	g_TEEnergySplash.m_bExplosive = bExplosive;
	g_TEEnergySplash.Create(filter, delay);
}
