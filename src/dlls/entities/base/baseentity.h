// CBaseEntity: the base class of every server-side game object. It carries the
// state all entities share (names, transform and hierarchy links, movement and
// collision state, health, render settings), the interfaces through which the
// engine sees an entity, and the lifecycle: memory from the engine, a slot in the
// entity list, keys from the level text, precache and spawn, activation, removal
// bookkeeping and deletion at a frame boundary through the delete list.
#pragma once

#include "dlls/entities/base/debugoverlaybits.h"
#include "dlls/entities/base/entityflags.h"
#include "game_shared/collision/collisionproperty.h"
#include "dlls/entities/damage/damagescaler.h"
#include "game_shared/datadesc/datadesc.h"
#include "dlls/entities/io/entityoutput.h"
#include "dlls/entities/io/inputparams.h"
#include "game_shared/entitylist/ehandle.h"
#include "dlls/entities/listservices/notifylist.h"
#include "game_shared/predictionkey.h"
#include "dlls/entities/network/servernetworkproperty.h"
#include "dlls/entities/response/criteriaset.h"
#include "dlls/entities/response/responsecontext.h"
#include "dlls/entities/think/thinkfunc.h"
#include "interfaces/iqphysicsobject.h"
#include "interfaces/iserverentity.h"
#include "ostrum1/mathlib/color.h"
#include "ostrum1/containers/utlvector.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/vector.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CBaseAnimating;
class CBaseEntity;
class CBaseCombatCharacter;
struct gamephyscontact_t;
class IServerVehicle;
struct physsoliddesc_t;
struct StepSimulationData;

// How a "use" acts on what it reaches (the use type).
enum UseMode_t
{
	// Switches off; toggles only something that is on.
	USEMODE_SWITCH_OFF = 0,
	// Switches on; toggles only something that is off.
	USEMODE_SWITCH_ON = 1,
	// Sets a value; toggles whatever the state.
	USEMODE_SET = 2,
	// Toggles whatever the state.
	USEMODE_TOGGLE = 3,
};
using ENTITYFUNCPTR = void (CBaseEntity::*)(CBaseEntity *pOther);
using USEPTR = void (CBaseEntity::*)(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value);

class CEntityMapData;
class ClassTableRegistration;
struct CTransmitSelection;
struct entityslot_t;
// Damage and bullets.
class CTakeDamageInfo;
struct bulletsdesc_t;
class ITraceFilter;
// Sound-script emission.
struct EmitSoundParams;
class IRecipientFilter;
struct SoundScriptParameters_t;

// The most physics objects a caller reads of an entity's object list.
constexpr int MAX_PHYSICS_OBJECTS = 32;

// The entity a physics object belongs to (its game data); null for none.
inline CBaseEntity *EntityOfObject(const IPhysicsObject *pObject)
{
	return pObject ? static_cast<CBaseEntity *>(pObject->GetGameData()) : nullptr;
}

class CBaseEntity : public IServerEntity
{
	CLASS_ALIASES_ROOT(CBaseEntity);
	DATADESC_DECLARE();

public:
	// Entity memory comes zero-filled from the engine and goes back to it.
	static void *operator new(size_t size);
	static void operator delete(void *pMemory);

	explicit CBaseEntity(bool bServerOnly = false);
	~CBaseEntity() override;
	CBaseEntity(const CBaseEntity &) = delete;
	CBaseEntity &operator=(const CBaseEntity &) = delete;

	// Engine-facing.
	void SetRefEHandle(const CEntityHandleBase &handle) override;
	const CEntityHandleBase &GetRefEHandle() const override { return m_RefEHandle; }
	ICollideable *GetCollideable() override { return &m_Collision; }
	IServerNetworkable *GetNetworkable() override { return &m_Network; }
	CBaseEntity *GetBaseEntity() override { return this; }
	int GetModelIndex() const override { return m_nModelIndex; }
	string_t GetModelName() const override { return m_ModelName; }
	void SetModelIndex(int index) override;

	// The placement, flags, hierarchy links, physics object, collision
	// property and edict come first, beside the vtable pointer: the physics
	// frame's update of a moved body and the partition's relink of it read
	// them together, and so find them on a few neighbouring cache lines.
	Matrix3x4 m_rgflCoordinateFrame;
	Vector m_vecAbsOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_angAbsRotation{0.0f, 0.0f, 0.0f};
	// Whether m_rgflCoordinateFrame's rotation was built from m_angAbsRotation
	// alone, so that a move of a parentless entity need not build it again.
	bool m_bFrameFromAbsAngles = false;
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_angRotation{0.0f, 0.0f, 0.0f};
	CEntityHandleBase m_RefEHandle;
	int m_iEFlags = 0;
	int m_MoveType = MOVETYPE_NONE;
	int m_CollisionGroup = 0;
	EHANDLE m_hMoveParent;
	EHANDLE m_hMoveChild;
	EHANDLE m_hMovePeer;
	IPhysicsObject *m_pPhysicsObject = nullptr;

	// The collision property whose change notice is the entity's.
	class NetworkVar_m_Collision : public CCollisionProperty
	{
	public:
		void NotifyNetworkChange() override;
	};
	NetworkVar_m_Collision m_Collision;
	CServerNetworkProperty m_Network;
	// What the simulation pass reads of every entity it visits, each tick,
	// side by side after the edict: the player's hold, the predictable id,
	// the last simulated tick and the thinks.
	bool m_bIsPlayerSimulated = false;
	PredictionKey m_PredictableID;
	int m_nSimulationTick = -1;
	int m_nNextThinkTick = 0;
	int m_nLastThinkTick = 0;
	BASEPTR m_pfnThink = nullptr;
	std::vector<thinkfunc_t> m_aThinkFunctions;

	// Prediction description (baseentitypredictiondesc.cpp): the server predicts
	// nothing, so its entity's map holds one placeholder entry.
	static datadescmap_t m_PredMap;
	static datadescmap_t *SetUpPredictionDescMap();
	virtual datadescmap_t *GetPredictionDescMap();

