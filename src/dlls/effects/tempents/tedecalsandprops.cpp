/*
 * Describes how the decal, shatter, impact, attachment-removal and physics-prop effects are packed
 * for sending, and sends them. Each kind pairs a send table with one file-local instance. A
 * TempEnt function copies its arguments into that instance and calls Create with the filter and
 * delay, while a Test method fills the same instance with sample values and hands it to
 * SendTestSampleToAll. The instances outlive each send, so a field left unwritten goes out with
 * its previous value; creators that take field values therefore write every field of their kind
 * first.
 */
#include "dlls/effects/tempents/tedecalsandprops.h"

#include "dlls/effects/tempents/tempentcreators.h"
#include "dlls/effects/tempents/tempentsendprops.h"
#include "dlls/effects/tempents/tempenttestplacement.h"
#include "dlls/effects/tempents/tempenttestsend.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "game_shared/playerlimit.h"

#include <cstddef>

namespace
{

// The bits a player index takes: the base-2 logarithm of the most players.
int PlayerIndexBits()
{
	// Counts up while the next power of two still fits, so the result is rounded down: a limit of
	// 32 gives 5, and so would 40, because 64 exceeds both.
	int bits = 0;
	while ((1 << (bits + 1)) <= MAX_PLAYERS)
		++bits;
	return bits;
}
} // namespace

// These classes have virtual functions and a base class, so they are not standard-layout and GCC
// warns about offsetof on them. The tables need those offsets to find the fields, so the warning
// is silenced up to the matching pop.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_TEFootprintDecal)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseTempEntity),
	MakeSendPropCoordVector("m_vecOrigin", offsetof(CTEFootprintDecal, m_vecOrigin)),
	MakeSendPropCoordVector("m_vecDirection", offsetof(CTEFootprintDecal, m_vecDirection)),
	MakeSendPropInt("m_nEntity", offsetof(CTEFootprintDecal, m_nEntity), sizeof(int), 11, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nIndex", offsetof(CTEFootprintDecal, m_nIndex), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_chMaterialType", offsetof(CTEFootprintDecal, m_chMaterialType), sizeof(unsigned char), 8,
					SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TEFootprintDecal);

// The entity takes 11 unsigned bits, 0 to 2047, as in the footprint table. The player width
// follows MAX_PLAYERS through PlayerIndexBits.
SEND_TABLE_BEGIN(DT_TEPlayerDecal)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseTempEntity),
	MakeSendPropCoordVector("m_vecOrigin", offsetof(CTEPlayerDecal, m_vecOrigin)),
	MakeSendPropInt("m_nEntity", offsetof(CTEPlayerDecal, m_nEntity), sizeof(int), 11, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nPlayer", offsetof(CTEPlayerDecal, m_nPlayer), sizeof(int), PlayerIndexBits(),
					SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TEPlayerDecal);

// Ten bits give the distance 1024 codes over 0 to 1024, so it arrives in steps of about one unit;
// a longer distance needs a new upper bound here. The index has 9 bits, 0 to 511, against 8 bits
// in the footprint table.
SEND_TABLE_BEGIN(DT_TEProjectedDecal)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseTempEntity),
	MakeSendPropCoordVector("m_vecOrigin", offsetof(CTEProjectedDecal, m_vecOrigin)),
	MakeSendPropAngles("m_angRotation", offsetof(CTEProjectedDecal, m_angRotation), sizeof(QAngle), 10),
	MakeSendPropFloat("m_flDistance", offsetof(CTEProjectedDecal, m_flDistance), sizeof(float), 10, SENDFLAG_ROUNDUP,
					  0.0f, 1024.0f),
	MakeSendPropInt("m_nIndex", offsetof(CTEProjectedDecal, m_nIndex), sizeof(int), 9, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TEProjectedDecal);

// Carries no entity, only a place and a 9-bit index, so indexes must stay within 0 to 511.
SEND_TABLE_BEGIN(DT_TEWorldDecal)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseTempEntity),
	MakeSendPropCoordVector("m_vecOrigin", offsetof(CTEWorldDecal, m_vecOrigin)),
	MakeSendPropInt("m_nIndex", offsetof(CTEWorldDecal, m_nIndex), sizeof(int), 9, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TEWorldDecal);

