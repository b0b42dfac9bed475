// The world's network class "CWorld" with its receive table "DT_World".
#include "cl_dll/clientworld/clientworld.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>

namespace
{
C_World *g_pClientWorld = nullptr;
} // namespace

BEGIN_RECV_TABLE_DERIVED(DT_World, DT_BaseEntity)
	MakeRecvPropFloat("m_flWaveHeight", offsetof(C_World, m_flWaveHeight)),
	MakeRecvPropVector("m_WorldMins", offsetof(C_World, m_WorldMins)),
	MakeRecvPropVector("m_WorldMaxs", offsetof(C_World, m_WorldMaxs)),
	MakeRecvPropInt("m_bStartDark", offsetof(C_World, m_bStartDark), sizeof(bool)),
	MakeRecvPropFloat("m_flMaxOccludeeArea", offsetof(C_World, m_flMaxOccludeeArea)),
	MakeRecvPropFloat("m_flMinOccluderArea", offsetof(C_World, m_flMinOccluderArea)),
	MakeRecvPropFloat("m_flMaxPropScreenSpaceWidth", offsetof(C_World, m_flMaxPropScreenSpaceWidth)),
	MakeRecvPropFloat("m_flMinPropScreenSpaceWidth", offsetof(C_World, m_flMinPropScreenSpaceWidth)),
END_RECV_TABLE(DT_World);

IMPLEMENT_CLIENTCLASS(C_World, DT_World, CWorld)

C_World::C_World()
{
	g_pClientWorld = this;
}

C_World::~C_World()
{
	if (g_pClientWorld == this)
		g_pClientWorld = nullptr;
}

C_World *GetClientWorld()
{
	return g_pClientWorld;
}
