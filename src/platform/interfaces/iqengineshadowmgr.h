// IQEngineShadowMgr, "QEngineShadowMgr002": the engine's projected shadows,
// which the client's shadow manager creates per caster (a shadow) or per
// projected light (a flashlight), places each time they move and switches on
// and off.
#pragma once

#include "interfaces/flashlightstate.h"
#include "interfaces/iqenginemodel.h"
#include "ostrum1/mathlib/frustum.h"
#include "ostrum1/mathlib/matrix4x4.h"
#include "ostrum1/mathlib/vector.h"

#define QENGINESHADOWMGR_INTERFACE_VERSION "QEngineShadowMgr002"

class IQMaterial;
struct modeldata_t;

// A shadow of the engine; SHADOW_HANDLE_INVALID for none.
using ShadowHandle_t = unsigned short;
constexpr ShadowHandle_t SHADOW_HANDLE_INVALID = 0xFFFF;

// What a shadow is made as.
enum ShadowCreationKind_t
{
	SHADOW_CREATE_SHADOW = 1,
	SHADOW_CREATE_FLASHLIGHT = 2,
};

// Where a shadow falls: from the origin along the unit direction, at most
// m_flMaxDistance far, m_flWidth by m_flHeight across, fading over
// m_flFalloffAmount units from m_flFalloffOffset on; m_WorldToTexture carries
// a world point onto the shadow's texture.
struct ShadowProjection_t
{
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	Vector m_vecDirection{0.0f, 0.0f, -1.0f};
	Matrix4x4 m_WorldToTexture{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
	float m_flWidth = 0.0f;
	float m_flHeight = 0.0f;
	float m_flMaxDistance = 0.0f;
	float m_flFalloffOffset = 0.0f;
	float m_flFalloffAmount = 0.0f;
	// The caster's render origin.
	Vector m_vecCasterOrigin{0.0f, 0.0f, 0.0f};
};

class IQEngineShadowMgr
{
public:
	// A shadow drawn with the material on the world and the model material on
	// models, whose proxies get the user data; SHADOW_HANDLE_INVALID when
	// every handle is taken.
	virtual ShadowHandle_t CreateShadow(IQMaterial *pMaterial, IQMaterial *pModelMaterial, unsigned short nUserData,
										int nCreationKind) = 0;
	// Removes the shadow from every surface; an unknown handle is ignored.
	virtual void DestroyShadow(ShadowHandle_t handle) = 0;
	virtual void SetShadowMaterials(ShadowHandle_t handle, IQMaterial *pMaterial, IQMaterial *pModelMaterial,
									unsigned short nUserData) = 0;
	// Where the shadow falls from now on.
	virtual void ProjectShadow(ShadowHandle_t handle, const ShadowProjection_t &projection) = 0;
	// The shadow's last projection (a neutral one for an unknown handle).
	virtual const ShadowProjection_t &ShadowProjection(ShadowHandle_t handle) const = 0;
	// A disabled shadow is not drawn.
	virtual void SetShadowEnabled(ShadowHandle_t handle, bool bEnabled) = 0;
	// The part of the shadow's texture it samples, in fractions of the texture.
	virtual void SetShadowTextureRect(ShadowHandle_t handle, float x, float y, float flWidth, float flHeight) = 0;
	// That part as x, y, width, height (the whole texture for an unknown handle).
	virtual const float *ShadowTextureRect(ShadowHandle_t handle) const = 0;
	// Planes beyond which the shadow is cut off: what lies on the side the
	// normal points to (normal . p > distance) is kept.
	virtual void ClearExtraClipPlanes(ShadowHandle_t handle) = 0;
	virtual void AddExtraClipPlane(ShadowHandle_t handle, const Vector &normal, float flDistance) = 0;
	virtual void SetFalloffBias(ShadowHandle_t handle, unsigned char bias) = 0;
	// A flashlight's light, and where it shines: world points onto its texture.
	virtual void UpdateFlashlightState(ShadowHandle_t handle, const FlashlightState_t &state) = 0;
	virtual void ProjectFlashlight(ShadowHandle_t handle, const Matrix4x4 &worldToTexture) = 0;
	// The volume the flashlight lights (planes facing inward), from its last
	// projection; a frustum that holds nothing for a handle that is no
	// projected flashlight.
	virtual const Frustum &FlashlightFrustum(ShadowHandle_t handle) const = 0;
	// The shadow laid on a brush model placed at the origin and angles, and
	// every shadow taken off it.
	virtual void CastOnBrushModel(ShadowHandle_t handle, const modeldata_t *pModel, const Vector &origin,
								  const QAngle &angles) = 0;
	virtual void ClearBrushModelShadows(const modeldata_t *pModel) = 0;
	// The same for a model-render instance.
	virtual void CastOnModelInstance(ShadowHandle_t handle, ModelInstanceHandle_t hInstance) = 0;
	virtual void ClearModelInstanceShadows(ModelInstanceHandle_t hInstance) = 0;

protected:
	~IQEngineShadowMgr() = default;
};
