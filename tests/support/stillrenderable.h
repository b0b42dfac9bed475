// CStillRenderable: a renderable for tests of the model renderer: a model (or
// none) at a placement that never moves, casts no shadow, draws itself as
// nothing and sets up identity bones. Tests override what they look at.
#pragma once

#include "interfaces/iclientrenderable.h"
#include "ostrum1/mathlib/matrix3x4.h"

namespace testsupport
{
// Answers a renderer's questions with fixed values: drawn, opaque, without a shadow, at the origin
// given to the constructor and with zero angles. Model and placement sit in protected members, so
// a derived test class can set them directly. The model pointer is not freed here and must stay
// valid as long as it is used.
class CStillRenderable : public IClientRenderable
{
public:
	explicit CStillRenderable(const modeldata_t *pModel = nullptr, const Vector &origin = Vector(0, 0, 0))
		: m_pModel(pModel), m_vecOrigin(origin)
	{
	}

	bool SetupBones(Matrix3x4 *pBoneToWorld, int nMaxBones, int, float) override
	{
		// Fills as many matrices as the caller allows, whatever the model's bone count, and leaves
		// m_vecOrigin out, so the bones sit at the world origin. A null array is skipped and still
		// reports success.
		for (int i = 0; pBoneToWorld && i < nMaxBones; ++i)
			SetIdentityMatrix3x4(pBoneToWorld[i]);
		return true;
	}
	IClientUnknown *GetIClientUnknown() override { return nullptr; }
	const Vector &GetDrawOrigin() override { return m_vecOrigin; }
	const QAngle &GetDrawAngles() override { return m_angAngles; }
	bool ShouldDraw() override { return true; }
	bool IsTransparent() override { return false; }
	bool UsesFrameBufferTexture() override { return false; }
	ClientShadowHandle_t GetShadowHandle() const override { return CLIENTSHADOW_INVALID_HANDLE; }
	// Returned by reference, so the caller can store its handle in m_hRender.
	ClientRenderHandle_t &RenderHandle() override { return m_hRender; }
	const modeldata_t *GetModel() const override { return m_pModel; }
	int DrawModel(int) override { return 0; }
	int GetRenderBody() override { return 0; }
	void ComputeFxBlend() override {}
	int GetFxBlend() override { return 255; }
	// Writes nothing: the caller's array keeps what it held.
	void GetColorModulation(float *) override {}
	bool LODTest() override { return true; }
	void SetupWeights() override {}
	void DoAnimationEvents() override {}
	IPVSNotify *GetPVSNotifyInterface() override { return nullptr; }
	// The bounds stay as the caller passed them, so a test that depends on them needs an override
	// or preset values.
	void GetRenderBounds(Vector &, Vector &) override {}
	void GetRenderBoundsWorldspace(Vector &, Vector &) override {}
	void GetShadowRenderBounds(Vector &, Vector &, ShadowType_t) override {}
	bool ShouldReceiveProjectedTextures(int) override { return false; }
	bool GetShadowCastDistance(float *, ShadowType_t) const override { return false; }
	bool GetShadowCastDirection(Vector *, ShadowType_t) const override { return false; }

protected:
	const modeldata_t *m_pModel;
	Vector m_vecOrigin;
	QAngle m_angAngles{0, 0, 0};
	ClientRenderHandle_t m_hRender = INVALID_CLIENT_RENDER_HANDLE;
};
} // namespace testsupport
