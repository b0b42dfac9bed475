// CBaseViewModel ("viewmodel"): the first-person weapon model a player owns. It
// is not solid; the weapon in hand sets its model and plays sequences on it,
// and the client draws it in front of the owner's eyes. Only the owner and
// spectators watching the owner in first person receive it.
#pragma once

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/network/serverclasslist.h"

#include <vector>

class CBaseCombatWeapon;
class CBasePlayer;

class CBaseViewModel : public CBaseAnimating
{
public:
	CLASS_ALIASES(CBaseViewModel, CBaseAnimating);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	CBaseViewModel();
	~CBaseViewModel() override;

	void Spawn() override;
	void Precache() override {}
	// The weapon model name is kept by address, which no save holds: a loaded
	// view model that shows a model keeps its pooled name in its place, so the
	// next name assigned (none included) is shown as it would have been.
	void OnRestore() override;
	bool IsViewable() override { return false; }
	// Never while not drawn; otherwise ShouldTransmit decides per client.
	int UpdateTransmitState() override;
	// Always to the owner and to spectators in first person on the owner, else never.
	int ShouldTransmit(const CTransmitSelection &info) override;
	// Marks the view model and its screens for the client.
	void SetTransmit(CTransmitSelection &info, bool bAlways) override;

	// Plays the sequence from its start; the parity tells the client to restart
	// it even when the sequence number repeats.
	virtual void PlaySequence(int sequence);
	// Shows the weapon's model; the name is compared by address, so setting the
	// same string again does nothing. Null or empty clears the model.
	virtual void AssignWeaponModel(const char *pszModelName, CBaseCombatWeapon *pWeapon);
	// Moves the origin against quick turns of the lag angles and by the eye pitch.
	virtual void ApplyViewLag(Vector &origin, const QAngle &lagAngles, const QAngle &eyeAngles);
	virtual CBaseEntity *GetOwner() const;
	virtual CBaseEntity *GetWeaponEntity() const;
	// Places the view model at the owner's eyes, lagged and bobbed by the weapon.
	virtual void CalcViewModelView(CBasePlayer *pOwner, const Vector &eyePosition, const QAngle &eyeAngles);

	void SetOwner(CBaseEntity *pOwner) { SetNetworked(m_hOwner, pOwner); }
	void SetIndex(int index) { SetNetworked(m_nViewModelIndex, index); }
	int ViewModelIndex() const { return m_nViewModelIndex; }
	int AnimationParity() const { return m_nAnimationParity; }
	void AddScreen(CBaseEntity *pScreen) { m_hScreens.emplace_back(pScreen); }

	int m_nViewModelIndex = 0;
	EHANDLE m_hOwner;
	float m_flTimeWeaponIdle = 0.0f;
	int m_Activity = ACT_INVALID;
	int m_nAnimationParity = 0;
	const char *m_pszWeaponModel = nullptr;
	Vector m_vecLastFacing{0.0f, 0.0f, 0.0f};
	EHANDLE m_hWeapon;
	std::vector<EHANDLE> m_hScreens;
};

// The view model an entity is, or null.
CBaseViewModel *ToBaseViewModel(CBaseEntity *pEntity);
// The player's view model of that index (0 or 1), or null.
CBaseViewModel *GetPlayerViewModel(const CBasePlayer *pPlayer, int index);
