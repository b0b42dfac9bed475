// The water detail control's network class "CWaterLODControl" with its
// receive table "DT_WaterLODControl".
#include "cl_dll/view/c_waterlodcontrol.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/view/iviewrender.h"

#include <cstddef>

// Derived from DT_BaseEntity, so the base entity's fields are received along with the two
// distances.
RECEIVE_TABLE_BEGIN_DERIVED(DT_WaterLODControl, DT_BaseEntity)
	MakeRecvPropFloat("m_flCheapWaterStartDistance",
					  static_cast<int>(offsetof(C_WaterLODControl, m_flCheapWaterStartDistance))),
	MakeRecvPropFloat("m_flCheapWaterEndDistance",
					  static_cast<int>(offsetof(C_WaterLODControl, m_flCheapWaterEndDistance))),
RECEIVE_TABLE_END(DT_WaterLODControl);

CLIENT_NETCLASS_REGISTER(C_WaterLODControl, DT_WaterLODControl, CWaterLODControl)

void C_WaterLODControl::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	// Without a view renderer the received distances just stay in the fields; they are handed over
	// at the next update that finds one.
	if (!g_pViewRender)
		return;
	// Both are passed on each time, whichever of them changed.
	g_pViewRender->SetCheapWaterStartDistance(m_flCheapWaterStartDistance);
	g_pViewRender->SetCheapWaterEndDistance(m_flCheapWaterEndDistance);
}