// The angles go out through the coordinate-vector packing, not an angle packing, although the
// field is a QAngle. Width, height and shard size are sent as unscaled 32-bit floats and so need
// no range. The surface type has 2 bits, 0 to 3. Each colour byte is its own property, reached by
// adding 0, 1 or 2 to the array's offset.
SEND_TABLE_BEGIN(DT_TEShatterSurface)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseTempEntity),
	MakeSendPropCoordVector("m_vecOrigin", offsetof(CTEShatterSurface, m_vecOrigin)),
	MakeSendPropCoordVector("m_vecAngles", offsetof(CTEShatterSurface, m_vecAngles)),
	MakeSendPropCoordVector("m_vecForce", offsetof(CTEShatterSurface, m_vecForce)),
	MakeSendPropCoordVector("m_vecForcePos", offsetof(CTEShatterSurface, m_vecForcePos)),
	MakeSendPropFloat("m_flWidth", offsetof(CTEShatterSurface, m_flWidth), sizeof(float), 32, SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_flHeight", offsetof(CTEShatterSurface, m_flHeight), sizeof(float), 32, SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_flShardSize", offsetof(CTEShatterSurface, m_flShardSize), sizeof(float), 32,
					  SENDFLAG_NOSCALE),
	MakeSendPropInt("m_nSurfaceType", offsetof(CTEShatterSurface, m_nSurfaceType), sizeof(int), 2, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_uchFrontColor[0]", offsetof(CTEShatterSurface, m_uchFrontColor) + 0, 1, 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_uchFrontColor[1]", offsetof(CTEShatterSurface, m_uchFrontColor) + 1, 1, 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_uchFrontColor[2]", offsetof(CTEShatterSurface, m_uchFrontColor) + 2, 1, 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_uchBackColor[0]", offsetof(CTEShatterSurface, m_uchBackColor) + 0, 1, 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_uchBackColor[1]", offsetof(CTEShatterSurface, m_uchBackColor) + 1, 1, 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_uchBackColor[2]", offsetof(CTEShatterSurface, m_uchBackColor) + 2, 1, 8, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TEShatterSurface);

// The type is given all 32 bits, so no value of the int is cut short.
SEND_TABLE_BEGIN(DT_TEImpact)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseTempEntity),
	MakeSendPropCoordVector("m_vecOrigin", offsetof(CTEImpact, m_vecOrigin)),
	MakeSendPropCoordVector("m_vecNormal", offsetof(CTEImpact, m_vecNormal)),
	MakeSendPropInt("m_iType", offsetof(CTEImpact, m_iType), sizeof(int), 32, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TEImpact);

// The player width is written out as 5 bits, 0 to 31, so a change to MAX_PLAYERS alters the player
// decal table but not this one.
SEND_TABLE_BEGIN(DT_TEKillPlayerAttachments)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseTempEntity),
	MakeSendPropInt("m_nPlayer", offsetof(CTEKillPlayerAttachments, m_nPlayer), sizeof(int), 5, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TEKillPlayerAttachments);

// Each angle is a separate 13-bit property, 8192 steps against the 1024 of the projected decal's
// 10 bits; the offsets rely on QAngle holding three consecutive floats. The model index lacks the
// unsigned flag, so its 11 bits span -1024 to 1023. The flags have 2 bits, 0 to 3.
SEND_TABLE_BEGIN(DT_TEPhysicsProp)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseTempEntity),
	MakeSendPropCoordVector("m_vecOrigin", offsetof(CTEPhysicsProp, m_vecOrigin)),
	MakeSendPropAngle("m_angRotation[0]", offsetof(CTEPhysicsProp, m_angRotation) + 0 * sizeof(float), sizeof(float),
					  13),
	MakeSendPropAngle("m_angRotation[1]", offsetof(CTEPhysicsProp, m_angRotation) + 1 * sizeof(float), sizeof(float),
					  13),
	MakeSendPropAngle("m_angRotation[2]", offsetof(CTEPhysicsProp, m_angRotation) + 2 * sizeof(float), sizeof(float),
					  13),
	MakeSendPropCoordVector("m_vecVelocity", offsetof(CTEPhysicsProp, m_vecVelocity)),
	MakeSendPropInt("m_nModelIndex", offsetof(CTEPhysicsProp, m_nModelIndex), sizeof(int), 11),
	MakeSendPropInt("m_nFlags", offsetof(CTEPhysicsProp, m_nFlags), sizeof(int), 2, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TEPhysicsProp);

_Pragma("GCC diagnostic pop")

