// C_BaseAnimating: the client's mirror of an entity drawn with an animated
// model (network class "CBaseAnimating"). It receives what the server sends of
// its animation (sequence and cycle, playback rate, pose parameters and bone
// controllers, skin, body and hitbox set, the parities that mark a restarted
// sequence, re-armed events and muzzle flashes, and the force a ragdoll made
// from it would take), keeps it interpolated, advances the cycle itself when
// the server asks for client-side animation, builds its bones on demand,
// computes its attachments, draws its model, tests rays against its hitboxes,
// fires the client's animation events and answers questions about its model.
// Every model question fetches the studio header first; without one it
// answers neutrally.
#pragma once

#include "cl_dll/animation/animationlayer.h"
#include "cl_dll/animation/bonemergecache.h"
#include "cl_dll/animation/clientsideanimation.h"
#include "cl_dll/animation/ragdollinfo.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/bones/boneaccess.h"
#include "game_shared/animation/animationlimits.h"
#include "game_shared/datadesc/predictiondesc.h"
#include "game_shared/studio/studiobone.h"
#include "game_shared/studio/studiobonematrices.h"
#include "game_shared/studio/studioik.h"
#include "interfaces/mouthinfo.h"
#include "ostrum1/mathlib/quaternion.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBoneCache;
class CIKState;
class CRagdoll;
class C_InfoLightingRelative;
struct RagdollInfo_t;
struct StudioHeader_t;
struct StudioPoseParam_t;

// Effect bits of the animated entity: drawn with its parent's bones, never
// interpolated, drawn nowhere, animated by its parent.
constexpr int kEffectBoneMerge = 0x01;
constexpr int kEffectNoInterpolation = 0x08;
constexpr int kEffectNoDraw = 0x20;
constexpr int kEffectParentAnimates = 0x80;

// A world-space attachment of the last bone setup.
struct AttachmentPose_t
{
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_angAngles{0.0f, 0.0f, 0.0f};
};

