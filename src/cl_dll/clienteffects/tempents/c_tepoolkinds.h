// The kinds the local temporary-entity pool will play: blood sprites, gibs of a
// breakable model, a physics prop, glow and plain sprites, sprite sprays,
// bubbles, bubble trails, fizz and the removal of a player's attached sprites.
// They are not played yet: each arrival is kept with its values
// (tempentarrivals.h).
#pragma once

#include "cl_dll/clienteffects/tempents/c_basetempentity.h"
#include "ostrum1/mathlib/vector.h"

class C_TEBloodSprite final : public C_BaseTempEntity
{
public:
	const char *GetClientClassName() override { return "C_TEBloodSprite"; }
	ClientClassRegistration *GetClientClass() override;
	// Keeps what arrived; nothing is drawn yet.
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
	// Keeps what arrived; nothing is drawn yet.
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
	// Keeps what arrived; nothing is drawn yet.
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
	// Keeps what arrived; nothing is drawn yet.
	void PostDataUpdate(DataUpdateType_t updateType) override;

	int m_nPlayer = 0;
};

class C_TEGlowSprite final : public C_BaseTempEntity
{
public:
	const char *GetClientClassName() override { return "C_TEGlowSprite"; }
	ClientClassRegistration *GetClientClass() override;
	// Keeps what arrived; nothing is drawn yet.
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
	// Keeps what arrived; nothing is drawn yet.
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
	// Keeps what arrived; nothing is drawn yet.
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
	// Keeps what arrived; nothing is drawn yet.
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
	// Keeps what arrived; nothing is drawn yet.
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
	// Keeps what arrived; nothing is drawn yet.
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
