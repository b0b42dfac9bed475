// "DT_EffectData": the receive table of the record a named effect carries, used
// nested in the effect-dispatch receiver. The surface property travels as its
// value plus one (so that "none", -1, travels as 0) and is stored back as sent
// minus one.
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "game_shared/effectdata.h"

#include <cstddef>

namespace
{
// Gives the byte offset of one component of the origin, so that each float can be received on its
// own. With 4-byte floats, component 2 lies 8 bytes past the start of m_vOrigin. This holds only
// while the vector keeps its components as consecutive floats.
int OffsetOfOrigin(int component)
{
	return static_cast<int>(offsetof(CEffectData, m_vOrigin) + static_cast<size_t>(component) * sizeof(float));
}

// Works as OffsetOfOrigin does, for the start point.
int OffsetOfStart(int component)
{
	return static_cast<int>(offsetof(CEffectData, m_vStart) + static_cast<size_t>(component) * sizeof(float));
}
} // namespace

// Origin and start arrive as three separate floats, while angles and normal arrive as whole
// vectors. Two fields pass an explicit size to match a narrow member: the surface property is
// written as a short by the 16-bit proxy, so a received 5 is stored as 4, and the colour is a
// single byte. If either member changes type in CEffectData, its size here must change too, and
// for the surface property the proxy as well.
RECEIVE_TABLE_BEGIN(DT_EffectData)
	MakeRecvPropFloat("m_vOrigin[0]", OffsetOfOrigin(0)),
	MakeRecvPropFloat("m_vOrigin[1]", OffsetOfOrigin(1)),
	MakeRecvPropFloat("m_vOrigin[2]", OffsetOfOrigin(2)),
	MakeRecvPropFloat("m_vStart[0]", OffsetOfStart(0)),
	MakeRecvPropFloat("m_vStart[1]", OffsetOfStart(1)),
	MakeRecvPropFloat("m_vStart[2]", OffsetOfStart(2)),
	MakeRecvPropVector("m_vAngles", static_cast<int>(offsetof(CEffectData, m_vAngles))),
	MakeRecvPropVector("m_vNormal", static_cast<int>(offsetof(CEffectData, m_vNormal))),
	MakeRecvPropInt("m_fFlags", static_cast<int>(offsetof(CEffectData, m_fFlags))),
	MakeRecvPropFloat("m_flMagnitude", static_cast<int>(offsetof(CEffectData, m_flMagnitude))),
	MakeRecvPropFloat("m_flScale", static_cast<int>(offsetof(CEffectData, m_flScale))),
	MakeRecvPropInt("m_nAttachmentIndex", static_cast<int>(offsetof(CEffectData, m_nAttachmentIndex))),
	MakeRecvPropIntMinusOne("m_nSurfaceProp", static_cast<int>(offsetof(CEffectData, m_nSurfaceProp)), sizeof(short),
							RecvProxy_IntMinusOne16),
	MakeRecvPropInt("m_iEffectName", static_cast<int>(offsetof(CEffectData, m_iEffectName))),
	MakeRecvPropInt("m_nMaterial", static_cast<int>(offsetof(CEffectData, m_nMaterial))),
	MakeRecvPropInt("m_nDamageType", static_cast<int>(offsetof(CEffectData, m_nDamageType))),
	MakeRecvPropInt("m_nHitBox", static_cast<int>(offsetof(CEffectData, m_nHitBox))),
	MakeRecvPropInt("m_nEntIndex", static_cast<int>(offsetof(CEffectData, m_nEntIndex))),
	MakeRecvPropInt("m_nColor", static_cast<int>(offsetof(CEffectData, m_nColor)), sizeof(unsigned char)),
	MakeRecvPropFloat("m_flRadius", static_cast<int>(offsetof(CEffectData, m_flRadius))),
RECEIVE_TABLE_END(DT_EffectData);
