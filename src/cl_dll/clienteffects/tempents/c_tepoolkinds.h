// The kinds the local temporary-entity pool plays: blood sprites, gibs of a
// breakable model, a physics prop, glow and plain sprites, sprite sprays,
// bubbles, bubble trails, fizz and the removal of a player's attached sprites.
// Each arrival is also kept with its values (tempentarrivals.h); the Play
// functions are what a receiver and the local form both call.
#pragma once

#include "cl_dll/clienteffects/tempents/c_basetempentity.h"
#include "ostrum1/mathlib/vector.h"

class C_BaseEntity;

class C_TEBloodSprite final : public C_BaseTempEntity
{
public:
	const char *GetClientClassName() override { return "C_TEBloodSprite"; }
	ClientClassRegistration *GetClientClass() override;
	// Keeps what arrived and plays it through the pool.
	void PostDataUpdate(DataUpdateType_t updateType) override;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	Vector m_vecDirection{0.0f, 0.0f, 0.0f};
	int r = 0;
	int g = 0;
	int b = 0;
	int a = 0;
	int m_nSprayModel = 0;
	int m_nDropModel = 0;
	int m_nSize = 0;
};

class C_TEBreakModel final : public C_BaseTempEntity
{
public:
	const char *GetClientClassName() override { return "C_TEBreakModel"; }
	ClientClassRegistration *GetClientClass() override;
	// Keeps what arrived and plays it through the pool.
	void PostDataUpdate(DataUpdateType_t updateType) override;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_angRotation{0.0f, 0.0f, 0.0f};
	Vector m_vecSize{0.0f, 0.0f, 0.0f};
	Vector m_vecVelocity{0.0f, 0.0f, 0.0f};
	int m_nModelIndex = 0;
	int m_nRandomization = 0;
	int m_nCount = 0;
	float m_fTime = 0.0f;
	int m_nFlags = 0;
};

class C_TEPhysicsProp final : public C_BaseTempEntity
{
public:
	const char *GetClientClassName() override { return "C_TEPhysicsProp"; }
	ClientClassRegistration *GetClientClass() override;
	// Keeps what arrived and plays it through the pool.
	void PostDataUpdate(DataUpdateType_t updateType) override;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_angRotation{0.0f, 0.0f, 0.0f};
	Vector m_vecVelocity{0.0f, 0.0f, 0.0f};
	int m_nModelIndex = 0;
	int m_nFlags = 0;
};

class C_TEKillPlayerAttachments final : public C_BaseTempEntity
{
public:
	const char *GetClientClassName() override { return "C_TEKillPlayerAttachments"; }
	ClientClassRegistration *GetClientClass() override;
	// Keeps what arrived and plays it through the pool.
	void PostDataUpdate(DataUpdateType_t updateType) override;

	int m_nPlayer = 0;
};

class C_TEGlowSprite final : public C_BaseTempEntity
{
public:
	const char *GetClientClassName() override { return "C_TEGlowSprite"; }
	ClientClassRegistration *GetClientClass() override;
	// Keeps what arrived and plays it through the pool.
	void PostDataUpdate(DataUpdateType_t updateType) override;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	int m_nModelIndex = 0;
	float m_fScale = 0.0f;
	float m_fLife = 0.0f;
	int m_nBrightness = 0;
};

class C_TESprite final : public C_BaseTempEntity
{
public:
	const char *GetClientClassName() override { return "C_TESprite"; }
	ClientClassRegistration *GetClientClass() override;
	// Keeps what arrived and plays it through the pool.
	void PostDataUpdate(DataUpdateType_t updateType) override;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	int m_nModelIndex = 0;
	float m_fScale = 0.0f;
	int m_nBrightness = 0;
};

class C_TESpriteSpray final : public C_BaseTempEntity
{
public:
	const char *GetClientClassName() override { return "C_TESpriteSpray"; }
	ClientClassRegistration *GetClientClass() override;
	// Keeps what arrived and plays it through the pool.
	void PostDataUpdate(DataUpdateType_t updateType) override;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	Vector m_vecDirection{0.0f, 0.0f, 0.0f};
	int m_nModelIndex = 0;
	float m_fNoise = 0.0f;
	int m_nCount = 0;
	int m_nSpeed = 0;
};

