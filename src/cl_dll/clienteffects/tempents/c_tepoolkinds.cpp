/*
 * Turns decoded temporary-entity messages into effects from the local pool. Each kind has one
 * long-lived receiver object, a table that maps prop names to the offsets of its fields, and a
 * registration that ties the two together. Once the fields are filled, PostDataUpdate records the
 * raw values and then hands them to a Play function. The Play functions take plain arguments and
 * hold no state of their own, so code without a receiver can call them too. They convert or
 * reorder the arguments and call g_pTempEnts, which must be set before any effect is played.
 */
#include "cl_dll/clienteffects/tempents/c_tepoolkinds.h"

#include "cl_dll/clienteffects/fx/fximpacteffects.h"
#include "cl_dll/clienteffects/tempents/itempents.h"
#include "cl_dll/clienteffects/tempents/tempentarrivals.h"
#include "cl_dll/clienteffects/tempents/tempentsrender.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "ostrum1/text/numberconvert.h"

#include <cstddef>

namespace
{
// These objects last for the whole program, and no PostDataUpdate here resets a field afterwards,
// so the values of one arrival stay in place until something writes over them.
C_TEBloodSprite s_TEBloodSpriteReceiver;
C_TEBreakModel s_TEBreakModelReceiver;
C_TEPhysicsProp s_TEPhysicsPropReceiver;
C_TEKillPlayerAttachments s_TEKillPlayerAttachmentsReceiver;
C_TEGlowSprite s_TEGlowSpriteReceiver;
C_TESprite s_TESpriteReceiver;
C_TESpriteSpray s_TESpriteSprayReceiver;
C_TEBubbles s_TEBubblesReceiver;
C_TEBubbleTrail s_TEBubbleTrailReceiver;
C_TEFizz s_TEFizzReceiver;
} // namespace

// Hands out a reference to the static object, so every caller shares the same fields. The
// registration below is given this function by name.
C_TEBloodSprite &TEBloodSpriteReceiver()
{
	return s_TEBloodSpriteReceiver;
}

// Each entry pairs a prop name with the byte offset of a field, so renaming or retyping a field
// means changing its entry as well. This table is declared without a parent, while the other
// tables in this file derive from DT_BaseTempEntity.
RECEIVE_TABLE_BEGIN(DT_TEBloodSprite)
	MakeRecvPropVector("m_vecOrigin", static_cast<int>(offsetof(C_TEBloodSprite, m_vecOrigin))),
	MakeRecvPropVector("m_vecDirection", static_cast<int>(offsetof(C_TEBloodSprite, m_vecDirection))),
	MakeRecvPropInt("r", static_cast<int>(offsetof(C_TEBloodSprite, r))),
	MakeRecvPropInt("g", static_cast<int>(offsetof(C_TEBloodSprite, g))),
	MakeRecvPropInt("b", static_cast<int>(offsetof(C_TEBloodSprite, b))),
	MakeRecvPropInt("a", static_cast<int>(offsetof(C_TEBloodSprite, a))),
	MakeRecvPropInt("m_nSprayModel", static_cast<int>(offsetof(C_TEBloodSprite, m_nSprayModel))),
	MakeRecvPropInt("m_nDropModel", static_cast<int>(offsetof(C_TEBloodSprite, m_nDropModel))),
	MakeRecvPropInt("m_nSize", static_cast<int>(offsetof(C_TEBloodSprite, m_nSize))),
RECEIVE_TABLE_END(DT_TEBloodSprite);

// Joins four things that must agree: the client class, its table, the class name CTEBloodSprite
// and the function that supplies the receiver.
CLIENT_TEMPENTITY_REGISTER(C_TEBloodSprite, DT_TEBloodSprite, CTEBloodSprite, TEBloodSpriteReceiver)

