// The animated entity as a ragdoll: the client ragdoll it makes of itself when
// the server asks for one, the start bones it hands the ragdoll, the ragdoll's
// bodies placing the entity, the pose a ragdoll leaves behind to blend out of,
// and the bones of a client NPC's death pose.
#include "cl_dll/animation/c_baseanimating.h"

#include "cl_dll/animation/c_clientragdoll.h"
#include "cl_dll/clienteffects/entities/dissolveclientragdoll.h"
#include "cl_dll/clienteffects/entities/flameclientragdoll.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "cl_dll/clientworld/ragdoll.h"
#include "cl_dll/clientworld/ragdollretirement.h"
#include "game_shared/animation/activity.h"
#include "game_shared/stringpool/gamestringpool.h"
#include "game_shared/studio/studioheader.h"
#include "interfaces/iqmodelinfoclient.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/quaternionconversion.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <algorithm>

namespace
{
// The ragdoll's start takes the pose of now and of this long before.
constexpr float RAGDOLL_START_INTERVAL = 0.1f;
// The effect bit that keeps an entity from casting a shadow.
constexpr int RAGDOLL_EFFECT_NO_SHADOW = 0x10;
// A death pose's frames per cycle.
constexpr float DEATH_POSE_FRAMES = 6.0f;

float RagdollCurrentTime()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

float RagdollFrameTime()
{
	return g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
}
} // namespace

C_BaseAnimating *C_BaseAnimating::CreateClientRagdoll(bool bSeparateEntity)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr || m_pRagdoll || m_bRagdollMade)
		return nullptr;
	const float t1 = RagdollCurrentTime();
	const float t0 = t1 - RAGDOLL_START_INTERVAL;
	C_BaseAnimating *pRagdoll = this;
	if (bSeparateEntity)
	{
		auto *pClientRagdoll = new C_ClientRagdoll(false);
		DestroyCableRopes();
		const char *pszModelName = g_pModelInfo->GetModelName(GetModel());
		if (!pClientRagdoll->InitializeAsClientEntity(pszModelName, RENDER_GROUP_OPAQUE_ENTITY))
		{
			pClientRagdoll->Release();
			return nullptr;
		}
		pRagdoll = pClientRagdoll;
		SnatchModelInstance(pRagdoll);
		pRagdoll->SetAbsOrigin(GetAbsOrigin());
		pRagdoll->SetAbsAngles(GetAbsAngles());
		// The entity's fire or dissolve moves on to the ragdoll.
		TransferFlameToRagdoll(pRagdoll, this);
		TransferDissolveToRagdoll(pRagdoll, this);
		pRagdoll->CreateCableRopes();
		if (ShouldFadeCorpse())
		{
			RagdollRetirement().MarkMostRecent(pRagdoll);
			pClientRagdoll->m_bFadeOut = true;
		}
		m_bRagdollMade = true;
		AddEffects(kEffectNoDraw);
		if (IsEffectActive(RAGDOLL_EFFECT_NO_SHADOW))
			pRagdoll->AddEffects(RAGDOLL_EFFECT_NO_SHADOW);
		pRagdoll->m_nRenderFX = kRenderFxRagdoll;
		pRagdoll->SetRenderMode(m_nRenderMode);
		pRagdoll->m_clrRender = m_clrRender;
		pRagdoll->m_nBody = m_nBody;
		pRagdoll->m_nSkin = m_nSkin;
		pRagdoll->m_vecForce = m_vecForce;
		pRagdoll->m_nForceBone = m_nForceBone;
		pRagdoll->SetNextClientThink(CLIENT_THINK_EVERY_FRAME);
		// A restored ragdoll takes its model again by this name.
		pRagdoll->SetModelName(POOLED_STRING(g_GameStringPool.Allocate(pszModelName)));
	}
	pRagdoll->m_bRagdollMade = true;
	pRagdoll->m_vecNonRagdollMins = WorldAlignMins();
	pRagdoll->m_vecNonRagdollMaxs = WorldAlignMaxs();

	const MoveType_t moveType = GetMoveType();
	SetMoveType(MOVETYPE_STEP);
	m_flPlaybackRate = 1.0f;
	// An entity never given a sequence (its model may have none) is posed the way the blending poses it: with the
	// first sequence, or the model's bind pose when there is none. Left unposed, every body would start at the
	// world's origin.
	const int sequence = m_nSequence;
	if (sequence == -1)
		m_nSequence = 0;
	std::vector<Matrix3x4> earlier(MAX_POSED_BONES), later(MAX_POSED_BONES);
	SetupBonesAtTime(earlier.data(), t0);
	GetRagdollStartBones(later.data(), t1);
	m_nSequence = sequence;
	pRagdoll->m_pRagdoll = CreateClientRagdollObject(pRagdoll, *pStudioHdr, m_vecForce, GetForceBone(),
													 earlier.data(), later.data(), t1 - t0);
	pRagdoll->DestroyShadow();
	pRagdoll->UpdateShadow();
	if (pRagdoll->m_bKeepRagdollPose && pRagdoll->m_pRagdoll)
	{
		Matrix3x4 parentTransform;
		AnglesOriginToMatrix3x4(GetAbsAngles(), GetAbsOrigin(), parentTransform);
		StoreRagdollPose(static_cast<int>(m_CachedBones.size()), parentTransform, later.data());
	}
	SetMoveType(moveType);

	pRagdoll->m_nSequenceAfterRagdoll = m_nSequence;
	// A model without a ragdoll death keeps the entity's pose for the bones no body moves: a ragdoll without a
	// sequence would build no bones at all and draw nowhere near its bodies.
	const int deathSequence = SelectSequenceForActivity(ACT_DIERAGDOLL);
	pRagdoll->m_nPrevSequence = m_nSequence;
	pRagdoll->m_nSequence = deathSequence != -1 ? deathSequence : std::max(m_nSequence, 0);
	pRagdoll->m_flPlaybackRate = 0.0f;
	pRagdoll->UpdatePartitionListEntry();
	RememberNewRagdoll(pRagdoll);
	UpdateVisibility();
	return pRagdoll;
}

