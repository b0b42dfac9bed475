// CTEDust: a puff of dust thrown from a point ("Dust"), for the dust puff
// entity and the effects interface.
#pragma once

#include "dlls/effects/tempents/teparticlesystems.h"

class CTEDust final : public CTEParticleSystem
{
public:
	explicit CTEDust(const char *pszName) : CTEParticleSystem(pszName) {}
	TEMPENT_KIND_DECLARE();

	float m_flSize = 1.0f;
	float m_flSpeed = 1.0f;
	Vector m_vecDirection{0.0f, 0.0f, 0.0f};
};