void C_TEBloodSprite::PostDataUpdate(DataUpdateType_t)
{
	// Vectors go in the first list and scalars in the second. The record holds the values as they
	// arrived, so it has the origin and not the shifted point that PlayBloodSprite works out.
	RecordTempEntArrival("BloodSprite", false,
						 {{"m_vecOrigin", m_vecOrigin}, {"m_vecDirection", m_vecDirection}},
						 {{"r", r}, {"g", g}, {"b", b},
						  {"a", a}, {"m_nSprayModel", m_nSprayModel}, {"m_nDropModel", m_nDropModel},
						  {"m_nSize", m_nSize}});
	// The four colour values are adjacent ints, as are the two model indices and the size, so a
	// swapped pair would still compile.
	PlayBloodSprite(m_vecOrigin, m_vecDirection, r, g, b, a, m_nSprayModel, m_nDropModel, m_nSize);
}

C_TEBreakModel &TEBreakModelReceiver()
{
	return s_TEBreakModelReceiver;
}

// The rotation is received as three separate floats. Their offsets step by sizeof(float), that is
// 0, 4 and 8 bytes into m_angRotation with four-byte floats, which relies on QAngle keeping its
// components next to each other in that order.
RECEIVE_TABLE_BEGIN_DERIVED(DT_TEBreakModel, DT_BaseTempEntity)
	MakeRecvPropVector("m_vecOrigin", static_cast<int>(offsetof(C_TEBreakModel, m_vecOrigin))),
	MakeRecvPropFloat("m_angRotation[0]", static_cast<int>(offsetof(C_TEBreakModel, m_angRotation) + 0 * sizeof(float))),
	MakeRecvPropFloat("m_angRotation[1]", static_cast<int>(offsetof(C_TEBreakModel, m_angRotation) + 1 * sizeof(float))),
	MakeRecvPropFloat("m_angRotation[2]", static_cast<int>(offsetof(C_TEBreakModel, m_angRotation) + 2 * sizeof(float))),
	MakeRecvPropVector("m_vecSize", static_cast<int>(offsetof(C_TEBreakModel, m_vecSize))),
	MakeRecvPropVector("m_vecVelocity", static_cast<int>(offsetof(C_TEBreakModel, m_vecVelocity))),
	MakeRecvPropInt("m_nModelIndex", static_cast<int>(offsetof(C_TEBreakModel, m_nModelIndex))),
	MakeRecvPropInt("m_nRandomization", static_cast<int>(offsetof(C_TEBreakModel, m_nRandomization))),
	MakeRecvPropInt("m_nCount", static_cast<int>(offsetof(C_TEBreakModel, m_nCount))),
	MakeRecvPropFloat("m_fTime", static_cast<int>(offsetof(C_TEBreakModel, m_fTime))),
	MakeRecvPropInt("m_nFlags", static_cast<int>(offsetof(C_TEBreakModel, m_nFlags))),
RECEIVE_TABLE_END(DT_TEBreakModel);

CLIENT_TEMPENTITY_REGISTER(C_TEBreakModel, DT_TEBreakModel, CTEBreakModel, TEBreakModelReceiver)

void C_TEBreakModel::PostDataUpdate(DataUpdateType_t)
{
	// The first list is made of vectors, so the QAngle is copied component by component into a
	// Vector for the record. The effect itself gets the original QAngle.
	RecordTempEntArrival("BreakModel", false,
						 {{"m_vecOrigin", m_vecOrigin}, {"m_angRotation", Vector(m_angRotation.x, m_angRotation.y, m_angRotation.z)}, {"m_vecSize", m_vecSize},
						  {"m_vecVelocity", m_vecVelocity}},
						 {{"m_nModelIndex", m_nModelIndex}, {"m_nRandomization", m_nRandomization}, {"m_nCount", m_nCount},
						  {"m_fTime", m_fTime}, {"m_nFlags", m_nFlags}});
	// Arguments follow the order of PlayBreakModel, which puts the model index before the
	// randomization and count; the pool call inside it uses another order.
	PlayBreakModel(m_vecOrigin, m_angRotation, m_vecSize, m_vecVelocity, m_nModelIndex, m_nRandomization, m_nCount,
				   m_fTime, m_nFlags);
}

