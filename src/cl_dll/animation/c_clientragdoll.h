// C_ClientRagdoll ("client_ragdoll"): the client-only entity an animated
// entity becomes when the server asks for a ragdoll. It lies where its
// ragdoll's bodies lie, eases its joint friction in and out as the model's
// "animatedfriction" block asks, takes the push of impacts, fades out when it
// is removed and releases itself once transparent. It is saved with the
// client's entities.
#pragma once

#include "cl_dll/animation/c_baseanimating.h"
#include "game_shared/datadesc/datadesc.h"
#include "interfaces/ipvsnotify.h"

// The states of the friction animation.
constexpr int FRICTION_ANIM_START = -1;
constexpr int FRICTION_ANIM_RISING = 0;
constexpr int FRICTION_ANIM_HOLDING = 1;
constexpr int FRICTION_ANIM_FALLING = 2;
constexpr int FRICTION_ANIM_OFF = -2;
// The fire-smoke slots of a flame whose sizes a save keeps.
constexpr int RAGDOLL_FLAME_SLOTS = 10;

class C_ClientRagdoll : public C_BaseAnimating, public IPVSNotify
{
public:
	CLASS_ALIASES(C_ClientRagdoll, C_BaseAnimating);
	DATADESC_DECLARE();

	// The class map makes it with an empty ragdoll to restore into; a ragdoll
	// made from an entity gets its ragdoll afterwards.
	C_ClientRagdoll() : C_ClientRagdoll(true) {}
	explicit C_ClientRagdoll(bool bMakeRagdoll);

	const char *GetClientClassName() override { return "C_ClientRagdoll"; }
	IPVSNotify *GetPVSNotifyInterface() override { return this; }
	void OnPVSStatusChanged(bool bInPVS) override;
	bool ShouldSavePhysics() override { return true; }
	// A ragdoll's face is still: no flex is set, and the eyes look straight ahead.
	void SetupWeights() override;
	int ObjectCaps() override;
	// A burning ragdoll keeps the sizes of its fires for a restore.
	void OnSave() override;
	void OnRestore() override;
	void SUB_Remove() override;
	// Its fire or dissolve goes with it.
	void Release() override;
	void ImpactTrace(traceresult_t *pTrace, int damageType, const char *pszCustomImpactName) override;
	void ClientThink() override;

	bool m_bFadeOut = false;
	int m_iCurrentFriction = 0;
	int m_iMinFriction = 0;
	int m_iMaxFriction = 0;
	float m_flFrictionModTime = 0.0f;
	float m_flFrictionTime = 0.0f;
	int m_iFrictionAnimState = FRICTION_ANIM_START;
	bool m_bReleaseRagdoll = false;
	float m_flEffectTime = 0.0f;
	bool m_bFadingOut = false;
	float m_flScaleEnd[RAGDOLL_FLAME_SLOTS] = {};
	float m_flScaleTimeStart[RAGDOLL_FLAME_SLOTS] = {};
	float m_flScaleTimeEnd[RAGDOLL_FLAME_SLOTS] = {};

private:
	// One step of the joint friction animation.
	void AnimateFriction();
	// One step of the fade: the alpha falls by the fade speed per second.
	void FadeOut();
};
