// The beam kinds: between an entity and a point, between two entities, a
// laser, between two points, a ring between two entities or around a point,
// a trail following an entity, all on CTEBaseBeam; and a spline through up to
// sixteen points.
#pragma once

#include "dlls/effects/tempents/basetempentity.h"
#include "ostrum1/mathlib/vector.h"

// What every beam carries; no kind of its own (its Test is left to the kinds).
class CTEBaseBeam : public CBaseTempEntity
{
public:
	explicit CTEBaseBeam(const char *pszName) : CBaseTempEntity(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override = 0;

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
	int m_nFlags = 0;
};

class CTEBeamEntPoint final : public CTEBaseBeam
{
public:
	explicit CTEBeamEntPoint(const char *pszName) : CTEBaseBeam(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;

	int m_nStartEntity = 0;
	Vector m_vecStartPoint{0.0f, 0.0f, 0.0f};
	int m_nEndEntity = 0;
	Vector m_vecEndPoint{0.0f, 0.0f, 0.0f};
};

// Between two entities; the laser kind has the same fields.
class CTEBeamEnts : public CTEBaseBeam
{
public:
	explicit CTEBeamEnts(const char *pszName) : CTEBaseBeam(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;

	int m_nStartEntity = 0;
	int m_nEndEntity = 0;
};

class CTEBeamLaser final : public CTEBeamEnts
{
public:
	explicit CTEBeamLaser(const char *pszName) : CTEBeamEnts(pszName) {}
	TEMPENT_KIND_DECLARE();
};

class CTEBeamPoints final : public CTEBaseBeam
{
public:
	explicit CTEBeamPoints(const char *pszName) : CTEBaseBeam(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;

	Vector m_vecStartPoint{0.0f, 0.0f, 0.0f};
	Vector m_vecEndPoint{0.0f, 0.0f, 0.0f};
};

class CTEBeamRing final : public CTEBaseBeam
{
public:
	explicit CTEBeamRing(const char *pszName) : CTEBaseBeam(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;

	int m_nStartEntity = 0;
	int m_nEndEntity = 0;
};

class CTEBeamRingPoint final : public CTEBaseBeam
{
public:
	explicit CTEBeamRingPoint(const char *pszName) : CTEBaseBeam(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;

	Vector m_vecCenter{0.0f, 0.0f, 0.0f};
	float m_flStartRadius = 0.0f;
	float m_flEndRadius = 0.0f;
};

class CTEBeamFollow final : public CTEBaseBeam
{
public:
	explicit CTEBeamFollow(const char *pszName) : CTEBaseBeam(pszName) {}
	TEMPENT_KIND_DECLARE();
	// Names entity 1 and sends nothing.
	void Test(const Vector &origin, const QAngle &angles) override;

	int m_iEntIndex = -1;
};

class CTEBeamSpline final : public CBaseTempEntity
{
public:
	static constexpr int MAX_SPLINE_POINTS = 16;

	explicit CTEBeamSpline(const char *pszName) : CBaseTempEntity(pszName) {}
	TEMPENT_KIND_DECLARE();
	void Test(const Vector &origin, const QAngle &angles) override;

	Vector m_vecPoints[MAX_SPLINE_POINTS] = {};
	int m_nPoints = 0;
};