C_TEPhysicsProp &TEPhysicsPropReceiver()
{
	return s_TEPhysicsPropReceiver;
}

// Has the same three-float rotation layout as the break model table, but no size, randomization,
// count or time.
RECEIVE_TABLE_BEGIN_DERIVED(DT_TEPhysicsProp, DT_BaseTempEntity)
	MakeRecvPropVector("m_vecOrigin", static_cast<int>(offsetof(C_TEPhysicsProp, m_vecOrigin))),
	MakeRecvPropFloat("m_angRotation[0]", static_cast<int>(offsetof(C_TEPhysicsProp, m_angRotation) + 0 * sizeof(float))),
	MakeRecvPropFloat("m_angRotation[1]", static_cast<int>(offsetof(C_TEPhysicsProp, m_angRotation) + 1 * sizeof(float))),
	MakeRecvPropFloat("m_angRotation[2]", static_cast<int>(offsetof(C_TEPhysicsProp, m_angRotation) + 2 * sizeof(float))),
	MakeRecvPropVector("m_vecVelocity", static_cast<int>(offsetof(C_TEPhysicsProp, m_vecVelocity))),
	MakeRecvPropInt("m_nModelIndex", static_cast<int>(offsetof(C_TEPhysicsProp, m_nModelIndex))),
	MakeRecvPropInt("m_nFlags", static_cast<int>(offsetof(C_TEPhysicsProp, m_nFlags))),
RECEIVE_TABLE_END(DT_TEPhysicsProp);

CLIENT_TEMPENTITY_REGISTER(C_TEPhysicsProp, DT_TEPhysicsProp, CTEPhysicsProp, TEPhysicsPropReceiver)

void C_TEPhysicsProp::PostDataUpdate(DataUpdateType_t)
{
	// The rotation is repacked as a Vector for the record, as for the break model.
	RecordTempEntArrival("PhysicsProp", false,
						 {{"m_vecOrigin", m_vecOrigin}, {"m_angRotation", Vector(m_angRotation.x, m_angRotation.y, m_angRotation.z)}, {"m_vecVelocity", m_vecVelocity}},
						 {{"m_nModelIndex", m_nModelIndex}, {"m_nFlags", m_nFlags}});
	// The model index comes first here, unlike in the other Play calls that take one along with a
	// position.
	PlayPhysicsProp(m_nModelIndex, m_vecOrigin, m_angRotation, m_vecVelocity, m_nFlags);
}

C_TEKillPlayerAttachments &TEKillPlayerAttachmentsReceiver()
{
	return s_TEKillPlayerAttachmentsReceiver;
}

// One integer is the whole message: it names the player and carries no position.
RECEIVE_TABLE_BEGIN_DERIVED(DT_TEKillPlayerAttachments, DT_BaseTempEntity)
	MakeRecvPropInt("m_nPlayer", static_cast<int>(offsetof(C_TEKillPlayerAttachments, m_nPlayer))),
RECEIVE_TABLE_END(DT_TEKillPlayerAttachments);

CLIENT_TEMPENTITY_REGISTER(C_TEKillPlayerAttachments, DT_TEKillPlayerAttachments, CTEKillPlayerAttachments, TEKillPlayerAttachmentsReceiver)

void C_TEKillPlayerAttachments::PostDataUpdate(DataUpdateType_t)
{
	// The vector list is empty because this kind has no vector fields.
	RecordTempEntArrival("KillPlayerAttachments", false,
						 {},
						 {{"m_nPlayer", m_nPlayer}});
	// The number is passed on as it came, with no entity lookup, unlike the fizz kind.
	PlayKillPlayerAttachments(m_nPlayer);
}

C_TEGlowSprite &TEGlowSpriteReceiver()
{
	return s_TEGlowSpriteReceiver;
}