class C_BaseAnimating : public C_BaseEntity, public CClientSideAnimated
{
public:
	CLASS_ALIASES(C_BaseAnimating, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();
	PREDDESC_DECLARE();

	C_BaseAnimating();
	~C_BaseAnimating() override;

	// Entity-base operations the animated entity answers itself.
	CMouthInfo *GetMouth() override { return &m_MouthInfo; }
	bool GetSoundSpatialization(SpatializationInfo_t &info) override;
	int DeclaredClientClassCheck() override { return 0; }
	const char *GetClientClassName() override { return "C_BaseAnimating"; }
	VarMapping_t *GetVarMapping() override;
	C_BaseAnimating *GetBaseAnimating() override { return this; }
	bool TestCollision(const raydesc_t &ray, unsigned int contentsMask, traceresult_t &trace) override;
	bool TestHitboxes(const raydesc_t &ray, unsigned int contentsMask, traceresult_t &trace) override;
	// A ragdoll's bodies move the entity with them.
	void PhysicsObjectUpdate(IPhysicsObject *pPhysics) override;
	int GetPhysicsObjectList(IPhysicsObject **pList, int capacity) override;
	void UpdateFrameEffects() override;
	bool GetAttachment(int number, Vector &origin, QAngle &angles) override;
	void Simulate() override;
	// Bone merge: the origin a follower would take to sit on the followed bones.
	void GetAttachedEntityOrigin(C_BaseEntity *pEntity, Vector &origin, QAngle &angles) override;
	int GetPartitionSolidKind() override;
	bool UsesPacketAnimTime() override;
	void OnModelChanged() override;
	void ResetInterpolationHistory() override;
	bool Interpolate(float currentTime) override;
	void Clear() override;
	ShadowType_t ShadowCastType() override;
	int GetBody() override { return m_nBody; }
	// A ragdoll is drawn at its ragdoll's origin, unturned.
	const Vector &GetDrawOrigin() override;
	const QAngle &GetDrawAngles() override;
	int DrawModel(int flags) override;
	int GetRenderBody() override { return m_nBody; }
	// Whether the model draws with what the frame so far has drawn.
	bool UsesFrameBufferTexture() override;
	// A ragdoll: render effect 23 and a ragdoll object to place it.
	bool IsRagdoll() const { return C_BaseEntity::IsRagdoll() && m_pRagdoll; }
	// The ragdoll's physics while there is one; null otherwise.
	CRagdoll *GetRagdoll() const { return m_pRagdoll; }
	// Bones: built on demand once per model bone counter period for the bone
	// categories asked for (and those asked for in the previous period).
	bool SetupBones(Matrix3x4 *pBoneToWorld, int maxBones, int boneMask, float currentTime) override;
	void DoAnimationEvents() override;
	void GetRenderBounds(Vector &mins, Vector &maxs) override;
	void NotifyShouldTransmit(ShouldTransmitState_t state) override;
	void OnPreDataChanged(DataUpdateType_t updateType) override;
	void OnDataChanged(DataUpdateType_t updateType) override;
	void PreDataUpdate(DataUpdateType_t updateType) override;
	void PostDataUpdate(DataUpdateType_t updateType) override;
	void Release() override;

	// The operations the animated entity adds, in the order derived classes
	// override them.
	virtual bool GetBoneControllers(float controllers[MAXSTUDIOBONECTRLS]);
	virtual float SetBoneController(int index, float value);
	// Copies the model's pose parameters (at most 24); the count copied.
	virtual int GetPoseParameters(float poseParameters[MAXSTUDIOPOSEPARAM]);
	virtual void BuildTransformations(Vector *pos, Quaternion *q, const Matrix3x4 &parentTransform, int boneMask,
									  StudioBoneSet_t &computed);
	// Jitter of render effects 15-17 and the model width scale, on a root bone's matrix.
	virtual void ApplyBoneMatrixTransform(Matrix3x4 &transform);
	// Places the IK targets on the ground or on other entities' attachments.
	virtual void CalculateIKLocks(float currentTime);
	virtual int InternalDrawModel(int flags);
	virtual void UpdateMouthController();
	virtual void FireEvent(const Vector &origin, const QAngle &angles, int event, const char *pszOptions);
	virtual bool DispatchMuzzleEffect(const char *pszOptions, bool bFirstPerson);
	virtual void StandardBlendingRules(Vector *pos, Quaternion *q, float currentTime, int boneMask);
	// Empty here: the overlay class adds its layers.
	virtual void AccumulateLayers(const StudioHeader_t *, Vector *, Quaternion *, const float *, float, int) {}
	virtual bool GetAttachmentMatrix(int attachment, Matrix3x4 &out);
	virtual C_BaseAnimating *CreateClientRagdoll(bool bSeparateEntity);
	virtual void StoreRagdollPose(int boneCount, const Matrix3x4 &parentTransform, Matrix3x4 *pBones);
	virtual bool LoadRagdollPose(Vector *pos, Quaternion *q);
	virtual void StudioFrameAdvance();
	virtual float FrameAdvance(float interval);
	virtual float GetSequenceCycleRate(int sequence);
	void UpdateClientSideAnimation() override;
	virtual unsigned int ClientSideAnimationFlags() { return kClientSideAnimationCycle; }
	virtual bool IsSequenceFinished() { return m_bSequenceFinished; }
	// Empty here: the view model converts the position.
	virtual void AdjustViewModelAttachment(Vector &) {}
	virtual void DoMuzzleFlash();
	virtual void ProcessMuzzleFlashEvent();
	virtual bool SetupBonesAtTime(Matrix3x4 *pBones, float time);
	virtual bool GetRagdollStartBones(Matrix3x4 *pBones, float time);
	// Empty here: called for every attachment just before it is stored.
	virtual void RestoreViewModelAttachment(int, Vector &, QAngle &) {}
	virtual bool IsViewModel() const { return false; }
	virtual bool CalcAttachments();

	// The receive tables of the animated entity.
	static RecvPropTable *GetRecvTable();

	// Studio-model accessors: each fetches the studio header of the model.
	StudioHeader_t *GetStudioHeader() const;
	// Seconds of one cycle at the current pose parameters; 0.1 for a sequence the model lacks.
	float SequenceDuration(int sequence);
	float SequenceGroundSpeed(int sequence);
	float SequenceMoveDistance(int sequence);
	void GetSequenceLinearMotion(int sequence, Vector *pVector);
	int SequenceFlags(int sequence);
	bool SequenceLoops(int sequence) { return (SequenceFlags(sequence) & 0x1) != 0; }
	int FindSequence(const char *pszLabel);
	int ActivityForName(const char *pszName);
	int SelectSequenceForActivity(int activity);
	int FindTransitionSequence(int from, int to, int *pDirection = nullptr);
	const char *SequenceName(int sequence);
	const char *SequenceActivityLabel(int sequence);
	int SequenceActivity(int sequence);
	void SetBodygroup(int group, int value);
	int GetBodygroup(int group);
	const char *GetBodygroupName(int group);
	int FindBodygroup(const char *pszName);
	int CountBodygroupChoices(int group);
	int CountBodygroups();
	void SetHitboxSet(int index) { m_nHitboxSet = index; }
	void SetHitboxSetByName(const char *pszName);
	int GetHitboxSet() const { return m_nHitboxSet; }
	const char *GetHitboxSetName();
	int CountHitboxSets();
	// Attachments are numbered from 1: 0 when absent, -1 without a model.
	int FindAttachment(const char *pszName);
	int FindAttachmentContaining(const char *pszText);
	// -1 when absent or without a model.
	int LookupBone(const char *pszName);
	const StudioPoseParam_t *PoseParameterDescriptor(const char *pszName);
	int FindPoseParameter(const char *pszName);
	float SetPoseParameterByIndex(int index, float value);
	float SetPoseParameter(const char *pszName, float value);
	// The lighting origin as a lighting position; null for none or an entity
	// of another class, which gives no lighting offset.
	C_InfoLightingRelative *GetLightingOriginRelative() const;
	// The lighting offset of the lighting origin; false when there is none.
	bool GetLightingOffset(Matrix3x4 &out) const;
	// The footstep sound for the options (a sound-script prefix, "NPC_LegionS"
	// when empty): running ones above 150 units/s across the ground.
	static std::string FootstepSoundName(const char *pszOptions, const Vector &velocity, bool bLeft);
	// The force bone received, or -1 when it is not one of the model's bones.
	int GetForceBone() const;

	// Playback (c_baseanimatingplayback.cpp).
	int GetSequence() const { return m_nSequence; }
	void SetSequence(int sequence);
	void ResetSequenceInfo();
	float GetCycle() const { return m_flCycle; }
	void SetCycle(float cycle);
	static float WrapOrClampCycle(float cycle, bool bLooping);
	float TimeSinceAnimTime() const;
	float GetPlaybackRate() const { return m_flPlaybackRate; }
	void SetPlaybackRate(float rate) { m_flPlaybackRate = rate; }
	float GetGroundSpeed() const { return m_flGroundSpeed; }
	bool IsUsingClientSideAnimation() const { return m_bClientSideAnimation; }
	void EnableClientSideAnimation();
	void AddToClientAnimList();
	void RemoveFromClientAnimList();
	void RefreshClientAnimFlags();
	// Records the sequence now playing on the transition list and weighs the
	// sequences fading out behind it.
	static void NoteSequenceTransition(std::vector<C_AnimationLayer> &list, const StudioHeader_t *pStudioHdr,
									   int sequence, float cycle, float playbackRate, float currentTime,
									   bool bNewSequence, bool bInterpolate);
	void NoteSequenceChange(StudioHeader_t *pStudioHdr, int sequence, float cycle, float playbackRate,
							float currentTime, bool bNewSequence, bool bInterpolate);
	// Blends the sequences fading out into the pose.
	void MaintainSequenceTransitions(float cycle, const float *poseParameters, Vector *pos, Quaternion *q,
									 int boneMask);
	const std::vector<C_AnimationLayer> &GetSequenceTransitions() const { return m_SequenceTransitions; }
	// How many bone controllers the model has, at most the 4 kept.
	int GetControllerCount() const { return m_nControllerCount; }
	// Marks the bones as needing a rebuild.
	void InvalidateBoneCache();

	// Bone setup and access (c_baseanimatingbones.cpp).
	void ForceBoneRebuild();
	bool BonesBuiltThisPeriod() const;
	// The bone's matrix as last built; false, leaving out alone, for a bone the model lacks.
	bool CopyCachedBone(int bone, Matrix3x4 &out) const;
	// The hitbox bones at the current time, rebuilt when older than 0.1 s; null without a model.
	CBoneCache *GetBoneCache();
	// One matrix pointer per model bone; false when the active hitbox set has no hitboxes.
	bool GetHitboxBoneTransforms(const Matrix3x4 **ppBoneToWorld);
	void GetBoneMatrix(int bone, Matrix3x4 &out);
	void GetBonePosition(int bone, Vector &origin, QAngle &angles);
	// Sizes the cached bones and attachments to the model and forgets the hitbox bones.
	void ResetBoneArrays();
	// Forgets the IK context; the next bone setup makes a new one.
	void FreeIKContext() { m_pIk.reset(); }
	// Keeps a ragdoll's pose to blend the animation out of it over 0.2 s from now.
	void SaveRagdollPose(const Vector *pos, const Quaternion *q, int bones, float saveTime);

	// Ragdolls (c_baseanimatingragdoll.cpp).
	// Deletes the ragdoll and gives the entity back the bounds it had before it.
	void DropRagdoll();
	// Places the entity at its ragdoll, with the ragdoll's bounds.
	void FollowRagdoll();
	// Saves the pose of a ragdoll made from this entity, relative to each
	// bone's parent, unless a saved pose is still blending out.
	void CaptureRagdollPose(C_BaseAnimating *pRagdoll);
	// The bones of a death pose: the death sequence at the frame (of 6) played
	// ahead by the distance the entity moved in the last frame times the frame
	// time, so a body dies moving as it moved; a still entity gets no offset.
	// Death pose -1 gives the interpolated pose.
	bool BuildDeathPoseBones(Matrix3x4 *pBones, float time, int deathPose, int deathFrame);

	// Attachments (c_baseanimatingattachments.cpp), numbered from 1.
	bool GetAttachmentInEntitySpace(int attachment, Matrix3x4 &out);
	bool GetAttachmentInEntitySpace(int attachment, Vector &origin, QAngle &angles);
	void BuildAttachments();
	bool StoreAttachment(int attachment, const Vector &origin, const QAngle &angles);

	// Drawing and hit tests (c_baseanimatingdrawing.cpp).
	// The animated entity this one follows with its bones; null when it follows none.
	C_BaseAnimating *ResolveFollowTarget();
	bool HitboxWorldBounds(Vector &mins, Vector &maxs);
	bool HitboxEntityBounds(Vector &mins, Vector &maxs);
	void DebugDrawHitboxes(float duration, bool bSingleColour);
	CBoneMergeCache &BoneMergeCache() { return m_BoneMergeCache; }

	// The members, received and predicted ones under their network names.
	VarMapping_t m_VarMap;
	CRagdoll *m_pRagdoll = nullptr;
	int m_nSkin = 0;
	int m_nBody = 0;
	int m_nHitboxSet = 0;
	std::vector<C_AnimationLayer> m_SequenceTransitions;
	std::unique_ptr<CIKState> m_pIk;
	int m_nEyeAttachment = 0;
	float m_flPlaybackRate = 1.0f;
	bool m_bKeepRagdollPose = false;
	std::unique_ptr<RagdollInfo_t> m_pSavedRagdollPose;
	int m_nLastBoneSetupFrame = -1;
	int m_nPrevFrameBoneMask = 0;
	int m_nFrameBoneMask = 0;
	CBoneAccess m_BoneAccess;
	bool m_bClientSideFrameReset = false;
	float m_flGroundSpeed = 0.0f;
	bool m_bSequenceFinished = false;
	Vector m_vecForce{0.0f, 0.0f, 0.0f};
	int m_nForceBone = 0;
	CMouthInfo m_MouthInfo;
	float m_flModelWidthScale = 1.0f;
	float m_flPoseParameter[MAXSTUDIOPOSEPARAM] = {};
	CInterpolatedVarArray<float, MAXSTUDIOPOSEPARAM> m_iv_flPoseParameter{"no debug name"};
	int m_nPrevSequence = -1;
	int m_nSequenceAfterRagdoll = -1;
	// The client-made ropes of the model's "Cables" entries (the entity list owns them).
	std::vector<CBaseEntityHandle> m_CableRopes;
	float m_flEventCursorCycle = 0.0f;
	int m_nEventCursorSequence = -1;
	float m_flEncodedController[MAXSTUDIOBONECTRLS] = {};
	CInterpolatedVarArray<float, MAXSTUDIOBONECTRLS> m_iv_flEncodedController{"no debug name"};
	bool m_bClientSideAnimation = false;
	bool m_bFrameResetBeforeUpdate = false;
	int m_nNewSequenceParity = 0;
	int m_nResetEventsParity = 0;
	int m_nSeenNewSequenceParity = -1;
	int m_nSeenResetEventsParity = -1;
	Vector m_vecNonRagdollMins{0.0f, 0.0f, 0.0f};
	Vector m_vecNonRagdollMaxs{0.0f, 0.0f, 0.0f};
	int m_nSequence = -1;
	float m_flCycle = 0.0f;
	CInterpolatedVar<float> m_iv_flCycle{"C_BaseAnimating::m_iv_flCycle"};
	float m_flCycleBeforeUpdate = 0.0f;
	int m_nSequenceBeforeUpdate = -1;
	CBoneMergeCache m_BoneMergeCache{this};
	std::vector<Matrix3x4> m_CachedBones;

private:
	// Releases the hitbox bone cache entry when the entity goes.
	class CHitboxBoneCacheHandle
	{
	public:
		CHitboxBoneCacheHandle() = default;
		~CHitboxBoneCacheHandle() { Release(); }
		CHitboxBoneCacheHandle(const CHitboxBoneCacheHandle &) = delete;
		CHitboxBoneCacheHandle &operator=(const CHitboxBoneCacheHandle &) = delete;
		void Release();
		unsigned int m_hCache = 0;
	};
	CHitboxBoneCacheHandle m_HitboxBoneCache;

public:
	std::vector<AttachmentPose_t> m_AttachmentPoses;
	CBaseEntityHandle m_hLightingOrigin;
	uint8_t m_nMuzzleFlashParity = 0;
	uint8_t m_nSeenMuzzleFlashParity = 0;
	bool m_bRagdollMade = false;
	int m_nControllerCount = 0;
	int m_nPoseParameterCount = 0;

private:
	// The events of the current sequence between the cursor and the cycle.
	void FireEventsInWindow(StudioHeader_t *pStudioHdr, float fromCycle, float toCycle);
	void FireMuzzleFlashAtAttachment(int attachment, const char *pszOptions, bool bFirstPerson);
	void FireFootstep(const char *pszOptions, bool bLeft);
	void FireEffectAtAttachment(const char *pszEffect, int readAttachment, int writtenAttachment, int flags);
	void EjectShell(const char *pszOptions);
	// The studio header when the model changed to one; also fixes the model-sized arrays.
	StudioHeader_t *ApplyModelChange();
	// The ropes of the model's "Cables" block, made anew for each model.
	void CreateCableRopes();
	void DestroyCableRopes();
	// The active hitbox set when the model has it; null otherwise.
	const StudioHitboxSet_t *ActiveHitboxSet(const StudioHeader_t &model) const;
	// The box of every hitbox of the active set, in the world or, given a world-to-space matrix, in that space.
	bool HitboxBoundsIn(const Matrix3x4 *pWorldToSpace, Vector &mins, Vector &maxs);
	void BlendOutOfRagdollPose(const StudioHeader_t &model, Vector *pos, Quaternion *q, float currentTime);
};
