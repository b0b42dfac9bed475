/*
 * Ages, sizes, fades and turns one flat square, then writes it to the dynamic mesh as a single
 * quad. Draw does the ageing itself through Update, and IsActive compares that age with the
 * lifetime. The material reference raised by SetMaterial travels with the copied record and is
 * dropped in Destroy.
 */
#include "cl_dll/clienteffects/fx/fxquad.h"

#include "cl_dll/clienteffects/fx/fxquadmesh.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/curves.h"
#include "ostrum1/mathlib/mathconstants.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// The yaw wrapped to [0, 360) through a 16-bit angle.
float WrapQuadYaw(float flYaw)
{
	// A full turn is 65536 units, and the mask wraps negatives too: -90 degrees is -16384 units,
	// masked to 49152, which comes back as 270.
	const double flUnits = static_cast<double>(flYaw) * (65536.0 / 360.0);
	// Converting a non-finite value, or one beyond the int64 range of about 9.22e18, is undefined,
	// so such yaws become 0.
	if (!std::isfinite(flUnits) || std::fabs(flUnits) > 9.0e18)
		return 0.0f;
	const auto nAngle = static_cast<int64_t>(flUnits) & 0xFFFF;
	return static_cast<float>(nAngle) * (360.0f / 65536.0f);
}

// Progress t through the bias curve when the flag asks for it.
float QuadProgress(float t, bool bBiased, float flBias)
{
	return bBiased ? Bias(t, flBias) : t;
}
} // namespace

void QuadEffectRecord::SetMaterial(const char *pszMaterial)
{
	m_pMaterial =
		g_pMaterialSystem ? g_pMaterialSystem->FindMaterial(pszMaterial, "ClientEffect textures", true) : nullptr;
	if (m_pMaterial)
		m_pMaterial->IncrementReferenceCount();
}

CFXQuad::CFXQuad(const QuadEffectRecord &data) : CClientSideEffect("Quad"), m_Quad(data)
{
}

CFXQuad::~CFXQuad() = default;

void CFXQuad::Update(double frametime)
{
	m_Quad.m_flElapsed += static_cast<float>(frametime);
}

bool CFXQuad::IsActive()
{
	return m_Quad.m_flElapsed < m_Quad.m_flLifetime;
}

void CFXQuad::Destroy()
{
	if (m_Quad.m_pMaterial)
		m_Quad.m_pMaterial->DecrementReferenceCount();
	// Cleared so that a second Destroy cannot drop the reference twice.
	m_Quad.m_pMaterial = nullptr;
	CClientSideEffect::Destroy();
}

void CFXQuad::Draw(double frametime)
{
	PROFILE_SCOPE_IN_GROUP("FX_Quad::Draw", "Particle/Effect Rendering");
	Update(frametime);
	// A quad without a life is at its end at once.
	const float t = m_Quad.m_flLifetime > 0.0f ? m_Quad.m_flElapsed / m_Quad.m_flLifetime : 1.0f;
	const float flSizeT = QuadProgress(t, (m_Quad.m_nFlags & QUAD_BIAS_SIZE) != 0, m_Quad.m_flSizeBias);
	const float flAlphaT = QuadProgress(t, (m_Quad.m_nFlags & QUAD_BIAS_ALPHA) != 0, m_Quad.m_flAlphaBias);
	const float flSize = m_Quad.m_flStartSize + (m_Quad.m_flEndSize - m_Quad.m_flStartSize) * flSizeT;
	// The last draw can pass the end of the life: at age 0.6 of 0.5, t is 1.2 and an unbiased fade
	// from 1 to 0 gives -0.2, clamped to 0.
	const float flAlpha =
		std::clamp(m_Quad.m_flStartAlpha + (m_Quad.m_flEndAlpha - m_Quad.m_flStartAlpha) * flAlphaT, 0.0f, 1.0f);

	m_Quad.m_flYaw = WrapQuadYaw(m_Quad.m_flYaw + m_Quad.m_flYawRate * static_cast<float>(frametime));

	Vector right;
	Vector up;
	BasisFromForward(m_Quad.m_vecNormal, right, up);
	const float flYaw = m_Quad.m_flYaw * (DEG2RAD_F);
	const float flHalf = flSize * 0.5f;
	// Half-length edge vectors turned within the surface plane; at yaw 0 and size 10 they are 5
	// units of right and of up.
	const Vector axisS = (right * std::cos(flYaw) + up * std::sin(flYaw)) * flHalf;
	const Vector axisT = (right * -std::sin(flYaw) + up * std::cos(flYaw)) * flHalf;

	IQMesh *pMesh = OpenEffectMesh(m_Quad.m_pMaterial);
	if (!pMesh)
		return;
	const Vector &origin = m_Quad.m_vecOrigin;
	const EffectQuadCorner_t corners[4] = {
		{origin + axisS + axisT, 1.0f, 1.0f},
		{origin - axisS + axisT, 0.0f, 1.0f},
		{origin - axisS - axisT, 0.0f, 0.0f},
		{origin + axisS - axisT, 1.0f, 0.0f},
	};
	const Vector &colour = m_Quad.m_vecColour;
	CMeshBuilder mesh;
	mesh.Begin(pMesh, MESH_PRIMITIVE_QUADS, 1);
	WriteEffectQuad(mesh, corners, CMeshBuilder::PackColor(colour.x, colour.y, colour.z, flAlpha));
	mesh.End();
}
