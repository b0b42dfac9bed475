// CEngineShadowMgr: the host's "QEngineShadowMgr002". Each shadow keeps its
// kind, materials, projection and whether it is on. Each 3-D view records
// every projected shadow as a DRAW_ITEM_SHADOW (RecordShadows): the values
// origin (3), direction (3), maximum distance, width, height and creation
// kind; a shadow (not a flashlight) that is on and meets the world within its
// distance is drawn on the surface it meets (shadowdrawing.h): as its
// silhouette when it has silhouette user data (not 0xFFFF) and was given a
// texture rectangle, else as a dark quad of its size (not while the stub
// material system stands in, "mat_stub"). The brush models and model
// instances a shadow is laid on are kept (not yet drawn on), as is each
// flashlight's frustum, from its last projection.
#pragma once

#include "engine/render/drawlist.h"
#include "engine/services/shadowdrawing.h"
#include "engine/services/shadowreceivertable.h"
#include "interfaces/iqengineshadowmgr.h"

#include <optional>
#include <vector>

class CEngineShadowMgr final : public IQEngineShadowMgr
{
public:
	// How dark a blob is where it is not faded.
	static constexpr float BLOB_OPACITY = SHADOW_OPACITY;

	ShadowHandle_t CreateShadow(IQMaterial *pMaterial, IQMaterial *pModelMaterial, unsigned short nUserData,
								int nCreationKind) override;
	void DestroyShadow(ShadowHandle_t handle) override;
	void SetShadowMaterials(ShadowHandle_t handle, IQMaterial *pMaterial, IQMaterial *pModelMaterial,
							unsigned short nUserData) override;
	void ProjectShadow(ShadowHandle_t handle, const ShadowProjection_t &projection) override;
	const ShadowProjection_t &ShadowProjection(ShadowHandle_t handle) const override;
	void SetShadowEnabled(ShadowHandle_t handle, bool bEnabled) override;
	void SetShadowTextureRect(ShadowHandle_t handle, float x, float y, float flWidth, float flHeight) override;
	void ClearExtraClipPlanes(ShadowHandle_t handle) override;
	void AddExtraClipPlane(ShadowHandle_t handle, const Vector &normal, float flDistance) override;
	void SetFalloffBias(ShadowHandle_t handle, unsigned char bias) override;
	void UpdateFlashlightState(ShadowHandle_t handle, const FlashlightState_t &state) override;
	void ProjectFlashlight(ShadowHandle_t handle, const Matrix4x4 &worldToTexture) override;
	const Frustum &FlashlightFrustum(ShadowHandle_t handle) const override;
	void CastOnBrushModel(ShadowHandle_t handle, const modeldata_t *pModel, const Vector &origin,
						  const QAngle &angles) override;
	void ClearBrushModelShadows(const modeldata_t *pModel) override;
	void CastOnModelInstance(ShadowHandle_t handle, ModelInstanceHandle_t hInstance) override;
	void ClearModelInstanceShadows(ModelInstanceHandle_t hInstance) override;

	void RecordShadows() const;
	// The item RecordShadows adds for the shadow; none for an unknown handle
	// or one never projected.
	std::optional<DrawItem_t> ShadowItem(ShadowHandle_t handle) const;

	// A clip plane kept for a shadow.
	struct ShadowClipPlane_t
	{
		Vector m_vecNormal;
		float m_flDistance;
	};
	// What the shadow was last given; false, none or neutral for an unknown handle.
	bool IsShadowEnabled(ShadowHandle_t handle) const;
	const float *ShadowTextureRect(ShadowHandle_t handle) const override;
	std::vector<ShadowClipPlane_t> ShadowClipPlanes(ShadowHandle_t handle) const;
	unsigned short ShadowUserData(ShadowHandle_t handle) const;
	unsigned char ShadowFalloffBias(ShadowHandle_t handle) const;
	const Matrix4x4 *FlashlightProjection(ShadowHandle_t handle) const;
	// The shadows lying on the brush model or model instance, in the order laid.
	std::vector<ShadowHandle_t> ShadowsOnBrushModel(const modeldata_t *pModel) const;
	std::vector<ShadowHandle_t> ShadowsOnModelInstance(ModelInstanceHandle_t hInstance) const;

private:
	struct Shadow_t
	{
		bool m_bUsed = false;
		bool m_bEnabled = true;
		bool m_bProjected = false;
		int m_nCreationKind = SHADOW_CREATE_SHADOW;
		IQMaterial *m_pMaterial = nullptr;
		IQMaterial *m_pModelMaterial = nullptr;
		unsigned short m_nUserData = 0;
		ShadowProjection_t m_Projection;
		float m_flTextureRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
		bool m_bTextureRectSet = false;
		std::vector<ShadowClipPlane_t> m_ClipPlanes;
		unsigned char m_nFalloffBias = 0;
		FlashlightState_t m_Flashlight;
		Matrix4x4 m_FlashlightToTexture{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
		std::optional<Frustum> m_FlashlightFrustum;
	};
	Shadow_t *Find(ShadowHandle_t handle);
	const Shadow_t *Find(ShadowHandle_t handle) const;
	static bool DrawsSilhouette(const Shadow_t &shadow);
	static void AddDrawing(const Shadow_t &shadow, DrawItem_t &item);

	std::vector<Shadow_t> m_Shadows;
	std::vector<ShadowHandle_t> m_Free;
	CShadowReceiverTable<const modeldata_t *> m_BrushModelShadows;
	CShadowReceiverTable<ModelInstanceHandle_t> m_InstanceShadows;
};

CEngineShadowMgr &EngineShadowMgr();
