// CRagdollProp ("prop_ragdoll", "physics_prop_ragdoll"): the server entity that
// owns one ragdoll, a physics object per collision solid of its model joined by
// ragdoll constraints. Every physics update it copies its elements' pose into
// the networked per-element positions and angles the client draws from, keeps
// its bounds around all elements, repairs limbs pushed through walls and
// answers traces against its elements. A carrier may pick it up, drop and
// launch it; its first impact after a launch does what the model's
// "physgun_interactions" ask.
#pragma once

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/gameinterface/grenades/playerpickupphysics.h"
#include "dlls/physics/collisionevent.h"
#include "game_shared/physics/ragdoll.h"
#include "game_shared/studio/studiobone.h"

#include <functional>
#include <string>

class AI_CriteriaSet;
class CBasePlayer;
class IEntitySaveUtils;

class CRagdollProp : public CBaseAnimating, public CDefaultPlayerPickupQPhysics, public IPhysicsCollisionEntity
{
public:
	CLASS_ALIASES(CRagdollProp, CBaseAnimating);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	// Spawn flags.
	// Spawns in the debris collision group.
	static constexpr int kRagdollFlagDebris = 0x0004;
	// A pick-up wakes every element and switches its motion on.
	static constexpr int kRagdollFlagEnableMotionOnPickup = 0x0040;
	// Takes part in the ragdoll retirement list; pick-ups and drops make it the newest.
	static constexpr int kRagdollFlagUseLruRetirement = 0x1000;
	// May be dissolved; without it the ragdoll is spared the dissolving impact damage.
	static constexpr int kRagdollFlagAllowDissolve = 0x2000;

	// The think contexts.
	static constexpr const char *DEBRIS_CONTEXT = "DebrisContext";
	static constexpr const char *FADE_OUT_CONTEXT = "RagdollFadeOutContext";

	CRagdollProp();

	// The ragdoll's elements and their physics objects.
	RagdollObjectList &GetRagdoll() { return m_ragdoll; }
	const RagdollObjectList &GetRagdoll() const { return m_ragdoll; }
	int GetElementCount() const { return m_ragdoll.listCount; }

	// Builds the ragdoll from the entity's model: the force pushes the element
	// (or, out of range, the one nearest the position), the two bone sets and
	// the seconds between them give the elements their starting motion.
	void BuildRagdollFromModel(const Vector &forceVector, int forceBone, const Vector &forcePosition,
							   const Matrix3x4 *pPrevBones, const Matrix3x4 *pBoneToWorld, float dt,
							   int collisionGroup, bool activate);

	bool TestCollision(const raydesc_t &ray, unsigned int mask, traceresult_t &trace) override;
	void Spawn() override;
	void Precache() override;
	int ObjectCaps() override;
	void DrawDebugGeometryOverlays() override;
	int DrawDebugTextOverlays() override;
	void OnSave(IEntitySaveUtils *pUtils) override;
	void OnRestore() override;
	void TraceAttack(const CTakeDamageInfo &info, const Vector &direction, traceresult_t *pTrace) override;
	int OnTakeDamage(const CTakeDamageInfo &info) override;
	void UpdateOnRemove() override;
	void Teleport(const Vector *pNewOrigin, const QAngle *pNewAngles, const Vector *pNewVelocity) override;
	void ModifyOrAppendCriteria(AI_CriteriaSet &criteria) override;
	void PhysicsObjectUpdate(IPhysicsObject *pPhysics) override;
	void PhysicsCollision(int index, const gamephyscontact_t *pEvent) override;
	int GetPhysicsObjectList(IPhysicsObject **pList, int capacity) override;
	CBaseEntity *HasPhysicsAttacker(float age) override;
	bool IsRagdoll() const override { return true; }
	void SetupBones(Matrix3x4 *pBoneToWorld, int boneMask) override;
	// The entity that takes this ragdoll's damage (none: the ragdoll itself).
	virtual void SetDamageForwardTarget(CBaseEntity *pTarget);

	// The carrier's pick-up interface.
	void OnPickedUp(CBasePlayer *pPlayer, int reason) override;
	void OnDropped(CBasePlayer *pPlayer, int reason) override;
	Vector GetLaunchAngularImpulse() override;

	void SetUnragdoll(CBaseEntity *pOther) { SetNetworked(m_hUnragdoll, pOther); }
	void SetKiller(CBaseEntity *pKiller) { m_hKiller = pKiller; }
	CBaseEntity *GetKiller() const { return m_hKiller.Get(); }
	// The sequence of the activity overlays the pose on the client (-1: none).
	void SetOverlaySequence(Activity activity);
	// The class of the entity this ragdoll replaced (empty: none).
	void SetSourceClassName(const char *pszClassName);
	string_t GetSourceClassName() const { return m_strSourceClassName; }
	// The absolute origin goes to the physics object's shadow position.
	void SetAbsOriginFromPhysicsShadow();

