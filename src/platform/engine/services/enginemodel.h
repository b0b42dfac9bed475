// CEngineModel: the host's "QEngineModel012". A studio model is drawn as boxes
// into the draw list: one DRAW_ITEM_STUDIO_MODEL per pass of its material (the
// forced one, or the plain unlit shader), holding the boxes of its first hitbox
// set at the bones the renderable set up, or its bounds box at its placement
// when it has no hitboxes, white with each face shaded by how much it faces up,
// and carrying the render view's colour modulation and blend. A shadow-texture draw is the same boxes in SHADOW_COLOUR. The draws are
// also recorded with the stand-in calls; the flex weights (count of non-zero
// ones and the largest) and eye targets a renderable hands over during its draw
// are recorded against the entity being drawn. While the stub material system
// stands in for the real one ("mat_stub"), no model is drawn. The model
// instances are real:
// a table of the renderables that own one, each with the decals projected
// onto it (the newest MAX_DECALS_PER_INSTANCE), which a renderable may hand on.
#pragma once

#include "engine/render/drawlist.h"
#include "interfaces/iqenginemodel.h"
#include "ostrum1/mathlib/matrix3x4.h"

#include <deque>
#include <vector>

struct modeldata_t;

class CEngineModel final : public IQEngineModel
{
public:
	static constexpr size_t MAX_INSTANCES = 4096;
	static constexpr size_t MAX_DECALS_PER_INSTANCE = 64;
	// A studio model has at most this many bones.
	static constexpr int MAX_DRAW_BONES = 128;
	// The one colour of a silhouette drawn into a shadow texture.
	static constexpr float SHADOW_COLOUR[4] = {0.0f, 0.0f, 0.0f, 1.0f};

	// One box drawn for a model: mins..maxs in the space of a bone (or of the
	// model's placement), carried into the world by m_matToWorld.
	struct ModelBox_t
	{
		Matrix3x4 m_matToWorld;
		Vector m_vecMins;
		Vector m_vecMaxs;
	};
	// The boxes of a studio model with its bones placed so (nBones of them).
	static std::vector<ModelBox_t> ModelBoxes(const modeldata_t &model, const Matrix3x4 *pBoneToWorld, int nBones,
											  const Matrix3x4 &placement);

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
	int DrawModelShadow(IClientRenderable *pRenderable, int nBody) override;
	void ForcedMaterialOverride(IQMaterial *pMaterial) override;
	ModelInstanceHandle_t CreateInstance(IClientRenderable *pRenderable) override;
	void DestroyInstance(ModelInstanceHandle_t hInstance) override;
	bool ChangeInstance(ModelInstanceHandle_t hInstance, IClientRenderable *pRenderable) override;
	void AddDecal(ModelInstanceHandle_t hInstance, const raydesc_t &ray, const Vector &decalUp, int nDecalIndex,
				  int nBody, bool bNoPokeThru, int nMaxLODToDecal) override;
	void RemoveAllDecals(ModelInstanceHandle_t hInstance) override;
	// The host's models are drawn unlit: the instance only counts its bakes.
	void RecomputeStaticLighting(ModelInstanceHandle_t hInstance) override;

	// The renderable that owns the instance; null for a free or unknown handle.
	IClientRenderable *InstanceOwner(ModelInstanceHandle_t hInstance) const;
	// The decals of the instance, oldest first; empty for a free or unknown handle.
	const std::deque<ModelDecal_t> &InstanceDecals(ModelInstanceHandle_t hInstance) const;
	// How often the instance's static lighting was computed; 0 for a free or unknown handle.
	int InstanceLightingBakes(ModelInstanceHandle_t hInstance) const;
	int InstanceCount() const { return static_cast<int>(m_Instances.size() - m_FreeHandles.size()); }

	// Records a static prop of the level drawn with the world: the studio model
	// at the placement, every bone at it, as part of the world (entity 0);
	// nothing for a model that is not a studio model.
	void DrawStaticProp(int nModelIndex, const Vector &origin, const QAngle &angles);

private:
	struct Instance_t
	{
		IClientRenderable *m_pOwner = nullptr;
		std::deque<ModelDecal_t> m_Decals;
		int m_nLightingBakes = 0;
	};
	Instance_t *Find(ModelInstanceHandle_t hInstance);
	const Instance_t *Find(ModelInstanceHandle_t hInstance) const;
	// The model's bones as the renderable sets them up (each at the placement
	// without a renderable, or when it cannot), and their count.
	int SetUpBones(IClientRenderable *pRenderable, const modeldata_t &model, const Matrix3x4 &placement);
	// The item of one draw of the model at the bones set up, before its shading.
	DrawItem_t ModelItem(const modeldata_t &model, int nBones, const Matrix3x4 &placement) const;

	IQMaterial *m_pForcedMaterial = nullptr;
	Matrix3x4 m_BoneToWorld[MAX_DRAW_BONES];
	// The entity being drawn; -1 outside a draw.
	int m_nDrawingEntity = -1;
	std::vector<Instance_t> m_Instances;
	std::vector<ModelInstanceHandle_t> m_FreeHandles;
};

CEngineModel &EngineModel();
