// C_BaseEntity: the base class of every client entity: the client's mirror of a
// server entity, created and updated by the engine's network layer, or an
// entity the client makes itself. It carries the placement (networked, local and
// world), model and render state, hierarchy links and interpolation history, and
// implements the four interface parts the engine and the client entity list use.
#pragma once

#include "cl_dll/clientframework/interpolation/interpolatedvar.h"
#include "cl_dll/clientframework/interpolation/varmapping.h"
#include "cl_dll/clientframework/recvtables/clientclasslist.h"
#include "dlls/entities/base/entityflags.h"
#include "game_shared/collision/collisionproperty.h"
#include "game_shared/datadesc/datadesc.h"
#include "game_shared/entitylist/ehandle.h"
#include "cl_dll/clientframework/prediction/predictable/predictableid.h"
#include "interfaces/icliententity.h"
#include "interfaces/iclientnetworkable.h"
#include "interfaces/iclientrenderable.h"
#include "interfaces/iclientthinkable.h"
#include "interfaces/string_t.h"
#include "ostrum1/containers/utlvector.h"
#include "ostrum1/mathlib/color.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/vector.h"

#include <cstddef>
#include <cstdint>

class C_BaseEntity;
class C_BaseAnimating;
class C_BaseCombatCharacter;
class C_Team;
class CBitReader;
class IRestore;
class ISave;
class CSaveRestoreData;
class CTakeDamageInfo;
class CUserCmd;
class IClientVehicle;
class IRecipientFilter;
struct EmitSoundParams;
class IPhysicsObject;
class C_BasePlayer;
class C_RecipientFilter;
struct physsoliddesc_t;
class CEntityMapData;
struct bulletsdesc_t;
struct raydesc_t;
struct traceresult_t;
struct RecvPropTable;
struct ClientClassRegistration;
struct datadescmap_t;

using CBaseEntityHandle = CHandle<C_BaseEntity>;

// A client entity's think member function.
using CLIENT_THINK_FUNC = void (C_BaseEntity::*)();

// Render effect of a ragdoll: its placement is simulated on the client.
constexpr int kRenderFxRagdoll = 23;
// Render mode that draws nothing.
constexpr int kRenderModeNone = 10;
// The number of per-command prediction buffers an entity keeps.
constexpr int kPredictionCommandSlots = 90;
// Bit of m_nClientFlags set while the shadow render bounds are computed.
constexpr int kClientFlagGettingShadowRenderBounds = 0x1;
// Bit of m_fEffects: a dynamic light of two brightnesses.
constexpr int kEffectBrightLight = 0x2;
constexpr int kEffectDimLight = 0x4;
// Bit of m_fEffects: projected textures are not received.
constexpr int kEffectNoProjectedTextures = 0x40;

// A named think of an entity: its function, name and think ticks.
struct ClientThinkContext_t
{
	CLIENT_THINK_FUNC m_pfnThink = nullptr;
	const char *m_pszContext = nullptr;
	int m_nNextThinkTick = -1;
	int m_nLastThinkTick = 0;
};

// The record an entity created by client prediction keeps about its creation.
struct PredictionContext_t
{
	bool m_bActive = true;
	int m_nCreationCommandNumber = 0;
	const char *m_pszCreationModule = nullptr;
	int m_nCreationLineNumber = 0;
	CBaseEntityHandle m_hServerEntity;
};

class C_BaseEntity : public IClientEntity, public IClientRenderable, public IClientNetworkable, public IClientThinkable
{
public:
	CLASS_ALIASES_ROOT(C_BaseEntity);

	// Client entities live in memory of the platform allocator, zero-filled
	// before they are constructed.
	// A failed allocation answers null and nothing is constructed.
	static void *operator new(size_t size) noexcept;
	static void operator delete(void *pMemory);

	C_BaseEntity();
	~C_BaseEntity() override;
	C_BaseEntity(const C_BaseEntity &) = delete;
	C_BaseEntity &operator=(const C_BaseEntity &) = delete;

	// The network class "CBaseEntity", made by the factory its record holds.
	CLIENT_NETCLASS_DECLARE();

	// IHandleEntity, IClientUnknown, IClientEntity.
	void SetRefEHandle(const CEntityHandleBase &handle) override;
	const CEntityHandleBase &GetRefEHandle() const override { return m_hSelf; }
	ICollideable *GetCollideable() override { return &m_Collision; }
	IClientNetworkable *GetClientNetworkable() override { return this; }
	IClientRenderable *GetClientRenderable() override { return this; }
	IClientEntity *GetIClientEntity() override { return this; }
	C_BaseEntity *GetBaseEntity() override { return this; }
	IClientThinkable *GetClientThinkable() override { return this; }
	const Vector &GetAbsOrigin() const override;
	const QAngle &GetAbsAngles() const override;
	CMouthInfo *GetMouth() override { return nullptr; }
	bool GetSoundSpatialization(SpatializationInfo_t &info) override;

	// Save description "C_BaseEntity".
	DATADESC_DECLARE();
	virtual int DeclaredClientClassCheck() { return 0; }
	virtual const char *GetClientClassName() { return "C_BaseEntity"; }
	virtual datadescmap_t *GetPredictionDescMap();
	virtual VarMapping_t *GetVarMapping();

