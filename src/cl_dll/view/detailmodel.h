// CDetailModel: one detail object of the level, a small model or a sprite of
// the shared sprite sheet at a fixed place with no entity. A model is drawn
// through the render lists like any renderable; a sprite only by the detail
// object system's own quads. Its alpha is the distance fade of the last pass.
#pragma once

#include "cl_dll/view/detaillumps.h"
#include "interfaces/basehandle.h"
#include "interfaces/iclientrenderable.h"
#include "interfaces/iclientunknown.h"
#include "ostrum1/mathlib/vector.h"

#include <cstdint>

class CDetailModel final : public IClientUnknown, public IClientRenderable
{
public:
	// A model of the model table (pModel with its index) or a sprite of the
	// sprite sheet; the placement, lighting and styles are the record's.
	void InitModel(const DetailObjectRecord_t &record, const modeldata_t *pModel, int nModelIndex);
	void InitSprite(const DetailObjectRecord_t &record, bool bMirrored);

	const Vector &Origin() const { return m_vecOrigin; }
	const QAngle &Angles() const { return m_angAngles; }
	bool IsSprite() const { return m_nType == DETAIL_TYPE_SPRITE; }
	uint8_t GetAlpha() const { return m_nAlpha; }
	void SetAlpha(uint8_t nAlpha) { m_nAlpha = nAlpha; }
	uint8_t GetOrientation() const { return m_nOrientation; }
	void SetAngles(const QAngle &angles) { m_angAngles = angles; }
	const DetailLightingColour_t &GetLighting() const { return m_Color; }
	int GetFirstStyle() const { return m_nFirstStyle; }
	int GetStyleCount() const { return m_nStyleCount; }
	int GetSpriteIndex() const { return m_nSpriteIndex; }
	float GetScale() const { return m_flScale; }
	// A sprite's texture is mirrored left to right.
	bool IsMirrored() const { return m_bMirrored; }

	// As an unknown it has only its renderable part.
	void SetRefEHandle(const CEntityHandleBase &) override {}
	const CEntityHandleBase &GetRefEHandle() const override;
	ICollideable *GetCollideable() override { return nullptr; }
	IClientNetworkable *GetClientNetworkable() override { return nullptr; }
	IClientRenderable *GetClientRenderable() override { return this; }
	IClientEntity *GetIClientEntity() override { return nullptr; }
	C_BaseEntity *GetBaseEntity() override { return nullptr; }
	IClientThinkable *GetClientThinkable() override { return nullptr; }

	IClientUnknown *GetIClientUnknown() override { return this; }
	const Vector &GetDrawOrigin() override { return m_vecOrigin; }
	const QAngle &GetDrawAngles() override { return m_angAngles; }
	bool ShouldDraw() override;
	bool IsTransparent() override;
	bool UsesFrameBufferTexture() override { return false; }
	ClientShadowHandle_t GetShadowHandle() const override { return CLIENTSHADOW_INVALID_HANDLE; }
	ClientRenderHandle_t &RenderHandle() override { return m_hRenderHandle; }
	const modeldata_t *GetModel() const override { return m_pModel; }
	int DrawModel(int nFlags) override;
	int GetRenderBody() override { return 0; }
	void ComputeFxBlend() override {}
	int GetFxBlend() override { return m_nAlpha; }
	// The object's light, (1, 1, 1) while "mat_fullbright" is 1.
	void GetColorModulation(float *pColor) override;
	bool LODTest() override { return true; }
	// Every bone of the model takes the object's placement.
	bool SetupBones(Matrix3x4 *pBoneToWorld, int nMaxBones, int boneMask, float currentTime) override;
	void SetupWeights() override {}
	void DoAnimationEvents() override {}
	IPVSNotify *GetPVSNotifyInterface() override { return nullptr; }
	void GetRenderBounds(Vector &mins, Vector &maxs) override;
	void GetRenderBoundsWorldspace(Vector &mins, Vector &maxs) override;
	void GetShadowRenderBounds(Vector &mins, Vector &maxs, ShadowType_t) override { GetRenderBounds(mins, maxs); }
	bool ShouldReceiveProjectedTextures(int) override { return false; }
	bool GetShadowCastDistance(float *, ShadowType_t) const override { return false; }
	bool GetShadowCastDirection(Vector *, ShadowType_t) const override { return false; }

private:
	void InitPlacement(const DetailObjectRecord_t &record);

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_angAngles{0.0f, 0.0f, 0.0f};
	const modeldata_t *m_pModel = nullptr;
	int m_nModelIndex = -1;
	uint8_t m_nAlpha = 255;
	ClientRenderHandle_t m_hRenderHandle = INVALID_CLIENT_RENDER_HANDLE;
	uint8_t m_nStyleCount = 0;
	uint8_t m_nOrientation = DETAIL_ORIENT_FIXED;
	uint8_t m_nType = DETAIL_TYPE_MODEL;
	bool m_bMirrored = false;
	DetailLightingColour_t m_Color;
	int m_nFirstStyle = 0;
	uint16_t m_nSpriteIndex = 0;
	float m_flScale = 1.0f;
};
