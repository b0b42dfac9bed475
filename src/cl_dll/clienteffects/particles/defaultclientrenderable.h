// CDefaultClientRenderable: a renderable that is no entity. It answers every
// render query neutrally; the derived class supplies its origin, angles,
// whether it draws, whether it is transparent, its bounds and its drawing.
#pragma once

#include "interfaces/basehandle.h"
#include "interfaces/iclientrenderable.h"
#include "interfaces/iclientunknown.h"

// Both bases are filled in here so that a derived effect can be drawn without being an entity. A
// caller that asks for an entity, a model or a collideable gets null and has to cope with that.
class CDefaultClientRenderable : public IClientUnknown, public IClientRenderable
{
public:
	CDefaultClientRenderable() = default;
	~CDefaultClientRenderable() override = default;
	// Copying is barred because a copy would carry the same render handle as the original.
	CDefaultClientRenderable(const CDefaultClientRenderable &) = delete;
	CDefaultClientRenderable &operator=(const CDefaultClientRenderable &) = delete;

	// The handle is dropped, so GetRefEHandle keeps returning the empty one.
	void SetRefEHandle(const CEntityHandleBase &) override {}
	const CEntityHandleBase &GetRefEHandle() const override;
	ICollideable *GetCollideable() override { return nullptr; }
	IClientNetworkable *GetClientNetworkable() override { return nullptr; }
	// The two interfaces lead to each other through this and GetIClientUnknown, both on the same
	// object.
	IClientRenderable *GetClientRenderable() override { return this; }
	IClientEntity *GetIClientEntity() override { return nullptr; }
	C_BaseEntity *GetBaseEntity() override { return nullptr; }
	IClientThinkable *GetClientThinkable() override { return nullptr; }

	IClientUnknown *GetIClientUnknown() override { return this; }
	bool UsesFrameBufferTexture() override { return false; }
	ClientShadowHandle_t GetShadowHandle() const override { return CLIENTSHADOW_INVALID_HANDLE; }
	// Returned by reference so that the caller can write the handle it assigns into this object.
	ClientRenderHandle_t &RenderHandle() override { return m_hRenderHandle; }
	const modeldata_t *GetModel() const override { return nullptr; }
	// Returns 0 for nothing drawn; a derived class that draws has to override it.
	int DrawModel(int) override { return 0; }
	int GetRenderBody() override { return 0; }
	void ComputeFxBlend() override {}
	// 255 is full opacity, so ComputeFxBlend has nothing to work out.
	int GetFxBlend() override { return 255; }
	void GetColorModulation(float *pColor) override;
	bool LODTest() override { return true; }
	// Reports success without writing any matrices, as there is no model with bones.
	bool SetupBones(Matrix3x4 *, int, int, float) override { return true; }
	void SetupWeights() override {}
	void DoAnimationEvents() override {}
	IPVSNotify *GetPVSNotifyInterface() override { return nullptr; }
	void GetRenderBoundsWorldspace(Vector &mins, Vector &maxs) override;
	// Shadows use the same bounds as drawing, taken from the derived class's GetRenderBounds.
	void GetShadowRenderBounds(Vector &mins, Vector &maxs, ShadowType_t) override { GetRenderBounds(mins, maxs); }
	bool ShouldReceiveProjectedTextures(int) override { return false; }
	bool GetShadowCastDistance(float *, ShadowType_t) const override { return false; }
	bool GetShadowCastDirection(Vector *, ShadowType_t) const override { return false; }

protected:
	ClientRenderHandle_t m_hRenderHandle = INVALID_CLIENT_RENDER_HANDLE;
};