	// Bullets and impacts.
	virtual void FireBullets(const bulletsdesc_t &info);
	virtual bool ShouldDrawUnderwaterBulletBubbles() { return false; }
	virtual bool ShouldDrawWaterImpacts() { return true; }
	virtual bool HandleShotImpactingWater(const bulletsdesc_t &info, const Vector &end, Vector *pTracerEnd);
	void DispatchTraceAttack(const CTakeDamageInfo &info, const Vector &direction, traceresult_t *pTrace);
	virtual void TraceAttack(const CTakeDamageInfo &info, const Vector &direction, traceresult_t *pTrace);
	// Blood decals on what lies behind a bleeding hit.
	virtual void TraceBleed(float amount, const Vector &direction, traceresult_t *pTrace, int damageType);
	virtual void DoImpactEffect(traceresult_t &trace, int damageType);
	virtual void MakeTracer(const Vector &tracerStart, const traceresult_t &trace, int tracerType);
	virtual int BloodColor() { return -1; }
	virtual const char *GetTracerType() { return nullptr; }

	virtual void Spawn() {}
	// Run when a client-only entity has been initialised.
	virtual void OnClientEntitySpawn() {}
	virtual void Precache() {}
	virtual void ParseMapData(CEntityMapData *pMapData);
	virtual bool KeyValue(const char *pszKeyName, const Vector &value);
	virtual bool KeyValue(const char *pszKeyName, float value);
	virtual bool KeyValue(const char *pszKeyName, const char *pszValue);
	// Registers a networked entity of that index and serial with the entity list.
	virtual bool Init(int entityIndex, int serialNumber);
	virtual C_BaseAnimating *GetBaseAnimating() { return nullptr; }
	virtual void SetClassnameText(const char *pszClassname) { m_pszClassnameText = pszClassname; }
	virtual bool TestCollision(const raydesc_t &ray, unsigned int contentsMask, traceresult_t &trace);
	virtual bool TestHitboxes(const raydesc_t &ray, unsigned int contentsMask, traceresult_t &trace);
	virtual void SetDormant(bool bDormant);
	virtual int GetEFlags() const { return m_iEFlags; }
	virtual void SetEFlags(int flags) { m_iEFlags = flags; }
	virtual bool ShouldSavePhysics() { return false; }
	virtual void OnSave();
	// Called once every restored entity of a save holds its saved fields.
	virtual void OnRestore() {}
	virtual void UpdatePartitionListEntry();
	virtual int ObjectCaps() { return 0; }
	virtual void DestroyPhysicsObject();
	virtual void PhysicsObjectUpdate(IPhysicsObject *pPhysics);
	virtual int GetPhysicsObjectList(IPhysicsObject **pList, int capacity);
	virtual void UpdateFrameEffects();
	virtual const Vector &GetLocalOrigin() const { return m_vecOrigin; }
	virtual void SetLocalOrigin(const Vector &origin);
	virtual const QAngle &GetLocalAngles() const { return m_angRotation; }
	virtual void SetLocalAngles(const QAngle &angles);
	virtual const Vector &GetPrevLocalOrigin() const;
	virtual const QAngle &GetPrevLocalAngles() const;
	virtual const Vector &WorldAlignMins() const { return m_Collision.OBBMins(); }
	virtual const Vector &WorldAlignMaxs() const { return m_Collision.OBBMaxs(); }
	virtual Vector WorldSpaceCenter() const;
	virtual void ComputeCustomSurroundingBox(Vector *, Vector *) {}
	virtual SolidType_t GetSolid() const { return m_Collision.GetSolid(); }
	virtual int GetSolidFlags() const { return m_Collision.GetSolidFlags(); }
	void SetSolid(SolidType_t solid) { m_Collision.SetSolid(solid); }
	virtual bool GetAttachment(int number, Vector &origin, QAngle &angles);
	virtual C_Team *GetTeam();
	virtual int GetTeamNumber() const { return m_iTeamNum; }
	virtual void ChangeTeam(int team) { m_iTeamNum = team; }
	virtual int GetRenderTeamNumber() { return GetTeamNumber(); }
	virtual bool InSameTeam(C_BaseEntity *pEntity);
	virtual bool InLocalTeam();
	virtual const char *GetIDString() { return ""; }
	// Registers a client-only entity with the entity list and the leaf system;
	// false, with nothing registered, for a model name the engine does not know.
	virtual bool InitializeAsClientEntity(const char *pszModelName, int renderGroup);
	virtual void Simulate();
	virtual IClientVehicle *GetClientVehicle() { return nullptr; }
	virtual void GetAttachedEntityOrigin(C_BaseEntity *pEntity, Vector &origin, QAngle &angles);
	virtual const Vector &GetOldOrigin() { return m_vecPrevNetworkOrigin; }
	virtual int ComputeRenderGroup();
	virtual bool ShouldCollide(int collisionGroup, int contentsMask) const;
	virtual int GetPartitionSolidKind();
	virtual bool UsesPacketAnimTime() { return true; }
	virtual void RecordInterpolationHistory(int flags);
	virtual void OnModelChanged() {}
	virtual void ResetInterpolationHistory();
	virtual bool Interpolate(float currentTime);
	virtual bool HasMoveParentChanged();
	virtual bool IsBrushModel() const;
	virtual void CreateLightEffects();
	// Puts the entity back in the state it has just after allocation.
	virtual void Clear();
	virtual int DrawBrushModel(int flags);
	virtual float GetCreateTime() { return m_flSpawnTime; }
	// Told by an entity-clocked texture animation that passed its last frame.
	virtual void OnTextureFramesWrapped() {}
	virtual void SetNextClientThink(float nextThinkTime);
	virtual void SetHealth(int) {}
	virtual int GetHealth() const { return 0; }
	virtual int GetMaxHealth() const { return 1; }
	virtual ShadowType_t ShadowCastType();
	virtual void AddDecal(const Vector &rayStart, const Vector &rayEnd, const Vector &decalCenter, int hitbox,
						  int decalIndex, bool doTrace, traceresult_t &trace, int maxLODToDecal);
	virtual bool IsClientCreated() const { return m_pCreationContext != nullptr; }
	virtual void UpdateOnRemove();
	virtual void SUB_Remove();
	virtual bool RestoreData(const char *pszContext, int slot, int copyKind);
	virtual const char *DamageDecal(int damageType, int gameMaterial);
	virtual void DecalTrace(traceresult_t *pTrace, const char *pszDecalName);
	virtual void ImpactTrace(traceresult_t *pTrace, int damageType, const char *pszCustomImpactName);
	virtual bool ShouldPredict() { return false; }
	virtual void Think();
	virtual void StartTouch(C_BaseEntity *) {}
	virtual void Touch(C_BaseEntity *pOther);
	virtual void EndTouch(C_BaseEntity *) {}
	virtual unsigned int PhysicsSolidMaskForEntity() const;
	virtual void PhysicsSimulate();
	virtual bool IsAlive() const { return m_lifeState == 0; }
	virtual bool IsPlayer() const { return false; }
	virtual bool IsBaseCombatCharacter() { return false; }
	virtual C_BaseCombatCharacter *MyCombatCharacterPointer() { return nullptr; }
	virtual bool IsNPC() const { return false; }
	virtual Vector EyePosition();
	virtual const QAngle &EyeAngles() { return GetAbsAngles(); }
	virtual const QAngle &LocalEyeAngles() { return GetLocalAngles(); }
	virtual Vector EarPosition() { return EyePosition(); }
	virtual unsigned char GetClientSideFade() { return 255; }
	// Widens the box on every side by the length of the move from one point to the other.
	virtual void AdjustSurroundingBox(Vector &mins, Vector &maxs, const Vector &from, const Vector &to);
	virtual bool OnPredictedEntityRemove(bool isBeingRemoved, C_BaseEntity *pPredicted);
	virtual C_BaseEntity *GetShadowSourceEntity() const { return m_hShadowSourceEntity.Get(); }
	virtual void SetShadowSourceEntity(C_BaseEntity *pEntity) { m_hShadowSourceEntity = pEntity; }
	virtual bool ShouldFadeCorpse() { return true; }
	virtual int GetBody() { return 0; }

