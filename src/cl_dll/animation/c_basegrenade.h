// C_BaseGrenade: the client's mirror of a grenade (network class
// "CBaseGrenade", map name "grenade"). It is drawn and interpolated; its
// damage, radius, live flag and thrower arrive from the server. Explosions,
// damage and screen shake are the server's: on the client the operations
// exist and do nothing visible; the blast figures are answered as on the
// server (game_shared/weapons/grenadedamage.cpp).
#pragma once

#include "cl_dll/animation/c_basecombatcharacter.h"

struct traceresult_t;

class C_BaseGrenade : public C_BaseCombatCharacter
{
public:
	CLASS_ALIASES(C_BaseGrenade, C_BaseCombatCharacter);
	CLIENT_NETCLASS_DECLARE();
	PREDDESC_DECLARE();

	C_BaseGrenade();
	~C_BaseGrenade() override;

	// The receive table "DT_BaseGrenade".
	static RecvPropTable *GetRecvTable();

	int DeclaredClientClassCheck() override { return 0; }
	const char *GetClientClassName() override { return "C_BaseGrenade"; }
	int BloodColor() override { return -1; }
	// Asks for the explosion's sound script, which the client's sound ignores.
	void Precache() override;

	// The grenade's own operations, in the server's order.
	virtual void Explode(traceresult_t *, int) {}
	// Looks below itself and explodes there, shaking the screen when it has a
	// shake; on the client nothing visible.
	virtual void Detonate();
	virtual Vector GetBlastForce();
	virtual void BounceSound();
	virtual void DetonateNow();
	virtual float GetShakeAmplitude();
	virtual float GetShakeRadius();
	virtual float GetDamage();
	virtual float GetDamageRadius();
	virtual void SetDamage(float damage);
	virtual void SetDamageRadius(float radius);

	bool m_bIsLive = false;
	float m_DmgRadius = 100.0f;
	float m_flDamage = 0.0f;
	CBaseEntityHandle m_hThrower;
};
