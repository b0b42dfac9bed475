// The server ragdoll's network class "CRagdollProp" with its receive table
// "DT_Ragdoll", its interpolated element poses, its bones and its overlay.
#include "cl_dll/clientworld/c_serverragdoll.h"

#include "cl_dll/animation/c_baseanimatingconvars.h"
#include "cl_dll/animation/flexrenderoutput.h"
#include "cl_dll/clientframework/bones/boneaccess.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/util/fades.h"
#include "cl_dll/clientworld/clientphysicssupport.h"
#include "cl_dll/clientworld/collisionwireframe.h"
#include "game_shared/physics/physmodelsolid.h"
#include "game_shared/studio/studiobone.h"
#include "game_shared/studio/studiobonematrices.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiopose.h"
#include "game_shared/studio/studiosequence.h"
#include "interfaces/icollideable.h"
#include "interfaces/iqmodelinfoclient.h"
#include "interfaces/iqphysicscollision.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/quaternionconversion.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace
{
// The blend weight moves by at most this much a second: a full change takes 0.2 s.
constexpr float SERVER_RAGDOLL_BLEND_RATE = 5.0f;
// The most flex weights the resting face sets (the most descriptors of a model).
constexpr int SERVER_RAGDOLL_FLEX_WEIGHTS = 128;
// How far ahead of the eyes they look.
constexpr float SERVER_RAGDOLL_EYE_TARGET_DISTANCE = 1000.0f;

// Falls back to 0 while there is no frame state. PostDataUpdate stamps both pose histories with
// this time.
float ServerRagdollClientTime()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}
} // namespace

// The class is not standard-layout, so GCC warns about each offsetof in the table; the warning is
// silenced only up to the matching pop. Each pose array takes two entries, the property of element
// 0 and then the array with its count and stride, and the two must stay together in that order.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

RECEIVE_TABLE_BEGIN_DERIVED(DT_Ragdoll, DT_BaseAnimating)
	MakeRecvPropVector("m_ragAngles[0]", static_cast<int>(offsetof(C_ServerRagdoll, m_ragAngles))),
	MakeRecvPropArray(RAGDOLL_MAX_ELEMENTS, static_cast<int>(sizeof(QAngle)), "m_ragAngles"),
	MakeRecvPropVector("m_ragPos[0]", static_cast<int>(offsetof(C_ServerRagdoll, m_ragPos))),
	MakeRecvPropArray(RAGDOLL_MAX_ELEMENTS, static_cast<int>(sizeof(Vector)), "m_ragPos"),
	MakeRecvPropEHandle("m_hUnragdoll", static_cast<int>(offsetof(C_ServerRagdoll, m_hUnragdoll))),
	MakeRecvPropFloat("m_flBlendWeight", static_cast<int>(offsetof(C_ServerRagdoll, m_flBlendWeight))),
	MakeRecvPropInt("m_nOverlaySequence", static_cast<int>(offsetof(C_ServerRagdoll, m_nOverlaySequence))),
	MakeRecvPropFloat("m_fadeMinDist", static_cast<int>(offsetof(C_ServerRagdoll, m_fadeMinDist))),
	MakeRecvPropFloat("m_fadeMaxDist", static_cast<int>(offsetof(C_ServerRagdoll, m_fadeMaxDist))),
	MakeRecvPropFloat("m_flFadeScale", static_cast<int>(offsetof(C_ServerRagdoll, m_flFadeScale))),
RECEIVE_TABLE_END(DT_Ragdoll);

_Pragma("GCC diagnostic pop")

CLIENT_NETCLASS_REGISTER(C_ServerRagdoll, DT_Ragdoll, CRagdollProp)

C_ServerRagdoll::C_ServerRagdoll()
{
	// Gives every element a defined pose before the arrays are tied to their histories.
	for (int i = 0; i < RAGDOLL_MAX_ELEMENTS; ++i)
	{
		m_ragPos[i].Init();
		m_ragAngles[i].Init();
	}
	// The mirror records the histories itself, after each update.
	AddInterpolatedVar(m_ragPos, &m_iv_ragPos, HISTORY_ON_SIMULATION | HISTORY_BY_OWNER);
	AddInterpolatedVar(m_ragAngles, &m_iv_ragAngles, HISTORY_ON_SIMULATION | HISTORY_BY_OWNER);
}

// Puts this class's map in front of the base's, so that following m_pNext from the result reaches
// the variables of both. The link is made once, on the first call.
VarMapping_t *C_ServerRagdoll::GetVarMapping()
{
	if (!m_ServerRagdollVarMap.m_bInitialized)
	{
		m_ServerRagdollVarMap.m_bInitialized = true;
		m_ServerRagdollVarMap.m_pNext = BaseClass::GetVarMapping();
	}
	return &m_ServerRagdollVarMap;
}

// Takes any index, including one received from the server, so callers need only test the result
// for -1.
int C_ServerRagdoll::ElementBone(int element) const
{
	return element >= 0 && element < m_nElementCount ? m_nElementBones[element] : -1;
}