TEMPENT_KIND_REGISTER(CTEFootprintDecal, DT_TEFootprintDecal)
TEMPENT_KIND_REGISTER(CTEPlayerDecal, DT_TEPlayerDecal)
TEMPENT_KIND_REGISTER(CTEProjectedDecal, DT_TEProjectedDecal)
TEMPENT_KIND_REGISTER(CTEWorldDecal, DT_TEWorldDecal)
TEMPENT_KIND_REGISTER(CTEShatterSurface, DT_TEShatterSurface)
TEMPENT_KIND_REGISTER(CTEImpact, DT_TEImpact)
TEMPENT_KIND_REGISTER(CTEKillPlayerAttachments, DT_TEKillPlayerAttachments)
TEMPENT_KIND_REGISTER(CTEPhysicsProp, DT_TEPhysicsProp)

namespace
{
// One instance per kind, shared by the creators and the Test methods below; the string is the name
// handed to the base class.
CTEFootprintDecal g_TEFootprintDecal("Footprint Decal");
CTEPlayerDecal g_TEPlayerDecal("Player Decal");
CTEProjectedDecal g_TEProjectedDecal("Projected Decal");
CTEWorldDecal g_TEWorldDecal("World Decal");
CTEShatterSurface g_TEShatterSurface("Surface Shatter");
CTEImpact g_TEImpact("Impact");
CTEKillPlayerAttachments g_TEKillPlayerAttachments("KillPlayerAttachments");
CTEPhysicsProp g_TEPhysicsProp("physicsprop");

// Shared by Precache and Test so that both name the same model.
constexpr const char *PHYSICSPROP_TEST_MODEL = "models/gibs/hgibs.mdl";
} // namespace

void CTEPlayerDecal::Test(const Vector &origin, const QAngle &angles)
{
	// Sample values: player 1 on entity 0, placed where the traced test placement lands.
	m_nPlayer = 1;
	m_nEntity = 0;
	m_vecOrigin = TempEntTestPlacement_t(origin, angles).TracedAhead();
	SendTestSampleToAll(*this);
}

void CTEProjectedDecal::Test(const Vector &origin, const QAngle &angles)
{
	// The longest distance the send table's range allows.
	m_flDistance = 1024.0f;
	m_nIndex = 0;
	m_angRotation = angles;
	// Placed with At and not with a trace as the other decals are; the projection itself runs from
	// this point along the given angles.
	m_vecOrigin = TempEntTestPlacement_t(origin, angles).At(24.0f);
	SendTestSampleToAll(*this);
}

void CTEWorldDecal::Test(const Vector &origin, const QAngle &angles)
{
	m_nIndex = 0;
	m_vecOrigin = TempEntTestPlacement_t(origin, angles).TracedAhead();
	SendTestSampleToAll(*this);
}

void CTEShatterSurface::Test(const Vector &origin, const QAngle &angles)
{
	// Only the origin is set. Size, force, colours and the rest keep what the last
	// TempEntShatterSurface call left, or the class defaults if there was none.
	m_vecOrigin = TempEntTestPlacement_t(origin, angles).TracedAhead();
	SendTestSampleToAll(*this);
}

void CTEKillPlayerAttachments::Test(const Vector &, const QAngle &)
{
	m_nPlayer = 1;
	SendTestSampleToAll(*this);
}

void CTEPhysicsProp::Precache()
{
	// Registers the sample model ahead of use; Test asks for the same path again to learn its
	// index.
	CBaseEntity::PrecacheModel(PHYSICSPROP_TEST_MODEL);
}

void CTEPhysicsProp::Test(const Vector &origin, const QAngle &angles)
{
	// The returned index is what the message carries, since the table has no field for a model
	// name.
	m_nModelIndex = CBaseEntity::PrecacheModel(PHYSICSPROP_TEST_MODEL);
	m_angRotation = angles;
	// Upward speed is 0 to 20 and each sideways component -10 to 10, so the sample never starts
	// downward. The draws run z, y, x; reordering them would give each axis a different number
	// from the same random sequence.
	m_vecVelocity.z = EngineRandomFloat(0.0f, 20.0f);
	m_vecVelocity.y = EngineRandomFloat(-10.0f, 10.0f);
	m_vecVelocity.x = EngineRandomFloat(-10.0f, 10.0f);
	m_nFlags = 0;
	m_vecOrigin = TempEntTestPlacement_t(origin, angles).At(50.0f, 25.0f);
	SendTestSampleToAll(*this);
}