	// IClientRenderable.
	IClientUnknown *GetIClientUnknown() override { return this; }
	const Vector &GetDrawOrigin() override { return GetAbsOrigin(); }
	const QAngle &GetDrawAngles() override { return GetAbsAngles(); }
	bool ShouldDraw() override;
	bool IsTransparent() override;
	bool UsesFrameBufferTexture() override { return false; }
	ClientShadowHandle_t GetShadowHandle() const override { return m_hShadow; }
	ClientRenderHandle_t &RenderHandle() override { return m_hLeafRender; }
	const modeldata_t *GetModel() const override { return m_pModelRef; }
	int DrawModel(int flags) override;
	int GetRenderBody() override { return 0; }
	void ComputeFxBlend() override;
	int GetFxBlend() override { return m_nFxBlend; }
	void GetColorModulation(float *pColor) override;
	bool LODTest() override { return true; }
	bool SetupBones(Matrix3x4 *, int, int, float) override { return true; }
	void SetupWeights() override {}
	void DoAnimationEvents() override {}
	IPVSNotify *GetPVSNotifyInterface() override { return nullptr; }
	void GetRenderBounds(Vector &mins, Vector &maxs) override;
	void GetRenderBoundsWorldspace(Vector &mins, Vector &maxs) override;
	void GetShadowRenderBounds(Vector &mins, Vector &maxs, ShadowType_t shadowType) override;
	bool ShouldReceiveProjectedTextures(int flags) override;
	bool GetShadowCastDistance(float *pDistance, ShadowType_t shadowType) const override;
	bool GetShadowCastDirection(Vector *pDirection, ShadowType_t shadowType) const override;

	// IClientNetworkable.
	void Release() override;
	void NotifyShouldTransmit(ShouldTransmitState_t state) override;
	void OnPreDataChanged(DataUpdateType_t updateType) override;
	void OnDataChanged(DataUpdateType_t updateType) override;
	void PreDataUpdate(DataUpdateType_t updateType) override;
	void PostDataUpdate(DataUpdateType_t updateType) override;
	bool IsDormant() override { return m_nIndex != -1 && m_bDormant; }
	int entindex() const override { return m_nIndex; }
	void ReceiveMessage(int classID, CBitReader &msg) override;
	void *GetDataTableBasePtr() override { return this; }

	// IClientThinkable.
	void ClientThink() override {}
	ClientThinkHandle_t GetThinkHandle() override { return m_hThinkEntry; }
	void SetThinkHandle(ClientThinkHandle_t hThink) override { m_hThinkEntry = hThink; }

	// Takes a predicted or client-made entity out of play, then releases it.
	void Remove();

	// Entity teardown without freeing: the release work short of freeing the
	// object (unlinked from the hierarchy; off the predictables and the entity,
	// think, partition, leaf and shadow lists; model instance, physics object and
	// pending data-changed event gone). Init may register the object again;
	// running it twice is harmless.
	void Teardown();

	// The client-only entity's setup after its model index is known.
	bool InitializeClientEntityByIndex(int modelIndex, int renderGroup);
	// Takes a client-only slot of the entity list; false, with a warning, when none is free.
	bool AddToClientOnlySlots();

