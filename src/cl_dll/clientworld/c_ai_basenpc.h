// C_AI_BaseNPC: the client's mirror of a non-player character (network class
// "CAI_BaseNPC"): an NPC for the client's traces, corpse fading and the death
// pose its ragdoll starts from, and whether the local player is pushed away
// from it.
#pragma once

#include "cl_dll/animation/c_basecombatcharacter.h"

class C_AI_BaseNPC : public C_BaseCombatCharacter
{
public:
	CLASS_ALIASES(C_AI_BaseNPC, C_BaseCombatCharacter);
	CLIENT_NETCLASS_DECLARE();

	const char *GetClientClassName() override { return "C_AI_BaseNPC"; }
	bool IsNPC() const override { return true; }
	bool ShouldFadeCorpse() override { return m_bFadeCorpse; }
	// A ragdoll leaves out the monster clips an NPC's movement stops at.
	unsigned int PhysicsSolidMaskForEntity() const override;
	bool SetupBonesAtTime(Matrix3x4 *pBones, float time) override;
	// The death pose's sequence at frame m_iDeathFrame of 6 when there is one
	// (not -1), else the pose of the moment.
	bool GetRagdollStartBones(Matrix3x4 *pBones, float time) override;
	// The local player's push-away search leaves out an NPC that does not avoid.
	bool PerformsAvoidance() const { return m_bPerformAvoidance; }

	bool m_bPerformAvoidance = false;
	// Stored only.
	bool m_bIsMoving = false;
	bool m_bFadeCorpse = false;
	int m_iDeathPose = 0;
	int m_iDeathFrame = 0;
};
