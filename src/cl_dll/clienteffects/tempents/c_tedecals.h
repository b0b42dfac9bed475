// The decal kinds: on a brush entity or the world, on an entity at a traced
// point, along a projected ray, a footprint and a player's spray. Each arrival
// is kept with its values (tempentarrivals.h) and places its decal
// (tedecalplacement.h); each receiver finds "r_decals" when precached.
#pragma once

#include "cl_dll/clienteffects/tempents/c_basetempentity.h"
#include "ostrum1/mathlib/vector.h"

class CClientEffect;
class ConVar;

class C_TEBSPDecal final : public C_BaseTempEntity
{
public:
	const char *GetClientClassName() override { return "C_TEBSPDecal"; }
	ClientClassRegistration *GetClientClass() override;
	void Precache() override;
	void PostDataUpdate(DataUpdateType_t updateType) override;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	int m_nEntity = 0;
	int m_nIndex = 0;
	// "r_decals" as found when precached; null when the engine has none.
	ConVar *m_pDecals = nullptr;
};

class C_TEDecal final : public C_BaseTempEntity
{
public:
	const char *GetClientClassName() override { return "C_TEDecal"; }
	ClientClassRegistration *GetClientClass() override;
	void Precache() override;
	void PostDataUpdate(DataUpdateType_t updateType) override;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	Vector m_vecStart{0.0f, 0.0f, 0.0f};
	int m_nEntity = 0;
	int m_nHitbox = 0;
	int m_nIndex = 0;
	// "r_decals" as found when precached; null when the engine has none.
	ConVar *m_pDecals = nullptr;
};

class C_TEFootprintDecal final : public C_BaseTempEntity
{
public:
	const char *GetClientClassName() override { return "C_TEFootprintDecal"; }
	ClientClassRegistration *GetClientClass() override;
	void Precache() override;
	void PostDataUpdate(DataUpdateType_t updateType) override;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	Vector m_vecDirection{0.0f, 0.0f, 0.0f};
	int m_nEntity = 0;
	int m_nIndex = 0;
	// 'C' until a message says otherwise.
	unsigned char m_chMaterialType = 'C';
	// "r_decals" as found when precached; null when the engine has none.
	ConVar *m_pDecals = nullptr;
};

class C_TEPlayerDecal final : public C_BaseTempEntity
{
public:
	const char *GetClientClassName() override { return "C_TEPlayerDecal"; }
	ClientClassRegistration *GetClientClass() override;
	void Precache() override;
	void PostDataUpdate(DataUpdateType_t updateType) override;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	int m_nEntity = 0;
	int m_nPlayer = 0;
	// "r_decals" as found when precached; null when the engine has none.
	ConVar *m_pDecals = nullptr;
};

class C_TEProjectedDecal final : public C_BaseTempEntity
{
public:
	const char *GetClientClassName() override { return "C_TEProjectedDecal"; }
	ClientClassRegistration *GetClientClass() override;
	void Precache() override;
	void PostDataUpdate(DataUpdateType_t updateType) override;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_angRotation{0.0f, 0.0f, 0.0f};
	float m_flDistance = 0.0f;
	int m_nIndex = 0;
	// "r_decals" as found when precached; null when the engine has none.
	ConVar *m_pDecals = nullptr;
};

class C_TEWorldDecal final : public C_BaseTempEntity
{
public:
	const char *GetClientClassName() override { return "C_TEWorldDecal"; }
	ClientClassRegistration *GetClientClass() override;
	void Precache() override;
	void PostDataUpdate(DataUpdateType_t updateType) override;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	int m_nIndex = 0;
	// "r_decals" as found when precached; null when the engine has none.
	ConVar *m_pDecals = nullptr;
};

// The registration holding the players' logo materials from level start to level end.
CClientEffect &PrecachePlayerDecal();

// The single receivers of the kinds the server sends.
C_TEBSPDecal &TEBSPDecalReceiver();
C_TEDecal &TEDecalReceiver();
C_TEFootprintDecal &TEFootprintDecalReceiver();
C_TEPlayerDecal &TEPlayerDecalReceiver();
C_TEProjectedDecal &TEProjectedDecalReceiver();
C_TEWorldDecal &TEWorldDecalReceiver();
