/*
 * Plays a muzzle flash from a message or from a direct call. The receive table writes origin,
 * angles, scale and type into the static receiver, and PostDataUpdate passes them to
 * PlayMuzzleFlash, which forwards them unchanged to EffectsClient.
 */
#include "cl_dll/clienteffects/tempents/c_temuzzleflash.h"

#include "cl_dll/clienteffects/fx/effectsclient.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>

namespace
{
C_TEMuzzleFlash s_TEMuzzleFlashReceiver;
} // namespace

C_TEMuzzleFlash &TEMuzzleFlashReceiver()
{
	return s_TEMuzzleFlashReceiver;
}

RECEIVE_TABLE_BEGIN_DERIVED(DT_TEMuzzleFlash, DT_BaseTempEntity)
	MakeRecvPropVector("m_vecOrigin", static_cast<int>(offsetof(C_TEMuzzleFlash, m_vecOrigin))),
	MakeRecvPropVector("m_vecAngles", static_cast<int>(offsetof(C_TEMuzzleFlash, m_vecAngles))),
	MakeRecvPropFloat("m_flScale", static_cast<int>(offsetof(C_TEMuzzleFlash, m_flScale))),
	MakeRecvPropInt("m_nType", static_cast<int>(offsetof(C_TEMuzzleFlash, m_nType))),
RECEIVE_TABLE_END(DT_TEMuzzleFlash);

// Ties the class, its receive table, the server class name and the accessor of the static receiver
// together.
CLIENT_TEMPENTITY_REGISTER(C_TEMuzzleFlash, DT_TEMuzzleFlash, CTEMuzzleFlash, TEMuzzleFlashReceiver)

void PlayMuzzleFlash(const Vector &origin, const QAngle &angles, float scale, int type)
{
	EffectsClient().MuzzleFlash(origin, angles, scale, type);
}

void C_TEMuzzleFlash::PostDataUpdate(DataUpdateType_t)
{
	PlayMuzzleFlash(m_vecOrigin, m_vecAngles, m_flScale, m_nType);
}
