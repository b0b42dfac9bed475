// The dismount point's network class "CInfoLadderDismount" with its receive
// table "DT_InfoLadderDismount", and its level-text name "info_ladder_dismount".
#include "cl_dll/clientworld/c_infoladderdismount.h"

#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

namespace
{
C_BaseEntity *CreateMapLadderDismount()
{
	return new C_InfoLadderDismount;
}

[[maybe_unused]] const int s_nMapLadderDismountRegistered = [] {
	GetClassMap().Add("info_ladder_dismount", "CInfoLadderDismount", static_cast<int>(sizeof(C_InfoLadderDismount)),
					  CreateMapLadderDismount);
	return 1;
}();
} // namespace

RECEIVE_TABLE_BEGIN_DERIVED(DT_InfoLadderDismount, DT_BaseEntity)
RECEIVE_TABLE_END(DT_InfoLadderDismount);

CLIENT_NETCLASS_REGISTER(C_InfoLadderDismount, DT_InfoLadderDismount, CInfoLadderDismount)
