// The physics magnet's network class "CPhysMagnet" with its receive table
// "DT_PhysMagnet", which holds only the animated entity's.
#include "cl_dll/clientworld/physprops/c_physmagnet.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

RECEIVE_TABLE_BEGIN_DERIVED(DT_PhysMagnet, DT_BaseAnimating)
RECEIVE_TABLE_END(DT_PhysMagnet);

CLIENT_NETCLASS_REGISTER(C_PhysMagnet, DT_PhysMagnet, CPhysMagnet)

bool C_PhysMagnet::GetShadowCastDirection(Vector *pDirection, ShadowType_t) const
{
	pDirection->Init(0.0f, 0.0f, -1.0f);
	return true;
}
