// The key handlers of a ragdoll's "collisionrules" and "animatedfriction"
// blocks.
#pragma once

#include "interfaces/iqphysicskeys.h"

class IPhysicsSolidPairRules;
struct RagdollObjectList;

// "collisionpair" "a,b" lets elements a and b collide; "selfcollisions" (any
// value) makes the pairs after it ignored. A pair naming an element outside
// the rules' count is ignored with a developer warning.
class CRagdollCollisionRules final : public IQPhysicsKeyHandler
{
public:
	CRagdollCollisionRules(IPhysicsSolidPairRules *pRules, int elementCount, const char *pszModelName);

	void ParseKeyValue(void *pData, const char *pKey, const char *pValue) override;
	void SetDefaults(void *) override {}

	bool m_bSelfCollisions = true;

private:
	IPhysicsSolidPairRules *m_pRules;
	int m_nElementCount;
	const char *m_pszModelName;
};

// Fills the list's friction ramp.
class CRagdollAnimatedFriction final : public IQPhysicsKeyHandler
{
public:
	explicit CRagdollAnimatedFriction(RagdollObjectList &ragdoll) : m_Ragdoll(ragdoll) {}

	void ParseKeyValue(void *pData, const char *pKey, const char *pValue) override;
	void SetDefaults(void *) override {}

private:
	RagdollObjectList &m_Ragdoll;
};
