/*
 * Receives the decal messages and has the decals placed. Precache finds the decals console
 * variable and keeps it in the receiver, so it has to run before messages arrive. On arrival
 * PostDataUpdate first records the message and then places the decal. The BSP, footprint and world
 * kinds call a placement function directly and give it the variable; the plain, player and
 * projected kinds go through the temporary-entity system with a filter for the local player.
 */
#include "cl_dll/clienteffects/tempents/c_tedecals.h"

#include "cl_dll/clienteffects/tempents/tedecalplacement.h"
#include "cl_dll/clienteffects/tempents/tempentarrivals.h"
#include "cl_dll/clienteffects/tempents/tempentssystem.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "ostrum1/convar/convar.h"

#include <cstddef>

namespace
{
// One static receiver per kind, reused by successive messages; the getters below hand out
// references to them for the registrations.
C_TEBSPDecal s_TEBSPDecalReceiver;
C_TEDecal s_TEDecalReceiver;
C_TEFootprintDecal s_TEFootprintDecalReceiver;
C_TEPlayerDecal s_TEPlayerDecalReceiver;
C_TEProjectedDecal s_TEProjectedDecalReceiver;
C_TEWorldDecal s_TEWorldDecalReceiver;
} // namespace

C_TEBSPDecal &TEBSPDecalReceiver()
{
	return s_TEBSPDecalReceiver;
}

RECEIVE_TABLE_BEGIN_DERIVED(DT_TEBSPDecal, DT_BaseTempEntity)
	MakeRecvPropVector("m_vecOrigin", static_cast<int>(offsetof(C_TEBSPDecal, m_vecOrigin))),
	MakeRecvPropInt("m_nEntity", static_cast<int>(offsetof(C_TEBSPDecal, m_nEntity))),
	MakeRecvPropInt("m_nIndex", static_cast<int>(offsetof(C_TEBSPDecal, m_nIndex))),
RECEIVE_TABLE_END(DT_TEBSPDecal);

CLIENT_TEMPENTITY_REGISTER(C_TEBSPDecal, DT_TEBSPDecal, CTEBSPDecal, TEBSPDecalReceiver)

void C_TEBSPDecal::Precache()
{
	// Keeps the variable's pointer, not its value, so a change of the setting while the game runs
	// is seen by later arrivals without another lookup by name.
	m_pDecals = FindDecalsVar();
}

void C_TEBSPDecal::PostDataUpdate(DataUpdateType_t)
{
	// Vectors go in the first list and single numbers in the second, each under its field name.
	// Recording comes before placement, so it does not depend on whether a decal results.
	RecordTempEntArrival("BSPDecal", false,
						 {{"m_vecOrigin", m_vecOrigin}},
						 {{"m_nEntity", m_nEntity}, {"m_nIndex", m_nIndex}});
	// The variable is handed over with the message's fields, since no test of the setting is made
	// here.
	PlaceBSPDecal(m_pDecals, m_vecOrigin, m_nEntity, m_nIndex);
}

C_TEDecal &TEDecalReceiver()
{
	return s_TEDecalReceiver;
}

RECEIVE_TABLE_BEGIN_DERIVED(DT_TEDecal, DT_BaseTempEntity)
	MakeRecvPropVector("m_vecOrigin", static_cast<int>(offsetof(C_TEDecal, m_vecOrigin))),
	MakeRecvPropVector("m_vecStart", static_cast<int>(offsetof(C_TEDecal, m_vecStart))),
	MakeRecvPropInt("m_nEntity", static_cast<int>(offsetof(C_TEDecal, m_nEntity))),
	MakeRecvPropInt("m_nHitbox", static_cast<int>(offsetof(C_TEDecal, m_nHitbox))),
	MakeRecvPropInt("m_nIndex", static_cast<int>(offsetof(C_TEDecal, m_nIndex))),
RECEIVE_TABLE_END(DT_TEDecal);

CLIENT_TEMPENTITY_REGISTER(C_TEDecal, DT_TEDecal, CTEDecal, TEDecalReceiver)

