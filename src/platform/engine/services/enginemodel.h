// CEngineModel: the host's "QEngineModel012". Nothing is drawn headlessly: the
// draws are recorded with the stand-in calls, after the renderable has set up
// its flex weights and bones as for a real draw; the flex weights (count of
// non-zero ones and the largest) and eye targets it hands over are recorded
// against the entity being drawn. The model instances are real:
// a table of the renderables that own one, each with the decals projected
// onto it (the newest MAX_DECALS_PER_INSTANCE), which a renderable may hand on.
#pragma once

#include "interfaces/iqenginemodel.h"

#include <deque>
#include <vector>

class CEngineModel final : public IQEngineModel
{
public:
	static constexpr size_t MAX_INSTANCES = 4096;
	static constexpr size_t MAX_DECALS_PER_INSTANCE = 64;

	// One decal as the renderer keeps it.
	struct ModelDecal_t
	{
		int m_nDecalIndex;
		Vector m_vecRayStart;
		Vector m_vecRayEnd;
		int m_nBody;
		bool m_bNoPokeThru;
	};

	int DrawModel(int nFlags, IClientRenderable *pRenderable, int nEntityIndex, int nModelIndex, const Vector &origin,
				  const QAngle &angles) override;
	void SetFlexWeights(int nCount, const float *pWeights, const float *pDelayedWeights) override;
	void SetViewTarget(const Vector &target) override;
	void ForcedMaterialOverride(IQMaterial *pMaterial) override;
	ModelInstanceHandle_t CreateInstance(IClientRenderable *pRenderable) override;
	void DestroyInstance(ModelInstanceHandle_t hInstance) override;
	bool ChangeInstance(ModelInstanceHandle_t hInstance, IClientRenderable *pRenderable) override;
	void AddDecal(ModelInstanceHandle_t hInstance, const raydesc_t &ray, const Vector &decalUp, int nDecalIndex,
				  int nBody, bool bNoPokeThru, int nMaxLODToDecal) override;
	void RemoveAllDecals(ModelInstanceHandle_t hInstance) override;

	// The renderable that owns the instance; null for a free or unknown handle.
	IClientRenderable *InstanceOwner(ModelInstanceHandle_t hInstance) const;
	// The decals of the instance, oldest first; empty for a free or unknown handle.
	const std::deque<ModelDecal_t> &InstanceDecals(ModelInstanceHandle_t hInstance) const;
	int InstanceCount() const { return static_cast<int>(m_Instances.size() - m_FreeHandles.size()); }

private:
	struct Instance_t
	{
		IClientRenderable *m_pOwner = nullptr;
		std::deque<ModelDecal_t> m_Decals;
	};
	Instance_t *Find(ModelInstanceHandle_t hInstance);
	const Instance_t *Find(ModelInstanceHandle_t hInstance) const;

	// The entity being drawn; -1 outside a draw.
	int m_nDrawingEntity = -1;
	std::vector<Instance_t> m_Instances;
	std::vector<ModelInstanceHandle_t> m_FreeHandles;
};

CEngineModel &EngineModel();
