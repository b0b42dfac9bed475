#include "engine/services/enginemodel.h"

#include "engine/services/engineclient.h"
#include "engine/services/standincalls.h"
#include "interfaces/iclientrenderable.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char *MODEL_SERVICE = QENGINEMODEL_INTERFACE_VERSION;
// A studio model has at most this many bones.
constexpr int MAX_DRAW_BONES = 128;

CEngineModel g_EngineModel;

const std::deque<CEngineModel::ModelDecal_t> NO_DECALS;

// The detail of a record about one model instance.
constexpr const char *INSTANCE_DETAIL = "instance %d";
} // namespace

CEngineModel &EngineModel()
{
	return g_EngineModel;
}

int CEngineModel::DrawModel(int, IClientRenderable *pRenderable, int nEntityIndex, int nModelIndex,
							const Vector &origin, const QAngle &)
{
	m_nDrawingEntity = nEntityIndex;
	if (pRenderable)
	{
		static Matrix3x4 s_BoneToWorld[MAX_DRAW_BONES];
		pRenderable->SetupWeights();
		pRenderable->SetupBones(s_BoneToWorld, MAX_DRAW_BONES, DRAW_BONE_MASK, EngineClient().Time());
	}
	StandInCalls().RecordNumbers(MODEL_SERVICE, "DrawModel", "entity %d model %d origin %.1f %.1f %.1f", nEntityIndex,
								 nModelIndex, origin.x, origin.y, origin.z);
	m_nDrawingEntity = -1;
	return 0;
}

void CEngineModel::SetFlexWeights(int nCount, const float *pWeights, const float *)
{
	int nNonZero = 0;
	float flLargest = 0.0f;
	for (int i = 0; pWeights && i < nCount; ++i)
	{
		nNonZero += pWeights[i] != 0.0f;
		flLargest = std::max(flLargest, std::fabs(pWeights[i]));
	}
	StandInCalls().RecordNumbers(MODEL_SERVICE, "SetFlexWeights", "entity %d count %d nonzero %d largest %.3f",
								 m_nDrawingEntity, std::max(nCount, 0), nNonZero, flLargest);
}

void CEngineModel::SetViewTarget(const Vector &target)
{
	StandInCalls().RecordNumbers(MODEL_SERVICE, "SetViewTarget", "entity %d target %.1f %.1f %.1f", m_nDrawingEntity,
								 target.x, target.y, target.z);
}

void CEngineModel::ForcedMaterialOverride(IQMaterial *)
{
	StandInCalls().Record(MODEL_SERVICE, "ForcedMaterialOverride");
}

CEngineModel::Instance_t *CEngineModel::Find(ModelInstanceHandle_t hInstance)
{
	if (hInstance >= m_Instances.size() || !m_Instances[hInstance].m_pOwner)
		return nullptr;
	return &m_Instances[hInstance];
}

const CEngineModel::Instance_t *CEngineModel::Find(ModelInstanceHandle_t hInstance) const
{
	return const_cast<CEngineModel *>(this)->Find(hInstance);
}

ModelInstanceHandle_t CEngineModel::CreateInstance(IClientRenderable *pRenderable)
{
	if (!pRenderable)
		return MODEL_INSTANCE_INVALID;
	ModelInstanceHandle_t hInstance;
	if (!m_FreeHandles.empty())
	{
		hInstance = m_FreeHandles.back();
		m_FreeHandles.pop_back();
	}
	else if (m_Instances.size() < MAX_INSTANCES)
	{
		hInstance = static_cast<ModelInstanceHandle_t>(m_Instances.size());
		m_Instances.emplace_back();
	}
	else
	{
		Warning("CreateInstance: all %zu model instances are in use\n", MAX_INSTANCES);
		return MODEL_INSTANCE_INVALID;
	}
	m_Instances[hInstance].m_pOwner = pRenderable;
	StandInCalls().RecordNumbers(MODEL_SERVICE, "CreateInstance", INSTANCE_DETAIL, hInstance);
	return hInstance;
}

void CEngineModel::DestroyInstance(ModelInstanceHandle_t hInstance)
{
	Instance_t *pInstance = Find(hInstance);
	if (!pInstance)
		return;
	*pInstance = Instance_t();
	m_FreeHandles.push_back(hInstance);
	StandInCalls().RecordNumbers(MODEL_SERVICE, "DestroyInstance", INSTANCE_DETAIL, hInstance);
}

bool CEngineModel::ChangeInstance(ModelInstanceHandle_t hInstance, IClientRenderable *pRenderable)
{
	Instance_t *pInstance = Find(hInstance);
	if (!pInstance || !pRenderable)
		return false;
	pInstance->m_pOwner = pRenderable;
	StandInCalls().RecordNumbers(MODEL_SERVICE, "ChangeInstance", INSTANCE_DETAIL, hInstance);
	return true;
}

void CEngineModel::AddDecal(ModelInstanceHandle_t hInstance, const raydesc_t &ray, const Vector &, int nDecalIndex,
							int nBody, bool bNoPokeThru, int)
{
	Instance_t *pInstance = Find(hInstance);
	if (!pInstance)
		return;
	if (pInstance->m_Decals.size() >= MAX_DECALS_PER_INSTANCE)
		pInstance->m_Decals.pop_front();
	pInstance->m_Decals.push_back({nDecalIndex, ray.m_vecStart, ray.m_vecStart + ray.m_vecDelta, nBody, bNoPokeThru});
	StandInCalls().RecordNumbers(MODEL_SERVICE, "AddDecal", "instance %d decal %d", hInstance, nDecalIndex);
}

void CEngineModel::RemoveAllDecals(ModelInstanceHandle_t hInstance)
{
	Instance_t *pInstance = Find(hInstance);
	if (!pInstance)
		return;
	pInstance->m_Decals.clear();
	StandInCalls().RecordNumbers(MODEL_SERVICE, "RemoveAllDecals", INSTANCE_DETAIL, hInstance);
}

IClientRenderable *CEngineModel::InstanceOwner(ModelInstanceHandle_t hInstance) const
{
	const Instance_t *pInstance = Find(hInstance);
	return pInstance ? pInstance->m_pOwner : nullptr;
}

const std::deque<CEngineModel::ModelDecal_t> &CEngineModel::InstanceDecals(ModelInstanceHandle_t hInstance) const
{
	const Instance_t *pInstance = Find(hInstance);
	return pInstance ? pInstance->m_Decals : NO_DECALS;
}

PUBLISH_INTERFACE_OBJECT(CEngineModel, IQEngineModel, QENGINEMODEL_INTERFACE_VERSION, g_EngineModel);
