#include "cl_dll/clientworld/ragdoll.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientworld/clientphysicssupport.h"
#include "game_shared/studio/studioheader.h"
#include "ostrum0/dbg.h"

#include <algorithm>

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
	if (!RagdollBuild(m_Ragdoll, params, physenv))
		return false;
	RagdollReadFrictionRamp(physenv, m_Ragdoll, modelIndex);
	RagdollStart(m_Ragdoll, pCollide, modelIndex, true);
	PhysicsObjectUpdate();
	return true;
}

IPhysicsObject *CRagdoll::GetElement(int element) const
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

void CRagdoll::GetRagdollBounds(Vector &mins, Vector &maxs) const
{
	mins = m_vecMins;
	maxs = m_vecMaxs;
}

void CRagdoll::PhysicsObjectUpdate()
{
	IPhysicsObject *pRoot = GetElement(0);
	if (!pRoot)
		return;
	QAngle angles;
	pRoot->GetPosition(&m_vecOrigin, &angles);
	Vector mins, maxs;
	RagdollExactBounds(m_Ragdoll, m_vecOrigin, mins, maxs);
	m_vecMins = mins - m_vecOrigin;
	m_vecMaxs = maxs - m_vecOrigin;
}

void CRagdoll::RagdollBone(Matrix3x4 *pBones, int boneCount, uint8_t *pSimulated) const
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
