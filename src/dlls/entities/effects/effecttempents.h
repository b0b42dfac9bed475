// The temporary entities of the effects interface and of the spark entity:
// sparks, dust, a muzzle flash, metal sparks, the armour ricochet, the energy
// splash, a beam between two points and a glow sprite. Each kind is one named
// object filled and played back through the engine by its creator.
#pragma once

#include "dlls/entities/effects/basetempentity.h"
#include "dlls/entities/network/serverclasslist.h"
#include "ostrum1/mathlib/vector.h"

class CTESparks final : public CBaseTempEntity
{
public:
	CTESparks() : CBaseTempEntity("Sparks") {}
	SERVER_NETCLASS_DECLARE();

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	int m_nMagnitude = 0;
	int m_nTrailLength = 0;
	Vector m_vecDir{0.0f, 0.0f, 0.0f};
};

class CTEDust final : public CBaseTempEntity
{
public:
	CTEDust() : CBaseTempEntity("Dust") {}
	SERVER_NETCLASS_DECLARE();

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	float m_flSize = 1.0f;
	float m_flSpeed = 1.0f;
	Vector m_vecDirection{0.0f, 0.0f, 0.0f};
};

class CTEMuzzleFlash final : public CBaseTempEntity
{
public:
	CTEMuzzleFlash() : CBaseTempEntity("MuzzleFlash") {}
	SERVER_NETCLASS_DECLARE();

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_vecAngles{0.0f, 0.0f, 0.0f};
	float m_flScale = 1.0f;
	int m_nType = 0;
};

class CTEMetalSparks : public CBaseTempEntity
{
public:
	explicit CTEMetalSparks(const char *pszName = "Metal Sparks") : CBaseTempEntity(pszName) {}
	SERVER_NETCLASS_DECLARE();

	Vector m_vecPos{0.0f, 0.0f, 0.0f};
	Vector m_vecDir{0.0f, 0.0f, 0.0f};
};

class CTEArmorRicochet final : public CTEMetalSparks
{
public:
	CTEArmorRicochet() : CTEMetalSparks("Armor Ricochet") {}
	SERVER_NETCLASS_DECLARE();
};

class CTEEnergySplash final : public CBaseTempEntity
{
public:
	CTEEnergySplash() : CBaseTempEntity("Energy Splash") {}
	SERVER_NETCLASS_DECLARE();

	Vector m_vecPos{0.0f, 0.0f, 0.0f};
	Vector m_vecDir{0.0f, 0.0f, 0.0f};
	int m_bExplosive = 0;
};

class CTEBeamPoints final : public CBaseTempEntity
{
public:
	CTEBeamPoints() : CBaseTempEntity("BeamPoints") {}
	SERVER_NETCLASS_DECLARE();

	Vector m_vecStartPoint{0.0f, 0.0f, 0.0f};
	Vector m_vecEndPoint{0.0f, 0.0f, 0.0f};
	int m_nModelIndex = 0;
	int m_nHaloIndex = 0;
	int m_nStartFrame = 0;
	int m_nFrameRate = 0;
	float m_fLife = 0.0f;
	float m_fWidth = 0.0f;
	float m_fEndWidth = 0.0f;
	int m_nFadeLength = 0;
	float m_fAmplitude = 0.0f;
	int r = 0;
	int g = 0;
	int b = 0;
	int a = 0;
	int m_nSpeed = 0;
};

class CTEGlowSprite final : public CBaseTempEntity
{
public:
	CTEGlowSprite() : CBaseTempEntity("GlowSprite") {}
	SERVER_NETCLASS_DECLARE();

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	int m_nModelIndex = 0;
	float m_fScale = 0.0f;
	float m_fLife = 0.0f;
	int m_nBrightness = 0;
};

// The creators: each copies its arguments into the kind's object and plays it
// back for the filter's players after the delay.
void TempEntSparks(IRecipientFilter &filter, float delay, const Vector &pos, int magnitude, int trailLength,
				   const Vector *pDir);
void TempEntDust(IRecipientFilter &filter, float delay, const Vector &pos, const Vector &dir, float size,
				 float speed);
void TempEntMuzzleFlash(IRecipientFilter &filter, float delay, const Vector &start, const QAngle &angles,
						float scale, int type);
void TempEntMetalSparks(IRecipientFilter &filter, float delay, const Vector &pos, const Vector &dir);
void TempEntArmorRicochet(IRecipientFilter &filter, float delay, const Vector &pos, const Vector &dir);
void TempEntEnergySplash(IRecipientFilter &filter, float delay, const Vector &pos, const Vector &dir,
						 bool bExplosive);
void TempEntBeamPoints(IRecipientFilter &filter, float delay, const Vector &start, const Vector &end,
					   int modelIndex, int haloIndex, int startFrame, int frameRate, float life, float width,
					   float endWidth, int fadeLength, float amplitude, int r, int g, int b, int a, int speed);
void TempEntGlowSprite(IRecipientFilter &filter, float delay, const Vector &pos, int modelIndex, float life,
					   float size, int brightness);
