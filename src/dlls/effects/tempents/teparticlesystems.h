// The particle-system kinds: CTEParticleSystem, the base with an origin, and
// the explosion, gauss explosion, funnel, debug line, sparks, smoke, sprite,
// glow sprite, sprite spray, muzzle flash and fizz kinds.
#pragma once

#include "dlls/effects/tempents/basetempentity.h"
#include "ostrum1/mathlib/vector.h"

// The table of the origin, embedded by every kind built on the base.
extern SendPropTable DT_TEParticleSystem;

// Base of the kinds that pass their position through DT_TEParticleSystem. That table reads
// m_vecOrigin one float at a time, so the vector must remain three floats in a row.
class CTEParticleSystem : public CBaseTempEntity
{
public:
	explicit CTEParticleSystem(const char *pszName) : CBaseTempEntity(pszName) {}
	TEMPENT_KIND_DECLARE();

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
};

// The option bits in m_nFlags are the client's to read.
class CTEExplosion final : public CTEParticleSystem
{
public:
	explicit CTEExplosion(const char *pszName) : CTEParticleSystem(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;

	// Sent in 11 signed bits, so 1023 is the highest index that fits.
	int m_nModelIndex = 0;
	// Sent in 9 bits over 0 to 51.2.
	float m_fScale = 0.0f;
	int m_nFrameRate = 0;
	int m_nFlags = 0;
	// Zero until the first TempEntExplosion call, which stores straight up when it is given no
	// normal.
	Vector m_vecNormal{0.0f, 0.0f, 0.0f};
	unsigned char m_chMaterialType = 'C';
	// Radius and magnitude are sent with all 32 bits, unlike the frame rate and flags with 8.
	int m_nRadius = 0;
	int m_nMagnitude = 0;
};

// The te command can find this kind by name, but its empty Test means no sample appears.
class CTEGaussExplosion final : public CTEParticleSystem
{
public:
	explicit CTEGaussExplosion(const char *pszName) : CTEParticleSystem(pszName) {}
	TEMPENT_KIND_DECLARE();
	// Sends nothing.
	void Test(const Vector &, const QAngle &) override {}

	// Within 0 to 3, as 2 unsigned bits are sent.
	int m_nType = 0;
	Vector m_vecDirection{0.0f, 0.0f, 0.0f};
};

class CTELargeFunnel final : public CTEParticleSystem
{
public:
	explicit CTELargeFunnel(const char *pszName) : CTEParticleSystem(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;

	int m_nModelIndex = 0;
	// Sent in 2 unsigned bits; Test uses 0.
	int m_nReversed = 0;
};

// A line from m_vecOrigin to m_vecEnd.
class CTEShowLine final : public CTEParticleSystem
{
public:
	explicit CTEShowLine(const char *pszName) : CTEParticleSystem(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;

	Vector m_vecEnd{0.0f, 0.0f, 0.0f};
};

// Test changes only the origin, so a tester repeats the last magnitude, trail length and
// direction.
class CTESparks final : public CTEParticleSystem
{
public:
	explicit CTESparks(const char *pszName) : CTEParticleSystem(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;

	// Magnitude and trail length must each stay within 0 to 15, the reach of their 4 bits.
	int m_nMagnitude = 0;
	int m_nTrailLength = 0;
	Vector m_vecDir{0.0f, 0.0f, 0.0f};
};

// Derives straight from CBaseTempEntity and so declares its own origin, which its table sends as
// one vector instead of three separate floats.
class CTESmoke final : public CBaseTempEntity
{
public:
	explicit CTESmoke(const char *pszName) : CBaseTempEntity(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	int m_nModelIndex = 0;
	// Has to stay within the table's range of 0 to 25.6.
	float m_fScale = 0.0f;
	int m_nFrameRate = 0;
};

class CTESprite final : public CBaseTempEntity
{
public:
	explicit CTESprite(const char *pszName) : CBaseTempEntity(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;
	// Must load the same model whose index Test sends.
	void Precache() override;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	int m_nModelIndex = 0;
	float m_fScale = 0.0f;
	// Sent in 8 unsigned bits, 0 to 255.
	int m_nBrightness = 0;
};

// Holds what CTESprite holds plus a life. It overrides no Precache, as its Test takes the index of
// a model loaded elsewhere.
class CTEGlowSprite final : public CBaseTempEntity
{
public:
	explicit CTEGlowSprite(const char *pszName) : CBaseTempEntity(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	int m_nModelIndex = 0;
	float m_fScale = 0.0f;
	// Sent in 8 bits over 0 to 25.6, in steps of about 0.1.
	float m_fLife = 0.0f;
	int m_nBrightness = 0;
};

class CTESpriteSpray final : public CBaseTempEntity
{
public:
	explicit CTESpriteSpray(const char *pszName) : CBaseTempEntity(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	Vector m_vecDirection{0.0f, 0.0f, 0.0f};
	int m_nModelIndex = 0;
	int m_nSpeed = 0;
	// Sent over 0 to 2.56, ten times finer than the scales of the sprite kinds.
	float m_fNoise = 0.0f;
	int m_nCount = 0;
};

class CTEMuzzleFlash final : public CBaseTempEntity
{
public:
	explicit CTEMuzzleFlash(const char *pszName) : CBaseTempEntity(pszName) {}
	TEMPENT_KIND_DECLARE();
	// Sends nothing.
	void Test(const Vector &, const QAngle &) override {}

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_vecAngles{0.0f, 0.0f, 0.0f};
	// Starts at 1, not 0 like the scales of the other kinds, and is sent as an unpacked 32-bit
	// float.
	float m_flScale = 1.0f;
	int m_nType = 0;
};

// Carries an entity index in place of an origin, which is why its Test has no use for a position.
class CTEFizz final : public CBaseTempEntity
{
public:
	explicit CTEFizz(const char *pszName) : CBaseTempEntity(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;
	void Precache() override;

	int m_nEntity = 0; // the engine index of the entity the bubbles belong to
	int m_nModelIndex = 0;
	int m_nDensity = 0;
	// Signed, so it may be negative; 16 bits are sent.
	int m_nCurrent = 0;
};
