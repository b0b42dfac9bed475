// C_BaseCombatWeapon: the client's mirror of a weapon (network class
// "CBaseCombatWeapon"). It receives the weapon's clips, ammunition types, the
// times of the next attacks and its state word, reads the weapon script of its
// class, and runs the same per-command weapon steps as the server
// (game_shared/weapons/), so that the local player's weapon is predicted to
// the same times, clips and activities. On the client it also shows itself:
// its world model or its owner's view model, the crosshair and the HUD's
// pick-up notice (c_basecombatweaponpresentation.cpp).
#pragma once

#include "cl_dll/animation/c_baseanimating.h"
#include "game_shared/animation/activity.h"
#include "game_shared/weaponinfodatabase.h"
#include "game_shared/weaponparse.h"

class C_BaseCombatCharacter;
class C_BasePlayer;
class C_BaseViewModel;
class CHudTexture;

// What a weapon's state word tells the client.
enum
{
	WEAPON_NOT_CARRIED = 0,
	WEAPON_IS_CARRIED_BY_PLAYER = 1,
	WEAPON_IS_ACTIVE = 2,
	WEAPON_IS_ONTARGET = 64,
};

class C_BaseCombatWeapon : public C_BaseAnimating
{
public:
	CLASS_ALIASES(C_BaseCombatWeapon, C_BaseAnimating);
	CLIENT_NETCLASS_DECLARE();
	PREDDESC_DECLARE();

	C_BaseCombatWeapon();
	~C_BaseCombatWeapon() override;

	// The receive tables of the weapon.
	static RecvPropTable *GetRecvTable();

	// C_BaseEntity.
	int DeclaredClientClassCheck() override { return 0; }
	const char *GetClientClassName() override { return "C_BaseCombatWeapon"; }
	void Spawn() override;
	void Precache() override;
	// A weapon out of transmission while not the local player's is put away.
	void SetDormant(bool bDormant) override;
	ShadowType_t ShadowCastType() override;
	bool ShouldDraw() override;
	int DrawModel(int flags) override;
	void NotifyShouldTransmit(ShouldTransmitState_t state) override;
	void OnDataChanged(DataUpdateType_t updateType) override;
	// After a restored game: a weapon the local player owns raises no pick-up notice.
	void OnRestore() override;
	// A held weapon's tracer leaves its owner in a single-player game and its own
	// first attachment in a multiplayer one.
	void MakeTracer(const Vector &tracerStart, const traceresult_t &trace, int tracerType) override;

	// Ownership and selection.
	// Whether the weapon is predicted; derived weapons that predict say so.
	virtual bool IsPredicted() const { return false; }
	virtual int GetSubType() { return m_iSubType; }
	virtual void SetSubType(int subType) { m_iSubType = subType; }
	// Taken into the owner's hands: follows it and shows the model it is seen by.
	virtual void Equip(C_BaseCombatCharacter *pOwner);
	// The state word the client shows: active (on target) or carried.
	virtual int UpdateClientData(C_BasePlayer *pPlayer);
	virtual bool VisibleInWeaponSelection() { return true; }
	virtual bool CanBeSelected();
	virtual bool HasAmmo();
	virtual void SetViewModelIndex(int index = 0) { m_nViewModelIndex = index; }
	// Plays the activity's sequence; false when the model has none.
	virtual bool SendWeaponAnim(int activity);
	virtual void SendViewModelAnim(int sequence);
	virtual void SetViewModel();
	virtual bool HasWeaponIdleTimeElapsed();
	virtual void SetWeaponIdleTime(float time);
	virtual float GetWeaponIdleTime();
	virtual bool HasAnyAmmo();
	virtual bool HasPrimaryAmmo();
	virtual bool HasSecondaryAmmo();
	virtual bool CanHolster() { return true; }

