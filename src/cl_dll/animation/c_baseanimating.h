// C_BaseAnimating: the client's mirror of an entity drawn with an animated
// model (network class "CBaseAnimating"). This first form receives what the
// server sends of its animation: sequence and cycle, playback rate, pose
// parameters and bone controllers, skin, body and hitbox set, the parities
// that mark a restarted sequence, re-armed events and muzzle flashes, and the
// force a ragdoll made from it would take.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "game_shared/animation/animationlimits.h"

#include <cstdint>

class C_BaseAnimating : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_BaseAnimating, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();


	const char *GetClientClassName() override { return "C_BaseAnimating"; }
	C_BaseAnimating *GetBaseAnimating() override { return this; }
	static RecvPropTable *GetRecvTable();

	int GetSequence() const { return m_nSequence; }
	float GetCycle() const { return m_flCycle; }
	float GetPlaybackRate() const { return m_flPlaybackRate; }
	bool IsUsingClientSideAnimation() const { return m_bClientSideAnimation; }

	int m_nSequence = -1;
	float m_flCycle = 0.0f;
	float m_flPlaybackRate = 1.0f;
	int m_nForceBone = 0;
	Vector m_vecForce{0.0f, 0.0f, 0.0f};
	int m_nSkin = 0;
	int m_nBody = 0;
	int m_nHitboxSet = 0;
	float m_flModelWidthScale = 1.0f;
	float m_flPoseParameter[MAXSTUDIOPOSEPARAM] = {};
	float m_flEncodedController[MAXSTUDIOBONECTRLS] = {};
	bool m_bClientSideAnimation = false;
	bool m_bClientSideFrameReset = false;
	int m_nNewSequenceParity = 0;
	int m_nResetEventsParity = 0;
	uint8_t m_nMuzzleFlashParity = 0;
	CBaseEntityHandle m_hLightingOrigin;
};