void C_BaseAnimating::DropRagdoll()
{
	if (m_pRagdoll)
	{
		// The entity lets go of the element it stood for: its body goes with the ragdoll.
		for (int i = 0; i < m_pRagdoll->ElementCount(); ++i)
		{
			if (GetPhysicsObject() && GetPhysicsObject() == m_pRagdoll->GetElementObject(i))
				SetPhysicsObject(nullptr);
		}
		delete m_pRagdoll;
		m_pRagdoll = nullptr;
		if (m_vecNonRagdollMins != Vector(0.0f, 0.0f, 0.0f) || m_vecNonRagdollMaxs != Vector(0.0f, 0.0f, 0.0f))
			CollisionProp()->SetCollisionBounds(m_vecNonRagdollMins, m_vecNonRagdollMaxs);
	}
	m_bRagdollMade = false;
}

void C_BaseAnimating::FollowRagdoll()
{
	if (!m_pRagdoll)
		return;
	SetAbsOrigin(m_pRagdoll->GetOrigin());
	SetAbsAngles(QAngle(0.0f, 0.0f, 0.0f));
	Vector mins, maxs;
	m_pRagdoll->GetBounds(&mins, &maxs);
	CollisionProp()->SetCollisionBounds(mins, maxs);
	InvalidateBoneCache();
}

void C_BaseAnimating::Simulate()
{
	DoAnimationEvents();
	UpdateFrameEffects();
	if (m_nSequence != -1 && m_pRagdoll && m_nRenderFX != kRenderFxRagdoll)
		DropRagdoll();
}

void C_BaseAnimating::PhysicsObjectUpdate(IPhysicsObject *pPhysics)
{
	if (!IsRagdoll() || !m_pRagdoll)
	{
		C_BaseEntity::PhysicsObjectUpdate(pPhysics);
		return;
	}
	m_pRagdoll->OnPhysicsUpdate(pPhysics);
	FollowRagdoll();
}

int C_BaseAnimating::GetPhysicsObjectList(IPhysicsObject **pList, int capacity)
{
	if (!IsRagdoll() || !m_pRagdoll)
		return C_BaseEntity::GetPhysicsObjectList(pList, capacity);
	const int count = std::clamp(m_pRagdoll->ElementCount(), 0, std::max(capacity, 0));
	for (int i = 0; i < count; ++i)
		pList[i] = m_pRagdoll->GetElementObject(i);
	return count;
}

const Vector &C_BaseAnimating::GetDrawOrigin()
{
	if (IsRagdoll() && m_pRagdoll)
		return m_pRagdoll->GetOrigin();
	return C_BaseEntity::GetDrawOrigin();
}

const QAngle &C_BaseAnimating::GetDrawAngles()
{
	static const QAngle s_Unturned(0.0f, 0.0f, 0.0f);
	if (IsRagdoll() && m_pRagdoll)
		return s_Unturned;
	return C_BaseEntity::GetDrawAngles();
}

void C_BaseAnimating::Release()
{
	DropRagdoll();
	C_BaseEntity::Release();
}

bool C_BaseAnimating::SetupBonesAtTime(Matrix3x4 *pBones, float time)
{
	Interpolate(time);
	return SetupBones(pBones, MAX_POSED_BONES, BONE_NEEDED_FOR_ANY, time);
}