	// Deploying, holstering and the per-command frames (game_shared/weapons/).
	virtual bool DefaultDeploy(const char *pszViewModel, const char *pszWorldModel, int activity,
							   const char *pszAnimExt);
	virtual bool CanDeploy() { return true; }
	virtual bool Deploy();
	virtual bool Holster(C_BaseCombatWeapon *pSwitchingTo = nullptr);
	virtual C_BaseCombatWeapon *GetLastWeapon() { return this; }
	virtual void SetWeaponVisible(bool visible);
	virtual bool IsWeaponVisible();
	// Reloads or switches away from an empty weapon; true when it did either.
	virtual bool ReloadOrSwitchWeapons();
	virtual void MaintainIdealActivity();
	virtual void ItemPostFrame();
	virtual void ItemBusyFrame() {}
	virtual void ItemPreFrame() {}
	// The frame of a carried weapon that is not in hand.
	virtual void ItemHolsterFrame() {}
	virtual void WeaponIdle();
	virtual void HandleFireOnEmpty();
	virtual void CheckReload();
	virtual void FinishReload();
	// Stops the reload sound the local player heard and ends the reload.
	virtual void AbortReload();
	virtual bool Reload();
	virtual void PrimaryAttack();
	virtual void SecondaryAttack() {}
	virtual int GetPrimaryAttackActivity() { return ACT_VM_PRIMARYATTACK; }
	virtual int GetSecondaryAttackActivity() { return ACT_VM_SECONDARYATTACK; }
	virtual int GetDrawActivity() { return ACT_VM_DRAW; }
	virtual float GetDefaultAnimSpeed() { return 1.0f; }
	virtual int GetBulletType() { return 0; }
	virtual const Vector &GetBulletSpread(int proficiency);
	virtual const Vector &GetBulletSpreadCone();
	virtual float GetFireRate() { return 0.0f; }
	virtual int GetMinBurst() { return 1; }
	virtual int GetMaxBurst() { return 1; }
	virtual float GetMinRestTime() { return 0.3f; }
	virtual float GetMaxRestTime() { return 0.6f; }
	virtual int GetRandomBurst();
	virtual void WeaponSound(int soundType, float soundTime = 0.0f);
	virtual void StopWeaponSound(int soundType);
	// Plays the activity's sequence at a rate that makes it last the duration.
	virtual void SetActivity(int activity, float duration);
	virtual void AddViewKick() {}
	virtual const char *GetDeathNoticeName() { return "GetDeathNoticeName not implemented on client yet"; }
	virtual void AddViewmodelBob(C_BaseViewModel *, Vector &, QAngle &) {}
	virtual void GetControlPanelInfo(int, const char *&pszPanelName) { pszPanelName = nullptr; }
	virtual void GetControlPanelClassName(int, const char *&pszPanelName) { pszPanelName = "qgui_screen"; }
	virtual bool ShouldShowControlPanels() { return true; }

	// Script accessors.
	virtual const char *GetViewModel(int viewModelIndex = 0) const;
	virtual const char *GetWorldModel() const;
	virtual const char *GetAnimPrefix() const;
	virtual int GetMaxClip1() const;
	virtual int GetMaxClip2() const;
	virtual int GetDefaultClip1() const;
	virtual int GetDefaultClip2() const;
	virtual int GetWeight() const;
	virtual bool AllowsAutoSwitchTo() const;
	virtual bool AllowsAutoSwitchFrom() const;
	virtual int GetWeaponFlags() const;
	virtual int GetSlot() const;
	virtual int GetPosition() const;
	virtual const char *GetName() const;
	virtual const char *GetPrintName() const;
	virtual const char *GetShootSound(int soundType) const;
	virtual bool UsesClipsForAmmo1() const;
	virtual bool UsesClipsForAmmo2() const;
	// The rules' key of enciphered weapon scripts; none without rules.
	virtual const unsigned char *GetEncryptionKey();
	virtual int GetPrimaryAmmoType() const { return m_iPrimaryAmmoType; }
	virtual int GetSecondaryAmmoType() const { return m_iSecondaryAmmoType; }
	virtual CHudTexture const *GetSpriteActive() const;
	virtual CHudTexture const *GetSpriteInactive() const;
	virtual CHudTexture const *GetSpriteAmmo() const;
	virtual CHudTexture const *GetSpriteAmmo2() const;
	virtual CHudTexture const *GetSpriteCrosshair() const;
	virtual CHudTexture const *GetSpriteAutoaim() const;
	virtual CHudTexture const *GetSpriteZoomedCrosshair() const;
	virtual CHudTexture const *GetSpriteZoomedAutoaim() const;