void C_ServerRagdoll::OnModelChanged()
{
	BaseClass::OnModelChanged();
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	// A list once found is kept through later model changes. While the count is still 0, each
	// change tries again.
	if (m_nElementCount != 0 || !pStudioHdr)
		return;
	const CPhysCollisionSet *pCollide = PhysModelCollisionSet(GetModelIndex());
	// The count stays 0 on this path, so no bone takes a received pose, ElementBone answers -1 and
	// no wireframe is drawn.
	if (!pCollide)
	{
		const char *pszName = GetModel() && g_pModelInfo ? g_pModelInfo->GetModelName(GetModel()) : nullptr;
		Msg("*** ERROR: C_ServerRagdoll::InitModel: %s missing qcollide data ***\n", pszName ? pszName : "<null>");
		return;
	}
	m_nElementCount = RagdollListBoneIndices(m_nElementBones, *pStudioHdr, pCollide);
}

void C_ServerRagdoll::PostDataUpdate(DataUpdateType_t updateType)
{
	BaseClass::PostDataUpdate(updateType);
	const float now = ServerRagdollClientTime();
	// The histories are registered as recorded by their owner, so without these calls they would
	// get no samples from here. One time for both keeps an element's position and angles in step.
	m_iv_ragPos.NoteChanged(now);
	m_iv_ragAngles.NoteChanged(now);
}

// Moves the drawn weight by frame time times the rate and stops at the target. With a frame of
// 0.02 s the step is 0.1, so 0.95 on its way to 1 lands on 1 and does not overshoot. Equal weights
// take the second branch and stay as they are.
void C_ServerRagdoll::UpdateFrameEffects()
{
	BaseClass::UpdateFrameEffects();
	const float step = (g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f) * SERVER_RAGDOLL_BLEND_RATE;
	m_flCurrentBlendWeight = m_flCurrentBlendWeight < m_flBlendWeight
								 ? std::min(m_flCurrentBlendWeight + step, m_flBlendWeight)
								 : std::max(m_flCurrentBlendWeight - step, m_flBlendWeight);
}

const StudioSequence_t *C_ServerRagdoll::OverlaySequenceDesc(const StudioHeader_t &model) const
{
	// The index comes from the server and may not fit the current model; null then means that
	// there is no overlay.
	if (m_nOverlaySequence < 0 || m_nOverlaySequence >= model.SequenceCount())
		return nullptr;
	return &model.SequenceDesc(m_nOverlaySequence);
}

// Layers the overlay at the weight that is drawn, not the received target. BuildTransformations
// tests the same weight, so the bones it leaves to animation are those this layer can affect.
void C_ServerRagdoll::AccumulateLayers(const StudioHeader_t *pStudioHdr, Vector *pos, Quaternion *q,
									   const float *poseParameters, float currentTime, int boneMask)
{
	if (!pStudioHdr || !OverlaySequenceDesc(*pStudioHdr))
		return;
	Studio_LayerSequence(*pStudioHdr, m_pIk.get(), pos, q, m_nOverlaySequence, GetCycle(), poseParameters, boneMask,
						 m_flCurrentBlendWeight, currentTime);
}

// Works in two passes over m_CachedBones. The first writes the received element poses, already in
// world space; the second builds the remaining bones from the animated pos and q, each on top of
// its parent. The simulated bones must be in place first, because animated children hang from
// them.
void C_ServerRagdoll::BuildTransformations(Vector *pos, Quaternion *q, const Matrix3x4 &parentTransform, int boneMask,
										   StudioBoneSet_t &computed)
{
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr)
		return;
	// Held to the model, the local marker array and the bone cache at once, as one index is used
	// for all three.
	const int bones = std::min(std::clamp(pStudioHdr->m_nBones, 0, MAX_POSED_BONES),
							   static_cast<int>(m_CachedBones.size()));
	uint8_t simulated[MAX_POSED_BONES] = {};
	const StudioSequence_t *pOverlay = OverlaySequenceDesc(*pStudioHdr);
	for (int i = 0; i < m_nElementCount; ++i)
	{
		const int bone = m_nElementBones[i];
		// An element may have no known bone (-1), and bones outside the requested mask are not
		// written.
		if (bone < 0 || bone >= bones || !(pStudioHdr->Bone(bone).m_nFlags & boneMask))
			continue;
		// Where the overlay weighs a bone, the animated pose wins.
		if (m_flCurrentBlendWeight != 0.0f && pOverlay && pOverlay->Weight(bone) != 0.0f)
			continue;
		simulated[bone] = 1;
		AnglesOriginToMatrix3x4(m_ragAngles[i], m_ragPos[i], m_CachedBones[static_cast<size_t>(bone)]);
	}
	for (int i = 0; i < bones; ++i)
	{
		const StudioBone_t &bone = pStudioHdr->Bone(i);
		if (!(bone.m_nFlags & boneMask) || simulated[i])
			continue;
		// A procedural bone that its rule cannot place falls through and is built like an ordinary
		// one.
		if ((bone.m_nFlags & BONE_IS_PROCEDURAL) && Studio_RunProceduralBone(*pStudioHdr, i, m_CachedBones.data()))
			continue;
		// Bones already marked as computed keep the matrix they have in the cache.
		if (computed.Has(i))
			continue;
		const int parent = bone.m_nParent;
		// Bones are built in rising order, so only a parent with a lower index has been dealt with
		// by now; any other is treated as no parent at all.
		const bool bRoot = parent < 0 || parent >= i;
		Matrix3x4 local;
		QuaternionOriginToMatrix3x4(q[i], pos[i], local);
		ConcatMatrices3x4(bRoot ? parentTransform : m_CachedBones[static_cast<size_t>(parent)], local,
						  m_CachedBones[static_cast<size_t>(i)]);
	}
}