bool C_BaseAnimating::GetRagdollStartBones(Matrix3x4 *pBones, float time)
{
	ForceBoneRebuild();
	Interpolate(time);
	const bool bBuilt = SetupBones(pBones, MAX_POSED_BONES, BONE_NEEDED_FOR_ANY, time);
	ForceBoneRebuild();
	SetupBones(nullptr, -1, BONE_NEEDED_FOR_ANY, time);
	return bBuilt;
}

void C_BaseAnimating::StoreRagdollPose(int boneCount, const Matrix3x4 &parentTransform, Matrix3x4 *pBones)
{
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr || !pBones)
		return;
	if (!m_pSavedRagdollPose)
		m_pSavedRagdollPose = std::make_unique<RagdollInfo_t>();
	RagdollInfo_t &info = *m_pSavedRagdollPose;
	info = RagdollInfo_t();
	info.m_bActive = true;
	info.m_flSavedTime = RagdollCurrentTime();
	info.m_nBoneCount = std::clamp(std::min(boneCount, pStudioHdr->m_nBones), 0, MAX_POSED_BONES);
	for (int i = 0; i < info.m_nBoneCount; ++i)
	{
		const int parent = pStudioHdr->Bone(i).m_nParent;
		const Matrix3x4 &parentMatrix = parent >= 0 && parent < i ? pBones[parent] : parentTransform;
		Matrix3x4 inverse, local;
		InvertMatrix3x4(parentMatrix, inverse);
		ConcatMatrices3x4(inverse, pBones[i], local);
		Matrix3x4ToQuaternionOrigin(local, info.m_aSavedBoneRotation[i], info.m_aSavedBonePosition[i]);
	}
}

void C_BaseAnimating::CaptureRagdollPose(C_BaseAnimating *pRagdoll)
{
	if (!pRagdoll || !GetStudioHeader() || (m_pSavedRagdollPose && m_pSavedRagdollPose->m_bActive))
		return;
	pRagdoll->SetupBones(nullptr, -1, BONE_NEEDED_FOR_ANY, RagdollCurrentTime());
	Matrix3x4 parentTransform;
	AnglesOriginToMatrix3x4(GetAbsAngles(), GetAbsOrigin(), parentTransform);
	StoreRagdollPose(static_cast<int>(pRagdoll->m_CachedBones.size()), parentTransform,
					 pRagdoll->m_CachedBones.data());
}

bool C_BaseAnimating::LoadRagdollPose(Vector *pos, Quaternion *q)
{
	if (!m_bKeepRagdollPose || !m_pSavedRagdollPose || !m_pSavedRagdollPose->m_bActive)
		return false;
	const RagdollInfo_t &info = *m_pSavedRagdollPose;
	std::copy(info.m_aSavedBonePosition, info.m_aSavedBonePosition + info.m_nBoneCount, pos);
	std::copy(info.m_aSavedBoneRotation, info.m_aSavedBoneRotation + info.m_nBoneCount, q);
	return true;
}

bool C_BaseAnimating::BuildDeathPoseBones(Matrix3x4 *pBones, float time, int deathPose, int deathFrame)
{
	ForceBoneRebuild();
	const Vector oldOrigin = GetAbsOrigin();
	Interpolate(time);
	if (deathPose == -1)
	{
		SetupBones(pBones, MAX_POSED_BONES, BONE_NEEDED_FOR_ANY, time);
		ForceBoneRebuild();
		return SetupBones(nullptr, -1, BONE_NEEDED_FOR_ANY, time);
	}
	const Vector newOrigin = GetAbsOrigin();
	// The distance moved, as far again per second of frame: d x |d| x frame time.
	const Vector moved = newOrigin - oldOrigin;
	const Vector offset = moved * (moved.Length() * RagdollFrameTime());
	AddEffects(kEffectNoInterpolation);
	const int sequence = m_nSequence;
	const float cycle = m_flCycle;
	m_nSequence = deathPose;
	m_flCycle = static_cast<float>(deathFrame) / DEATH_POSE_FRAMES;
	SetAbsOrigin(newOrigin + offset);
	SetupBones(pBones, MAX_POSED_BONES, BONE_NEEDED_FOR_ANY, time);
	SetAbsOrigin(newOrigin);
	ForceBoneRebuild();
	m_nSequence = sequence;
	m_flCycle = cycle;
	const float now = RagdollCurrentTime();
	Interpolate(now);
	const bool bBuilt = SetupBones(nullptr, -1, BONE_NEEDED_FOR_ANY, now);
	RemoveEffects(kEffectNoInterpolation);
	return bBuilt;
}