// Scale and lifetime are floats while brightness is an integer, which PlayGlowSprite later divides
// by 255.
RECEIVE_TABLE_BEGIN_DERIVED(DT_TEGlowSprite, DT_BaseTempEntity)
	MakeRecvPropVector("m_vecOrigin", static_cast<int>(offsetof(C_TEGlowSprite, m_vecOrigin))),
	MakeRecvPropInt("m_nModelIndex", static_cast<int>(offsetof(C_TEGlowSprite, m_nModelIndex))),
	MakeRecvPropFloat("m_fScale", static_cast<int>(offsetof(C_TEGlowSprite, m_fScale))),
	MakeRecvPropFloat("m_fLife", static_cast<int>(offsetof(C_TEGlowSprite, m_fLife))),
	MakeRecvPropInt("m_nBrightness", static_cast<int>(offsetof(C_TEGlowSprite, m_nBrightness))),
RECEIVE_TABLE_END(DT_TEGlowSprite);

CLIENT_TEMPENTITY_REGISTER(C_TEGlowSprite, DT_TEGlowSprite, CTEGlowSprite, TEGlowSpriteReceiver)

void C_TEGlowSprite::PostDataUpdate(DataUpdateType_t)
{
	// Brightness is recorded as the integer received, before it becomes a fraction.
	RecordTempEntArrival("GlowSprite", false,
						 {{"m_vecOrigin", m_vecOrigin}},
						 {{"m_nModelIndex", m_nModelIndex}, {"m_fScale", m_fScale}, {"m_fLife", m_fLife},
						  {"m_nBrightness", m_nBrightness}});
	PlayGlowSprite(m_vecOrigin, m_nModelIndex, m_fScale, m_fLife, m_nBrightness);
}

C_TESprite &TESpriteReceiver()
{
	return s_TESpriteReceiver;
}

// Matches the glow sprite's table except that there is no lifetime prop; PlaySprite passes a fixed
// 0 in its place.
RECEIVE_TABLE_BEGIN_DERIVED(DT_TESprite, DT_BaseTempEntity)
	MakeRecvPropVector("m_vecOrigin", static_cast<int>(offsetof(C_TESprite, m_vecOrigin))),
	MakeRecvPropInt("m_nModelIndex", static_cast<int>(offsetof(C_TESprite, m_nModelIndex))),
	MakeRecvPropFloat("m_fScale", static_cast<int>(offsetof(C_TESprite, m_fScale))),
	MakeRecvPropInt("m_nBrightness", static_cast<int>(offsetof(C_TESprite, m_nBrightness))),
RECEIVE_TABLE_END(DT_TESprite);

CLIENT_TEMPENTITY_REGISTER(C_TESprite, DT_TESprite, CTESprite, TESpriteReceiver)

void C_TESprite::PostDataUpdate(DataUpdateType_t)
{
	RecordTempEntArrival("Sprite", false,
						 {{"m_vecOrigin", m_vecOrigin}},
						 {{"m_nModelIndex", m_nModelIndex}, {"m_fScale", m_fScale}, {"m_nBrightness", m_nBrightness}});
	// With no lifetime among the arguments, this call has one value fewer than the glow sprite's.
	PlaySprite(m_vecOrigin, m_nModelIndex, m_fScale, m_nBrightness);
}

C_TESpriteSpray &TESpriteSprayReceiver()
{
	return s_TESpriteSprayReceiver;
}

// Noise is a float and speed an int as received; PlaySpriteSpray rescales both before the pool
// sees them.
RECEIVE_TABLE_BEGIN_DERIVED(DT_TESpriteSpray, DT_BaseTempEntity)
	MakeRecvPropVector("m_vecOrigin", static_cast<int>(offsetof(C_TESpriteSpray, m_vecOrigin))),
	MakeRecvPropVector("m_vecDirection", static_cast<int>(offsetof(C_TESpriteSpray, m_vecDirection))),
	MakeRecvPropInt("m_nModelIndex", static_cast<int>(offsetof(C_TESpriteSpray, m_nModelIndex))),
	MakeRecvPropFloat("m_fNoise", static_cast<int>(offsetof(C_TESpriteSpray, m_fNoise))),
	MakeRecvPropInt("m_nCount", static_cast<int>(offsetof(C_TESpriteSpray, m_nCount))),
	MakeRecvPropInt("m_nSpeed", static_cast<int>(offsetof(C_TESpriteSpray, m_nSpeed))),