	// Collision and transmission.
	virtual bool TestCollision(const raydesc_t &ray, unsigned int mask, traceresult_t &trace);
	virtual bool TestHitboxes(const raydesc_t &ray, unsigned int mask, traceresult_t &trace);
	virtual void ComputeCustomSurroundingBox(Vector *pMins, Vector *pMaxs);
	virtual bool ShouldCollide(int collisionGroup, int contentsMask) const;
	virtual void SetOwnerEntity(CBaseEntity *pOwner);
	virtual int UpdateTransmitState();

	// Creation.
	virtual void Spawn() {}
	virtual void Precache() {}
	virtual void SetModel(const char *pszModelName);
	// Takes the entity's slot (and edict); without a free one the handle stays invalid.
	virtual void PostConstruct(const char *pszClassName);
	virtual void ParseMapData(CEntityMapData *pMapData);
	virtual bool KeyValueVector(const char *pszKeyName, const Vector &value);
	virtual bool KeyValueFloat(const char *pszKeyName, float value);
	virtual bool KeyValue(const char *pszKeyName, const char *pszValue);
	virtual void Activate();
	virtual int ObjectCaps();
	virtual int RequiredEdictIndex() const { return -1; }

	// Thinking.
	virtual void MoveDone();
	virtual void Think();
	virtual CBaseAnimating *GetBaseAnimating() { return nullptr; }

	// Queries.
	virtual int Classify() { return 0; }
	virtual bool IsTriggered(CBaseEntity *) { return true; }
	// True while a master entity keeps this one from acting.
	virtual bool IsLockedByMaster() { return false; }
	virtual bool IsNPC() const { return false; }
	virtual bool HasTarget(string_t targetName);
	virtual bool IsPlayer() const { return false; }
	virtual bool IsNetClient() const { return false; }
	virtual bool IsTemplate() const { return false; }
	virtual void ChangeTeam(int team);
	// The entity event hook: 0 touch start, 1 touch end (with contents), 2 parent changed.
	virtual void UpdateWaterTouchCount(int event, const int *pContents);

	// Removal and movement.
	// One tick of the entity's movement by move type and its thinks (entitysimulate.cpp).
	virtual void PhysicsSimulate();
	virtual void UpdateOnRemove();
	virtual void StopLoopingSounds() {}
	virtual void Teleport(const Vector *pNewOrigin, const QAngle *pNewAngles, const Vector *pNewVelocity);

	// Senses.
	virtual Vector EyePosition();
	virtual const QAngle &EyeAngles();
	virtual const QAngle &LocalEyeAngles() { return m_angRotation; }
	virtual Vector WorldSpaceCenter() const;
	// The point to aim at from the viewer's position, spread over the body when noisy.
	virtual Vector BodyTarget(const Vector &, bool = true) { return WorldSpaceCenter(); }

	// Lifecycle.
	void DestroyAndFree() { delete this; }
	void MakeDormant();
	bool IsDormant() const { return IsEFlagSet(ENTFLAG_DORMANT); }
	bool IsMarkedForDeletion() const { return IsEFlagSet(ENTFLAG_MARKED_FOR_DELETION); }
	static int PrecacheModel(const char *pszName);
	static CBaseEntity *Create(const char *pszClassName, const Vector &origin, const QAngle &angles,
							   CBaseEntity *pOwner = nullptr);
	static CBaseEntity *CreateNoSpawn(const char *pszClassName, const Vector &origin, const QAngle &angles,
									  CBaseEntity *pOwner = nullptr);
	// Precaching is allowed while a level loads; a later precache is reported.
	static void SetAllowPrecache(bool allow);
	static bool IsPrecacheAllowed();
	void SUB_Remove();
	// Hidden, not solid and still, the entity removes itself a tenth of a second on.
	void SetToRemoveNextThink();
	void SUB_DoNothing() {}
	void RemoveSelf();

	// Names.
	const char *GetClassname() const { return STRING(m_iClassname); }
	void SetClassname(const char *pszClassName);
	string_t GetEntityName() const { return m_iName; }
	void SetName(string_t name);
	const char *GetDebugName() const;
	bool ClassMatches(const char *pszClassOrWildcard) const;
	bool NameMatches(const char *pszNameOrWildcard) const;
	CBaseEntity *GetNextTarget();
	// How long a mover riding through this entity as a path point stops there.
	virtual float GetDelay() const { return 0.0f; }
	// Keeps AI navigation ignoring the entity at least until the time.
	void ExtendNavIgnore(float untilTime)
	{
		if (m_flNavIgnoreUntilTime < untilTime)
			m_flNavIgnoreUntilTime = untilTime;
	}

	// Network and edict.
	entityslot_t *edict() const { return m_Network.Edict(); }
	CServerNetworkProperty *NetworkProp() { return &m_Network; }
	const CServerNetworkProperty *NetworkProp() const { return &m_Network; }
	int entindex() const { return m_Network.EntIndex(); }
	void NetworkStateChanged() { m_Network.MarkStateChanged(); }
	int SetTransmitState(int bits);

	// Flags and effects.
	int GetEFlags() const { return m_iEFlags; }
	void AddEFlags(int flags) { m_iEFlags |= flags; }
	void RemoveEFlags(int flags) { m_iEFlags &= ~flags; }
	bool IsEFlagSet(int flag) const { return (m_iEFlags & flag) != 0; }
	int GetFlags() const { return m_fFlags; }
	void AddFlag(int flags);
	void RemoveFlag(int flags);
	void ClearFlags();
	int GetEffects() const { return m_fEffects; }
	void AddEffects(int effects);
	void RemoveEffects(int effects);
	bool IsEffectActive(int effect) const { return (m_fEffects & effect) != 0; }
	int GetSpawnFlags() const { return m_spawnflags; }
	void AddSpawnFlags(int flags) { m_spawnflags |= flags; }
	void RemoveSpawnFlags(int flags) { m_spawnflags &= ~flags; }
	bool HasSpawnFlags(int flags) const { return (m_spawnflags & flags) != 0; }

