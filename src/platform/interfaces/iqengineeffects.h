// IQEngineEffects, "QEngineEffects001": the engine's dynamic lights, which
// client effects allocate by key for a while and fill in, and the decals it
// projects onto the brush models of entities.
#pragma once

#include "ostrum1/mathlib/vector.h"

#define QENGINEEFFECTS_INTERFACE_VERSION "QEngineEffects001"

class IQMaterial;
struct modeldata_t;

// A DecalShoot flag: the decal is meant for a brush entity or the world.
constexpr int DECAL_SHOOT_ON_BRUSH_ENTITY = 0x1;

// Flags of a dynamic light.
enum DynamicLightFlags_t
{
	// Lights the world only.
	DYNAMIC_LIGHT_WORLD_ONLY = 0x1,
	// Lights models only.
	DYNAMIC_LIGHT_MODELS_ONLY = 0x2,
	// A cone along m_vecDirection between the inner and outer angles.
	DYNAMIC_LIGHT_CONE = 0x4,
};

// One dynamic light as the engine keeps it. The caller fills it after
// allocating; the engine reads it each frame until the die time passes.
struct DynamicLight_t
{
	int m_nKey = 0;
	int m_nFlags = 0;
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	float m_flRadius = 0.0f;
	// The colour is red, green and blue times 2 to the exponent (over 255).
	unsigned char m_nRed = 255;
	unsigned char m_nGreen = 255;
	unsigned char m_nBlue = 255;
	signed char m_nExponent = 0;
	// Seconds of the client's clock; the light goes out once the clock passes it.
	float m_flDieTime = 0.0f;
	// Units the radius shrinks by each second after the allocation.
	float m_flDecay = 0.0f;
	int m_nStyle = 0;
	Vector m_vecDirection{0.0f, 0.0f, 0.0f};
	float m_flInnerAngle = 0.0f;
	float m_flOuterAngle = 0.0f;
};

class IQEngineEffects
{
public:
	// The light of the key, filled afresh: white, at the point, that radius, dying
	// that many seconds from now. A key above or below 0 gets the light it still
	// has back; key 0 always gets a light of its own. When every light is alive
	// the one dying soonest is taken. Never null.
	virtual DynamicLight_t *AllocDynamicLight(int nKey, const Vector &origin, float flRadius, float flSeconds) = 0;
	// Puts out every dynamic light.
	virtual void ClearDynamicLights() = 0;
	// Copies up to nMaxLights of the lights alive now into pLights; how many it
	// copied. An engine that keeps no list of its lights copies none.
	virtual int CopyActiveDynamicLights(DynamicLight_t *, int) const { return 0; }
	// Projects a decal onto the brush model an entity draws at that placement,
	// centred at a world position: a quad on the face there, its right side
	// along the axis when one is given. Flag DECAL_SHOOT_ON_BRUSH_ENTITY marks a
	// decal meant for a brush entity (or the world) by its index.
	virtual void DecalShoot(int nDecalIndex, int nEntityIndex, const modeldata_t *pModel, const Vector &modelOrigin,
							const QAngle &modelAngles, const Vector &position, const Vector *pAxis,
							int nFlags) = 0;
	// The same with a material of its own (a player's logo) tinted by the colour
	// (red, green, blue, alpha), for the player of that index.
	virtual void PlayerDecalShoot(IQMaterial *pMaterial, int nPlayerIndex, int nEntityIndex, const modeldata_t *pModel,
								  const Vector &modelOrigin, const QAngle &modelAngles, const Vector &position,
								  const Vector *pAxis, int nFlags, const unsigned char colour[4]) = 0;

protected:
	~IQEngineEffects() = default;
};