RECEIVE_TABLE_END(DT_TESpriteSpray);

CLIENT_TEMPENTITY_REGISTER(C_TESpriteSpray, DT_TESpriteSpray, CTESpriteSpray, TESpriteSprayReceiver)

void C_TESpriteSpray::PostDataUpdate(DataUpdateType_t)
{
	// The record keeps the speed and noise before rescaling, so they differ from the numbers given
	// to the pool.
	RecordTempEntArrival("SpriteSpray", false,
						 {{"m_vecOrigin", m_vecOrigin}, {"m_vecDirection", m_vecDirection}},
						 {{"m_nModelIndex", m_nModelIndex}, {"m_fNoise", m_fNoise}, {"m_nCount", m_nCount},
						  {"m_nSpeed", m_nSpeed}});
	// Noise moves to the end here, after count and speed, although the table and the record list
	// it before them. Ints and floats convert silently, so a mix-up would still compile.
	PlaySpriteSpray(m_vecOrigin, m_vecDirection, m_nModelIndex, m_nCount, m_nSpeed, m_fNoise);
}

C_TEBubbles &TEBubblesReceiver()
{
	return s_TEBubblesReceiver;
}

// The volume is received as two corner vectors, with the height and speed as floats.
RECEIVE_TABLE_BEGIN_DERIVED(DT_TEBubbles, DT_BaseTempEntity)
	MakeRecvPropVector("m_vecMins", static_cast<int>(offsetof(C_TEBubbles, m_vecMins))),
	MakeRecvPropVector("m_vecMaxs", static_cast<int>(offsetof(C_TEBubbles, m_vecMaxs))),
	MakeRecvPropInt("m_nModelIndex", static_cast<int>(offsetof(C_TEBubbles, m_nModelIndex))),
	MakeRecvPropFloat("m_fHeight", static_cast<int>(offsetof(C_TEBubbles, m_fHeight))),
	MakeRecvPropInt("m_nCount", static_cast<int>(offsetof(C_TEBubbles, m_nCount))),
	MakeRecvPropFloat("m_fSpeed", static_cast<int>(offsetof(C_TEBubbles, m_fSpeed))),
RECEIVE_TABLE_END(DT_TEBubbles);

CLIENT_TEMPENTITY_REGISTER(C_TEBubbles, DT_TEBubbles, CTEBubbles, TEBubblesReceiver)

void C_TEBubbles::PostDataUpdate(DataUpdateType_t)
{
	RecordTempEntArrival("Bubbles", false,
						 {{"m_vecMins", m_vecMins}, {"m_vecMaxs", m_vecMaxs}},
						 {{"m_nModelIndex", m_nModelIndex}, {"m_fHeight", m_fHeight}, {"m_nCount", m_nCount},
						  {"m_fSpeed", m_fSpeed}});
	// Passes the height after the model index; PlayBubbles swaps these two for the pool.
	PlayBubbles(m_vecMins, m_vecMaxs, m_nModelIndex, m_fHeight, m_nCount, m_fSpeed);
}

C_TEBubbleTrail &TEBubbleTrailReceiver()
{
	return s_TEBubbleTrailReceiver;
}

// Same shape as the bubbles table, with m_flWaterZ where that one has m_fHeight.
RECEIVE_TABLE_BEGIN_DERIVED(DT_TEBubbleTrail, DT_BaseTempEntity)
	MakeRecvPropVector("m_vecMins", static_cast<int>(offsetof(C_TEBubbleTrail, m_vecMins))),
	MakeRecvPropVector("m_vecMaxs", static_cast<int>(offsetof(C_TEBubbleTrail, m_vecMaxs))),
	MakeRecvPropInt("m_nModelIndex", static_cast<int>(offsetof(C_TEBubbleTrail, m_nModelIndex))),
	MakeRecvPropFloat("m_flWaterZ", static_cast<int>(offsetof(C_TEBubbleTrail, m_flWaterZ))),
	MakeRecvPropInt("m_nCount", static_cast<int>(offsetof(C_TEBubbleTrail, m_nCount))),
	MakeRecvPropFloat("m_fSpeed", static_cast<int>(offsetof(C_TEBubbleTrail, m_fSpeed))),