	// Render settings, health, team, ownership.
	void SetRenderColorRGB(int r, int g, int b);
	void SetRenderAlpha(int a);
	const Color &GetRenderColor() const { return m_clrRender; }
	int GetHealth() const { return m_iHealth; }
	void SetHealth(int health) { m_iHealth = health; }
	int GetMaxHealth() const { return m_iMaxHealth; }
	void SetTakeDamage(int takeDamage) { m_takedamage = takeDamage; }
	int GetTeamNumber() const { return m_iTeamNum; }
	CBaseEntity *GetOwnerEntity() const { return m_hOwnerEntity.Get(); }
	CBaseEntity *GetEffectEntity() const { return m_hEffectEntity.Get(); }
	void SetEffectEntity(CBaseEntity *pEffect);
	void SetSimulationTime(float time) { SetNetworked(m_flSimulationTime, time); }
	float GetSimulationTime() const { return m_flSimulationTime; }
	void SetAnimTime(float time) { m_flAnimTime = time; }
	float GetAnimTime() const { return m_flAnimTime; }
	void SetMoveType(MoveType_t moveType, MoveCollide_t moveCollide = MOVECOLLIDE_STANDARD);
	MoveType_t GetMoveType() const { return static_cast<MoveType_t>(m_MoveType); }
	void SetSimulatedEveryTick(bool simulated);
	void SetAnimatedEveryTick(bool animated);

	// Collision.
	CCollisionProperty *CollisionProp() { return &m_Collision; }
	const CCollisionProperty *CollisionProp() const { return &m_Collision; }
	void SetCollisionBounds(const Vector &mins, const Vector &maxs) { m_Collision.SetCollisionBounds(mins, maxs); }
	void SetSize(const Vector &mins, const Vector &maxs);
	void SetSolid(SolidType_t solid) { m_Collision.SetSolid(solid); }
	int GetCollisionGroup() const { return m_CollisionGroup; }
	bool IsIntersecting(CBaseEntity *pOther);

	// Hierarchy: links.
	void SetParent(CBaseEntity *pNewParent, int attachment = -1);
	void SetParent(string_t parentName, CBaseEntity *pActivator, int attachment = -1);
	CBaseEntity *GetMoveParent() const { return m_hMoveParent.Get(); }
	CBaseEntity *FirstMoveChild() const { return m_hMoveChild.Get(); }
	CBaseEntity *NextMovePeer() const { return m_hMovePeer.Get(); }
	CBaseEntity *GetRootMoveParent();
	string_t GetParentName() const { return m_iParent; }

	// Hierarchy: local and absolute values.
	const Vector &GetLocalOrigin() const { return m_vecOrigin; }
	const QAngle &GetLocalAngles() const { return m_angRotation; }
	const Vector &GetLocalVelocity() const { return m_vecVelocity; }
	// The absolute readers, inline: the placement is asked for often and is
	// fresh most of the time.
	const Vector &GetAbsOrigin()
	{
		CalcAbsolutePosition();
		return m_vecAbsOrigin;
	}
	const Vector &GetAbsOrigin() const { return const_cast<CBaseEntity *>(this)->GetAbsOrigin(); }
	const QAngle &GetAbsAngles()
	{
		CalcAbsolutePosition();
		return m_angAbsRotation;
	}
	const QAngle &GetAbsAngles() const { return const_cast<CBaseEntity *>(this)->GetAbsAngles(); }
	const Vector &GetAbsVelocity();
	const Matrix3x4 &EntityToWorldTransform()
	{
		CalcAbsolutePosition();
		return m_rgflCoordinateFrame;
	}
	const Matrix3x4 &EntityToWorldTransform() const
	{
		return const_cast<CBaseEntity *>(this)->EntityToWorldTransform();
	}
	void SetLocalOrigin(const Vector &origin);
	void SetLocalAngles(const QAngle &angles);
	void SetLocalVelocity(const Vector &velocity);
	void SetLocalAngularVelocity(const QAngle &angVelocity);
	QAngle GetLocalAngularVelocity() const { return QAngle(m_vecAngVelocity.x, m_vecAngVelocity.y, m_vecAngVelocity.z); }
	void SetLocalTransform(const Matrix3x4 &localTransform);
	void SetAbsOrigin(const Vector &origin);
	void SetAbsAngles(const QAngle &angles);
	// SetAbsOrigin then SetAbsAngles, with the same result, in one step.
	void SetAbsPlacement(const Vector &origin, const QAngle &angles);
	// SetAbsPlacement at the other entity's absolute angles, taking its frame's
	// rotation instead of building it again when that rotation came from them.
	void SetAbsPlacementAlignedWith(const Vector &origin, CBaseEntity &other);
	void SetAbsVelocity(const Vector &velocity);
	// Rebuilds the absolute placement and frame when a change marked them stale.
	void CalcAbsolutePosition()
	{
		if (IsEFlagSet(ENTFLAG_STALE_ABS_TRANSFORM))
			RebuildAbsolutePosition();
	}
	void CalcAbsoluteVelocity();
	void InvalidatePhysicsRecursive(int changeFlags);
	Matrix3x4 &GetParentToWorldTransform(Matrix3x4 &out);

	// What an entity this one watches through g_pNotify reports (teleported, destroyed).
	virtual void NotifySystemEvent(CBaseEntity *, notify_system_event_t, const notify_system_event_params_t &) {}

	// Inputs and outputs (baseentityinputs.cpp).
	// Delivers one input; false when no input entry took it or its value did not convert.
	virtual bool AcceptInput(const char *pszInputName, CBaseEntity *pActivator, CBaseEntity *pCaller, variant_t value,
							 int outputID);
	virtual void DeathNotice(CBaseEntity *) {}
	void InputSetTeam(inputparams_t &params);
	void InputKill(inputparams_t &params);
	void InputKillHierarchy(inputparams_t &params);
	void InputUse(inputparams_t &params);
	void InputAlpha(inputparams_t &params);
	void InputColor(inputparams_t &params);
	void InputSetParent(inputparams_t &params);
	void InputSetParentAttachment(inputparams_t &params);
	void InputClearParent(inputparams_t &params);
	void InputSetDamageFilter(inputparams_t &params);
	void InputEnableDamageForces(inputparams_t &params);
	void InputDisableDamageForces(inputparams_t &params);
	void InputDispatchEffect(inputparams_t &params);
	void InputDispatchResponse(inputparams_t &params);
	void InputAddContext(inputparams_t &params);
	void InputRemoveContext(inputparams_t &params);
	void InputClearContext(inputparams_t &params);
	void InputDisableShadow(inputparams_t &params);
	void InputEnableShadow(inputparams_t &params);
	void InputAddOutput(inputparams_t &params);
	void InputFireUser1(inputparams_t &params);
	void InputFireUser2(inputparams_t &params);
	void InputFireUser3(inputparams_t &params);
	void InputFireUser4(inputparams_t &params);