unsigned char C_ServerRagdoll::GetClientSideFade()
{
	return ComputeEntityFade(this, m_fadeMinDist, m_fadeMaxDist, m_flFadeScale);
}

// The pose is captured before the base class removes the entity, while this ragdoll can still
// supply its bones.
void C_ServerRagdoll::UpdateOnRemove()
{
	C_BaseAnimating *pUnragdoll = m_hUnragdoll.Get();
	// Both must use the same model, so that a bone index means the same bone in each.
	if (pUnragdoll && pUnragdoll->GetModel() && pUnragdoll->GetModel() == GetModel())
	{
		// Bone access is opened for the capture alone; the push and the pop must stay paired.
		CBoneAccess::PushBoneAccess(true, false);
		pUnragdoll->CaptureRagdollPose(this);
		CBoneAccess::PopBoneAccess();
	}
	BaseClass::UpdateOnRemove();
}

void C_ServerRagdoll::SetupWeights()
{
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (pStudioHdr && pStudioHdr->m_nFlexDescs > 0)
	{
		static const float s_ServerRagdollZeroFlexWeights[SERVER_RAGDOLL_FLEX_WEIGHTS] = {};
		// The count is capped at the size of the zero array, so a model with more descriptors
		// cannot cause a read past its end.
		FlexRenderOutput()->SetFlexWeights(this, std::min(pStudioHdr->m_nFlexDescs, SERVER_RAGDOLL_FLEX_WEIGHTS),
										   s_ServerRagdollZeroFlexWeights, nullptr);
	}
	Matrix3x4 eyes;
	// Only an attachment index above 0 counts as an eye attachment; otherwise the view target is
	// left alone.
	if (m_nEyeAttachment > 0 && GetAttachmentMatrix(m_nEyeAttachment, eyes))
	{
		Vector forward, origin;
		// Column 0 of the attachment matrix is its forward axis and column 3 its position. Eyes at
		// (0, 0, 64) facing +x look at (1000, 0, 64).
		GetMatrixColumn(eyes, 0, forward);
		GetMatrixColumn(eyes, 3, origin);
		FlexRenderOutput()->SetViewTarget(this, origin + forward * SERVER_RAGDOLL_EYE_TARGET_DISTANCE);
	}
}

void C_ServerRagdoll::GetRenderBounds(Vector &mins, Vector &maxs)
{
	const CCollisionProperty *pCollision = CollisionProp();
	const SolidType_t solid = pCollision->GetSolid();
	// Solids that turn with the entity can return their box as stored. World-aligned ones, plain
	// boxes and non-solid entities go on to the rotation below.
	if (!(pCollision->GetSolidFlags() & SOLIDFLAG_WORLD_ALIGNED) && solid != SOLIDTYPE_NONE && solid != SOLIDTYPE_BOX)
	{
		mins = pCollision->OBBMins();
		maxs = pCollision->OBBMaxs();
		return;
	}
	// Brings the entity's transform up to date before the box is turned by it.
	CalcAbsolutePosition();
	RotateBox(EntityToWorldTransform(), pCollision->OBBMins(), pCollision->OBBMaxs(), mins, maxs);
}

void C_ServerRagdoll::DrawElementWireframes()
{
	const CPhysCollisionSet *pCollide = PhysModelCollisionSet(GetModelIndex());
	IQPhysicsCollision *pCollision = physcollision;
	if (!pCollide || !pCollision)
		return;
	IQMaterial *pMaterial = FindCollisionWireframeMaterial();
	// Element i is paired with solid i, so the loop stops at the shorter of the two lists.
	const int solids = std::min(m_nElementCount, pCollision->CollisionSetSolidCount(pCollide));
	for (int i = 0; i < solids; ++i)
	{
		Matrix3x4 placement;
		// Placed from the element pose and not from the cached bone, so an element whose bone the
		// overlay has taken over still shows where it was received.
		AnglesOriginToMatrix3x4(m_ragAngles[i], m_ragPos[i], placement);
		DrawCollisionWireframeSolid(pCollision->CollisionSetSolid(pCollide, i), pMaterial, placement);
	}
}

int C_ServerRagdoll::InternalDrawModel(int flags)
{
	if (qcollide_wireframe.GetBool())
		DrawElementWireframes();
	return BaseClass::InternalDrawModel(flags);
}