RECEIVE_TABLE_END(DT_TEBubbleTrail);

CLIENT_TEMPENTITY_REGISTER(C_TEBubbleTrail, DT_TEBubbleTrail, CTEBubbleTrail, TEBubbleTrailReceiver)

void C_TEBubbleTrail::PostDataUpdate(DataUpdateType_t)
{
	RecordTempEntArrival("BubbleTrail", false,
						 {{"m_vecMins", m_vecMins}, {"m_vecMaxs", m_vecMaxs}},
						 {{"m_nModelIndex", m_nModelIndex}, {"m_flWaterZ", m_flWaterZ}, {"m_nCount", m_nCount},
						  {"m_fSpeed", m_fSpeed}});
	// Despite their names, m_vecMins and m_vecMaxs are passed as the start and end points of the
	// trail, so their order matters.
	PlayBubbleTrail(m_vecMins, m_vecMaxs, m_nModelIndex, m_flWaterZ, m_nCount, m_fSpeed);
}

C_TEFizz &TEFizzReceiver()
{
	return s_TEFizzReceiver;
}

// The entity is received as an integer index, not a pointer, and is looked up when the message
// arrives.
RECEIVE_TABLE_BEGIN_DERIVED(DT_TEFizz, DT_BaseTempEntity)
	MakeRecvPropInt("m_nEntity", static_cast<int>(offsetof(C_TEFizz, m_nEntity))),
	MakeRecvPropInt("m_nModelIndex", static_cast<int>(offsetof(C_TEFizz, m_nModelIndex))),
	MakeRecvPropInt("m_nDensity", static_cast<int>(offsetof(C_TEFizz, m_nDensity))),
	MakeRecvPropInt("m_nCurrent", static_cast<int>(offsetof(C_TEFizz, m_nCurrent))),
RECEIVE_TABLE_END(DT_TEFizz);

CLIENT_TEMPENTITY_REGISTER(C_TEFizz, DT_TEFizz, CTEFizz, TEFizzReceiver)

void C_TEFizz::PostDataUpdate(DataUpdateType_t)
{
	// Recorded before the lookup, so an arrival whose entity turns out to be null is still kept,
	// with its index.
	RecordTempEntArrival("Fizz", false,
						 {},
						 {{"m_nEntity", m_nEntity}, {"m_nModelIndex", m_nModelIndex}, {"m_nDensity", m_nDensity},
						  {"m_nCurrent", m_nCurrent}});
	// The index is resolved afresh on each arrival and the pointer is not stored. A null result is
	// passed on, and PlayFizz ignores it.
	PlayFizz(ClientEntityList().GetBaseEntity(m_nEntity), m_nModelIndex, m_nDensity, m_nCurrent);
}

void PlayBloodSprite(const Vector &origin, const Vector &direction, int r, int g, int b, int a, int nSprayModel,
					 int nDropModel, int nSize)
{
	// The direction is not normalized, so its length scales the shift: from origin (0,0,0),
	// direction (0,0,1) gives (0,0,4), and (0,0,2) gives (0,0,8).
	const Vector end = origin + direction * 4.0f;
	// The sprite and the particles below both start from the shifted point, which keeps the two
	// parts of the effect together.
	g_pTempEnts->BloodSprite(end, r, g, b, a, nSprayModel, nDropModel, static_cast<float>(nSize));
	// The colours are changed to float but not rescaled, so a component of 200 is passed as 200.0
	// and not as a fraction of 255.
	FX_Blood(end, direction, static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
			 static_cast<float>(a));
}