	// Response contexts and criteria (baseentitycontexts.cpp).
	// Adds or replaces the contexts of a "name:value,name:value" text.
	void AddContext(const char *pszContext);
	int FindContextByName(const char *pszName) const;
	const char *GetContextName(int index) const;
	const char *GetContextValue(int index) const;
	int GetContextCount() const { return static_cast<int>(m_ResponseContexts.size()); }
	void AppendContextToCriteria(AI_CriteriaSet &criteria, const char *pszPrefix = "") const;
	virtual void ModifyOrAppendCriteria(AI_CriteriaSet &criteria);
	virtual void DispatchResponse(const char *pszConcept);
	virtual IResponseSystem *GetResponseSystem() { return nullptr; }
	std::vector<ResponseContext_t> m_ResponseContexts;

	// Input/output tracing (baseentitydebug.cpp): with m_debugOverlays bit
	// OVERLAY_MESSAGE_BIT each input received and output fired is printed and
	// kept as a timed overlay line, newest first, at most MAX_TIMED_OVERLAY_LINES.
	struct TimedOverlayLine
	{
		std::string m_Text;
		int m_nExpireTime;
		int m_nStartTime;
	};
	static constexpr int MAX_TIMED_OVERLAY_LINES = 10;
	void AddTimedOverlayText(const char *pszText, int duration);
	void AddTimedDebugMessage(const char *pszInputName, CBaseEntity *pCaller, const variant_t &value);
	void AddTimedOutputMessage(const CEventAction &action);
	std::vector<TimedOverlayLine> m_TimedOverlayList;

	// Debug drawing (baseentitydebug.cpp), one frame at a time: what the
	// m_debugOverlays bits select; subclasses add their own and call the base.
	virtual void DrawDebugGeometryOverlays();
	// Draws the text block and answers the next free text line.
	virtual int DrawDebugTextOverlays();
	// The "[name]" line of traced entities and the fading timed lines, dropping
	// the expired ones unless input/output messages are paused.
	void DrawTimedOverlays();
	void DrawBBoxOverlay();
	void DrawAbsBoxOverlay();
	void DrawPivotOverlay();

	// Ballistic and step movement (movement/): the fly and step integrators and
	// the sweeps, slide move, gravity, ground and water checks they share.
	void PhysicsFly();
	void PhysicsStep();
	void PhysicsStepAdvance(float dt);
	void PhysicsClampVelocity();
	// Blocked bits: 1 floor, 2 wall.
	int PhysicsClipToPlane(const Vector &in, const Vector &normal, Vector &out, float overbounce);
	// Blocked bits: 1 floor, 2 wall, 4 stuck in solid.
	int PhysicsTryMove(float dt, traceresult_t *pStepTrace);
	void PhysicsPushEntity(const Vector &push, traceresult_t *pTrace);
	void PhysicsSweepTest(const Vector &start, const Vector &delta, traceresult_t *pTrace);
	// True when the entity is stuck; the blocker gets what it is stuck in.
	bool PhysicsTestEntityPosition(CBaseEntity **ppBlocker = nullptr);
	void PhysicsAddHalfGravity(float dt);
	void PhysicsGravityMove(Vector &move);
	// The entity's current gravity: "sv_gravity" times its gravity scale (0 counts as 1).
	float EffectiveGravityScale() const;
	void PhysicsStepGroundRecheck();
	// True when the entity is deeper in water than its feet; adds the push of a current.
	bool PhysicsWaterTest();
	void RefreshWaterLevel();
	void PhysicsWaterTransition();
	void DispatchFlyCollision(traceresult_t &trace, Vector &move);
	void FlyCollisionBounce(traceresult_t &trace, Vector &move, float minElasticity);
	void FlyCollisionSlide(traceresult_t &trace, Vector &move);
	// The collision response of MOVECOLLIDE_HOOK.
	virtual void ResolveFlyCollision(traceresult_t &trace, Vector &move);
	virtual bool UsesGameRulesMoveTrace() { return false; }
	virtual bool CanStandOnEntity(CBaseEntity *pSurface);
	virtual void OnEnterWater() {}
	virtual Vector GetStepOrigin() const { return m_vecOrigin; }
	virtual QAngle GetStepAngles() const { return m_angRotation; }
	// Plays a sound by name from the entity to every client.
	virtual void EmitSound(const char *pszSoundName);
	// Stops the sound-script entry's wave on its channel of this entity; a
	// name no script defines is stopped as a wave on any channel.
	void StopSound(const char *pszSoundName);
	void SetWaterLevel(int level);

	// Step simulation smoothing (movement/stepsimulation.cpp).
	void SyncStepSimulationSwitch();
	void StepSmoothingThink(float dt);
	bool ComputeStepSimulationNetworkOrigin(StepSimulationData *pStep);
	bool ComputeStepSimulationNetworkAngles(StepSimulationData *pStep);
	bool MarkStepDiscontinuity(float time, const Vector &origin, const QAngle &angles);

