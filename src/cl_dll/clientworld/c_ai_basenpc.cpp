// The NPC's network class "CAI_BaseNPC" with its receive table "DT_AI_BaseNPC".
#include "cl_dll/clientworld/c_ai_basenpc.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "game_shared/studio/studiobone.h"
#include "interfaces/contents.h"

#include <cstddef>
#include <cstdint>

namespace
{
// Frames of a death pose's sequence the server picks the frame from.
constexpr float kNpcDeathPoseFrames = 6.0f;
// Zero counts as a pose, so it is -1 alone that selects the base class's start bones.
constexpr int kNpcNoDeathPose = -1;
} // namespace

RECEIVE_TABLE_BEGIN_DERIVED(DT_AI_BaseNPC, DT_BaseCombatCharacter)
	MakeRecvPropInt("m_lifeState", offsetof(C_AI_BaseNPC, m_lifeState), sizeof(uint8_t)),
	MakeRecvPropBool("m_bPerformAvoidance", offsetof(C_AI_BaseNPC, m_bPerformAvoidance)),
	MakeRecvPropBool("m_bIsMoving", offsetof(C_AI_BaseNPC, m_bIsMoving)),
	MakeRecvPropBool("m_bFadeCorpse", offsetof(C_AI_BaseNPC, m_bFadeCorpse)),
	MakeRecvPropInt("m_iDeathPose", offsetof(C_AI_BaseNPC, m_iDeathPose)),
	MakeRecvPropInt("m_iDeathFrame", offsetof(C_AI_BaseNPC, m_iDeathFrame)),
RECEIVE_TABLE_END(DT_AI_BaseNPC);

CLIENT_NETCLASS_REGISTER(C_AI_BaseNPC, DT_AI_BaseNPC, CAI_BaseNPC)

unsigned int C_AI_BaseNPC::PhysicsSolidMaskForEntity() const
{
	return IsRagdoll() ? MASK_MOVE_SOLID : MASK_NPC_MOVE;
}

bool C_AI_BaseNPC::SetupBonesAtTime(Matrix3x4 *pBones, float time)
{
	// The entity's state is brought to the requested time before the bones are built, so the pose
	// matches that time.
	Interpolate(time);
	return SetupBones(pBones, MAX_POSED_BONES, BONE_NEEDED_FOR_ANY, time);
}

// Borrows the entity's own sequence and cycle to build the death pose through the base class, then
// puts both back. Whoever reads the animation afterwards sees it unchanged.
bool C_AI_BaseNPC::GetRagdollStartBones(Matrix3x4 *pBones, float time)
{
	if (m_iDeathPose == kNpcNoDeathPose)
		return BaseClass::GetRagdollStartBones(pBones, time);
	const int nSequence = GetSequence();
	const float flCycle = GetCycle();
	SetSequence(m_iDeathPose);
	// The cycle is a fraction of the sequence: frame 3 of 6 gives 0.5. The cast keeps the division
	// from being done in whole numbers.
	SetCycle(static_cast<float>(m_iDeathFrame) / kNpcDeathPoseFrames);
	const bool bBuilt = BaseClass::GetRagdollStartBones(pBones, time);
	// Restored before the result is returned, so a failed build also leaves the entity as it was.
	SetSequence(nSequence);
	SetCycle(flCycle);
	return bBuilt;
}
