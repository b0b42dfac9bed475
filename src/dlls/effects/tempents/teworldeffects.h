// The spark, blood, break-model, decal, bubble, light and splash kinds: metal
// sparks and the armour ricochet, the blood sprite and stream, the gib shower,
// the decal on a brush and on an entity's hitbox, bubbles in a box and along a
// trail, a dynamic light and the energy splash.
#pragma once

#include "dlls/effects/tempents/teparticlesystems.h"

// Left open for derivation, unlike the other classes here, which are final: CTEArmorRicochet takes
// both vectors and Test() from it. A change to a field or to Test() therefore reaches the ricochet
// as well.
class CTEMetalSparks : public CBaseTempEntity
{
public:
	explicit CTEMetalSparks(const char *pszName) : CBaseTempEntity(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;

	Vector m_vecPos{0.0f, 0.0f, 0.0f};
	Vector m_vecDir{0.0f, 0.0f, 0.0f};
};

// Adds no field and no Test() of its own, so it carries the same position and direction as the
// metal sparks. Only the name it is built with and its own kind declaration set it apart.
class CTEArmorRicochet final : public CTEMetalSparks
{
public:
	explicit CTEArmorRicochet(const char *pszName) : CTEMetalSparks(pszName) {}
	TEMPENT_KIND_DECLARE();
};

class CTEBloodSprite final : public CBaseTempEntity
{
public:
	explicit CTEBloodSprite(const char *pszName) : CBaseTempEntity(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	Vector m_vecDirection{0.0f, 0.0f, 0.0f};
	int m_nSprayModel = 0;
	int m_nDropModel = 0;
	int r = 0;
	int g = 0;
	int b = 0;
	int a = 0;
	int m_nSize = 0;
};

// Built on CTEParticleSystem rather than straight on CBaseTempEntity, and declares no origin of
// its own, unlike CTEBloodSprite.
class CTEBloodStream final : public CTEParticleSystem
{
public:
	explicit CTEBloodStream(const char *pszName) : CTEParticleSystem(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;

	Vector m_vecDirection{0.0f, 0.0f, 0.0f};
	int r = 0;
	int g = 0;
	int b = 0;
	int a = 0;
	int m_nAmount = 0;
};

// The one class here that overrides Precache(), the engine's stage for loading assets before they
// are used; the others keep what their base does.
class CTEBreakModel final : public CBaseTempEntity
{
public:
	explicit CTEBreakModel(const char *pszName) : CBaseTempEntity(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;
	void Precache() override;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	Vector m_vecSize{0.0f, 0.0f, 0.0f};
	Vector m_vecVelocity{0.0f, 0.0f, 0.0f};
	QAngle m_angRotation{0.0f, 0.0f, 0.0f};
	int m_nRandomization = 0;
	int m_nModelIndex = 0;
	int m_nCount = 0;
	float m_fTime = 0.0f;
	int m_nFlags = 0;
};

// Has neither a start point nor a hitbox, which is what separates its data from that of CTEDecal.
class CTEBSPDecal final : public CBaseTempEntity
{
public:
	explicit CTEBSPDecal(const char *pszName) : CBaseTempEntity(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	int m_nEntity = 0;
	int m_nIndex = 0;
};

class CTEBubbles final : public CBaseTempEntity
{
public:
	explicit CTEBubbles(const char *pszName) : CBaseTempEntity(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;

	Vector m_vecMins{0.0f, 0.0f, 0.0f};
	Vector m_vecMaxs{0.0f, 0.0f, 0.0f};
	float m_fHeight = 0.0f;
	int m_nModelIndex = 0;
	int m_nCount = 0;
	float m_fSpeed = 0.0f;
};

// Laid out like CTEBubbles but for one field: m_flWaterZ stands where the box kind has m_fHeight.
// Neither class derives from the other, so a change to the shared fields has to be made in both.
class CTEBubbleTrail final : public CBaseTempEntity
{
public:
	explicit CTEBubbleTrail(const char *pszName) : CBaseTempEntity(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;

	Vector m_vecMins{0.0f, 0.0f, 0.0f};
	Vector m_vecMaxs{0.0f, 0.0f, 0.0f};
	float m_flWaterZ = 0.0f;
	int m_nModelIndex = 0;
	int m_nCount = 0;
	float m_fSpeed = 0.0f;
};

// Holds the same five values that CTempEntsSystem::SendDecal() takes: position, start, entity,
// hitbox and decal index.
class CTEDecal final : public CBaseTempEntity
{
public:
	explicit CTEDecal(const char *pszName) : CBaseTempEntity(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	Vector m_vecStart{0.0f, 0.0f, 0.0f};
	int m_nEntity = 0;
	int m_nHitbox = 0;
	int m_nIndex = 0;
};

// The fields start at zero, radius and time included, so they have to be filled in before the
// object describes a light of any size.
class CTEDynamicLight final : public CBaseTempEntity
{
public:
	explicit CTEDynamicLight(const char *pszName) : CBaseTempEntity(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	float m_fRadius = 0.0f;
	int r = 0;
	int g = 0;
	int b = 0;
	int exponent = 0;
	float m_fTime = 0.0f;
	float m_fDecay = 0.0f;
};

// Has the same position and direction pair as CTEMetalSparks without deriving from it, so the two
// can change independently. The non-explosive form is the default.
class CTEEnergySplash final : public CBaseTempEntity
{
public:
	explicit CTEEnergySplash(const char *pszName) : CBaseTempEntity(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;

	Vector m_vecPos{0.0f, 0.0f, 0.0f};
	Vector m_vecDir{0.0f, 0.0f, 0.0f};
	bool m_bExplosive = false;
};
