// The lighting position's network class "CInfoLightingRelative" with its
// receive table "DT_InfoLightingRelative".
#include "cl_dll/clientworld/c_infolightingrelative.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>

// Silences GCC's warning about offsetof on a class with virtual functions, for this table only.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

RECEIVE_TABLE_BEGIN_DERIVED(DT_InfoLightingRelative, DT_BaseEntity)
	MakeRecvPropEHandle("m_hLightingLandmark",
						static_cast<int>(offsetof(C_InfoLightingRelative, m_hLightingLandmark))),
RECEIVE_TABLE_END(DT_InfoLightingRelative);

_Pragma("GCC diagnostic pop")

CLIENT_NETCLASS_REGISTER(C_InfoLightingRelative, DT_InfoLightingRelative, CInfoLightingRelative)

void C_InfoLightingRelative::ComputeLightingTransform(Matrix3x4 &out)
{
	C_BaseEntity *pLandmark = m_hLightingLandmark.Get();
	if (!pLandmark)
	{
		// Without a landmark the transform changes nothing.
		SetIdentityMatrix3x4(out);
		return;
	}
	Matrix3x4 worldToLandmark;
	InvertMatrix3x4(pLandmark->EntityToWorldTransform(), worldToLandmark);
	// Carries a point placed relative to the landmark to the same place relative to this entity.
	// Unrotated, with the landmark at x 100 and this entity at x 500, x 110 becomes 10 and then
	// 510.
	ConcatMatrices3x4(EntityToWorldTransform(), worldToLandmark, out);
}
