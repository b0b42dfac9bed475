// The animated entity's life: construction and teardown, its interpolated
// variables and prediction description, the data-update hooks and what a new
// model changes.
#include "cl_dll/animation/c_baseanimating.h"

#include "cl_dll/clientframework/bones/boneaccess.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientworld/c_ropekeyframe.h"
#include "cl_dll/clientworld/ragdoll.h"
#include "game_shared/studio/studiobonecache.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studioik.h"
#include "game_shared/studio/studiosequence.h"
#include "interfaces/iqmodelinfoclient.h"
#include "interfaces/soundspatialization.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <algorithm>
#include <strings.h>

namespace
{
// Animation variable, latched at the animation time and interpolated only by
// the entity's own Interpolate.
constexpr int ANIMATING_VAR_KIND = HISTORY_ON_ANIMATION | INTERPOLATION_BY_OWNER;
// The partition kind of a ragdoll.
constexpr int RAGDOLL_PARTITION_KIND = 2;
// The model key block whose entries hang ropes from the model.
constexpr const char *CABLES_BLOCK = "Cables";
} // namespace

// The controllers are compared with a tolerance of 0.02, so tiny differences do not count as
// prediction errors. m_nPrevSequence has no networked flag: the client sets it itself in
// OnDataChanged.
PREDDESC_BEGIN(C_BaseAnimating)
	PREDDESC_MEMBER(m_nSkin, FIELD_INTEGER, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_nBody, FIELD_INTEGER, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_nSequence, FIELD_INTEGER, FIELDFLAG_NETWORKED | FIELDFLAG_UNCHECKED),
	PREDDESC_MEMBER(m_flPlaybackRate, FIELD_FLOAT, FIELDFLAG_NETWORKED | FIELDFLAG_UNCHECKED),
	PREDDESC_MEMBER(m_flCycle, FIELD_FLOAT, FIELDFLAG_NETWORKED | FIELDFLAG_UNCHECKED),
	PREDDESC_ARRAY_TOLERANT(m_flEncodedController, FIELD_FLOAT, MAXSTUDIOBONECTRLS, FIELDFLAG_NETWORKED, 0.02f),
	DATADESC_MEMBER(m_nPrevSequence, FIELD_INTEGER),
	PREDDESC_MEMBER(m_nNewSequenceParity, FIELD_INTEGER, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_nResetEventsParity, FIELD_INTEGER, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_nMuzzleFlashParity, FIELD_CHARACTER, FIELDFLAG_NETWORKED),
PREDDESC_END(C_BaseAnimating)

C_BaseAnimating::C_BaseAnimating()
{
	// This map holds the variables of this class; GetVarMapping chains the base class's map behind
	// it.
	m_VarMap.m_Entries.clear();
	AddInterpolatedVar(m_flEncodedController, &m_iv_flEncodedController, ANIMATING_VAR_KIND);
	AddInterpolatedVar(m_flPoseParameter, &m_iv_flPoseParameter, ANIMATING_VAR_KIND);
	AddInterpolatedVar(&m_flCycle, &m_iv_flCycle, ANIMATING_VAR_KIND);
}

C_BaseAnimating::~C_BaseAnimating()
{
	// m_pRagdoll is a raw owning pointer and has to be deleted here, whereas the IK context and
	// the saved ragdoll pose free themselves.
	RemoveFromClientAnimList();
	DestroyCableRopes();
	delete m_pRagdoll;
}

VarMapping_t *C_BaseAnimating::GetVarMapping()
{
	// The link to the base map is made on the first call. The qualified call matters: a virtual
	// one would come back here.
	if (!m_VarMap.m_bInitialized)
	{
		m_VarMap.m_bInitialized = true;
		m_VarMap.m_pNext = C_BaseEntity::GetVarMapping();
	}
	return &m_VarMap;
}

void C_BaseAnimating::InvalidateBoneCache()
{
	// The bones themselves are not touched. ForceBoneRebuild is the call that makes the next
	// SetupBones start over.
	InvalidatePhysicsRecursive(ANIMATION_CHANGED);
}

bool C_BaseAnimating::GetSoundSpatialization(SpatializationInfo_t &info)
{
	const bool bResult = C_BaseEntity::GetSoundSpatialization(info);
	// An NPC with an IK context sounds from the middle of its model bounds: with z from 0 to 72,
	// that is 36 units above its origin. The offset is not turned with the entity. Until a bone
	// setup has made m_pIk, the base's origin stands.
	if (info.m_pOrigin && IsNPC() && m_pIk && m_pModelRef && g_pModelInfo)
	{
		Vector mins, maxs;
		g_pModelInfo->GetModelBounds(m_pModelRef, mins, maxs);
		*info.m_pOrigin = GetAbsOrigin() + (mins + maxs) * 0.5f;
	}
	return bResult;
}

void C_BaseAnimating::UpdateFrameEffects()
{
	// Dropping the history keeps the entity from sliding between its old and new place while the
	// effect is set.
	if (IsEffectActive(kEffectNoInterpolation))
		ResetInterpolationHistory();
	if (!IsWorld())
		CreateLightEffects();
}

