// C_BaseViewModel: the client's mirror of a player's first-person weapon model
// (network class "CBaseViewModel", map name "viewmodel"). The weapon in hand
// sets its model and plays sequences on it (also while the local player's
// weapon is predicted); every frame it is placed at its owner's eyes with the
// weapon's bob and the lag behind quick turns (game_shared/weapons/), restarts
// its sequence when the animation parity changes and draws in the view-model
// group.
#pragma once

#include "cl_dll/animation/c_baseanimating.h"
#include "game_shared/animation/activity.h"

class C_BaseCombatWeapon;
class C_BasePlayer;

class C_BaseViewModel : public C_BaseAnimating
{
public:
	CLASS_ALIASES(C_BaseViewModel, C_BaseAnimating);
	CLIENT_NETCLASS_DECLARE();
	PREDDESC_DECLARE();

	C_BaseViewModel();
	~C_BaseViewModel() override;

	// The receive table "DT_BaseViewModel".
	static RecvPropTable *GetRecvTable();

	int DeclaredClientClassCheck() override { return 0; }
	const char *GetClientClassName() override { return "C_BaseViewModel"; }
	void Spawn() override;
	void Precache() override {}
	int ComputeRenderGroup() override;
	ShadowType_t ShadowCastType() override { return SHADOWTYPE_NONE; }
	// The flashlight does not light the weapon in the player's own hands.
	bool ShouldReceiveProjectedTextures(int) override { return false; }
	bool IsViewModel() const override { return true; }
	// A new animation parity restarts the sequence from its start.
	bool Interpolate(float currentTime) override;
	// A normal render marks the parity it showed.
	int DrawModel(int flags) override;

	// Plays the sequence from its start; the parity tells other code that it
	// restarted even when the sequence number repeats.
	virtual void PlaySequence(int sequence);
	// Shows the weapon's model; the name is compared by address, so setting the
	// same string again does nothing. Null or empty clears the model.
	virtual void AssignWeaponModel(const char *pszModelName, C_BaseCombatWeapon *pWeapon);
	// Moves the origin against quick turns of the lag angles and by the eye pitch.
	virtual void ApplyViewLag(Vector &origin, const QAngle &lagAngles, const QAngle &eyeAngles);
	virtual C_BaseEntity *GetOwner() const;
	virtual C_BaseEntity *GetWeaponEntity() const;
	// Places the view model at the owner's eyes; while it shows a weapon and no
	// prediction runs, bobbed by the weapon and lagged.
	virtual void CalcViewModelView(C_BasePlayer *pOwner, const Vector &eyePosition, const QAngle &eyeAngles);

	int m_nViewModelIndex = 0;
	CBaseEntityHandle m_hOwner;
	float m_flTimeWeaponIdle = 0.0f;
	int m_Activity = ACT_INVALID;
	int m_nAnimationParity = 0;
	// The parity the last drawn frame showed.
	int m_nDrawnParity = 0;
	const char *m_pszWeaponModel = nullptr;
	Vector m_vecLastFacing{0.0f, 0.0f, 0.0f};
	CBaseEntityHandle m_hWeapon;
};