	// Presentation (c_basecombatweaponpresentation.cpp).
	// The weapon's HUD parts each frame: its crosshair, when the client mode allows one.
	virtual void Redraw();
	// After the view model drew the weapon.
	virtual void ViewModelDrawn(C_BaseViewModel *) {}
	// The local player's crosshair element takes the weapon's crosshair for the view: the in-world panel's arrow,
	// the normal or auto-aim one, or the zoomed ones below a field of view of 90.
	virtual void DrawCrosshair();
	virtual bool IsCarriedByLocalPlayer();
	virtual bool IsActiveByLocalPlayer();
	// Whether the HUD hears of the weapon's pick-up: not for a restored weapon.
	virtual bool ShouldNotifyPickup() { return !m_bRestoredAsOwned; }
	// Each frame the HUD takes input, for the local player's weapon in hand.
	virtual void HudFrameHook() {}

	// Starts a reload of the clips to the sizes with the activity; false when there is nothing to load.
	bool DefaultReload(int clipSize1, int clipSize2, int activity);
	// The carrying combat character, or null.
	C_BaseCombatCharacter *GetOwner() const;
	const FileWeaponInfo_t &GetWpnData() const;
	WeaponInfoHandle_t GetWeaponInfoHandle() const { return m_hWeaponInfo; }
	// The owner's view model of this weapon's index, when the owner is a player.
	C_BaseViewModel *GetOwnerViewModel() const;

	// Members with the server weapon's names; the receive tables and the
	// prediction descriptions address them directly.
	CBaseEntityHandle m_hOwner;
	int m_nViewModelIndex = 0;
	float m_flNextPrimaryAttack = 0.0f;
	float m_flNextSecondaryAttack = 0.0f;
	float m_flTimeWeaponIdle = 0.0f;
	bool m_bInReload = false;
	bool m_bFireOnEmpty = false;
	int m_iViewModelIndex = 0;
	int m_iWorldModelIndex = 0;
	float m_flNextEmptySoundTime = 0.0f;
	int m_Activity = ACT_INVALID;
	int m_nIdealSequence = 0;
	int m_IdealActivity = ACT_INVALID;
	bool m_bRemoveable = false;
	int m_iPrimaryAmmoCount = 0;
	int m_iSecondaryAmmoCount = 0;
	int m_iState = WEAPON_NOT_CARRIED;
	int m_iszName = 0;
	int m_iPrimaryAmmoType = -1;
	int m_iSecondaryAmmoType = -1;
	int m_iClip1 = -1;
	int m_iClip2 = -1;
	bool m_bFiresUnderwater = false;
	float m_fMinRange1 = 65.0f;
	float m_fMinRange2 = 65.0f;
	float m_fMaxRange1 = 1024.0f;
	float m_fMaxRange2 = 1024.0f;
	bool m_bReloadsSingly = false;
	float m_fFireDuration = 0.0f;
	int m_iSubType = 0;
	float m_flUnlockTime = 0.0f;
	CBaseEntityHandle m_hLocker;
	// The state before the last network update, and whether the weapon came
	// back with a restored game in the local player's hands.
	int m_iPrevState = WEAPON_NOT_CARRIED;
	bool m_bRestoredAsOwned = false;

private:
	WeaponInfoHandle_t m_hWeaponInfo;
};

// The weapon an entity is, or null.
C_BaseCombatWeapon *ToBaseCombatWeapon(C_BaseEntity *pEntity);
// The local player's active weapon; null without a local player or weapon.
C_BaseCombatWeapon *GetLocalPlayerActiveWeapon();