int C_BaseAnimating::GetPartitionSolidKind()
{
	if (IsRagdoll() && m_pRagdoll)
		return RAGDOLL_PARTITION_KIND;
	return C_BaseEntity::GetPartitionSolidKind();
}

bool C_BaseAnimating::UsesPacketAnimTime()
{
	// Tested first, so client-side animation overrides a move type that would answer false.
	if (m_bClientSideAnimation)
		return true;
	switch (m_MoveType)
	{
	case MOVETYPE_NONE:
	case MOVETYPE_WALKING:
	case MOVETYPE_STEP:
	case MOVETYPE_FLY:
	case MOVETYPE_BALLISTIC:
		return false;
	default:
		return true;
	}
}

void C_BaseAnimating::ResetInterpolationHistory()
{
	// IK goals worked out before a jump must not carry over to the new place, so the context goes
	// with the histories.
	FreeIKContext();
	C_BaseEntity::ResetInterpolationHistory();
}

void C_BaseAnimating::Clear()
{
	m_MouthInfo.ClearAll();
	C_BaseEntity::Clear();
}

void C_BaseAnimating::PreDataUpdate(DataUpdateType_t updateType)
{
	// Kept before new data is applied: PostDataUpdate compares against both and may put the cycle
	// back.
	m_flCycleBeforeUpdate = m_flCycle;
	m_nSequenceBeforeUpdate = m_nSequence;
	C_BaseEntity::PreDataUpdate(updateType);
}

void C_BaseAnimating::OnPreDataChanged(DataUpdateType_t updateType)
{
	C_BaseEntity::OnPreDataChanged(updateType);
	// OnDataChanged treats a flip in either direction as a restart, so the old value is needed,
	// not just the new one.
	m_bFrameResetBeforeUpdate = m_bClientSideFrameReset;
}

void C_BaseAnimating::PostDataUpdate(DataUpdateType_t updateType)
{
	C_BaseEntity::PostDataUpdate(updateType);
	if (m_bClientSideAnimation)
	{
		// The client advances the cycle itself: a received one is thrown away.
		if (m_flCycle != m_flCycleBeforeUpdate)
		{
			m_flCycle = m_flCycleBeforeUpdate;
			InvalidateBoneCache();
		}
		AddToClientAnimList();
	}
	else
	{
		RemoveFromClientAnimList();
	}
	// With client-side animation the cycle was restored above, so here a changed sequence is what
	// triggers this.
	if (m_flCycle != m_flCycleBeforeUpdate || m_nSequence != m_nSequenceBeforeUpdate)
		InvalidateBoneCache();
	// A restarted sequence must not interpolate from, say, 0.9 back to 0.0. The seen parity is not
	// advanced here.
	if (m_nNewSequenceParity != m_nSeenNewSequenceParity)
		m_iv_flCycle.Reset();
}

void C_BaseAnimating::OnDataChanged(DataUpdateType_t updateType)
{
	// A ragdoll keeps the pose it had.
	if (m_pRagdoll && m_nPrevSequence != m_nSequence)
	{
		// Restoring the old number also keeps the sequence test further down from seeing a change.
		m_nSequence = m_nPrevSequence;
		m_flPlaybackRate = 0.0f;
	}
	// -1 means no sequence is waiting; a waiting one is used once, after the ragdoll is gone.
	if (!m_pRagdoll && m_nSequenceAfterRagdoll != -1)
	{
		m_nSequence = m_nSequenceAfterRagdoll;
		m_nSequenceAfterRagdoll = -1;
	}
	if (updateType == DATA_UPDATE_CREATED)
	{
		// -1 matches no real sequence, so a new entity with a valid one counts as changed below.
		m_nPrevSequence = -1;
		m_nSequenceAfterRagdoll = -1;
	}
	// Compared before the base handler runs, so that a model reference renewed there cannot hide
	// the change.
	const modeldata_t *pReceivedModel = g_pModelInfo ? g_pModelInfo->GetModel(m_nModelIndex) : nullptr;
	const bool bModelChanged = pReceivedModel != m_pModelRef;
	C_BaseEntity::OnDataChanged(updateType);

	if (updateType == DATA_UPDATE_CREATED || bModelChanged)
	{
		ResetInterpolationHistory();
		if (GetStudioHeader() && FindPoseParameter("mouth") >= 0)
			m_MouthInfo.m_bNeedsEnvelope = true;
	}
	if (bModelChanged || m_nSequence != m_nPrevSequence)
	{
		InvalidateBoneCache();
		m_nPrevSequence = m_nSequence;
	}
	// The server restarted the client-side animation.
	if (m_bClientSideAnimation && m_bClientSideFrameReset != m_bFrameResetBeforeUpdate && m_flCycle != 0.0f)
	{
		m_flCycle = 0.0f;
		InvalidateBoneCache();
	}

	// The ragdoll starts from the last received position, not from an interpolated one. The two
	// tests after it cover the later states: made but not held by this entity, which is then
	// hidden, and held although the render effect has ended, which drops it.
	if (m_nRenderFX == kRenderFxRagdoll && !m_bRagdollMade)
	{
		MoveToLastReceivedPosition(true);
		CalcAbsolutePosition();
		CreateClientRagdoll(true);
	}
	if (m_nRenderFX == kRenderFxRagdoll && m_bRagdollMade && !m_pRagdoll)
		AddEffects(kEffectNoDraw);
	if (m_pRagdoll && m_nRenderFX != kRenderFxRagdoll)
		DropRagdoll();
	// An entity that must not interpolate must not blend out of an old ragdoll pose either.
	if (IsEffectActive(kEffectNoInterpolation) && m_pSavedRagdollPose && m_pSavedRagdollPose->m_bActive)
	{
		Msg("delete ragdoll due to nointerp\n");
		m_pSavedRagdollPose.reset();
	}
}

