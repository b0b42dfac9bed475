// CBaseCombatWeapon: a weapon that lies in the world, is picked up, carried and
// used by a combat character, and is dropped, respawned or removed again. It
// holds its clips and ammunition types, its script record (the weapon-info
// database) and the times its owner may next fire; in a player's hand it turns
// the owner's buttons into attacks, reloads and view-model animation.
#pragma once

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/io/entityoutput.h"
#include "dlls/entities/network/serverclasslist.h"
#include "game_shared/weaponinfodatabase.h"
#include "game_shared/weaponparse.h"

class IPhysicsConstraint;

class CBaseCombatCharacter;
class CBasePlayer;
class CBaseViewModel;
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
	// Starts held in place by a world constraint until a character equips it.
	kWeaponFlagStartConstrained = 0x1,
	// Never respawns; set on a dropped weapon and on one handed out by name.
	kWeaponFlagNoRespawn = 0x40000000,
};

// One entry of a weapon's activity translation: what a character does with it in hand.
struct activityremap_t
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
	CLASS_ALIASES(CBaseCombatWeapon, CBaseAnimating);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	CBaseCombatWeapon();
	~CBaseCombatWeapon() override;

	// Overrides of the entity (basecombatweapon.cpp, weaponworld.cpp).
	void Spawn() override;
	void Precache() override;
	// A carried weapon is checked per client; otherwise the entity's rule.
	int UpdateTransmitState() override;
	// Adds use by a single key press unless the weapon follows an entity.
	int ObjectCaps() override;
	// A player takes the weapon, or is asked to carry it as an object.
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	// From the owner's muzzle when a character holds the weapon.
	void MakeTracer(const Vector &tracerStart, const traceresult_t &trace, int tracerType) override;
	// Creates a hidden copy at the rules' respawn spot that materializes after
	// the rules' respawn delay; this weapon drops to the floor. The copy, or null.
	virtual CBaseEntity *Respawn();

	// Ownership and selection.
	virtual bool IsPredicted() const { return false; }
	virtual int GetSubType() { return m_iSubType; }
	virtual void SetSubType(int subType) { m_iSubType = subType; }
	// Taken into the owner's hands: follows it, stops touching and thinking.
	virtual void Equip(CBaseCombatCharacter *pOwner);
	// Thrown back into the world with the velocity; pickups wait a second.
	virtual void Drop(const Vector &velocity);
	// The state word the client sees: active (on target) or carried.
	virtual void UpdateClientData(CBasePlayer *pPlayer);
	virtual bool IsAllowedToSwitch() { return true; }
	virtual bool CanBeSelected();
	virtual bool VisibleInWeaponSelection() { return true; }
	virtual bool HasAmmo();

	// Touch, view model and ammunition queries.
	virtual void SetPickupTouch();
	virtual void DefaultTouch(CBaseEntity *pOther);
	virtual void SetViewModelIndex(int index = 0);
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

	// Deploying, holstering and the per-command frames, which the client's
	// weapon shares (game_shared/weapons/).
	virtual bool DefaultDeploy(const char *pszViewModel, const char *pszWorldModel, int activity,
							   const char *pszAnimExt);
	virtual bool CanDeploy() { return true; }
	virtual bool Deploy();
	virtual bool Holster(CBaseCombatWeapon *pSwitchingTo = nullptr);
	virtual CBaseCombatWeapon *GetLastWeapon() { return this; }
	virtual void SetWeaponVisible(bool visible);
	virtual bool IsWeaponVisible();
	// Reloads or switches away from an empty weapon; true when it did either.
	virtual bool ReloadOrSwitchWeapons();
	virtual void MaintainIdealActivity();
	virtual void ItemPostFrame();
	virtual void ItemBusyFrame() {}
	virtual void ItemPreFrame() {}
	virtual void WeaponIdle();
	virtual void HandleFireOnEmpty();
	virtual void CheckReload();
	virtual void FinishReload();
	virtual void AbortReload() { m_bInReload = false; }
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
	virtual float GetSpreadBias(int proficiency);
	virtual float GetFireRate() { return 0.0f; }
	virtual int GetMinBurst() { return 1; }
	virtual int GetMaxBurst() { return 1; }
	virtual float GetMinRestTime() { return 0.3f; }
	virtual float GetMaxRestTime() { return 0.6f; }
	virtual int GetRandomBurst();
	virtual void WeaponSound(int soundType, float soundTime = 0.0f);
	virtual void StopWeaponSound(int soundType);
	virtual const WeaponProficiencyInfo_t *GetProficiencyValues();

	// Sprinting, damage, activities and the view model's bob.
	virtual bool StartSprinting() { return false; }
	virtual bool StopSprinting() { return false; }
	virtual float GetDamage(float, int) { return 0.0f; }
	// Plays the activity's sequence at a rate that makes it last the duration.
	virtual void SetActivity(int activity, float duration);
	virtual void AddViewKick() {}
	virtual const char *GetDeathNoticeName();
	// Fires the pickup output of the new owner's kind.
	virtual void OnPickedUp(CBaseCombatCharacter *pNewOwner);
	virtual void AddViewmodelBob(CBaseViewModel *, Vector &, QAngle &) {}
	virtual float CalcViewmodelBob() { return 0.0f; }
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

	// Life in the world (weaponworld.cpp).
	// A box physics object as a trigger (or gravity without one), then FallThink.
	virtual void FallInit();
	// Every 0.1 s until the weapon rests, then Materialize.
	virtual void FallThink();
	// Welds the weapon's body to the world where it lies (spawn flag 1).
	void HoldInPlace();
	void DestroyWorldConstraint();
	// Shows a hidden weapon and makes it touchable.
	virtual void Materialize();
	// Respawns when the rules say so.
	virtual void CheckRespawn();
	virtual void Delete();
	virtual void Kill();
	virtual int CapabilitiesGet() { return 0; }
	virtual bool IsRemoveable() { return m_bRemoveable; }

	// NPC support (weaponnpc.cpp).
	// The weapon's activity for the character's one; the required flag tells
	// whether the character must have a sequence for it.
	virtual int ActivityOverride(int baseAct, bool *pRequired);
	virtual const activityremap_t *ActivityList() { return nullptr; }
	virtual int ActivityListCount() { return 0; }
	// Whether the owner, standing at ownerPos, has a clear line of fire to
	// targetPos; sets the blocking conditions when asked.
	virtual bool WeaponLOSCondition(const Vector &ownerPos, const Vector &targetPos, bool bSetConditions);
	// The condition an NPC's range attack with this weapon meets.
	virtual int WeaponRangeAttack1Condition(float flDot, float flDist);
	virtual int WeaponRangeAttack2Condition(float, float) { return 0; }
	virtual int WeaponMeleeAttack1Condition(float, float) { return 0; }
	virtual int WeaponMeleeAttack2Condition(float, float) { return 0; }
	virtual void Operator_FrameUpdate(CBaseCombatCharacter *pOperator);
	virtual void Operator_HandleAnimEvent(int event, CBaseCombatCharacter *pOperator);

	// Each command while carried but not in hand.
	virtual void ItemHolsterFrame() {}

	// Starts a reload of the clips to the sizes with the activity; false when there is nothing to load.
	bool DefaultReload(int clipSize1, int clipSize2, int activity);
	// The carrying character, or null.
	CBaseCombatCharacter *GetOwner() const;
	// Stores the owner and refreshes the transmit state.
	void SetOwner(CBaseCombatCharacter *pOwner);
	// An NPC's claim on the weapon for the time.
	void Lock(float lockTime, CBaseEntity *pLocker);
	bool IsLocked(CBaseEntity *pAsker) const;
	// Fills the list with ownerless weapons of the weapon list whose origin lies
	// in the box, in list order, at most maxCount; the count.
	static int GetAvailableWeaponsInBox(CBaseCombatWeapon **pList, int maxCount, const Vector &mins,
										const Vector &maxs);
	// Think: asks the rules whether the respawned copy may appear now.
	void AttemptToMaterialize();
	// Think: leaves the owner's hands, then goes.
	void DestroyItem();
	// The input "HideWeapon": hides the weapon in hand.
	void InputHideWeapon(inputparams_t &params);
	// The effect resources every level precaches for weapons, and the weapon scripts.
	static void PrecacheWeaponResources();
	const FileWeaponInfo_t &GetWpnData() const;
	WeaponInfoHandle_t GetWeaponInfoHandle() const { return m_hWeaponInfo; }
	// The owner's view model of this weapon's index, when the owner is a player.
	CBaseViewModel *GetOwnerViewModel() const;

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
	// Holds a weapon placed with spawn flag 1 to the world until it is taken.
	IPhysicsConstraint *m_pConstraint = nullptr;
	COutputNoValue m_OnPlayerUse;
	COutputNoValue m_OnPlayerPickup;
	COutputNoValue m_OnNPCPickup;

private:
	WeaponInfoHandle_t m_hWeaponInfo;
	// The weapon's entry in the weapon list.
	unsigned short m_iWeaponListIndex;
};

// Model indices of the shared weapon effects, set by PrecacheWeaponResources
// (the fireball, explosion, smoke and bubble ones are the effects' own).
extern int g_sModelIndexBloodSpray;
extern int g_sModelIndexBloodDrop;
extern int g_sModelIndexLaser;
extern int g_sModelIndexLaserDot;
extern int g_sModelIndexReticle;

// The weapon an entity is, or null.
CBaseCombatWeapon *ToBaseCombatWeapon(CBaseEntity *pEntity);
