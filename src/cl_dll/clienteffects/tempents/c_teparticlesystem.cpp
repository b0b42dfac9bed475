/*
 * Receives the origin shared by the particle-system kinds, whose tables derive from this one. Each
 * coordinate is a separate float property at its own offset: 0, 4 and 8 bytes into m_vecOrigin.
 */
#include "cl_dll/clienteffects/tempents/c_teparticlesystem.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>

RECEIVE_TABLE_BEGIN_DERIVED(DT_TEParticleSystem, DT_BaseTempEntity)
	MakeRecvPropFloat("m_vecOrigin[0]", static_cast<int>(offsetof(C_TEParticleSystem, m_vecOrigin) + 0 * sizeof(float))),
	MakeRecvPropFloat("m_vecOrigin[1]", static_cast<int>(offsetof(C_TEParticleSystem, m_vecOrigin) + 1 * sizeof(float))),
	MakeRecvPropFloat("m_vecOrigin[2]", static_cast<int>(offsetof(C_TEParticleSystem, m_vecOrigin) + 2 * sizeof(float))),
RECEIVE_TABLE_END(DT_TEParticleSystem);

// Takes no receiver accessor, since this kind has no static receiver.
CLIENT_TEMPENTITY_REGISTER_ALLOCATING(C_TEParticleSystem, DT_TEParticleSystem, CTEParticleSystem)