	// The networked pose of one element.
	const Vector &GetElementPosition(int element) const { return m_ragPos[element]; }
	const QAngle &GetElementAngles(int element) const { return m_ragAngles[element]; }
	bool IsAllAsleep() const { return m_allAsleep; }

	// Fades the ragdoll out over the fade time (-1: half a second) after the
	// delay and removes it; nothing while a fade is pending.
	void BeginFadeOut(float delay, float fadeTime = -1.0f);
	// True while a fade-out think is pending.
	bool IsFading() const;

	// Thinks.
	void SetDebrisThink();
	void ClearFlagsThink();
	void FadeOutThink();

	// Saved, networked and map-keyed state.
	RagdollObjectList m_ragdoll;
	Vector m_ragPos[RAGDOLL_MAX_ELEMENTS];
	QAngle m_ragAngles[RAGDOLL_MAX_ELEMENTS];
	string_t m_anglesOverrideString = STRING_NONE;
	int m_lastUpdateTickCount = 0;
	bool m_allAsleep = false;
	bool m_bFirstCollisionAfterLaunch = false;
	EHANDLE m_hUnragdoll;
	EHANDLE m_hDamageEntity;
	EHANDLE m_hKiller;
	EHANDLE m_hPhysicsAttacker;
	float m_flLastPhysicsInfluenceTime = 0.0f;
	float m_flFadeOutStartTime = 0.0f;
	float m_flFadeTime = 0.0f;
	string_t m_strSourceClassName = STRING_NONE;
	bool m_bHasBeenPhysgunned = false;
	float m_flBlendWeight = 0.0f;
	int m_nOverlaySequence = -1;
	float m_fadeMinDist = 0.0f;
	float m_fadeMaxDist = 0.0f;
	float m_flFadeScale = 1.0f;
	float m_flDefaultFadeScale = 1.0f;
	Vector m_ragdollMins[RAGDOLL_MAX_ELEMENTS];
	Vector m_ragdollMaxs[RAGDOLL_MAX_ELEMENTS];

protected:
	// The networked pose of one element, marked changed only when it differs.
	void SetElementPose(int element, const Vector &position, const QAngle &angles);
	// The element's object becomes the entity's physics object.
	void UseElementAsPhysicsObject(int element);

private:
	// The elements past the count hold zero vectors, no pointers and parent 0.
	void ClearElementsPastCount();
	// Reads "angleOverride" and teleports each named element to its pose.
	void ApplyPoseOverride(Matrix3x4 *pBoneToWorld);
	// The model's "physgun_interactions" value of the key, or "".
	std::string PhysgunInteraction(const char *pszKey) const;
	void HandleFirstImpact(const gamephyscontact_t &event);
	// Spins the ragdoll about the vertical axis through its elements' centre.
	void SpinAboutVerticalAxis();
	// The networked pose, model-cache registration and shape boxes of every element.
	void RecordElements();
	// Grows the bounds around every element and moves the entity to element 0.
	void UpdateBoundsFromElements();
	// Every element's object checks its collision rules again.
	void RecheckElementCollisionFilters();
};

// Poses the elements a pose text names ("index,pitch yaw roll" items joined by
// commas): each one's bone matrix and physics object, placed at its parent's
// joint (or the origin for a root). An item naming no element calls onBadItem
// and is skipped. Answers how many items posed an element.
int RagdollApplyPoseString(const char *pszText, RagdollObjectList &ragdoll, const Vector &origin,
						   Matrix3x4 *pBoneToWorld, const std::function<void()> &onBadItem);
// True for a ragdoll prop.
bool IsRagdollProp(CBaseEntity *pEntity);
// Writes a ragdoll prop's pose as "angleOverride" reads it ("index,pitch yaw
// roll" per element, items joined by commas); an empty text for other entities.
void RagdollPoseString(CBaseEntity *pEntity, char *pszBuffer, int bufferSize);
// Starts a ragdoll's bone array of boneCount bones with every bone at the
// entity's own place: a bone setup fills only the bones its mask asks for, and
// a ragdoll element on a bone it left out starts there rather than at whatever
// the array held.
void RagdollBonesAtEntity(const CBaseEntity &entity, Matrix3x4 *pBoneToWorld, int boneCount = MAX_POSED_BONES);
