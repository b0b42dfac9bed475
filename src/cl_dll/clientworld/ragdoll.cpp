#include "cl_dll/clientworld/ragdoll.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientworld/clientphysicssupport.h"
#include "game_shared/studio/studioheader.h"
#include "interfaces/iqmodelinfoclient.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"

#include <algorithm>

namespace
{
float RagdollClientTime()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}
} // namespace

CRagdoll::~CRagdoll()
{
	RagdollFreeObjects(m_Ragdoll);
}

bool CRagdoll::Init(C_BaseEntity *pEntity, const StudioHeader_t &model, int modelIndex, const Vector &force,
					int forceBone, const Matrix3x4 *pPrevBones, const Matrix3x4 *pCurrentBones, float dt)
{
	const CPhysCollisionSet *pCollide = PhysModelCollisionSet(modelIndex);
	if (!pCollide || !physenv)
		return false;
	int bones[RAGDOLL_MAX_ELEMENTS];
	const int listed = RagdollListBoneIndices(bones, model, pCollide);
	const int *pForced = std::find(bones, bones + listed, forceBone);
	RagdollBuildParams params;
	params.pGameData = pEntity;
	params.pCollide = pCollide;
	params.pStudioHdr = &model;
	params.modelIndex = modelIndex;
	params.forceVector = force;
	params.forceBoneIndex = forceBone >= 0 && pForced != bones + listed ? static_cast<int>(pForced - bones) : -1;
	params.pPrevBones = pPrevBones;
	params.pCurrentBones = pCurrentBones;
	params.boneDt = dt;
	params.jointFrictionScale = 1.0f;
	if (!RagdollBuild(m_Ragdoll, params, physenv))
		return false;
	RagdollReadFrictionRamp(physenv, m_Ragdoll, modelIndex);
	RagdollStart(m_Ragdoll, pCollide, modelIndex, true);
	if (pEntity)
	{
		pEntity->SetPhysicsObject(nullptr);
		pEntity->SetPhysicsObject(GetElementObject(0));
	}
	ComputeRadiusBounds(pEntity);
	GetOrigin();
	return true;
}

void CRagdoll::ComputeRadiusBounds(const C_BaseEntity *pEntity)
{
	Vector mins(0.0f, 0.0f, 0.0f), maxs(0.0f, 0.0f, 0.0f);
	if (pEntity && g_pModelInfo && pEntity->GetModel())
		g_pModelInfo->GetModelRenderBounds(pEntity->GetModel(), mins, maxs);
	m_flRadius = (maxs - mins).Length() * 0.5f;
	m_vecMins = Vector(-m_flRadius, -m_flRadius, -m_flRadius);
	m_vecMaxs = Vector(m_flRadius, m_flRadius, m_flRadius);
}

IPhysicsObject *CRagdoll::GetElementObject(int element) const
{
	return element >= 0 && element < m_Ragdoll.listCount ? m_Ragdoll.list[element].pObject : nullptr;
}

IPhysicsConstraint *CRagdoll::GetConstraint(int element) const
{
	return element >= 0 && element < m_Ragdoll.listCount ? m_Ragdoll.list[element].pConstraint : nullptr;
}

int CRagdoll::ElementBone(int element) const
{
	return element >= 0 && element < m_Ragdoll.listCount ? m_Ragdoll.boneIndex[element] : -1;
}

const Vector &CRagdoll::GetOrigin()
{
	if (IPhysicsObject *pRoot = GetElementObject(0))
		pRoot->GetPosition(&m_vecOrigin, nullptr);
	return m_vecOrigin;
}

void CRagdoll::GetBounds(Vector *pMins, Vector *pMaxs) const
{
	*pMins = m_vecMins;
	*pMaxs = m_vecMaxs;
}

void CRagdoll::OnPhysicsUpdate(IPhysicsObject *)
{
	const float now = RagdollClientTime();
	if (m_flLastUpdate == now)
		return;
	m_flLastUpdate = now;
	m_bAllAsleep = RagdollAllAsleep(m_Ragdoll);
	if (!m_bAllAsleep)
	{
		m_vecMins = Vector(-m_flRadius, -m_flRadius, -m_flRadius);
		m_vecMaxs = Vector(m_flRadius, m_flRadius, m_flRadius);
		return;
	}
	const Vector origin = GetOrigin();
	Vector mins, maxs;
	RagdollExactBounds(m_Ragdoll, origin, mins, maxs);
	m_vecMins = mins - origin;
	m_vecMaxs = maxs - origin;
}

void CRagdoll::MarkSimulatedBones(Matrix3x4 *pBones, int boneCount, uint8_t *pSimulated) const
{
	for (int i = 0; i < m_Ragdoll.listCount; ++i)
	{
		const int bone = m_Ragdoll.boneIndex[i];
		const int parent = m_Ragdoll.list[i].parentIndex;
		const int parentBone = parent >= 0 ? m_Ragdoll.boneIndex[parent] : 0;
		if (bone < 0 || bone >= boneCount || parentBone < 0 || parentBone >= boneCount ||
			!RagdollObjectToBoneMatrix(m_Ragdoll, pBones, i))
			continue;
		pSimulated[bone] = 1;
	}
}

CRagdoll *CreateClientRagdollObject(C_BaseEntity *pEntity, const StudioHeader_t &model, const Vector &force,
									int forceBone, const Matrix3x4 *pPrevBones, const Matrix3x4 *pCurrentBones,
									float dt)
{
	auto *pRagdoll = new CRagdoll;
	if (!pRagdoll->Init(pEntity, model, pEntity ? pEntity->GetModelIndex() : -1, force, forceBone, pPrevBones,
						pCurrentBones, dt))
	{
		Msg("Bad ragdoll for %s\n", model.ModelName());
		delete pRagdoll;
		return nullptr;
	}
	return pRagdoll;
}