	// Model.
	void SetModelIndex(int index);
	int GetModelIndex() const { return m_nModelIndex; }
	void SetModelRef(const modeldata_t *pModel);
	// False when the engine knows no model of that name.
	bool SetModel(const char *pszModelName);
	void MoveToLastReceivedPosition(bool force = false);

	// Flags.
	void AddEFlags(int flags) { m_iEFlags |= flags; }
	void RemoveEFlags(int flags) { m_iEFlags &= ~flags; }
	bool IsEFlagSet(int flag) const { return (m_iEFlags & flag) != 0; }
	bool IsMarkedForDeletion() const { return IsEFlagSet(ENTFLAG_MARKED_FOR_DELETION); }
	int GetEffects() const { return m_fEffects; }
	// Stores the effect bits; a change updates the entity's visibility.
	void SetEffects(int effects);
	void AddEffects(int effects) { SetEffects(m_fEffects | effects); }
	void RemoveEffects(int effects) { SetEffects(m_fEffects & ~effects); }
	bool IsEffectActive(int effect) const { return (m_fEffects & effect) != 0; }
	int GetFlags() const { return m_fFlags; }
	MoveType_t GetMoveType() const { return static_cast<MoveType_t>(m_MoveType); }
	MoveCollide_t GetMoveCollide() const { return static_cast<MoveCollide_t>(m_MoveCollide); }
	void SetMoveType(MoveType_t moveType, MoveCollide_t moveCollide = MOVECOLLIDE_STANDARD);
	void SetMoveCollide(MoveCollide_t moveCollide) { m_MoveCollide = moveCollide; }
	bool IsWorld() const { return m_nIndex == 0; }
	bool IsRagdoll() const { return m_nRenderFX == kRenderFxRagdoll; }
	// Set while the entity's data-change notice is queued.
	int GetChangeEventIndex() const { return m_nChangeEventIndex; }

	// Collision.
	CCollisionProperty *CollisionProp() { return &m_Collision; }
	const CCollisionProperty *CollisionProp() const { return &m_Collision; }
	int GetCollisionGroup() const { return m_CollisionGroup; }

	// Hierarchy and transforms.
	C_BaseEntity *GetMoveParent() const { return m_hParent.Get(); }
	C_BaseEntity *FirstMoveChild() const { return m_hFirstChild.Get(); }
	C_BaseEntity *NextMovePeer() const { return m_hNextSibling.Get(); }
	C_BaseEntity *GetRootMoveParent();
	int GetParentAttachment() const { return m_iParentAttachment; }
	bool IsFollowingEntity();
	C_BaseEntity *GetFollowedEntity();
	bool FollowEntity(C_BaseEntity *pTarget, bool bBoneMerge = true);
	void StopFollowingEntity();
	// Changes the parent and keeps the local placement (the world one moves).
	void HierarchySetParent(C_BaseEntity *pNewParent);
	// Changes the parent and keeps the world placement.
	void SetParent(C_BaseEntity *pNewParent, int attachment = 0);
	void UnlinkFromHierarchy();
	void InvalidatePhysicsRecursive(int changeFlags);
	void CalcAbsolutePosition();
	void CalcAbsoluteVelocity();
	const Vector &GetAbsVelocity() const;
	const Vector &GetLocalVelocity() const { return m_vecVelocity; }
	const Vector &GetLocalAngularVelocity() const { return m_vecAngVelocity; }
	void SetLocalOriginDim(int axis, float value);
	void SetLocalAnglesDim(int axis, float value);
	void SetLocalVelocity(const Vector &velocity);
	void SetLocalAngularVelocity(const Vector &angularVelocity);
	void SetAbsOrigin(const Vector &origin);
	void SetAbsAngles(const QAngle &angles);
	void SetAbsVelocity(const Vector &velocity);
	void ParentSpaceToWorld(const Vector &point, Vector &out) const;
	void ParentDirectionToWorld(const Vector &direction, Vector &out) const;
	void SetLocalTransform(const Matrix3x4 &transform);
	void MoveToAimEnt();
	void GetParentToWorldTransform(Matrix3x4 &out) const;
	const Matrix3x4 &EntityToWorldTransform() const;
	void GetVectors(Vector *pForward, Vector *pRight, Vector *pUp) const;
	const Vector &GetViewOffset() const { return m_vecViewOffset; }
	void SetViewOffset(const Vector &offset) { m_vecViewOffset = offset; }
	int GetPendingTransformListIndex() const { return m_PendingTransformListIndex; }

	// Whether world placements may be recomputed now; while not, queries answer
	// the cached values. The network update turns it off while it applies data.
	static void SetAbsQueriesValid(bool bValid);
	static bool IsAbsQueriesValid();
	// The entities with a parent that follow its bones: marked stale before the
	// parents' bones move, recomputed after.
	static void MarkPendingTransformsDirty();
	static void RecomputePendingTransforms();
	// The entities that have a parent, in list order.
	static const CUtlVector<C_BaseEntity *> &PendingTransformList();

	// Rendering hooks the network path calls.
	void UpdateVisibility();
	void AddToLeafSystem();
	void AddToLeafSystem(int renderGroup);
	void RemoveFromLeafSystem();
	void UpdateShadow();
	void DestroyShadow();
	unsigned short CreateModelInstance();
	void DestroyModelInstance();
	// A studio model's model-render instance, made when it has none yet.
	void TouchModelInstance();
	void RemoveAllDecals();
	// Model-instance hand-over: the target takes this entity's model-render
	// instance with its decals (its own is freed) and this entity has none.
	void SnatchModelInstance(C_BaseEntity *pToEntity);
	// Puts the partition entry into the client lists of the entity's partition
	// kind, or takes it out of them.
	void MoveToPartitionLists();
	void RemoveFromPartitionLists();