void C_BaseAnimating::NotifyShouldTransmit(ShouldTransmitState_t state)
{
	C_BaseEntity::NotifyShouldTransmit(state);
	// Catching up the seen parities and the event cursor keeps flashes and events from the time
	// out of sight from playing late.
	if (state == TRANSMIT_STARTS)
	{
		m_nSeenMuzzleFlashParity = m_nMuzzleFlashParity;
		m_nSeenResetEventsParity = m_nResetEventsParity;
		m_nEventCursorSequence = m_nSequence;
	}
}

void C_BaseAnimating::OnModelChanged()
{
	ApplyModelChange();
}

StudioHeader_t *C_BaseAnimating::ApplyModelChange()
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr)
		return nullptr;
	// Comes first so that the bone and attachment arrays fit the new model before anything below
	// uses them.
	ResetBoneArrays();

	const int poseParameters = std::min(pStudioHdr->PoseParameterCount(), MAXSTUDIOPOSEPARAM);
	// A different count means the old samples describe other parameters, so they are dropped.
	if (poseParameters != m_nPoseParameterCount)
		m_iv_flPoseParameter.Reset();
	m_nPoseParameterCount = poseParameters;
	for (int i = 0; i < poseParameters; ++i)
	{
		// A looping parameter is interpolated across its wrap point: from 0.95 to 0.05 it passes
		// 1.0 instead of running back through 0.5.
		m_iv_flPoseParameter.SetLooping(pStudioHdr->PoseParameterDesc(i).m_flLoop != 0.0f, i);
		SetPoseParameterByIndex(i, 0.0f);
	}

	// A model with six controllers keeps four, the size of the arrays.
	const int controllers = std::clamp(pStudioHdr->m_nBoneControllers, 0, MAXSTUDIOBONECTRLS);
	if (controllers != m_nControllerCount)
		m_iv_flEncodedController.Reset();
	m_nControllerCount = controllers;
	for (int i = 0; i < controllers; ++i)
	{
		m_iv_flEncodedController.SetLooping((pStudioHdr->BoneController(i).m_nType & STUDIO_CONTROLLER_ROTATING) != 0,
											i);
		SetBoneController(i, 0.0f);
	}

	CreateCableRopes();
	// FindAttachment may return -1 or 0; both end up as 0, meaning no eye attachment.
	m_nEyeAttachment = std::max(FindAttachment("eyes"), 0);
	return pStudioHdr;
}

void C_BaseAnimating::DestroyCableRopes()
{
	for (const CBaseEntityHandle &hRope : m_CableRopes)
	{
		// A rope may already have been removed elsewhere; its handle then gives null and is
		// skipped.
		if (C_BaseEntity *pRope = hRope.Get())
			pRope->Release();
	}
	m_CableRopes.clear();
}

void C_BaseAnimating::CreateCableRopes()
{
	// Runs before the early return, so a model without key values still loses the previous model's
	// ropes.
	DestroyCableRopes();
	const char *pszText = g_pModelInfo->GetModelKeyValueText(m_pModelRef);
	if (!pszText || !pszText[0])
		return;
	auto *pTree = new KeyValues("");
	if (pTree->LoadFromBuffer(g_pModelInfo->GetModelName(m_pModelRef), pszText))
	{
		// The parsed text may hold several top-level blocks, chained as siblings of the first.
		// Each one named "Cables", in any letter case, adds its ropes.
		for (KeyValues *pBlock = pTree; pBlock; pBlock = pBlock->GetNextKey())
		{
			if (strcasecmp(pBlock->GetName(), CABLES_BLOCK) != 0)
				continue;
			for (KeyValues *pEntry = pBlock->GetFirstSubKey(); pEntry; pEntry = pEntry->GetNextKey())
			{
				if (C_RopeKeyframe *pRope = C_RopeKeyframe::CreateFromKeyValues(this, pEntry))
					m_CableRopes.emplace_back(pRope);
			}
		}
	}
	// Reached after a failed parse too, so the tree is released either way.
	pTree->Destroy();
}