	// Default operations (entitydefaults.cpp): callbacks forwarded to m_pParent,
	// queries, state flag and effect setters, module-wide switches.
	virtual void StartTouch(CBaseEntity *pOther);
	virtual void Touch(CBaseEntity *pOther);
	virtual void EndTouch(CBaseEntity *pOther);
	virtual void Blocked(CBaseEntity *pOther);
	virtual void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value);
	virtual bool IsViewable();
	// Player controls: whether the entity lets the player steer it by using it.
	virtual bool OnControls(CBaseEntity *) { return false; }
	bool IsInWorld();
	// Whether the eye sees the target's eye (entityvisibility.cpp); otherwise the
	// entity in the way (null for the world) goes to *ppBlocker when given. The
	// default mask is MASK_SIGHT_BLOCKING (dlls/entities/util/tracemasks.h).
	virtual bool FVisible(CBaseEntity *pTarget, unsigned int traceMask = 0x4081, CBaseEntity **ppBlocker = nullptr);
	// Whether the eye sees the point; the blocker as for FVisible.
	bool FVisiblePoint(const Vector &point, unsigned int traceMask, CBaseEntity **ppBlocker = nullptr);
	virtual bool CanBeSeen() { return true; }
	// Where an effect named for an attachment starts; the base entity's own placement.
	virtual void GetDispatchEffectPosition(const char *pszAttachment, Vector &origin, QAngle &angles);
	virtual void GetVectors(Vector *pForward, Vector *pRight, Vector *pUp);
	Vector EarPosition() { return EyePosition(); }
	bool BlocksLOS() const { return !IsEFlagSet(ENTFLAG_NOT_BLOCKING_SIGHT); }
	void SetBlocksLOS(bool blocks);
	bool IsWalkableByAI() const { return !IsEFlagSet(ENTFLAG_NOT_WALKABLE); }
	void SetWalkableByAI(bool walkable);
	bool IsFollowing() { return GetFollowTarget() != nullptr; }
	CBaseEntity *GetFollowTarget();
	// Parents the entity to the target without movement or collision of its own;
	// null stops following.
	void FollowEntity(CBaseEntity *pTarget, bool boneMerge = true);
	void StopFollowingEntity();
	void FlipFlags(int flags);
	void SetEffects(int effects);
	void ClearNoInterpolationEffect();
	void SetViewOffset(const Vector &offset) { SetNetworked(m_vecViewOffset, offset); }
	static void SetSharedRandomSeed(int seed);
	static int GetSharedRandomSeed();

	// Thinking (entitythink.cpp): the default think and named think contexts,
	// scheduled in whole ticks; a null context name is the default think, a
	// negative context index too.
	BASEPTR SetThink(BASEPTR pfnThink, float thinkTime = 0.0f, const char *pszContext = nullptr);
	template <typename T> BASEPTR SetThink(void (T::*pfnThink)(), float thinkTime = 0.0f, const char *pszContext = nullptr)
	{
		return SetThink(static_cast<BASEPTR>(pfnThink), thinkTime, pszContext);
	}
	void SetNextThink(float time, const char *pszContext = nullptr);
	void SetNextThink(int contextIndex, float time);
	void SetLastThink(int contextIndex, float time);
	float GetNextThink(const char *pszContext = nullptr) const;
	float GetNextThink(int contextIndex) const;
	int GetNextThinkTick(const char *pszContext = nullptr) const;
	int GetNextThinkTick(int contextIndex) const;
	float GetLastThink(const char *pszContext = nullptr) const;
	int GetLastThinkTick(const char *pszContext = nullptr) const;
	int FindThinkContext(const char *pszName) const;
	int AddThinkContext(const char *pszName);
	int GetThinkContextCount() const { return static_cast<int>(m_aThinkFunctions.size()); }
	bool HasScheduledThink() const;
	void RefreshThinkFlag(bool isThinking);
	// False when a think that ran marked the entity for deletion.
	bool PhysicsRunThink(int selector = THINK_RUN_ALL);
	bool PhysicsRunOneThink(int contextIndex, BASEPTR pfnThink);
	void PhysicsDispatchThink(BASEPTR pfnThink);
	void NetworkVarChanged_m_nNextThinkTick() { NetworkStateChanged(); }

	// Simulation by move type (entitysimulate.cpp).
	virtual void PerformCustomPhysics(Vector *pNewPosition, Vector *pNewVelocity, QAngle *pNewAngles,
									  QAngle *pNewAngVelocity);
	// What an entity standing on this one takes as base velocity (conveyors).
	virtual Vector GetGroundVelocityToApply() { return Vector(0, 0, 0); }
	void PhysicsNone();
	void PhysicsRigidChild();
	void PhysicsNoclip();
	// MOVETYPE_CUSTOM: PerformCustomPhysics chooses the move, which is then swept.
	void PhysicsCustom();
	void UpdateBaseVelocity();
	void IntegrateAngles(float dt);
	bool NeedsGamePhysics() const;
	void RefreshGamePhysicsFlag();
	void ClearPlayerSimulation();
	void SetMoveDoneTime(float delay);
	void SetBaseVelocity(const Vector &velocity) { SetNetworked(m_vecBaseVelocity, velocity); }
	const Vector &GetBaseVelocity() const { return m_vecBaseVelocity; }

	// Placement queries (util/placement.cpp): the entity's velocity as others
	// predict it.
	virtual Vector GetSmoothedVelocity();

	// Physics object hooks (physobject/): the one body an entity may own, made as
	// a free body, a static one or a shadow; the hand-back after a physics step;
	// collision rules, impulses and velocity queries.
	IPhysicsObject *GetPhysicsObject() const { return m_pPhysicsObject; }
	void SetPhysicsObject(IPhysicsObject *pObject);
	void SwapPhysicsObject(IPhysicsObject *pObject);
	virtual void DestroyPhysicsObject();
	virtual bool CreatePhysics() { return false; }
	virtual int GetPhysicsObjectList(IPhysicsObject **pList, int capacity);
	bool PhysicsInitBegin();
	IPhysicsObject *PhysicsInitNormal(SolidType_t solidType, int solidFlags, bool createAsleep,
									  physsoliddesc_t *pSolid = nullptr);
	IPhysicsObject *PhysicsInitStatic();
	IPhysicsObject *PhysicsInitShadow(bool allowMovement, bool allowRotation, physsoliddesc_t *pSolid = nullptr);
	virtual void PhysicsObjectUpdate(IPhysicsObject *pPhysics);
	// After a physics step, for an entity on the shadow list whose object is awake.
	virtual void PhysicsShadowUpdate(IPhysicsObject *) {}
	void ReconcilePusherShadow(IPhysicsObject *pPhysics);
	// Moves the body to the absolute origin and angles over dt; the body leads under MOVETYPE_QPHYSICS.
	void SyncPhysicsObjectPosition(float dt);
	// Moves the physics object's shadow, when there is one, to the absolute
	// origin with zero angles over dt (movers whose game movement leads).
	void MovePhysicsShadow(bool tempDisableGravity, float dt);
	// A stepping mover under "npc_qphysics" takes its physics shadow's position
	// when the shadow got away from it (or it starts in solid where it is).
	void FollowPhysicsShadow();
	// Children touch triggers where they now are and their bodies follow, depth first.
	void PhysicsRelinkDescendants();
	void SetCollisionGroup(int collisionGroup);
	void RecheckCollisionRules();
	void ApplyAbsVelocityImpulse(const Vector &velocityChange);
	void ApplyLocalImpulse(const Vector &velocityChange);
	void ApplyAngularImpulse(const AngularImpulse &angularChange);
	virtual void GetVelocity(Vector *pVelocity, AngularImpulse *pAngular = nullptr);
	// Whether the entity is under way: a velocity other than zero by default.
	virtual bool IsMoving();
	bool IsBSPModel() const;
	bool IsStandable() const;
	virtual unsigned int PhysicsSolidMaskForEntity() const;

	// Pushers (pushers/): the MOVETYPE_PUSH integrator and the blocked callbacks.
	virtual void StartBlocked(CBaseEntity *) {}
	virtual void EndBlocked() {}
	void PhysicsPusher();
	void PerformPush(float moveTime);
	CBaseEntity *PhysicsPushMove(float moveTime);
	CBaseEntity *PhysicsPushRotate(float moveTime);
	int m_nPushVisitStamp = 0;

	// Per-entity data objects (dataobjects/): one bit per kind, records kept aside.
	bool HasDataObjectKind(int kind) const;
	void SetDataObjectKindBit(int kind);
	void ClearDataObjectKindBit(int kind);
	// Null unless the entity has a record of the kind.
	void *GetDataObject(int kind) const;
	// The record of the kind, made zero-filled when missing; null for a kind
	// without an instantiator.
	void *MakeDataObject(int kind);
	void FreeDataObject(int kind);
	void FreeAllDataObjects();
	static void AttachPositionWatcher(CBaseEntity *pWatcher, CBaseEntity *pEntity);
	static void DetachPositionWatcher(CBaseEntity *pWatcher, CBaseEntity *pEntity);
	static void BroadcastPositionChange(CBaseEntity *pEntity);
	uint32_t m_DataObjectKindBits = 0;

	// Touch and ground links (links/): touches between entity pairs refreshed by
	// movement and ended by the untouch check; the entities standing on this one.
	void PhysicsLinkTouching(CBaseEntity *pOther, const traceresult_t &trace);
	// For physics collision events: the links repeat Touch until the next move.
	void PhysicsLinkTouchingFromEvent(CBaseEntity *pOther, const traceresult_t &trace);
	// Links both ways unless either entity is null or being killed.
	void PhysicsMutualTouch(CBaseEntity *pOther, const traceresult_t &trace);
	// This side's link to pOther, made (StartTouch) or refreshed (Touch); null when refused.
	struct touchlink_t *PhysicsAddTouchLink(CBaseEntity *pOther);
	void PhysicsBeginTouch(CBaseEntity *pOther);
	void PhysicsDeliverTouch(CBaseEntity *pOther);
	// With true: a new touch stamp and a place in the touch manager's queue.
	void QueueUntouchCheck(bool check);
	// Ends the touches the entity's latest move did not refresh.
	void PhysicsRecheckUntouch();
	// Ends every touch of the entity from the other side (removal, level change).
	static void PhysicsClearTouchList(CBaseEntity *pEntity);
	// Tells the engine the entity moved (from pPrevAbsOrigin when given), so that
	// its touches with triggers or solids are found again.
	void PhysicsTouchTriggers(const Vector *pPrevAbsOrigin = nullptr);
	void SetGroundEntity(CBaseEntity *pGround);
	CBaseEntity *GetGroundEntity() const { return m_hGroundEntity.Get(); }
	// Lists pStanding as standing on this entity.
	struct groundlink_t *LinkGroundOccupant(CBaseEntity *pStanding);
	static void PhysicsClearGroundList(CBaseEntity *pEntity);
	void NetworkVarChanged_m_hGroundEntity() { NetworkStateChanged(); }

	// Networking: network class, transmit rules, predictable id (entities/network/).
	virtual ClassTableRegistration *GetServerClass();
	static ClassTableRegistration *GetServerClassStatic();
	// The transmit state for the client of the record (EDICTSTATE_ALWAYS,
	// EDICTSTATE_DONTSEND or EDICTSTATE_PVSCHECK).
	virtual int ShouldTransmit(const CTransmitSelection &info);
	// Marks the entity, and its move parents, to be sent to the client of the record.
	virtual void SetTransmit(CTransmitSelection &info, bool bAlways);
	// Whether the entity is already marked to be sent to the client of the
	// record; an entity marked once has sent what goes along with it.
	bool IsMarkedForTransmit(const CTransmitSelection &info) const;
	// Creates an entity whose predictable id pairs with the one the commanding
	// player's client predicted; null when creation fails or no command runs.
	static CBaseEntity *CreateForPrediction(const char *pszClassName, const char *pszModuleName, int line);
	const PredictionKey &GetPredictableID() const { return m_PredictableID; }

	// Use helpers of world entities (dlls/entities/base/entityuse.cpp).
	// Whether a use of that type switches something in the given state.
	static bool ShouldToggle(UseMode_t useType, bool currentState);
	// Think: a toggle use of the entity by itself.
	void SUB_CallUseToggle();

	// Fading out and vanishing (dlls/entities/base/entityfade.cpp).
	// Schedules SUB_FadeOut after the delay at full alpha and normal render
	// mode; with makeNotSolid the entity also stops and becomes not solid.
	void StartFadeOut(float delay, bool makeNotSolid);
	// Thinks: a fade after the standard delay, and one that starts at once.
	void SUB_StartFadeOut();
	void SUB_StartFadeOutInstant();
	// Think: lowers the render alpha a step at a time and removes the entity at 0.
	void SUB_FadeOut();
	// Think: removes the entity once no player is near or facing it.
	void SUB_Vanish();
	// The shadow cast distance, at once or after a delay (the "ShadowCastDistThink" context).
	void SetShadowCastDistance(float distance);
	void SetShadowCastDistance(float distance, float delay);
	void ShadowCastDistThink();

	// Model sound cache (entities/modelsounds/): a sound a model's animation events name.
	static void PrecacheScriptSound(const char *pszSoundName);

	// Sound-script emission (entities/movement/entitysound.cpp).
	// Plays a sound by name from the entity index to the filter's players,
	// warning about a direct wave reference; the duration, when asked for, is
	// that of the wave chosen.
	static void EmitSound(IRecipientFilter &filter, int nEntityIndex, const char *pszSoundName,
						  const Vector *pOrigin = nullptr, float flSoundTime = 0.0f, float *pflDuration = nullptr);
	static void EmitSound(IRecipientFilter &filter, int nEntityIndex, EmitSoundParams &params);
	// False when no sound script defines the entry.
	static bool GetParametersForSound(const char *pszSoundName, SoundScriptParameters_t &params);
	// The entry's parameters as the actor of the model (may be null) plays it.
	static bool GetParametersForSound(const char *pszSoundName, SoundScriptParameters_t &params,
									  const char *pszActorModel);
	static void StopSound(int nEntityIndex, const char *pszSoundName);
	static void StopSound(int nEntityIndex, int nChannel, const char *pszSoundName);
	static void PrefetchScriptSound(const char *pszSoundName);
	// A raw wave through the engine's precache, warning of a direct precache
	// outside a script entry and of a late one; the engine's answer.
	static bool PrecacheSound(const char *pszWave);
	static void PrefetchSound(const char *pszWave);
	static int LookupSoundLevel(const char *pszSoundName);
	static const char *GetWaveFileForSound(const char *pszSoundName, const char *pszActorModel);
	// Seconds the name's wave plays for the actor of the model.
	static float GetSoundDuration(const char *pszSoundName, const char *pszActorModel);
	// A script sound at a point, at its script's volume and pitch unless the flags change them.
	static void EmitAmbientSound(int nEntityIndex, const Vector &origin, const char *pszSoundName, int nFlags = 0,
								 float flSoundTime = 0.0f, float *pflDuration = nullptr);
	// The name as this entity's model says it, into the buffer.
	void LookupScriptSoundForActor(const char *pszSoundName, char *pszBuffer, int nBufferSize) const;

	// Closed captions of looping sounds (game_shared/sound/entitycaption.cpp):
	// the caption of the token to the filter's players, marked as the player's
	// own when the entity of the index or one of its owners is a player.
	static void EmitCloseCaption(IRecipientFilter &filter, int nEntityIndex, const char *pszToken,
								 CUtlVector<Vector> &origins, float duration, bool bWarnIfMissing);

	// Damage, bullets, impacts and tracers (entities/damage/, entities/bullets/).
	// Applies damage after the filter and the attacker's and own scales; what
	// OnTakeDamage answers, 0 when filtered out.
	int TakeDamage(const CTakeDamageInfo &info);
	virtual bool PassesDamageFilter(const CTakeDamageInfo &info);
	// 0 when nothing was taken or the entity died, 1 otherwise.
	virtual int OnTakeDamage(const CTakeDamageInfo &info);
	// 1 when health rose (capped at the maximum), else 0.
	virtual int TakeHealth(float amount, int damageType);
	virtual void Event_Killed(const CTakeDamageInfo &info);
	virtual float GetAttackDamageScale(CBaseEntity *pVictim);
	virtual float GetReceivedDamageScale(CBaseEntity *pAttacker);
	virtual int PhysicsObjectTakeDamage(const CTakeDamageInfo &info);
	// The player who picked up, dropped or launched the entity within the last
	// seconds given; null when none did (and for entities nobody carries).
	virtual CBaseEntity *HasPhysicsAttacker(float) { return nullptr; }
	virtual void TraceAttack(const CTakeDamageInfo &info, const Vector &direction, traceresult_t *pTrace);
	void DispatchTraceAttack(const CTakeDamageInfo &info, const Vector &direction, traceresult_t *pTrace);
	virtual void TraceBleed(float damage, const Vector &direction, traceresult_t *pTrace, int damageType);
	// BLOOD_COLOR_* of blood.h; DONT_BLEED (-1) for none.
	virtual int BloodColor() { return -1; }
	// Hands the record to every trigger the ray from start to end crosses.
	void DamageTriggersAlongRay(const CTakeDamageInfo &info, const Vector &start, const Vector &end,
								const Vector &direction);
	virtual void FireBullets(const bulletsdesc_t &info);
	// A bullet of the volley that met breakable glass: the glass impact at the
	// hit, then the bullet goes on from the glass's far side with the range it
	// has left.
	void HandleGlassHit(const bulletsdesc_t &info, const traceresult_t &trace, const Vector &direction);
	virtual void MakeTracer(const Vector &tracerStart, const traceresult_t &trace, int tracerType);
	// A custom tracer effect name; null for the default tracer.
	virtual const char *GetTracerType() { return nullptr; }
	virtual void DoImpactEffect(traceresult_t &trace, int damageType);
	virtual void ImpactTrace(traceresult_t *pTrace, int damageType, const char *pszCustomImpactName = nullptr);
	// Places the named decal where the trace ended, through the temporary-entity system.
	virtual void DecalTrace(traceresult_t *pTrace, const char *pszDecalName);
	virtual const char *DamageDecal(int damageType, int gameMaterial);
	virtual bool ShouldDrawWaterImpacts() { return true; }
	void GetTracerOrigin(const Vector &source, Vector *pTracerOrigin);
	// Finds where the bullet meets water, makes the splash and gives that point
	// as the tracer's end; false when the bullet meets no water.
	bool TraceShotToWaterSurface(const bulletsdesc_t &info, const Vector &end, ITraceFilter *pFilter,
								 Vector *pTracerEnd);
	// The damage scalers on this entity, in the order they joined; the scalers own themselves.
	std::vector<CDamageScaler *> m_DamageModifiers;

	// Combat characters: the entity as one, and the collisions its physics shadow reports.
	virtual CBaseCombatCharacter *GetCombatCharacter() { return nullptr; }
	virtual void PhysicsShadowCollision(int, const gamephyscontact_t *) {}
	// A body of the entity sliding on another: the scrape sound by default
	// (physics/collision/entitycollisionhooks.cpp).
	virtual void PhysicsFriction(IPhysicsObject *pObject, float energy, int surfaceProps, int surfacePropsHit);
	// True makes the entity's bodies collide with the other's whatever the other rules say.
	virtual bool ForcePhysicsCollide(CBaseEntity *) { return false; }
	// The vehicle the entity is, or null.
	virtual IServerVehicle *GetServerVehicle() { return nullptr; }
	// A physics object of the entity splashes into or out of a fluid (centre
	// and normal of the splash, impact speed, splash size); true when the entity
	// made its own splash and the default one is not to be played.
	virtual bool HandlePhysicsSplash(const Vector &, const Vector &, float, float) { return false; }

	// Player movement services (movement/playermovementservices.cpp).
	void SetMoveCollide(MoveCollide_t moveCollide);
	// Whether the entity floats: it touches fluid and its physics object is
	// lighter than water.
	bool IsFloating() const;