void C_TEDecal::Precache()
{
	m_pDecals = FindDecalsVar();
}

void C_TEDecal::PostDataUpdate(DataUpdateType_t)
{
	RecordTempEntArrival("Decal", false,
						 {{"m_vecOrigin", m_vecOrigin}, {"m_vecStart", m_vecStart}},
						 {{"m_nEntity", m_nEntity}, {"m_nHitbox", m_nHitbox}, {"m_nIndex", m_nIndex}});
	// Despite its name, the filter is given just the local player: the message has already reached
	// this client, and the decal is made here only.
	C_RecipientFilter everyone;
	everyone.AddLocalPlayer();
	// The 0.0f is the delay. Origin and start are both vectors, and entity, hitbox and index are
	// all integers, so the compiler will not notice a swap.
	TempEntsSystem().Decal(everyone, 0.0f, m_vecOrigin, m_vecStart, m_nEntity, m_nHitbox, m_nIndex);
}

C_TEFootprintDecal &TEFootprintDecalReceiver()
{
	return s_TEFootprintDecalReceiver;
}

RECEIVE_TABLE_BEGIN_DERIVED(DT_TEFootprintDecal, DT_BaseTempEntity)
	MakeRecvPropVector("m_vecOrigin", static_cast<int>(offsetof(C_TEFootprintDecal, m_vecOrigin))),
	MakeRecvPropVector("m_vecDirection", static_cast<int>(offsetof(C_TEFootprintDecal, m_vecDirection))),
	MakeRecvPropInt("m_nEntity", static_cast<int>(offsetof(C_TEFootprintDecal, m_nEntity))),
	MakeRecvPropInt("m_nIndex", static_cast<int>(offsetof(C_TEFootprintDecal, m_nIndex))),
	MakeRecvPropInt("m_chMaterialType", static_cast<int>(offsetof(C_TEFootprintDecal, m_chMaterialType)), 1),
RECEIVE_TABLE_END(DT_TEFootprintDecal);

CLIENT_TEMPENTITY_REGISTER(C_TEFootprintDecal, DT_TEFootprintDecal, CTEFootprintDecal, TEFootprintDecalReceiver)

void C_TEFootprintDecal::Precache()
{
	m_pDecals = FindDecalsVar();
}

void C_TEFootprintDecal::PostDataUpdate(DataUpdateType_t)
{
	// The material type is recorded with the rest but takes no part in the placement below.
	RecordTempEntArrival("FootprintDecal", false,
						 {{"m_vecOrigin", m_vecOrigin}, {"m_vecDirection", m_vecDirection}},
						 {{"m_nEntity", m_nEntity}, {"m_nIndex", m_nIndex}, {"m_chMaterialType", m_chMaterialType}});
	// The direction goes along with the origin, which the BSP and world kinds do without.
	PlaceFootprintDecal(m_pDecals, m_vecOrigin, m_vecDirection, m_nEntity, m_nIndex);
}

C_TEPlayerDecal &TEPlayerDecalReceiver()
{
	return s_TEPlayerDecalReceiver;
}

RECEIVE_TABLE_BEGIN_DERIVED(DT_TEPlayerDecal, DT_BaseTempEntity)
	MakeRecvPropVector("m_vecOrigin", static_cast<int>(offsetof(C_TEPlayerDecal, m_vecOrigin))),
	MakeRecvPropInt("m_nEntity", static_cast<int>(offsetof(C_TEPlayerDecal, m_nEntity))),
	MakeRecvPropInt("m_nPlayer", static_cast<int>(offsetof(C_TEPlayerDecal, m_nPlayer))),
RECEIVE_TABLE_END(DT_TEPlayerDecal);

CLIENT_TEMPENTITY_REGISTER(C_TEPlayerDecal, DT_TEPlayerDecal, CTEPlayerDecal, TEPlayerDecalReceiver)

void C_TEPlayerDecal::Precache()
{
	m_pDecals = FindDecalsVar();
}

