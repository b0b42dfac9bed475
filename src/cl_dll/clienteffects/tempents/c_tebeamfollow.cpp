/*
 * Turns each follow-beam message into one CreateFollowBeam call on the beam manager, using a
 * single static receiver, while the local form makes the same call straight from its arguments.
 */
#include "cl_dll/clienteffects/tempents/c_tebeamfollow.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/view/iviewrenderbeams.h"

#include <cstddef>

namespace
{
C_TEBeamFollow s_TEBeamFollowReceiver;
} // namespace

C_TEBeamFollow &TEBeamFollowReceiver()
{
	return s_TEBeamFollowReceiver;
}

RECEIVE_TABLE_BEGIN_DERIVED(DT_TEBeamFollow, DT_BaseBeam)
	MakeRecvPropInt("m_iEntIndex", static_cast<int>(offsetof(C_TEBeamFollow, m_iEntIndex))),
RECEIVE_TABLE_END(DT_TEBeamFollow);

CLIENT_TEMPENTITY_REGISTER(C_TEBeamFollow, DT_TEBeamFollow, CTEBeamFollow, TEBeamFollowReceiver)

void C_TEBeamFollow::PostDataUpdate(DataUpdateType_t)
{
	// The start frame, frame rate, amplitude, speed and flags of the base beam have no place in
	// this call. Fade length and colour arrive as integers, hence the casts; alpha goes last,
	// after blue.
	GetViewRenderBeams()->CreateFollowBeam(m_iEntIndex, m_nModelIndex, m_nHaloIndex, 0.0f, m_fLife, m_fWidth,
										   m_fEndWidth, static_cast<float>(m_nFadeLength), static_cast<float>(r),
										   static_cast<float>(g), static_cast<float>(b), static_cast<float>(a));
}

void TE_BeamFollow(C_RecipientFilter &, float, int entity, int modelIndex, int haloIndex, float life, float width,
				   float endWidth, float fadeLength, float r, float g, float b, float a)
{
	GetViewRenderBeams()->CreateFollowBeam(entity, modelIndex, haloIndex, 0.0f, life, width, endWidth, fadeLength, r,
										   g, b, a);
}
