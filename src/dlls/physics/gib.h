// CGib ("gib"): a body piece thrown out of a victim, or a small model piece an
// effect throws. It flies by physics when its model has a collision (else
// under gravity, bouncing, with blood decals and debris sounds), lies still for
// its life time and fades away; a player may take it in hand. Sticky pieces
// cling to the world where they hit it. CRagGib ("raggib") is a bare animated
// entity the client simulates as a ragdoll.
#pragma once

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/gameinterface/grenades/playerpickupphysics.h"
#include "dlls/world/breakables/breakablematerial.h"

class CGib : public CBaseAnimating, public CDefaultPlayerPickupQPhysics
{
public:
	CLASS_ALIASES(CGib, CBaseAnimating);
	DATADESC_DECLARE();

	enum
	{
		GIB_HUMAN = 0,
		GIB_ALIEN = 1,
	};
	static constexpr float MAX_SPEED = 1500.0f;
	static constexpr float LIFE_TIME = 25.0f;
	static constexpr int BLOOD_DECALS = 5;

	// Usable by players, never carried across levels and never saved.
	int ObjectCaps() override;
	// A player who uses the gib takes it in hand.
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	// The player who last held it, while the time since is within dt.
	CBaseEntity *HasPhysicsAttacker(float dt) override;
	void OnPickedUp(CBasePlayer *pPlayer, int reason) override;
	void OnDropped(CBasePlayer *pPlayer, int reason) override;

	// A bouncing gib of the model, checked for landing 4 seconds on.
	void Spawn(const char *pszModelName);
	// Places the gib in the victim's box and throws it away from the last attack,
	// faster the further below zero the victim's health went.
	void InitGib(CBaseEntity *pVictim, float minSpeed, float maxSpeed);
	// Caps the speed at MAX_SPEED.
	void LimitVelocity();
	void SetBloodColor(int bloodColor) { m_bloodColor = bloodColor; }
	void SetPhysicsAttacker(CBasePlayer *pEntity, float time);
	// The sprite that fades and dies with the gib.
	void SetSprite(CBaseEntity *pSprite) { m_hSprite = pSprite; }
	CBaseEntity *GetSprite() const { return m_hSprite.Get(); }

	// Bounces slow it on the ground; in the air they leave blood and debris sounds.
	void BounceGibTouch(CBaseEntity *pOther);
	// Clings to the world where it hits it; anything else removes it.
	void StickyGibTouch(CBaseEntity *pOther);
	// Removes a gib outside the world; once it lies still, fades it out after its life time.
	void WaitTillLand();
	// Removes the gib and its sprite at once.
	void DieThink();

	// Count random pieces of the kind (human or alien) at 300..400 units a
	// second; answers how many were made.
	static int SpawnRandomGibs(CBaseEntity *pVictim, int count, int kind);
	// One head piece thrown from the victim's eyes; false when none was made.
	static bool SpawnHeadGib(CBaseEntity *pVictim);
	// Count pieces of one model, the i-th with body i, owned by the victim.
	static void SpawnSpecificGibs(CBaseEntity *pVictim, int count, float minSpeed, float maxSpeed,
								  const char *pszModelName, float lifeTime);
	// Count sticky pieces from about the origin along the last attack.
	static void SpawnStickyGibs(CBaseEntity *pVictim, const Vector &origin, int count);

	int m_cBloodDecals = BLOOD_DECALS;
	// Breakable material of the debris sound; silent by default.
	int m_material = BREAKMAT_NO_MATERIAL;
	float m_lifeTime = LIFE_TIME;
	int m_bloodColor = -1;
	EHANDLE m_hPhysicsAttacker;
	float m_flLastPhysicsInfluenceTime = 0.0f;

private:
	// Starts the attached sprite's fade over the time, after which it is removed.
	void FadeSprite(float time);

	EHANDLE m_hSprite;
};

class CRagGib : public CBaseAnimating
{
public:
	CLASS_ALIASES(CRagGib, CBaseAnimating);
};

// A "raggib" of the model handed to the client as a ragdoll pushed by the
// force, fading after the fade time when that is above 0; null when none can
// be made.
CBaseAnimating *CreateRagGib(const char *pszModelName, const Vector &origin, const QAngle &angles,
							 const Vector &force, float fadeTime = 0.0f);