	// Interpolation (bodies with the entity interpolation code).
	void AddInterpolatedVar(void *pValue, IInterpolatedVar *pWatcher, int type, bool bSetup = false);
	void RemoveInterpolatedVar(void *pValue);
	void SetupVarMappings();
	void UpdateInterpolationAmounts();
	void UpdateInterpolationAmountsRecursive();
	float GetInterpolationAmount(int flags);
	float GetNPCInterpolationAmount(float amount);
	float GetSampleTime(int flags);
	void RestoreToLastNetworkedValues();
	void Interp_Interpolate(float currentTime);
	bool PrepareInterpolation(float &currentTime, Vector &oldOrigin, QAngle &oldAngles);
	void FinishInterpolation(const Vector &oldOrigin, const QAngle &oldAngles, int extraBits);
	void EstimateVelocity(Vector &velocity);
	static void InterpolateServerEntities();

	// Visibility through the interpolation pass.
	bool IsDrawReady() const { return m_bDrawReady; }
	bool HasBeenDrawReady() const { return m_bDrawReadyOnce; }

	bool IsPredicted() const { return m_bIsPredicted; }
	const CPredictableId &GetPredictableID() const { return m_PredictableID; }
	float GetProxyRandomValue() const { return m_flProxyRandomValue; }
	float GetLastChangeTime() const { return m_flLastUpdateTime; }
	unsigned short GetModelInstance() const { return m_hModelInstance; }
	const CBaseEntityHandle &GetOwnerEntityHandle() const { return m_hOwnerEntity; }
	C_BaseEntity *GetOwnerEntity() const { return m_hOwnerEntity.Get(); }
	C_BaseEntity *GetEffectEntity() const { return m_hEffectEntity.Get(); }
	C_BaseEntity *GetGroundEntity() const { return m_hGroundEntity.Get(); }
	const CBaseEntityHandle &GetNetworkMoveParentHandle() const { return m_hNetworkMoveParent; }
	const CBaseEntityHandle &GetPrevNetworkMoveParentHandle() const { return m_hPrevNetworkMoveParent; }

	// The receive tables of the base entity.
	static RecvPropTable *GetRecvTable();

	// What the shared player movement writes: flags, base velocity, water level.
	void AddFlag(int flags) { m_fFlags |= flags; }
	void SetCollisionBounds(const Vector &mins, const Vector &maxs) { m_Collision.SetCollisionBounds(mins, maxs); }
	// The client stores a field the shared code sets as the server does: only a different value.
	template <typename Member, typename Value> void SetNetworked(Member &member, const Value &value)
	{
		if (member != value)
			member = value;
	}
	void RemoveFlag(int flags) { m_fFlags &= ~flags; }
	const Vector &GetBaseVelocity() const { return m_vecBaseVelocity; }
	void SetBaseVelocity(const Vector &velocity) { m_vecBaseVelocity = velocity; }
	void SetWaterLevel(int level) { m_nWaterLevel = level; }


	// Prediction: the prediction description, the state buffers (the last
	// networked state and one per predicted command), the packet hooks, the
	// entities created while predicting and their hand-over to the server's.
	static datadescmap_t m_PredMap;
	static datadescmap_t *SetUpPredictionDescMap();
	void SetPredicted(bool bPredicted);
	bool GetPredictable() const { return m_bIsPredicted; }
	bool GetPredictionEligible() const { return m_bPredictEligible; }
	void SetPredictionEligible(bool bEligible) { m_bPredictEligible = bEligible; }
	void InitPredictable();
	void StopPredicting();
	void AllocateStateBuffers();
	bool HasStateBuffers() const { return m_pNetworkState != nullptr; }
	// The bytes of one state buffer: the packed size of the prediction description.
	int GetStateBufferSize();
	// The buffer of command slot frame mod 90; null without buffers.
	unsigned char *GetCommandState(int frame);
	unsigned char *GetNetworkState() { return m_pNetworkState; }
	// Drops the first slotsToRemove slots: the next ones move to the front and
	// the dropped buffers follow them, up to commandsRun.
	void ShiftCommandStates(int slotsToRemove, int commandsRun);
	// Copies the members into slot (mod 90), or into the network state for slot
	// -1; false when there is no such buffer.
	bool SaveData(const char *pszContext, int slot, int copyKind);
	void PreEntityPacketReceived(int commandsAcknowledged);
	void PostEntityPacketReceived();
	// True when the state predicted for the last acknowledged command differs
	// from what the server sent.
	bool PostNetworkDataReceived(int commandsAcknowledged);
	void CheckInitPredictable(const char *pszContext);
	void MarkPredictedDormant();
	bool IsPredictedDormantThisPacket() const;
	// An entity of the class made while a command is predicted for the first
	// time; on later runs of the command the same entity when persist is set.
	static C_BaseEntity *CreatePredictedEntity(const char *pszClassName, const char *pszModule, int line,
											   bool bPersist);
	// The same for the given creating player (entity index) and command.
	static C_BaseEntity *CreatePredictedEntityForCommand(int playerIndex, int commandNumber, const char *pszClassName,
														 const char *pszModule, int line, bool bPersist);
	static C_BaseEntity *FindPredictedEntity(const CPredictableId &id);
	// Keeps client-created entities the server has not confirmed visible.
	static void AddVisibleEntities();

