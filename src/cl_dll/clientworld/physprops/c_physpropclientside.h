// C_PhysPropClientside: a physics prop that exists on the client only: the
// level's small multiplayer props, the pieces props break into and thrown
// props of the "physicsprop" effect. It moves in the client's physics
// environment, takes damage from the local player's bullets and blasts,
// breaks into its model's pieces and fades out. Every live prop is on one
// list, in creation order; "cl_phys_props_max" caps the props made on request.
#pragma once

#include "cl_dll/clientworld/physprops/c_breakableprop.h"
#include "game_shared/physics/imultiplayerphysics.h"
#include "game_shared/physics/propdata/breakablewithpropdata.h"

#include <vector>

struct BreakModelDesc_t;

class C_PhysPropClientside : public C_BreakableProp, public IBreakableWithPropData, public IMultiplayerPhysics
{
public:
	using BaseClass = C_BreakableProp;

	// A new empty prop, when fewer than "cl_phys_props_max" live or when
	// forced; otherwise the overflow message and null.
	static C_PhysPropClientside *CreateLimited(bool bForce = false);
	// Releases every prop, then makes the props of the level's entity text
	// when "cl_phys_props_enable" is set.
	static void ReloadLevelProps();
	static void ReleaseAll();
	static const std::vector<C_PhysPropClientside *> &LiveProps();

	C_PhysPropClientside();
	~C_PhysPropClientside() override;

	const char *GetClientClassName() override { return "C_PhysPropClientside"; }

	// The model the prop is made with (a pooled copy of the name).
	void SetPropModelName(const char *pszModelName);
	// What a piece or copy takes from its source: the spawn flags but the
	// dropped one, and the three damage scales.
	void CopySettingsFrom(const C_PhysPropClientside &source);

	// Puts the prop in play: a client entity of its model with a movable
	// body, its prop data applied; false (the caller releases it) when the
	// model has no collision, no body is made or the prop is not client side.
	bool Initialize();

	void Spawn() override;
	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	using BaseClass::KeyValue;
	int GetPartitionSolidKind() override;
	void SetHealth(int health) override { m_iHealth = health; }
	int GetHealth() const override { return m_iHealth; }
	bool IsClientCreated() const override { return true; }
	void ImpactTrace(traceresult_t *pTrace, int damageType, const char *pszCustomImpactName) override;
	void StartTouch(C_BaseEntity *pOther) override;
	void ClientThink() override;

	// Called at most every 0.1 s while the prop starts touching things.
	virtual void OnTouchHook(C_BaseEntity *) {}
	// Health falls by the amount while the prop takes damage; at 0 it breaks.
	virtual void TakeDamage(int amount);
	// Makes the model's pieces at the prop's placement and releases the prop.
	virtual void Break();
	// A copy in the same place moving at the velocity; null when the limit is
	// reached or it could not be made.
	virtual C_PhysPropClientside *CreateCopy(const Vector &velocity);
	// Opaque for the seconds given, then faded out over one second and released.
	virtual void StartFadeOut(float seconds);

	int GetSpawnFlags() const { return m_nSpawnFlags; }
	void RemoveSpawnFlags(int flags) { m_nSpawnFlags &= ~flags; }
	int GetBreakableChunkCount() const { return m_nBreakableChunks; }
	float GetDeathTime() const { return m_flDeathTime; }

	// IBreakableWithPropData.
	void SetBulletDamageScale(float scale) override { m_flBulletDamageScale = scale; }
	void SetClubDamageScale(float scale) override { m_flClubDamageScale = scale; }
	void SetExplosiveDamageScale(float scale) override { m_flExplosiveDamageScale = scale; }
	float GetBulletDamageScale() override { return m_flBulletDamageScale; }
	float GetClubDamageScale() override { return m_flClubDamageScale; }
	float GetExplosiveDamageScale() override { return m_flExplosiveDamageScale; }
	void SetExplosionRadius(float radius) override { m_flExplosionRadius = radius; }
	void SetExplosionDamage(float damage) override { m_flExplosionDamage = damage; }
	float GetExplosionRadius() override { return m_flExplosionRadius; }
	float GetExplosionDamage() override { return m_flExplosionDamage; }
	void SetPhysicsDamageTableName(string_t name) override { m_DamageTableName = name; }
	string_t GetPhysicsDamageTableName() override { return m_DamageTableName; }
	void SetBreakModelSet(string_t name) override { m_BreakModelSet = name; }
	string_t GetBreakModelSet() override { return m_BreakModelSet; }
	void SetBreakSkin(int skin) override { m_nBreakSkin = skin; }
	int GetBreakSkin() override { return m_nBreakSkin; }
	void SetBreakPieceCount(int count) override { m_nBreakPieceCount = count; }
	int GetBreakPieceCount() override { return m_nBreakPieceCount; }
	void SetMaxBreakPieceSize(int size) override { m_nMaxBreakPieceSize = size; }
	int GetMaxBreakPieceSize() override { return m_nMaxBreakPieceSize; }
	void SetBlocksLOSFromPropData(bool blocks) override;
	void SetAIWalkableFromPropData(bool walkable) override;
	void AddInteraction(int interaction) override { m_nInteractions |= 1u << interaction; }
	bool HasInteraction(int interaction) override { return (m_nInteractions & (1u << interaction)) != 0; }
	// Writes only while the mode is still undecided.
	void SetPhysicsMode(int mode) override;
	int GetPhysicsMode() override { return m_nPhysicsMode; }
	void SetBasePropDataName(string_t name) override { m_BasePropDataName = name; }
	string_t GetBasePropDataName() override { return m_BasePropDataName; }

	// IMultiplayerPhysics.
	int GetNetworkPhysicsMode() override { return m_nPhysicsMode; }
	float GetNetworkMass() override;

private:
	// Pushes the body and takes the damage of a blast along the trace.
	void TakeBlastImpact(const traceresult_t &trace);
	// Pushes the body at the hit point, plays the impact effect and takes the
	// bullet's (or another hit's) damage.
	void TakeHitImpact(const traceresult_t &trace, int damageType, const char *pszCustomImpactName);

	int m_nPhysicsMode = PHYSICS_MULTIPLAYER_AUTODETECT;
	float m_flNextTouchHook = 0.0f;
	// When a fade started ends; -1 with none.
	float m_flDeathTime = -1.0f;
	float m_flPhysDamageScale = 1.0f;
	int m_nSpawnFlags = 0;
	float m_flInertiaScale = 1.0f;
	float m_flBulletDamageScale = 1.0f;
	float m_flClubDamageScale = 1.0f;
	float m_flExplosiveDamageScale = 1.0f;
	string_t m_DamageTableName;
	string_t m_BreakModelSet;
	int m_nBreakSkin = 0;
	int m_nBreakPieceCount = 0;
	int m_nMaxBreakPieceSize = 0;
	string_t m_BasePropDataName;
	unsigned int m_nInteractions = 0;
	float m_flExplosionDamage = 0.0f;
	float m_flExplosionRadius = 0.0f;
	bool m_bBlocksLOSFromPropData = false;
	bool m_bAIWalkableFromPropData = false;
	int m_nBreakableChunks = 0;
};

// One break piece of the owner as a client-side prop; null (with the overflow
// message) when "cl_phys_props_max" props live, or when it could not be made.
C_PhysPropClientside *BreakModelCreateSingle(C_BaseEntity *pOwner, const BreakModelDesc_t &desc,
											 const Vector &position, const QAngle &angles, const Vector &velocity,
											 const Vector &angularVelocity, int skin);
