// The decal, shatter, impact and physics-prop kinds: footprint, player,
// projected and world decals, a breaking surface's shards, a bullet impact,
// the removal of a player's attachments and a client-side physics prop.
#pragma once

#include "dlls/effects/tempents/basetempentity.h"
#include "ostrum1/mathlib/vector.h"

// A footprint left on an entity. Its one filler is TempEntFootprintDecal, which normalizes the
// direction; the kind declares no Test of its own.
class CTEFootprintDecal final : public CBaseTempEntity
{
public:
	explicit CTEFootprintDecal(const char *pszName) : CBaseTempEntity(pszName) {}
	TEMPENT_KIND_DECLARE();

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	Vector m_vecDirection{0.0f, 0.0f, 0.0f}; // unit direction of the foot
	int m_nEntity = 0;
	int m_nIndex = 0;
	// Sent as 8 unsigned bits, so the character code arrives whole.
	unsigned char m_chMaterialType = 'C';
};

// Names both the player the decal belongs to and the entity it is put on; the two indexes are
// packed with different widths.
class CTEPlayerDecal final : public CBaseTempEntity
{
public:
	explicit CTEPlayerDecal(const char *pszName) : CBaseTempEntity(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;

	int m_nPlayer = 0;
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	int m_nEntity = 0;
};

// A decal cast from an origin along a rotation, so it names no entity to land on.
class CTEProjectedDecal final : public CBaseTempEntity
{
public:
	explicit CTEProjectedDecal(const char *pszName) : CBaseTempEntity(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	int m_nIndex = 0;
	// Sent over a range of 0 to 1024; larger values do not fit.
	float m_flDistance = 64.0f;
	QAngle m_angRotation{0.0f, 0.0f, 0.0f};
};

class CTEWorldDecal final : public CBaseTempEntity
{
public:
	explicit CTEWorldDecal(const char *pszName) : CBaseTempEntity(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	int m_nIndex = 0;
};

// The defaults matter here: Test writes only the origin, so they are what a sample shows until a
// creator call replaces them.
class CTEShatterSurface final : public CBaseTempEntity
{
public:
	explicit CTEShatterSurface(const char *pszName) : CBaseTempEntity(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	// A QAngle despite its name, and sent as a coordinate vector.
	QAngle m_vecAngles{0.0f, 0.0f, 0.0f};
	Vector m_vecForce{0.0f, 0.0f, 0.0f};
	Vector m_vecForcePos{0.0f, 0.0f, 0.0f};
	float m_flWidth = 16.0f;
	float m_flHeight = 16.0f;
	float m_flShardSize = 3.0f;
	// Only 0 to 3 fit the 2 bits sent.
	int m_nSurfaceType = 0;
	// Three separate bytes in red, green, blue order; the send table addresses them by byte
	// offset, so the element type must stay one byte wide.
	unsigned char m_uchFrontColor[3] = {255, 255, 255};
	unsigned char m_uchBackColor[3] = {255, 255, 255};
};

// Nothing on the server fills it: it leaves only through Test.
class CTEImpact final : public CBaseTempEntity
{
public:
	explicit CTEImpact(const char *pszName) : CBaseTempEntity(pszName) {}
	TEMPENT_KIND_DECLARE();

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	Vector m_vecNormal{0.0f, 0.0f, 0.0f};
	int m_iType = 0;
};

class CTEKillPlayerAttachments final : public CBaseTempEntity
{
public:
	explicit CTEKillPlayerAttachments(const char *pszName) : CBaseTempEntity(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;

	int m_nPlayer = 0;
};

// The one kind here that overrides Precache, because its Test needs a model.
class CTEPhysicsProp final : public CBaseTempEntity
{
public:
	explicit CTEPhysicsProp(const char *pszName) : CBaseTempEntity(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;
	void Precache() override;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_angRotation{0.0f, 0.0f, 0.0f};
	Vector m_vecVelocity{0.0f, 0.0f, 0.0f};
	// Sent signed in 11 bits, so 1023 is the highest index that fits.
	int m_nModelIndex = 0;
	int m_nFlags = 0;
};