class C_TEBubbles final : public C_BaseTempEntity
{
public:
	const char *GetClientClassName() override { return "C_TEBubbles"; }
	ClientClassRegistration *GetClientClass() override;
	// Keeps what arrived and plays it through the pool.
	void PostDataUpdate(DataUpdateType_t updateType) override;

	Vector m_vecMins{0.0f, 0.0f, 0.0f};
	Vector m_vecMaxs{0.0f, 0.0f, 0.0f};
	int m_nModelIndex = 0;
	float m_fHeight = 0.0f;
	int m_nCount = 0;
	float m_fSpeed = 0.0f;
};

class C_TEBubbleTrail final : public C_BaseTempEntity
{
public:
	const char *GetClientClassName() override { return "C_TEBubbleTrail"; }
	ClientClassRegistration *GetClientClass() override;
	// Keeps what arrived and plays it through the pool.
	void PostDataUpdate(DataUpdateType_t updateType) override;

	Vector m_vecMins{0.0f, 0.0f, 0.0f};
	Vector m_vecMaxs{0.0f, 0.0f, 0.0f};
	int m_nModelIndex = 0;
	float m_flWaterZ = 0.0f;
	int m_nCount = 0;
	float m_fSpeed = 0.0f;
};

class C_TEFizz final : public C_BaseTempEntity
{
public:
	const char *GetClientClassName() override { return "C_TEFizz"; }
	ClientClassRegistration *GetClientClass() override;
	// Keeps what arrived and plays it through the pool.
	void PostDataUpdate(DataUpdateType_t updateType) override;

	int m_nEntity = 0;
	int m_nModelIndex = 0;
	int m_nDensity = 0;
	int m_nCurrent = 0;
};

// The single receivers of the kinds the server sends.
C_TEBloodSprite &TEBloodSpriteReceiver();
C_TEBreakModel &TEBreakModelReceiver();
C_TEPhysicsProp &TEPhysicsPropReceiver();
C_TEKillPlayerAttachments &TEKillPlayerAttachmentsReceiver();
C_TEGlowSprite &TEGlowSpriteReceiver();
C_TESprite &TESpriteReceiver();
C_TESpriteSpray &TESpriteSprayReceiver();
C_TEBubbles &TEBubblesReceiver();
C_TEBubbleTrail &TEBubbleTrailReceiver();
C_TEFizz &TEFizzReceiver();

// End = origin + direction x 4: the pool's blood sprite there, then blood
// particles along the direction.
void PlayBloodSprite(const Vector &origin, const Vector &direction, int r, int g, int b, int a, int nSprayModel,
					 int nDropModel, int nSize);
void PlayBreakModel(const Vector &origin, const QAngle &angles, const Vector &size, const Vector &velocity,
					int nModelIndex, int nRandomization, int nCount, float flTime, int nFlags);
// The pool breaks the prop at once for flag bit 0.
void PlayPhysicsProp(int nModelIndex, const Vector &origin, const QAngle &angles, const Vector &velocity, int nFlags);
void PlayKillPlayerAttachments(int nPlayer);
// A looping additive sprite of alpha brightness / 255 with bounce factor 0.2.
void PlayGlowSprite(const Vector &origin, int nModelIndex, float flScale, float flLife, int nBrightness);
// An additive sprite playing its frames once.
void PlaySprite(const Vector &origin, int nModelIndex, float flScale, int nBrightness);
// The speed is cut to a fifth, the noise made a percentage, both truncated.
void PlaySpriteSpray(const Vector &origin, const Vector &direction, int nModelIndex, int nCount, int nSpeed,
					 float flNoise);
void PlayBubbles(const Vector &mins, const Vector &maxs, int nModelIndex, float flHeight, int nCount, float flSpeed);
void PlayBubbleTrail(const Vector &start, const Vector &end, int nModelIndex, float flWaterZ, int nCount,
					 float flSpeed);
// Nothing for a null entity.
void PlayFizz(const C_BaseEntity *pEntity, int nModelIndex, int nDensity, int nCurrent);
