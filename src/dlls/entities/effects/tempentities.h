// The temporary entities the engine plays back by network class: an explosion,
// a smoke puff, a sprite flash and a world decal.
#pragma once

#include "dlls/entities/effects/basetempentity.h"
#include "dlls/entities/network/serverclasslist.h"
#include "ostrum1/mathlib/vector.h"

// Explosion flags.
enum
{
	TE_EXPLFLAG_NONE = 0x0
};

// An explosion sprite with its light, sound and debris ("Explosion"). A zero
// normal means the blast is not against a surface.
class CTEExplosion final : public CBaseTempEntity
{
public:
	CTEExplosion() : CBaseTempEntity("Explosion") {}
	SERVER_NETCLASS_DECLARE();

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	int m_nModelIndex = 0;
	float m_fScale = 0.0f;
	int m_nFrameRate = 0;
	int m_nFlags = 0;
	Vector m_vecNormal{0.0f, 0.0f, 0.0f};
	int m_chMaterialType = 'C';
	int m_nRadius = 0;
	int m_nMagnitude = 0;
};

// A rising puff of smoke ("Smoke").
class CTESmoke final : public CBaseTempEntity
{
public:
	CTESmoke() : CBaseTempEntity("Smoke") {}
	SERVER_NETCLASS_DECLARE();

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	int m_nModelIndex = 0;
	float m_fScale = 0.0f;
	int m_nFrameRate = 0;
};

// A sprite shown once at a point ("Sprite").
class CTESprite final : public CBaseTempEntity
{
public:
	CTESprite() : CBaseTempEntity("Sprite") {}
	SERVER_NETCLASS_DECLARE();

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	int m_nModelIndex = 0;
	float m_fScale = 0.0f;
	int m_nBrightness = 0;
};

// A decal on the world at a point ("World Decal"). The one instance exists
// from load on; the temporary-entity system keeps world decals without
// sending them so far.
class CTEWorldDecal final : public CBaseTempEntity
{
public:
	explicit CTEWorldDecal(const char *pszName) : CBaseTempEntity(pszName) {}
	SERVER_NETCLASS_DECLARE();

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	int m_nIndex = 0;
};

CTEExplosion &TE_ExplosionEntity();
CTESmoke &TE_SmokeEntity();
CTESprite &TE_SpriteEntity();
CTEWorldDecal &TE_WorldDecalEntity();
