// CPushable ("func_pushable"): a breakable brush made into a movable physics
// body players can shove. It takes damage and breaks only with its
// "breakable" spawn flag, and then never from a player bumping into it.
#pragma once

#include "dlls/world/breakables/breakable.h"

class CPushable : public CBreakable
{
public:
	CLASS_ALIASES(CPushable, CBreakable);

	// Spawn flags, besides the breakable's.
	// Also breakable: takes damage and breaks like a breakable.
	static constexpr int kPushableFlagBreakable = 0x0080;

	// What its physics body collides with.
	static constexpr unsigned int PUSHABLE_SOLID_MASK = 0x0201400B;

	void Spawn() override;
	int ObjectCaps() override;
	int OnTakeDamage(const CTakeDamageInfo &info) override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	bool CreatePhysics() override;
	// A player's bump moves it only; any other impact is the breakable's.
	void PhysicsCollision(int index, const gamephyscontact_t *pEvent) override;
	unsigned int PhysicsSolidMaskForEntity() const override { return PUSHABLE_SOLID_MASK; }
};