void C_TEPlayerDecal::PostDataUpdate(DataUpdateType_t)
{
	RecordTempEntArrival("PlayerDecal", false,
						 {{"m_vecOrigin", m_vecOrigin}},
						 {{"m_nEntity", m_nEntity}, {"m_nPlayer", m_nPlayer}});
	// The setting is tested here, before the system is called. With decals off, the arrival has
	// still been recorded above but nothing is placed.
	if (!DecalsSwitchedOn(m_pDecals))
		return;
	CLocalPlayerFilter filter;
	// The player comes before the entity in this call, the reverse of their order in the table and
	// in the record. Both are integers, so a swap would compile and put the decal on the wrong
	// entity.
	TempEntsSystem().PlayerDecal(filter, 0.0f, m_vecOrigin, m_nPlayer, m_nEntity);
}

C_TEProjectedDecal &TEProjectedDecalReceiver()
{
	return s_TEProjectedDecalReceiver;
}

// The angles are received through a vector entry: three floats in the order pitch, yaw, roll.
RECEIVE_TABLE_BEGIN_DERIVED(DT_TEProjectedDecal, DT_BaseTempEntity)
	MakeRecvPropVector("m_vecOrigin", static_cast<int>(offsetof(C_TEProjectedDecal, m_vecOrigin))),
	MakeRecvPropVector("m_angRotation", static_cast<int>(offsetof(C_TEProjectedDecal, m_angRotation))),
	MakeRecvPropFloat("m_flDistance", static_cast<int>(offsetof(C_TEProjectedDecal, m_flDistance))),
	MakeRecvPropInt("m_nIndex", static_cast<int>(offsetof(C_TEProjectedDecal, m_nIndex))),
RECEIVE_TABLE_END(DT_TEProjectedDecal);

CLIENT_TEMPENTITY_REGISTER(C_TEProjectedDecal, DT_TEProjectedDecal, CTEProjectedDecal, TEProjectedDecalReceiver)

void C_TEProjectedDecal::Precache()
{
	m_pDecals = FindDecalsVar();
}

void C_TEProjectedDecal::PostDataUpdate(DataUpdateType_t)
{
	// The record's first list holds vectors, so the angles are copied component by component into
	// one. The distance is a float and shares the second list with the integer index.
	RecordTempEntArrival("ProjectedDecal", false,
						 {{"m_vecOrigin", m_vecOrigin}, {"m_angRotation", Vector(m_angRotation.x, m_angRotation.y, m_angRotation.z)}},
						 {{"m_flDistance", m_flDistance}, {"m_nIndex", m_nIndex}});
	C_RecipientFilter everyone;
	everyone.AddLocalPlayer();
	// The angles go on as angles, not as a direction, together with the distance the projection
	// may cover.
	TempEntsSystem().ProjectedDecal(everyone, 0.0f, m_vecOrigin, m_angRotation, m_flDistance, m_nIndex);
}

C_TEWorldDecal &TEWorldDecalReceiver()
{
	return s_TEWorldDecalReceiver;
}

RECEIVE_TABLE_BEGIN_DERIVED(DT_TEWorldDecal, DT_BaseTempEntity)
	MakeRecvPropVector("m_vecOrigin", static_cast<int>(offsetof(C_TEWorldDecal, m_vecOrigin))),
	MakeRecvPropInt("m_nIndex", static_cast<int>(offsetof(C_TEWorldDecal, m_nIndex))),
RECEIVE_TABLE_END(DT_TEWorldDecal);

CLIENT_TEMPENTITY_REGISTER(C_TEWorldDecal, DT_TEWorldDecal, CTEWorldDecal, TEWorldDecalReceiver)

void C_TEWorldDecal::Precache()
{
	m_pDecals = FindDecalsVar();
}

void C_TEWorldDecal::PostDataUpdate(DataUpdateType_t)
{
	RecordTempEntArrival("WorldDecal", false,
						 {{"m_vecOrigin", m_vecOrigin}},
						 {{"m_nIndex", m_nIndex}});
	// The message has no entity number, so only the origin and the decal index go with the
	// variable.
	PlaceWorldDecal(m_pDecals, m_vecOrigin, m_nIndex);
}
