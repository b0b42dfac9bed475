// CBaseCombatWeapon: a weapon that lies in the world, is picked up, carried and
// used by a combat character, and is dropped again. It holds its clips and
// ammunition types, its script record (the weapon-info database) and the times
// its owner may next fire. This first form holds what characters ask of a
// weapon: ammunition, clips, script properties, equipping, dropping, deploying
// and holstering, activity translation and the spread an NPC fires with.
#pragma once

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/io/entityoutput.h"
#include "game_shared/weaponinfodatabase.h"
#include "game_shared/weaponparse.h"

class CBaseCombatCharacter;
class CBasePlayer;
class CHudTexture;

// What a weapon's state word tells the client.
enum
{
	WEAPON_NOT_CARRIED = 0,
	WEAPON_IS_CARRIED_BY_PLAYER = 1,
	WEAPON_IS_ACTIVE = 2,
	WEAPON_IS_ONTARGET = 64,
};

// Spawn flags of weapons.
enum
{
	SF_WEAPON_START_CONSTRAINED = 0x1,
	SF_WEAPON_NO_RESPAWN = 0x40000000,
};

// One entry of a weapon's activity translation: what a character does with it in hand.
struct acttable_t
{
	int baseAct;
	int weaponAct;
	bool required;
};

// How far one proficiency scales the weapon's spread and its bias.
struct WeaponProficiencyInfo_t
{
	float spreadscale;
	float bias;
};

class CBaseCombatWeapon : public CBaseAnimating
{
public:
	DECLARE_CLASS(CBaseCombatWeapon, CBaseAnimating);
	DECLARE_DATADESC();

	CBaseCombatWeapon();
	~CBaseCombatWeapon() override;

	void Spawn() override;
	void Precache() override;

	// Ownership and life in the world.
	virtual bool IsPredicted() const { return false; }
	virtual int GetSubType() { return m_iSubType; }
	virtual void SetSubType(int subType) { m_iSubType = subType; }
	// Taken into the owner's hands: follows it, stops touching and thinking.
	virtual void Equip(CBaseCombatCharacter *pOwner);
	// Thrown back into the world with the velocity; pickups wait a second.
	virtual void Drop(const Vector &velocity);
	virtual bool IsAllowedToSwitch() { return true; }
	virtual bool CanBeSelected();
	virtual bool VisibleInWeaponSelection() { return true; }
	virtual bool HasAmmo();
	virtual bool HasAnyAmmo();
	virtual bool HasPrimaryAmmo();
	virtual bool HasSecondaryAmmo();
	virtual bool CanHolster() { return true; }

	// Per-command updates of the weapon in hand (weaponactions.cpp): the owner's
	// buttons drive firing, reloading and idling.
	virtual void UpdateClientData(CBasePlayer *pPlayer);
	virtual void ItemPreFrame() {}
	virtual void ItemBusyFrame() {}
	// Each command while carried but not in hand.
	virtual void ItemHolsterFrame() {}
	virtual void ItemPostFrame();
	virtual void WeaponIdle();
	virtual void HandleFireOnEmpty();
	// Reloads or switches away from an empty weapon; true when it did either.
	virtual bool ReloadOrSwitchWeapons();
	virtual void CheckReload();
	virtual void FinishReload();
	virtual bool Reload();
	virtual void PrimaryAttack();
	virtual void SecondaryAttack() {}
	virtual void AddViewKick() {}
	// Starts a reload of the clips to the sizes with the activity; false when there is nothing to load.
	bool DefaultReload(int clipSize1, int clipSize2, int activity);
	virtual void WeaponSound(int soundType, float soundTime = 0.0f);
	virtual CBaseCombatWeapon *GetLastWeapon() { return this; }
	virtual const char *GetDeathNoticeName();
	// Fires the pickup output of the new owner's kind.
	virtual void OnPickedUp(CBaseCombatCharacter *pNewOwner);

	// Deploying, holstering and the view model.
	virtual bool CanDeploy() { return true; }
	virtual bool Deploy();
	virtual bool Holster(CBaseCombatWeapon *pSwitchingTo = nullptr);
	virtual void SetWeaponVisible(bool visible);
	virtual bool IsWeaponVisible();
	// Plays the activity's sequence; false when the model has none.
	virtual bool SendWeaponAnim(int activity);
	virtual int GetPrimaryAttackActivity() { return ACT_VM_PRIMARYATTACK; }
	virtual int GetSecondaryAttackActivity() { return ACT_VM_SECONDARYATTACK; }
	virtual int GetDrawActivity() { return ACT_VM_DRAW; }
	virtual void AbortReload() { m_bInReload = false; }

	// Spread and bursts an NPC fires with.
	virtual const Vector &GetBulletSpread(int proficiency);
	virtual float GetSpreadBias(int proficiency);
	virtual const WeaponProficiencyInfo_t *GetProficiencyValues();
	virtual float GetFireRate() { return 0.0f; }
	virtual int GetMinBurst() { return 1; }
	virtual int GetMaxBurst() { return 1; }
	virtual float GetMinRestTime() { return 0.3f; }
	virtual float GetMaxRestTime() { return 0.6f; }
	virtual int GetRandomBurst();
	// Plays the activity's sequence at a rate that makes it last the duration.
	virtual void SetActivity(int activity, float duration);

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

	// Removal and NPC support.
	virtual void Kill();
	virtual int CapabilitiesGet() { return 0; }
	virtual bool IsRemoveable() { return m_bRemoveable; }
	// The weapon's activity for the character's one; the required flag tells
	// whether the character must have a sequence for it.
	virtual int ActivityOverride(int baseAct, bool *pRequired);
	virtual const acttable_t *ActivityList() { return nullptr; }
	virtual int ActivityListCount() { return 0; }
	virtual void Operator_FrameUpdate(CBaseCombatCharacter *pOperator);
	virtual void Operator_HandleAnimEvent(int event, CBaseCombatCharacter *pOperator);

	// The carrying character, or null.
	CBaseCombatCharacter *GetOwner() const;
	void SetOwner(CBaseCombatCharacter *pOwner);
	// An NPC's claim on the weapon for the time.
	void Lock(float lockTime, CBaseEntity *pLocker);
	bool IsLocked(CBaseEntity *pAsker) const;
	const FileWeaponInfo_t &GetWpnData() const;
	WEAPON_FILE_INFO_HANDLE GetWeaponFileInfoHandle() const { return m_hWeaponFileInfo; }

	EHANDLE m_hOwner;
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
	string_t m_iszName;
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
	EHANDLE m_hLocker;
	COutputNoValue m_OnPlayerUse;
	COutputNoValue m_OnPlayerPickup;
	COutputNoValue m_OnNPCPickup;

private:
	WEAPON_FILE_INFO_HANDLE m_hWeaponFileInfo;
};

// The weapon an entity is, or null.
CBaseCombatWeapon *ToBaseCombatWeapon(CBaseEntity *pEntity);
