// The beam kinds: between two entities, an entity and a point, two points, a laser, a
// ring spanned by two entities and a ring around a point. Each arrival makes one
// call on the beam manager, which owns, animates and draws the beam for its life;
// the local forms of the temporary-entity system make the same calls. The base
// beam holds the look every kind shares; the server never sends it alone, so
// its client class allocates a receiver per create call.
#pragma once

#include "cl_dll/clienteffects/tempents/c_basetempentity.h"
#include "ostrum1/mathlib/vector.h"

class Beam_t;

// The look every beam kind shares, in the manager's units: the tenths of the
// speed and the frame rate already applied, the colour and fade length as floats.
struct TempEntBeamLook
{
	int m_nModelIndex = 0;
	int m_nHaloIndex = 0;
	int m_nStartFrame = 0;
	float m_flFrameRate = 0.0f;
	float m_flLife = 0.0f;
	float m_flWidth = 0.0f;
	float m_flEndWidth = 0.0f;
	float m_flFadeLength = 0.0f;
	float m_flAmplitude = 0.0f;
	float m_flBrightness = 0.0f;
	float m_flSpeed = 0.0f;
	float m_flRed = 0.0f;
	float m_flGreen = 0.0f;
	float m_flBlue = 0.0f;
};

// The look from the numbers a message or a local form carries (speed and frame rate in tenths).
TempEntBeamLook MakeTempEntBeamLook(int modelIndex, int haloIndex, int startFrame, int frameRate, float life,
									float width, float endWidth, int fadeLength, float amplitude, int r, int g, int b,
									int a, int speed);

// The look of the local ring forms: one spread (in tenths) for the end width, no fade.
TempEntBeamLook MakeTempEntRingLook(int modelIndex, int haloIndex, int startFrame, int frameRate, float life,
									float width, int spread, float amplitude, int r, int g, int b, int a, int speed);

// The one manager call of each kind (halo scale 0); none when the manager refuses.
// Entity numbers pass unchanged: index in bits 0-11, attachment in bits 12-15.
Beam_t *PlayBeamEntPoint(int startEntity, const Vector *pStart, int endEntity, const Vector *pEnd,
						 const TempEntBeamLook &look);
// Type -1 for a plain beam, 8 for a laser.
Beam_t *PlayBeamEnts(int startEntity, int endEntity, const TempEntBeamLook &look, int type);
Beam_t *PlayBeamPoints(const Vector &start, const Vector &end, const TempEntBeamLook &look);
Beam_t *PlayBeamRing(int startEntity, int endEntity, const TempEntBeamLook &look, int flags);
Beam_t *PlayBeamRingPoint(const Vector &center, float startRadius, float endRadius, const TempEntBeamLook &look,
						  int flags);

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

	// The received look in the manager's units.
	TempEntBeamLook Look() const;
};

class C_TEBeamEntPoint final : public C_TEBaseBeam
{
public:
	const char *GetClientClassName() override { return "C_TEBeamEntPoint"; }
	ClientClassRegistration *GetClientClass() override;
	// Hands the beam to the manager.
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
	// Hands the beam to the manager.
	void PostDataUpdate(DataUpdateType_t updateType) override;

	int m_nStartEntity = 0;
	int m_nEndEntity = 0;
};

class C_TEBeamLaser final : public C_TEBaseBeam
{
public:
	const char *GetClientClassName() override { return "C_TEBeamLaser"; }
	ClientClassRegistration *GetClientClass() override;
	// Hands the beam to the manager.
	void PostDataUpdate(DataUpdateType_t updateType) override;

	int m_nStartEntity = 0;
	int m_nEndEntity = 0;
};

class C_TEBeamPoints final : public C_TEBaseBeam
{
public:
	const char *GetClientClassName() override { return "C_TEBeamPoints"; }
	ClientClassRegistration *GetClientClass() override;
	// Hands the beam to the manager.
	void PostDataUpdate(DataUpdateType_t updateType) override;

	Vector m_vecStartPoint{0.0f, 0.0f, 0.0f};
	Vector m_vecEndPoint{0.0f, 0.0f, 0.0f};
};

class C_TEBeamRing final : public C_TEBaseBeam
{
public:
	const char *GetClientClassName() override { return "C_TEBeamRing"; }
	ClientClassRegistration *GetClientClass() override;
	// Hands the beam to the manager.
	void PostDataUpdate(DataUpdateType_t updateType) override;

	int m_nStartEntity = 0;
	int m_nEndEntity = 0;
};

class C_TEBeamRingPoint final : public C_TEBaseBeam
{
public:
	const char *GetClientClassName() override { return "C_TEBeamRingPoint"; }
	ClientClassRegistration *GetClientClass() override;
	// Hands the beam to the manager.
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
