/*
 * Plays metal sparks and armour ricochets, each from a message or from a direct call. Every kind
 * has its own static receiver, and its PostDataUpdate goes through the matching Play function to
 * EffectsClient.
 */
#include "cl_dll/clienteffects/tempents/c_temetalsparks.h"

#include "cl_dll/clienteffects/fx/effectsclient.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>

namespace
{
C_TEMetalSparks s_TEMetalSparksReceiver;
C_TEArmorRicochet s_TEArmorRicochetReceiver;
} // namespace

C_TEMetalSparks &TEMetalSparksReceiver()
{
	return s_TEMetalSparksReceiver;
}

C_TEArmorRicochet &TEArmorRicochetReceiver()
{
	return s_TEArmorRicochetReceiver;
}

RECEIVE_TABLE_BEGIN(DT_TEMetalSparks)
	MakeRecvPropVector("m_vecPos", static_cast<int>(offsetof(C_TEMetalSparks, m_vecPos))),
	MakeRecvPropVector("m_vecDir", static_cast<int>(offsetof(C_TEMetalSparks, m_vecDir))),
RECEIVE_TABLE_END(DT_TEMetalSparks);

// Adds no property: position and direction come through the parent table. Its offsets fit because
// C_TEArmorRicochet derives from C_TEMetalSparks and inherits both fields.
RECEIVE_TABLE_BEGIN_DERIVED(DT_TEArmorRicochet, DT_TEMetalSparks)
RECEIVE_TABLE_END(DT_TEArmorRicochet);

CLIENT_TEMPENTITY_REGISTER(C_TEMetalSparks, DT_TEMetalSparks, CTEMetalSparks, TEMetalSparksReceiver)
CLIENT_TEMPENTITY_REGISTER(C_TEArmorRicochet, DT_TEArmorRicochet, CTEArmorRicochet, TEArmorRicochetReceiver)

void PlayMetalSparks(const Vector &position, const Vector &direction)
{
	EffectsClient().MetalSparks(position, direction);
}

void PlayArmorRicochet(const Vector &position, const Vector &direction)
{
	EffectsClient().ArmorRicochet(position, direction);
}

void C_TEMetalSparks::PostDataUpdate(DataUpdateType_t)
{
	PlayMetalSparks(m_vecPos, m_vecDir);
}

// Replaces the inherited arrival and does not call it, so one ricochet message makes one request
// to EffectsClient.
void C_TEArmorRicochet::PostDataUpdate(DataUpdateType_t)
{
	PlayArmorRicochet(m_vecPos, m_vecDir);
}
