/*
 * Adds up the light on one particle from an ambient colour and two point lights with
 * inverse-square falloff. Init decides from the material whether the published light is added
 * here; StartRender hands that same light to the manager.
 */
#include "cl_dll/clienteffects/particles/litparticlelighting.h"

#include "interfaces/iqmaterialsystem.h"

#include <cstdlib>

namespace
{
// Within this squared distance a particle takes the light at full strength.
constexpr float LIGHT_CONTACT_DIST_SQR = 0.0001f;
constexpr float LIGHT_CONTACT_SCALE = 1000.0f;

bool MaterialLightsItself(IQMaterial *pMaterial)
{
	// strtol reads a leading whole number, so text such as "yes" or "0.5" counts as 0.
	const char *pszValue = pMaterial ? pMaterial->GetVariableText("$USINGPIXELSHADER") : nullptr;
	return pszValue && std::strtol(pszValue, nullptr, 10) != 0;
}
} // namespace

Vector ParticleLightContribution(const ParticleDirectionalLight &light, const Vector &position)
{
	if (light.m_flIntensity == 0.0f)
		return Vector(0.0f, 0.0f, 0.0f);
	const Vector offset = position - light.m_vecPosition;
	const float flDistSqr = offset.Dot(offset);
	// The contact case also keeps a particle right at the light from dividing by zero. At 2 units
	// and intensity 100 the scale is 1/4, so the colour is multiplied by 25.
	const float flScale = flDistSqr <= LIGHT_CONTACT_DIST_SQR ? LIGHT_CONTACT_SCALE : 1.0f / flDistSqr;
	return light.m_vecColour * (light.m_flIntensity * flScale);
}

void LitParticleLighting::Init(CParticleMgr *pPublishTarget, IQMaterial *pMaterial)
{
	m_pPublishTarget = pPublishTarget;
	m_bUsingPixelShader = MaterialLightsItself(pMaterial);
}

void LitParticleLighting::StartRender() const
{
	if (m_pPublishTarget)
		m_pPublishTarget->SetDirectionalLight(m_PublishedLight);
}

Vector LitParticleLighting::LitColour(const Vector &position, const Vector &baseColour) const
{
	Vector colour = baseColour + m_vecAmbient + ParticleLightContribution(m_LocalLight, position);
	// A material that lights itself would otherwise get the published light twice.
	if (!m_bUsingPixelShader)
		colour += ParticleLightContribution(m_PublishedLight, position);
	return colour;
}
