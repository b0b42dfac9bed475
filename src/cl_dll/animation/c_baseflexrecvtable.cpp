// The flexing entity's receive table "DT_BaseFlex" and its network class
// "CBaseFlex": the layer entity's table, the 64 flex weights, the blink
// signal, the view target and the view offset.
#include "cl_dll/animation/c_baseflex.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>

#define FLEX_OFFSET(member) static_cast<int>(offsetof(C_BaseFlex, member))
#define FLEX_VIEW_OFFSET(i)                                                                               \
	MakeRecvPropFloat("m_vecViewOffset[" #i "]",                                                          \
					  FLEX_OFFSET(m_vecViewOffset) + (i) * static_cast<int>(sizeof(float)))

RECEIVE_TABLE_BEGIN_DERIVED(DT_BaseFlex, DT_BaseAnimatingOverlay)
	MakeRecvPropArrayAsTable("m_flexWeight", FLEX_OFFSET(m_flexWeight), sizeof(float), MAX_FLEX_CONTROLLERS,
							 MakeRecvPropFloat("m_flexWeight", 0)),
	MakeRecvPropInt("m_blinktoggle", FLEX_OFFSET(m_blinktoggle)),
	MakeRecvPropVector("m_viewtarget", FLEX_OFFSET(m_viewtarget)),
	FLEX_VIEW_OFFSET(0),
	FLEX_VIEW_OFFSET(1),
	FLEX_VIEW_OFFSET(2),
RECEIVE_TABLE_END(DT_BaseFlex);

#undef FLEX_VIEW_OFFSET
#undef FLEX_OFFSET

CLIENT_NETCLASS_REGISTER(C_BaseFlex, DT_BaseFlex, CBaseFlex)

RecvPropTable *C_BaseFlex::GetRecvTable()
{
	return &DT_BaseFlex;
}