void TempEntFootprintDecal(IRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction,
						   int entity, int index, unsigned char materialType)
{
	g_TEFootprintDecal.m_vecOrigin = origin;
	g_TEFootprintDecal.m_vecDirection = direction;
	// The argument is const, so the stored copy is normalized: (3, 4, 0) goes out as (0.6, 0.8,
	// 0). This must come after the assignment and before Create.
	VectorNormalize(g_TEFootprintDecal.m_vecDirection);
	g_TEFootprintDecal.m_nEntity = entity;
	g_TEFootprintDecal.m_nIndex = index;
	g_TEFootprintDecal.m_chMaterialType = materialType;
	g_TEFootprintDecal.Create(filter, delay);
}

void TempEntPlayerDecal(IRecipientFilter &filter, float delay, const Vector &origin, int player, int entity)
{
	// Overwrites all three fields, so the sample player and entity left by Test do not leak into a
	// real decal.
	g_TEPlayerDecal.m_vecOrigin = origin;
	g_TEPlayerDecal.m_nPlayer = player;
	g_TEPlayerDecal.m_nEntity = entity;
	g_TEPlayerDecal.Create(filter, delay);
}

void TempEntProjectedDecal(IRecipientFilter &filter, float delay, const Vector &origin, const QAngle &angles,
						   float distance, int index)
{
	g_TEProjectedDecal.m_vecOrigin = origin;
	g_TEProjectedDecal.m_angRotation = angles;
	// Must be set on each call, as Test leaves 1024 here and not the class default of 64.
	g_TEProjectedDecal.m_flDistance = distance;
	g_TEProjectedDecal.m_nIndex = index;
	g_TEProjectedDecal.Create(filter, delay);
}

void TempEntWorldDecal(IRecipientFilter &filter, float delay, const Vector &origin, int index)
{
	g_TEWorldDecal.m_vecOrigin = origin;
	g_TEWorldDecal.m_nIndex = index;
	g_TEWorldDecal.Create(filter, delay);
}

void TempEntShatterSurface(IRecipientFilter &filter, float delay, const Vector &origin, const QAngle &angles,
						   const Vector &force, const Vector &forcePos, float width, float height, float shardSize,
						   int surfaceType, unsigned char frontRed, unsigned char frontGreen, unsigned char frontBlue,
						   unsigned char backRed, unsigned char backGreen, unsigned char backBlue)
{
	// A short alias for the shared instance, not a copy; the writes below change the global that
	// Create sends.
	CTEShatterSurface &shatter = g_TEShatterSurface;
	shatter.m_vecOrigin = origin;
	shatter.m_vecAngles = angles;
	shatter.m_vecForce = force;
	shatter.m_vecForcePos = forcePos;
	shatter.m_flWidth = width;
	shatter.m_flHeight = height;
	shatter.m_flShardSize = shardSize;
	shatter.m_nSurfaceType = surfaceType;
	// Colour bytes are stored red, green, blue, front before back, matching the element order in
	// the send table.
	shatter.m_uchFrontColor[0] = frontRed;
	shatter.m_uchFrontColor[1] = frontGreen;
	shatter.m_uchFrontColor[2] = frontBlue;
	shatter.m_uchBackColor[0] = backRed;
	shatter.m_uchBackColor[1] = backGreen;
	shatter.m_uchBackColor[2] = backBlue;
	shatter.Create(filter, delay);
}

void TempEntKillPlayerAttachments(IRecipientFilter &filter, float delay, int player)
{
	// The player index is the whole message beyond the base table, and it has to fit the table's 5
	// bits.
	g_TEKillPlayerAttachments.m_nPlayer = player;
	g_TEKillPlayerAttachments.Create(filter, delay);
}

void TempEntPhysicsProp(IRecipientFilter &filter, float delay, int modelIndex, const Vector &origin,
						const QAngle &angles, const Vector &velocity, int flags)
{
	// The caller supplies a model index, not a path, so the model must already have been
	// precached. Flags above 3 do not fit the 2 bits sent.
	g_TEPhysicsProp.m_nModelIndex = modelIndex;
	g_TEPhysicsProp.m_vecOrigin = origin;
	g_TEPhysicsProp.m_angRotation = angles;
	g_TEPhysicsProp.m_vecVelocity = velocity;
	g_TEPhysicsProp.m_nFlags = flags;
	g_TEPhysicsProp.Create(filter, delay);
}

void TempEntImpact(IRecipientFilter &filter, float delay)
{
	// Takes no field values: origin, normal and type go out as the instance holds them, and
	// nothing in this file changes them from zero.
	g_TEImpact.Create(filter, delay);
}