void PlayBreakModel(const Vector &origin, const QAngle &angles, const Vector &size, const Vector &velocity,
					int nModelIndex, int nRandomization, int nCount, float flTime, int nFlags)
{
	// Reorders the arguments for the pool: randomization, as a float, and time come before the
	// count and model index. The cast keeps the low eight bits of the flags, so 0x101 becomes 1.
	g_pTempEnts->BreakModel(origin, angles, size, velocity, static_cast<float>(nRandomization), flTime, nCount,
							nModelIndex, static_cast<unsigned char>(nFlags));
}

void PlayPhysicsProp(int nModelIndex, const Vector &origin, const QAngle &angles, const Vector &velocity, int nFlags)
{
	// Here the flags go through as a full int, without the narrowing done for break models.
	g_pTempEnts->PhysicsProp(nModelIndex, origin, angles, velocity, nFlags);
}

void PlayKillPlayerAttachments(int nPlayer)
{
	// The removal is done by the pool, which is told nothing but the player's number.
	g_pTempEnts->KillAttachedTents(nPlayer);
}

void PlayGlowSprite(const Vector &origin, int nModelIndex, float flScale, float flLife, int nBrightness)
{
	// Serves for both vector arguments of TempSprite that this kind has no data for.
	const Vector zero(0.0f, 0.0f, 0.0f);
	// Dividing by 255.0f keeps the fraction: a brightness of 255 gives 1.0 and 51 gives 0.2.
	// Integer division would turn everything below 255 into 0.
	C_LocalTempEntity *pTemp =
		g_pTempEnts->TempSprite(origin, zero, flScale, nModelIndex, TEMPENT_RENDER_TRANS_ADD, 0, nBrightness / 255.0f,
								flLife, LTE_SPRITE_ANIMATE | LTE_SPRITE_ANIMATE_LOOP, zero);
	// TempSprite can return null, in which case there is nothing to adjust. The bounce factor is
	// set on the returned entity because it is not among the arguments of the call.
	if (pTemp)
		pTemp->m_flBounceFactor = 0.2f;
}

void PlaySprite(const Vector &origin, int nModelIndex, float flScale, int nBrightness)
{
	const Vector zero(0.0f, 0.0f, 0.0f);
	// Differs from PlayGlowSprite in passing a lifetime of 0 and leaving out the loop flag. The
	// returned entity is not used, so its bounce factor stays as the pool set it.
	g_pTempEnts->TempSprite(origin, zero, flScale, nModelIndex, TEMPENT_RENDER_TRANS_ADD, 0, nBrightness / 255.0f,
							0.0f, LTE_SPRITE_ANIMATE, zero);
}

void PlaySpriteSpray(const Vector &origin, const Vector &direction, int nModelIndex, int nCount, int nSpeed,
					 float flNoise)
{
	// A speed of 100 becomes 20 and a speed of 7 becomes 1, while speeds from 0 to 4 become 0. A
	// noise of 0.5 becomes 50.
	g_pTempEnts->SpriteSpray(origin, direction, nModelIndex, nCount, FloatToIntTruncated(nSpeed * 0.2f),
							 FloatToIntTruncated(flNoise * 100.0f));
}

void PlayBubbles(const Vector &mins, const Vector &maxs, int nModelIndex, float flHeight, int nCount, float flSpeed)
{
	// Height and model index change places between this signature and the pool's. One is a float
	// and the other an int, and they convert silently, so check the order when editing either
	// side.
	g_pTempEnts->Bubbles(mins, maxs, flHeight, nModelIndex, nCount, flSpeed);
}

void PlayBubbleTrail(const Vector &start, const Vector &end, int nModelIndex, float flWaterZ, int nCount,
					 float flSpeed)
{
	// The same swap as in PlayBubbles, here between the water height and the model index.
	g_pTempEnts->BubbleTrail(start, end, flWaterZ, nModelIndex, nCount, flSpeed);
}

void PlayFizz(const C_BaseEntity *pEntity, int nModelIndex, int nDensity, int nCurrent)
{
	// The entity with the received index may not exist on this client; the effect is then dropped
	// without a message.
	if (pEntity)
		g_pTempEnts->FizzEffect(pEntity, nModelIndex, nDensity, nCurrent);
}
