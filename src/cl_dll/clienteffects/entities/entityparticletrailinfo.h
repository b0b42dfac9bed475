// EntityParticleTrailInfo_t: how an entity particle trail's particles live
// and grow, as the server sends it.
#pragma once

struct EntityParticleTrailInfo_t
{
	float m_flLifetime = 0.0f;
	float m_flStartSize = 0.0f;
	float m_flEndSize = 0.0f;
};
