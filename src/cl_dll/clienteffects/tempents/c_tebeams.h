// The beam kinds: between two entities, an entity and a point, two points, a laser, a
// ring spanned by two entities and a ring around a point. Their beams are not
// drawn yet: each arrival is kept with its values (tempentarrivals.h). The base
// beam holds the look every kind shares; the server never sends it alone, so
// its client class allocates a receiver per create call.
#pragma once

#include "cl_dll/clienteffects/tempents/c_basetempentity.h"
#include "cl_dll/clienteffects/tempents/tempentarrivals.h"
#include "ostrum1/mathlib/vector.h"

class C_TEBaseBeam : public C_BaseTempEntity
{
public:
	const char *GetClientClassName() override { return "C_TEBaseBeam"; }
	ClientClassRegistration *GetClientClass() override;

	int m_nModelIndex = 0;
	int m_nHaloIndex = 0;
	int m_nStartFrame = 0;
	int m_nFrameRate = 0;
	float m_fLife = 0.0f;
	float m_fWidth = 0.0f;
	float m_fEndWidth = 0.0f;
	int m_nFadeLength = 0;
	float m_fAmplitude = 0.0f;
	int m_nSpeed = 0;
	int r = 0;
	int g = 0;
	int b = 0;
	int a = 0;
	int m_nFlags = 0;

protected:
	// Keeps what arrived: the kind's vectors, the beam's numbers, then its own.
	void RecordBeamArrival(const char *pszKind, TempEntVectors vectors, TempEntNumbers own) const;
};

class C_TEBeamEntPoint final : public C_TEBaseBeam
{
public:
	const char *GetClientClassName() override { return "C_TEBeamEntPoint"; }
	ClientClassRegistration *GetClientClass() override;
	// Keeps what arrived; nothing is drawn yet.
	void PostDataUpdate(DataUpdateType_t updateType) override;

	int m_nStartEntity = 0;
	int m_nEndEntity = 0;
	Vector m_vecStartPoint{0.0f, 0.0f, 0.0f};
	Vector m_vecEndPoint{0.0f, 0.0f, 0.0f};
};

class C_TEBeamEnts final : public C_TEBaseBeam
{
public:
	const char *GetClientClassName() override { return "C_TEBeamEnts"; }
	ClientClassRegistration *GetClientClass() override;
	// Keeps what arrived; nothing is drawn yet.
	void PostDataUpdate(DataUpdateType_t updateType) override;

	int m_nStartEntity = 0;
	int m_nEndEntity = 0;
};

class C_TEBeamLaser final : public C_TEBaseBeam
{
public:
	const char *GetClientClassName() override { return "C_TEBeamLaser"; }
	ClientClassRegistration *GetClientClass() override;
	// Keeps what arrived; nothing is drawn yet.
	void PostDataUpdate(DataUpdateType_t updateType) override;

	int m_nStartEntity = 0;
	int m_nEndEntity = 0;
};

class C_TEBeamPoints final : public C_TEBaseBeam
{
public:
	const char *GetClientClassName() override { return "C_TEBeamPoints"; }
	ClientClassRegistration *GetClientClass() override;
	// Keeps what arrived; nothing is drawn yet.
	void PostDataUpdate(DataUpdateType_t updateType) override;

	Vector m_vecStartPoint{0.0f, 0.0f, 0.0f};
	Vector m_vecEndPoint{0.0f, 0.0f, 0.0f};
};

class C_TEBeamRing final : public C_TEBaseBeam
{
public:
	const char *GetClientClassName() override { return "C_TEBeamRing"; }
	ClientClassRegistration *GetClientClass() override;
	// Keeps what arrived; nothing is drawn yet.
	void PostDataUpdate(DataUpdateType_t updateType) override;

	int m_nStartEntity = 0;
	int m_nEndEntity = 0;
};

class C_TEBeamRingPoint final : public C_TEBaseBeam
{
public:
	const char *GetClientClassName() override { return "C_TEBeamRingPoint"; }
	ClientClassRegistration *GetClientClass() override;
	// Keeps what arrived; nothing is drawn yet.
	void PostDataUpdate(DataUpdateType_t updateType) override;

	Vector m_vecCenter{0.0f, 0.0f, 0.0f};
	float m_flStartRadius = 0.0f;
	float m_flEndRadius = 0.0f;
};

// The single receivers of the kinds the server sends.
C_TEBeamEntPoint &TEBeamEntPointReceiver();
C_TEBeamEnts &TEBeamEntsReceiver();
C_TEBeamLaser &TEBeamLaserReceiver();
C_TEBeamPoints &TEBeamPointsReceiver();
C_TEBeamRing &TEBeamRingReceiver();
C_TEBeamRingPoint &TEBeamRingPointReceiver();
