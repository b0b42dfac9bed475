// EntityParticleTrailInfo_t: the description of a particle trail (material,
// particle life and sizes) that volumes carry for the objects inside them and
// the trail entity sends to the client. Its changes go to whatever holds it.
#pragma once

#include "dlls/player/playerlocaldata.h"
#include "interfaces/string_t.h"
#include "ostrum1/network/sendtable.h"

struct EntityParticleTrailInfo_t : CNetworkRecord
{
	DATADESC_DECLARE();

	static constexpr float DEFAULT_LIFETIME = 4.0f;
	static constexpr float DEFAULT_START_SIZE = 2.0f;
	static constexpr float DEFAULT_END_SIZE = 3.0f;

	// Copies the material and, through their setters, the networked values.
	void CopyFrom(const EntityParticleTrailInfo_t &other);
	bool HasMaterial() const { return HasText(m_strMaterialName); }

	string_t m_strMaterialName = STRING_NONE;
	float m_flLifetime = DEFAULT_LIFETIME;
	float m_flStartSize = DEFAULT_START_SIZE;
	float m_flEndSize = DEFAULT_END_SIZE;
};

extern SendPropTable DT_EntityParticleTrailInfo;
