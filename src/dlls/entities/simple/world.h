// CWorld: the level's world entity, class "worldspawn", always in edict slot 0.
// Its keys carry the level-wide settings (sky, new unit, world bounds, occlusion
// and prop fading limits, chapter title); its spawn and precache start every
// level: the game rules, the game systems' level start, the light styles, the
// precache registrations and the chapter title.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"
#include "dlls/physics/collisionevent.h"

class CWorld : public CBaseEntity, public IPhysicsCollisionEntity
{
public:
	CLASS_ALIASES(CWorld, CBaseEntity);
	SERVER_NETCLASS_DECLARE();
	DATADESC_DECLARE();

	CWorld();
	~CWorld() override;

	void Spawn() override;
	void Precache() override;
	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	int RequiredEdictIndex() const override { return 0; }
	void DecalTrace(traceresult_t *pTrace, const char *pszDecalName) override;
	// What hits and slides on the world makes its own sounds: the world makes none.
	void PhysicsCollision(int, const gamephyscontact_t *) override {}
	void PhysicsFriction(IPhysicsObject *, float, int, int) override {}

	// Whether the chapter title is still to be shown; the player set-up reads and clears it.
	bool GetDisplayTitle() const { return m_bDisplayTitle; }
	void SetDisplayTitle(bool bDisplay) { m_bDisplayTitle = bDisplay; }

	string_t m_iszChapterTitle;
	float m_flWaveHeight = 0.0f;
	Vector m_WorldMins = Vector(0, 0, 0);
	Vector m_WorldMaxs = Vector(0, 0, 0);
	float m_flMaxOccludeeArea = 0.0f;
	float m_flMinOccluderArea = 0.0f;
	float m_flMinPropScreenSpaceWidth = 0.0f;
	float m_flMaxPropScreenSpaceWidth = 0.0f;
	bool m_bStartDark = false;
	bool m_bDisplayTitle = false;

private:
	// Shows the chapter title through an "env_message" one second from now.
	void ShowChapterTitle();
};

// The running level's world entity; null between levels.
CWorld *GetWorldEntity();

// The brightness pattern the level starts a light style with: styles 0 .. 12
// have their own, every other style "m".
const char *GetLightStylePattern(int nStyle);

// Raised by the world's "newunit" key: the level starts a new unit of levels.
extern bool g_bStartNewUnit;