protected:
	// CalcAbsolutePosition's work for a stale placement.
	void RebuildAbsolutePosition();
	// SetAbsPlacement's work without a parent; a given frame's rotation is the
	// one the angles build.
	void SetWorldPlacement(const Vector &origin, const QAngle &angles, const Matrix3x4 *pAnglesFrame);

	// Stores a networked member, with the change notice first, when the value differs.
	template <typename Member, typename Value> void SetNetworked(Member &member, const Value &value)
	{
		if (member != value)
		{
			NetworkStateChanged();
			member = value;
		}
	}
	// Handles compare by the entity they resolve to.
	void SetNetworked(EHANDLE &member, CBaseEntity *pValue)
	{
		if (member.Get() != pValue)
		{
			NetworkStateChanged();
			member = pValue;
		}
	}

public:
	// Save games (saverestore/entitysave.cpp): the entity's fields through its
	// description chain, and the hooks around a save and after a load.
	virtual int Save(class ISave &save);
	virtual int Restore(class IRestore &restore);
	virtual void OnSave(class IEntitySaveUtils *pUtils);
	virtual void OnRestore();
	virtual bool ShouldSavePhysics() { return true; }

protected:
	// Key handling of the data-description chain and the "ent_debugkeys" trace.
	bool KeyValueFromDataDesc(const char *pszKeyName, const char *pszValue);

