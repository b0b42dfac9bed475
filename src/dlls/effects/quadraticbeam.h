// CEnvQuadraticBeam ("env_quadraticbeam"): a beam the client draws along a
// quadratic curve from the entity's origin, pulled towards a control point,
// to an end point, with its width and texture scroll rate.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/network/serverclasslist.h"

class CEnvQuadraticBeam : public CPointEntity
{
public:
	CLASS_ALIASES(CEnvQuadraticBeam, CPointEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	static constexpr int RENDER_MODE = 5;

	void Spawn() override;
	void SetSpline(const Vector &control, const Vector &target);
	void SetScrollRate(float flRate);
	void SetWidth(float flWidth);

	Vector m_targetPosition{0.0f, 0.0f, 0.0f};
	Vector m_controlPosition{0.0f, 0.0f, 0.0f};
	float m_scrollRate = 0.0f;
	float m_flWidth = 0.0f;
};

// A new beam with the sprite as its model from start through the control
// point's pull to the end, owned by the owner; null when none can be made.
CEnvQuadraticBeam *CreateQuadraticBeam(const char *pszSpriteName, const Vector &start, const Vector &control,
									   const Vector &end, float flWidth, CBaseEntity *pOwner);