	// Shared game logic: flags, render setters, lookups, think contexts, impulses
	void ToggleFlag(int flags) { m_fFlags ^= flags; }
	void ClearFlags() { m_fFlags = 0; }
	void ClearEffects();
	void SetBlocksSight(bool bBlocks);
	bool BlocksSight() const { return !IsEFlagSet(ENTFLAG_NOT_BLOCKING_SIGHT); }
	void SetWalkableByAI(bool bWalkable);
	bool IsWalkableByAI() const { return !IsEFlagSet(ENTFLAG_NOT_WALKABLE); }
	bool WillSimulateGamePhysics();
	// Keeps the no-game-simulation bit in step with WillSimulateGamePhysics.
	void CheckHasGamePhysicsSimulation();
	void SetRenderColor(int r, int g, int b);
	void SetRenderColor(int r, int g, int b, int a);
	void SetRenderColorA(int a);
	void SetRenderMode(int renderMode) { m_nRenderMode = renderMode; }
	void SetOwnerEntity(C_BaseEntity *pOwner);
	void SetEffectEntity(C_BaseEntity *pEffect);
	void SetModelName(string_t name) { m_ModelName = name; }
	string_t GetModelName() const { return m_ModelName; }
	// The engine's model index of the name; -1 when it knows none.
	static int PrecacheModel(const char *pszModelName);
	// The class's map name, or its code name; valid until the next call.
	const char *GetClassname();
	// A new entity of the map name through the class map; null, with a warning, when none has a factory.
	static C_BaseEntity *CreateEntityByName(const char *pszMapName);
	float HealthFraction() const;
	C_BaseEntity *MyNPCPointer() { return IsNPC() ? this : nullptr; }
	// The client's sound precache asks this; nothing in the library grants it.
	static bool IsPrecacheAllowed();
	static void SetAllowPrecache(bool bAllow);
	// Think contexts: named thinks of their own, found by their first 32 characters.
	// A context name is text that outlives the entity (the caller's literal).
	int GetIndexForThinkContext(const char *pszContext) const;
	int RegisterThinkContext(const char *pszContext);
	CLIENT_THINK_FUNC SetThink(CLIENT_THINK_FUNC pfnThink, float thinkTime = 0.0f, const char *pszContext = nullptr);
	void SetNextThink(float thinkTime, const char *pszContext = nullptr);
	// By index (below 0: the default think): with and without the think-function check.
	void SetNextThink(int contextIndex, float thinkTime);
	void SetNextThinkNoCheck(int contextIndex, float thinkTime);
	float GetNextThink(const char *pszContext = nullptr) const;
	int GetNextThinkTick(const char *pszContext = nullptr) const;
	float GetLastThink(const char *pszContext = nullptr) const;
	int GetLastThinkTick(const char *pszContext = nullptr) const;
	bool WillThink() const;
	void CheckHasThinkFunction(bool bThinking);
	// The physics object: set with a warning when one is replaced.
	IPhysicsObject *GetPhysicsObject() const { return m_pPhysicsObject; }
	void SetPhysicsObject(IPhysicsObject *pObject);
	bool DestroyPhysicsObjectAndReport();
	void SetCollisionGroup(int collisionGroup);
	void CollisionRulesChanged();
	bool IsBSPModel() const;
	bool IsStandable() const;
	void ApplyAbsVelocityImpulse(const Vector &impulse);
	void ApplyLocalVelocityImpulse(const Vector &impulse);
	void ApplyLocalAngularVelocityImpulse(const Vector &impulse);

	// Physics hook-up, player-simulated links and the caption filter
	// A static body of the model's collision data (a box of the collision
	// bounds for a box solid) at the entity's placement; null for solid type
	// none or a model without collision data.
	IPhysicsObject *InitStaticPhysics();
	// A movable body of the model's collision data (of the solid given, else
	// the model's first); the entity then moves by physics, awake unless
	// bCreateAsleep. Null for solid type none or when none was made.
	IPhysicsObject *InitNormalPhysics(SolidType_t solidType, int solidFlags, bool bCreateAsleep,
									  physsoliddesc_t *pSolid);
	// The player whose commands simulate this entity (null: simulated, on no list).
	void SetPlayerSimulated(C_BasePlayer *pPlayer);
	void UnsetPlayerSimulated();
	bool IsPlayerSimulated() const { return m_bIsPlayerSimulated; }
	C_BasePlayer *GetSimulatingPlayer() const;
	// Empties the filter while close captions are off.
	static void ClearFilterUnlessCaptioning(C_RecipientFilter &filter);

	// Bullets: the seed of the predicted command and where tracers start
	// The seed of the command being predicted, -1 without one.
	static void SetPredictionRandomSeed(const CUserCmd *pCommand);
	static int GetPredictionRandomSeed();
	void ComputeTracerStartPosition(const Vector &shotStart, Vector *pTracerStart);
	// The effects of a bullet stopped at a water surface: the splash, and the
	// ragdoll push where the bullet does not go on.
	void DispatchWaterSplash(const bulletsdesc_t &info, const traceresult_t &waterTrace);
	void DispatchRagdollImpact(const traceresult_t &trace, int damageType);

	// Client save and restore: writes and reads the entity's save description;
	// a restore takes the saved world placement as the entity's placement.
	// Both answer 0 when the data could not be written or read whole.
	virtual int Save(ISave &save);
	virtual int Restore(IRestore &restore);

private:
	// Entity teardown without freeing: what the destructor frees, idempotent.
	void ReleaseClientResources();