public:
	BASEPTR m_pfnMoveDone = nullptr;
	string_t m_iClassname;
	string_t m_iGlobalname;
	string_t m_iParent;
	float m_flSpeed = 0.0f;
	int m_nRenderFX = 0;
	int m_nRenderMode = 0;
	Color m_clrRender;
	float m_flPrevAnimTime = 0.0f;
	float m_flAnimTime = 0.0f;
	float m_flSimulationTime = 0.0f;
	int m_nModelIndex = 0;
	int touchStamp = 0;
	string_t m_iszResponseContext;
	int m_fEffects = 0;
	ENTITYFUNCPTR m_pfnTouch = nullptr;
	USEPTR m_pfnUse = nullptr;
	ENTITYFUNCPTR m_pfnBlocked = nullptr;
	int m_lifeState = 0;
	string_t m_target;
	int m_takedamage = 0;
	int m_iMaxHealth = 0;
	int m_iHealth = 0;
	string_t m_iszDamageFilterName;
	EHANDLE m_hDamageFilter;
	int m_debugOverlays = 0;
	int m_nTextOffset = 0;
	int m_spawnflags = 0;
	int m_fFlags = 0;
	string_t m_iName;
	EHANDLE m_pParent;
	uint8_t m_iParentAttachment = 0;
	int m_MoveCollide = MOVECOLLIDE_STANDARD;
	EHANDLE m_hOwnerEntity;
	EHANDLE m_hEffectEntity;
	float m_flElasticity = 1.0f;
	float m_flShadowCastDistance = 0.0f;
	float m_flDesiredShadowCastDistance = 0.0f;
	int m_iInitialTeamNum = 0;
	int m_iTeamNum = 0;
	uint8_t m_nWaterTouch = 0;
	uint8_t m_nSlimeTouch = 0;
	float m_flNavIgnoreUntilTime = 0.0f;
	EHANDLE m_hGroundEntity;
	float m_flGroundChangeTime = 0.0f;
	string_t m_ModelName;
	Vector m_vecBaseVelocity{0.0f, 0.0f, 0.0f};
	Vector m_vecAbsVelocity{0.0f, 0.0f, 0.0f};
	Vector m_vecAngVelocity{0.0f, 0.0f, 0.0f};
	int m_nWaterLevel = 0;
	int m_nWaterType = 0;
	EHANDLE m_pBlocker;
	float m_flGravity = 0.0f;
	float m_flFriction = 1.0f;
	float m_flLocalTime = 0.0f;
	float m_flQPhysicsUpdateLocalTime = 0.0f;
	float m_flMoveDoneTime = 0.0f;
	Vector m_vecVelocity{0.0f, 0.0f, 0.0f};
	int m_iTextureFrameIndex = 0;
	bool m_bSimulatedEveryTick = false;
	bool m_bAnimatedEveryTick = false;
	COutputNoValue m_OnUser1;
	COutputNoValue m_OnUser2;
	COutputNoValue m_OnUser3;
	COutputNoValue m_OnUser4;
	Vector m_vecViewOffset{0.0f, 0.0f, 0.0f};
	EHANDLE m_hSimulatingPlayer;
};

// The entity of an edict (null edict: the world's edict 0); null without one.
CBaseEntity *EntityFromEdict(entityslot_t *pEdict);
CBaseEntity *EntityFromEdictIndex(int index);

// The name-matching rule of names and class names: case is ignored, and a '*'
// where the texts part (or where the entity's text ends) matches the rest.
bool MatchesWildcard(const char *pszPattern, const char *pszText);
