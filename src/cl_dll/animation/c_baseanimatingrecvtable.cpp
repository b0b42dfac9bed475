// The animated entity's receive tables "DT_BaseAnimating" and
// "DT_ServerAnimationData", and its network class "CBaseAnimating".
#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>

// Byte offset of a member from the start of C_BaseAnimating, as the receive properties take it;
// undefined again after the tables.
#define ANIMATING_OFFSET(member) static_cast<int>(offsetof(C_BaseAnimating, member))

// Defined ahead of DT_BaseAnimating, which takes its address for the "serveranimdata" entry.
RECEIVE_TABLE_BEGIN(DT_ServerAnimationData)
	MakeRecvPropFloat("m_flCycle", ANIMATING_OFFSET(m_flCycle)),
RECEIVE_TABLE_END(DT_ServerAnimationData);

// Each array is received as a nested table: the element property has offset 0, and element i lies
// i * sizeof(float) bytes past the array's own offset, so element 3 is 12 bytes in.
// "serveranimdata" is nested at offset 0 because the offset inside it, that of m_flCycle, already
// counts from the start of the entity. m_nMuzzleFlashParity passes a size of one byte, while the
// other integers leave the size to the builder's default.
RECEIVE_TABLE_BEGIN_DERIVED(DT_BaseAnimating, DT_BaseEntity)
	MakeRecvPropInt("m_nSequence", ANIMATING_OFFSET(m_nSequence)),
	MakeRecvPropInt("m_nForceBone", ANIMATING_OFFSET(m_nForceBone)),
	MakeRecvPropVector("m_vecForce", ANIMATING_OFFSET(m_vecForce)),
	MakeRecvPropInt("m_nSkin", ANIMATING_OFFSET(m_nSkin)),
	MakeRecvPropInt("m_nBody", ANIMATING_OFFSET(m_nBody)),
	MakeRecvPropInt("m_nHitboxSet", ANIMATING_OFFSET(m_nHitboxSet)),
	MakeRecvPropFloat("m_flModelWidthScale", ANIMATING_OFFSET(m_flModelWidthScale)),
	MakeRecvPropArrayAsTable("m_flPoseParameter", ANIMATING_OFFSET(m_flPoseParameter), sizeof(float),
							 MAXSTUDIOPOSEPARAM, MakeRecvPropFloat("m_flPoseParameter", 0)),
	MakeRecvPropFloat("m_flPlaybackRate", ANIMATING_OFFSET(m_flPlaybackRate)),
	MakeRecvPropArrayAsTable("m_flEncodedController", ANIMATING_OFFSET(m_flEncodedController), sizeof(float),
							 MAXSTUDIOBONECTRLS, MakeRecvPropFloat("m_flEncodedController", 0)),
	MakeRecvPropBool("m_bClientSideAnimation", ANIMATING_OFFSET(m_bClientSideAnimation)),
	MakeRecvPropBool("m_bClientSideFrameReset", ANIMATING_OFFSET(m_bClientSideFrameReset)),
	MakeRecvPropInt("m_nNewSequenceParity", ANIMATING_OFFSET(m_nNewSequenceParity)),
	MakeRecvPropInt("m_nResetEventsParity", ANIMATING_OFFSET(m_nResetEventsParity)),
	MakeRecvPropInt("m_nMuzzleFlashParity", ANIMATING_OFFSET(m_nMuzzleFlashParity), sizeof(uint8_t)),
	MakeRecvPropEHandle("m_hLightingOrigin", ANIMATING_OFFSET(m_hLightingOrigin)),
	MakeRecvPropDataTable("serveranimdata", 0, 0, &DT_ServerAnimationData),
RECEIVE_TABLE_END(DT_BaseAnimating);

#undef ANIMATING_OFFSET

// Ties the client class to this table under the network name CBaseAnimating.
CLIENT_NETCLASS_REGISTER(C_BaseAnimating, DT_BaseAnimating, CBaseAnimating)

RecvPropTable *C_BaseAnimating::GetRecvTable()
{
	return &DT_BaseAnimating;
}