	// Drops the prediction context of an entity made by client prediction, and
	// the prediction state buffers.
	void FreePredictionContext();
	void FreePredictionBuffers();
	// Moves the entity from its parent's children to the new parent's; false
	// when the parent stays. A parent that would make the entity its own
	// ancestor counts as none.
	bool ChangeParentLinks(C_BaseEntity *pNewParent);
	// Attaches to and detaches from a parent's list of children.
	void LinkChild(C_BaseEntity *pChild);
	void UnlinkChild(C_BaseEntity *pChild);
	// Joins and leaves the list of entities with a parent.
	void AddToPendingTransformList();
	void RemoveFromPendingTransformList();

public:
	// The members, in the order the engine documents them; the receive table,
	// the interpolation code and the prediction code address them directly.
	VarMapping_t m_InterpVarMap;
	const char *m_pszClassnameText = nullptr;
	CLIENT_THINK_FUNC m_pfnThink = nullptr;
	int m_nIndex = -1;
	int m_nRenderFX = 0;
	int m_nFxBlend = 255;
	Color m_clrRender;
	const modeldata_t *m_pModelRef = nullptr;
	float m_flAnimTime = 0.0f;
	float m_flPrevAnimTime = 0.0f;
	float m_flSimulationTime = 0.0f;
	float m_flPrevSimulationTime = 0.0f;
	uint16_t m_nClientFlags = 0;
	int m_fEffects = 0;
	int m_nRenderMode = 0;
	int m_nPrevRenderMode = 0;
	int m_nNextThinkTick = -1;
	int m_nLastThinkTick = 0;
	int m_nModelIndex = 0;
	uint8_t m_takedamage = 0;
	uint8_t m_lifeState = 0;
	int m_iHealth = 0;
	int m_iTeamNum = 0;
	CPredictableId m_PredictableID;
	PredictionContext_t *m_pCreationContext = nullptr;
	bool m_bDrawReady = true;
	bool m_bDrawReadyOnce = false;
	CBaseEntityHandle m_hSelf;
	ClientRenderHandle_t m_hLeafRender = INVALID_CLIENT_RENDER_HANDLE;
	IPhysicsObject *m_pPhysicsObject = nullptr;
	bool m_bPredictEligible = false;
	CUtlVector<ClientThinkContext_t> m_aThinkFunctions;
	Vector m_vecViewOffset;
	Vector m_vecVelocity;
	Vector m_vecAbsVelocity;
	Vector m_vecAngVelocity;
	bool m_bPredictedDormant = false;
	int m_nDormantSincePacket = 0;
	bool m_bPredictedEntity = false;
	bool m_bDormant = true;
	float m_flSpawnTime = 0.0f;
	float m_flLastUpdateTime = 0.0f;
	Vector m_vecBaseVelocity;
	float m_flGravity = 0.0f;
	unsigned short m_hModelInstance = 0xFFFF;
	ClientShadowHandle_t m_hShadow = CLIENTSHADOW_INVALID_HANDLE;
	float m_flProxyRandomValue = 0.0f;
	ClientThinkHandle_t m_hThinkEntry = INVALID_THINK_HANDLE;
	int m_iEFlags = 0;
	int m_MoveType = MOVETYPE_NONE;
	int m_MoveCollide = MOVECOLLIDE_STANDARD;
	CBaseEntityHandle m_hParent;
	uint8_t m_iParentAttachment = 0;
	CBaseEntityHandle m_hFirstChild;
	CBaseEntityHandle m_hNextSibling;
	CBaseEntityHandle m_hPrevSibling;
	CBaseEntityHandle m_hNetworkMoveParent;
	CBaseEntityHandle m_hPrevNetworkMoveParent;
	string_t m_ModelName;
	CCollisionProperty m_Collision;
	float m_flElasticity = 0.0f;
	float m_flShadowCastDistance = 0.0f;
	CBaseEntityHandle m_hShadowSourceEntity;
	int m_nWaterLevel = 0;
	CBaseEntityHandle m_hGroundEntity;
	int m_nWaterType = 0;
	float m_flFriction = 0.0f;
	Vector m_vecAbsOrigin;
	QAngle m_angAbsRotation;
	Vector m_vecPrevNetworkOrigin;
	QAngle m_angPrevNetworkAngles;
	// Zero before Clear sets them, which compares the old value first.
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	CInterpolatedVar<Vector> m_iv_vecOrigin;
	QAngle m_angRotation{0.0f, 0.0f, 0.0f};
	CInterpolatedVar<QAngle> m_iv_angRotation;
	Matrix3x4 m_rgflCoordinateFrame;
	Vector m_vecNetworkOrigin;
	QAngle m_angNetworkAngles;
	int m_fFlags = 0;
	int m_CollisionGroup = 0;
	bool m_bIsPredicted = false;
	unsigned char *m_pCommandStates[kPredictionCommandSlots] = {};
	unsigned char *m_pNetworkState = nullptr;
	bool m_bIsPlayerSimulated = false;
	uint8_t m_nDebugOverlayFlags = 0;
	int m_nChangeEventIndex = -1;
	CBaseEntityHandle m_hSimulatingPlayer;
	CBaseEntityHandle m_hOwnerEntity;
	CBaseEntityHandle m_hEffectEntity;
	int m_iTextureFrameIndex = 0;
	bool m_bSimulatedEveryTick = false;
	bool m_bAnimatedEveryTick = false;
	int m_PendingTransformListIndex = -1;

