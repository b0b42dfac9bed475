// The animated prop's network class "CDynamicProp" with its receive table
// "DT_DynamicProp", and its render bounds.
#include "cl_dll/clientworld/physprops/c_dynamicprop.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "interfaces/globalvars.h"

#include <cstddef>

// The matching pop ends the silence right after the table, so other uses of offsetof still warn.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

RECEIVE_TABLE_BEGIN_DERIVED(DT_DynamicProp, DT_BreakableProp)
	MakeRecvPropBool("m_bUseHitboxesForRenderBox",
					 static_cast<int>(offsetof(C_DynamicProp, m_bUseHitboxesForRenderBox))),
RECEIVE_TABLE_END(DT_DynamicProp);

_Pragma("GCC diagnostic pop")

CLIENT_NETCLASS_REGISTER(C_DynamicProp, DT_DynamicProp, CDynamicProp)

void C_DynamicProp::GetRenderBounds(Vector &mins, Vector &maxs)
{
	if (!m_bUseHitboxesForRenderBox || !GetModel())
	{
		C_BreakableProp::GetRenderBounds(mins, maxs);
		return;
	}
	// Without a studio header or a sequence there is no pose to measure, so the box shrinks to a
	// point at the origin instead of taking the base class's bounds.
	if (!GetStudioHeader() || GetSequence() == -1)
	{
		mins.Init(0.0f, 0.0f, 0.0f);
		maxs.Init(0.0f, 0.0f, 0.0f);
		return;
	}
	// Without the frame state the frame counts as 0: the first call still differs from the initial
	// -1 and measures, and later calls reuse that box.
	const int frame = g_pFrameState ? g_pFrameState->m_nFrameCount : 0;
	if (frame != m_nHitboxBoundsFrame)
	{
		m_nHitboxBoundsFrame = frame;
		HitboxEntityBounds(m_vecHitboxRenderMins, m_vecHitboxRenderMaxs);
	}
	mins = m_vecHitboxRenderMins;
	maxs = m_vecHitboxRenderMaxs;
}