	// Client entity simulation: thinks under "think_limit", moves by move type,
	// touch and ground links kept as data objects, water (bodies in simulation/).
public:
	using CLIENT_TOUCHPTR = void (C_BaseEntity::*)(C_BaseEntity *pOther);
	// What RunThinkFunctions runs: every think, the base think only, or the
	// think contexts only.
	enum ThinkMode_t
	{
		THINK_RUN_ALL = 0,
		THINK_RUN_BASE_ONLY = 1,
		THINK_RUN_ALL_BUT_BASE = 2,
	};
	virtual bool IsTouchingSomething() const;
	// The custom move type's step: new position, velocity, angles and angular
	// velocity, each in and out. The base leaves them.
	virtual void PerformCustomPhysics(Vector *, Vector *, QAngle *, Vector *) {}
	void SetTouch(CLIENT_TOUCHPTR pfnTouch) { m_pfnTouch = pfnTouch; }
	// False when the entity got marked for removal by a think.
	bool RunThinkFunctions(ThinkMode_t mode);
	bool RunOneThinkFunction(int contextIndex, CLIENT_THINK_FUNC pfnThink);
	void DispatchThink(CLIENT_THINK_FUNC pfnThink);
	void PhysicsStepMove();
	void PhysicsRigidChild();
	void PhysicsFlyMove();
	void PhysicsCustomMove();
	void CheckVelocity();
	void AddGravityMove(Vector &move);
	static int ClipVelocity(const Vector &in, const Vector &normal, Vector &out, float overbounce);
	void ApplyAngularVelocity(float time);
	void SweepTrace(const Vector &start, const Vector &move, traceresult_t *pTrace);
	void PushEntity(const Vector &move, traceresult_t *pTrace);
	void ResolveFlyCollision(traceresult_t &trace);
	void ResolveSlide(traceresult_t &trace);
	void ResolveBounce(traceresult_t &trace, float minElasticity);
	void ResolveCustomStop(traceresult_t &trace);
	// True when the entity is deeper than its feet in water.
	bool ApplyWaterCurrent();
	void UpdateWaterLevel();
	void CheckWaterTransition();
	// Touch links: null when no link was made or refreshed.
	struct clienttouchlink_t *MarkTouching(C_BaseEntity *pOther);
	void MarkTouchingPair(C_BaseEntity *pOther, const traceresult_t &trace);
	// As MarkTouchingPair, for touches physics events report: the links touch
	// again on every untouch check until an event ends them.
	void MarkTouchingPairFromEvent(C_BaseEntity *pOther, const traceresult_t &trace);
	void DoTouch(C_BaseEntity *pOther);
	void DoStartTouch(C_BaseEntity *pOther);
	void CheckUntouch();
	// Takes this entity off pOther's touch list, pOther hearing its EndTouch.
	void RemoveToucher(C_BaseEntity *pOther);
	void RemoveAllTouches();
	void RequestUntouchCheck(bool bCheck);
	bool NeedsUntouchCheck() const { return IsEFlagSet(ENTFLAG_UNTOUCH_CHECK_QUEUED); }
	// The trace of the contact the touch handlers now run for.
	static const traceresult_t &GetTouchTrace();
	// Ground links: the entities standing on this one.
	void SetGroundEntity(C_BaseEntity *pGround);
	void AddToGroundList(C_BaseEntity *pStanding);
	void RemoveFromGroundList(C_BaseEntity *pStanding);
	void RemoveGroundList();
	bool HasNPCOnTop();
	// Data objects of the kinds in dataobjectkinds.h, kept by CDataObjectAccessSystem.
	bool HasDataObjectType(int kind) const;
	void *GetDataObject(int kind) const;
	void *CreateDataObject(int kind);
	void DestroyDataObject(int kind);
	void DestroyAllDataObjects();
	// The sounds the entity plays through the client's sound emitter.
	static void EmitSound(IRecipientFilter &filter, int entityIndex, const char *pszSoundName,
						  const Vector *pOrigin = nullptr, float soundTime = 0.0f, float *pDuration = nullptr);
	static void EmitSound(IRecipientFilter &filter, int entityIndex, EmitSoundParams &params);
	void EmitSound(const char *pszSoundName);
	void StopSound(const char *pszSoundName);
	static void StopSound(int entityIndex, int channel, const char *pszSoundName);
	// The client precaches no sound-script entries: this does nothing.
	static void PrecacheScriptSound(const char *pszSoundName);
	static void PrefetchScriptSound(const char *pszSoundName);
	// Closed captions of looping sounds (game_shared/sound/entitycaption.cpp):
	// the caption of the token to the local HUD, marked as the player's own when
	// the entity of the index or one of its owners is a player.
	static void EmitCloseCaption(IRecipientFilter &filter, int nEntityIndex, const char *pszToken,
								 CUtlVector<Vector> &origins, float duration, bool bWarnIfMissing);

	CLIENT_TOUCHPTR m_pfnTouch = nullptr;
	// The tick of the last simulation; -1 lets the next one run.
	int m_nSimulationTick = -1;
	// Bumped by every untouch request; links not refreshed since are ended.
	int m_nTouchStamp = 0;
	uint32_t m_nDataObjectTypes = 0;
	// Drops the touch and ground links and the data objects when the entity
	// goes; declared last so that it runs before any other member is destroyed.
	class CSimulationLinksOwner
	{
	public:
		explicit CSimulationLinksOwner(C_BaseEntity *pEntity) : m_pEntity(pEntity) {}
		~CSimulationLinksOwner();
		CSimulationLinksOwner(const CSimulationLinksOwner &) = delete;
		CSimulationLinksOwner &operator=(const CSimulationLinksOwner &) = delete;

	private:
		C_BaseEntity *m_pEntity;
	};
	CSimulationLinksOwner m_SimulationLinks{this};
};
