// CBaseAnimating: an entity drawn with a studio model. It plays one sequence
// of the model at a time, keeps the cycle and playback rate, the model's pose
// parameters, bone controllers, body groups, skin and hitbox set, advances the
// cycle from its think, fires the sequence's animation events, answers
// questions about the model's sequences and root motion, sets up its skeleton
// for hit tests and attachments and sends its animation state to the client.
// Every model question fetches the studio header first; without one (no
// model, or one that is not a studio model) it answers neutrally.
#pragma once

#include "game_shared/animation/activity.h"
#include "game_shared/animation/animationeventrecord.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/io/entityoutput.h"
#include "dlls/entities/network/serverclasslist.h"
#include "game_shared/animation/animationlimits.h"
#include "game_shared/datadesc/predictiondesc.h"
#include "ostrum1/mathlib/quaternion.h"

#include <cstdint>

class CBoneCache;
class CIKState;
class KeyValues;
struct StudioHeader_t;
struct StudioPoseParam_t;
struct inputparams_t;

// The bones a server bone setup fills: those hitboxes and attachments use.
constexpr int BONE_MASK_SERVER = 0x300;

class CBaseAnimating : public CBaseEntity
{
public:
	CLASS_ALIASES(CBaseAnimating, CBaseEntity);
	DATADESC_DECLARE();
	PREDDESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	CBaseAnimating();
	~CBaseAnimating() override;

	CBaseAnimating *GetBaseAnimating() override { return this; }

	// Model and lifecycle.
	// The studio header of the entity's model; null for none or a model that is not a studio model.
	StudioHeader_t *GetStudioHeader() const;
	void SetModel(const char *pszModelName) override;
	void Activate() override;
	void OnRestore() override;
	// Takes the other entity's model, cycle, sequence, animation time, body and skin.
	void CopyAnimationFrom(CBaseAnimating *pOther);
	int DrawDebugTextOverlays() override;

	// Sequences.
	int GetSequence() const { return m_nSequence; }
	void SetSequence(int sequence) { SetNetworked(m_nSequence, sequence); }
	float GetCycle() const { return m_flCycle; }
	void SetCycle(float cycle) { SetNetworked(m_flCycle, cycle); }
	// Makes the sequence current; the same looping sequence again changes nothing.
	void ResetSequence(int sequence);
	// After a sequence change: ground speed, looping, rate 1, finished cleared, parities bumped.
	void ResetSequenceInfo();
	bool IsValidSequence(int sequence);
	// The number of sequences the model has (0 without one).
	virtual int GetNumSequences();
	// The sequence of a label or activity name; -1 when none; 0 without a model.
	virtual int FindSequence(const char *pszLabel);
	// A weighted choice among the activity's sequences, keeping the current one
	// when it belongs to the activity with a negative weight; -1 when none.
	virtual int SelectSequenceForActivity(Activity activity);
	int SelectSequenceForActivityKeeping(Activity activity, int keepSequence);
	int HeaviestSequenceForActivity(Activity activity);
	bool HaveSequenceForActivity(Activity activity);
	int ActivityForName(const char *pszActivityName);
	// The activity the sequence plays; -1 for sequence -1.
	virtual int SequenceActivity(int sequence);
	const char *SequenceName(int sequence);
	const char *GetSequenceActivityName(int sequence);
	int GetSequenceFlags(int sequence);
	// Whether the sequence has the looping flag.
	virtual bool IsSequenceLooping(int sequence);
	void ReportMissingActivity(Activity activity);
	// Seconds of one cycle at the current pose parameters; 0.1 for a sequence the model lacks.
	virtual float SequenceDuration(int sequence);
	// Cycles per second of the sequence: 1 / its duration, 10 for a sequence without one.
	float GetSequenceCycleRate(int sequence);
	// The cycle past which a non-looping sequence counts as finished (its fade-out begins).
	float LastVisibleCycle(int sequence);
	float SequenceGroundSpeed(int sequence);
	// The time since the last frame advance, at most 0.2 s: what the next advance will step.
	float GetAnimationInterval() const;
	// Advances the cycle by the time since the last advance at the playback rate.
	virtual void StudioFrameAdvance();
	// Moves the cycle by the delta, wrapping a looping sequence and holding a finished one.
	void AdvanceCycle(float cycleDelta);
	// Steps the cycle by the amount as given (props that step an animation themselves).
	void AdvanceCycleManually(float amount);
	virtual bool IsSequenceFinished() { return m_bSequenceFinished; }
	bool SequenceLoops() const { return m_bSequenceLoops; }
	// The sequence that leads from one sequence to another and the direction to play it in.
	int FindTransitionSequence(int currentSequence, int goalSequence, int *pDirection);
	int FindTransitionSequence(int currentSequence, int goalSequence);
	int GetSequenceEntryNode(int sequence);
	int GetSequenceExitNode(int sequence);
	float GetSequenceFadeOutTime(int sequence);
	// A new key-value tree of the sequence's text; null when it has none. The caller destroys it.
	KeyValues *GetSequenceKeyValues(int sequence);
	bool GetSequenceBox(int sequence, Vector &mins, Vector &maxs);
	bool HasAnimationEvent(int sequence, int event);
	// Dispatches the events the cycle passed since the last dispatch to the handler.
	virtual void FireAnimationEvents(CBaseAnimating *pHandler);
	// What the entity does with one of its animation events; nothing here.
	virtual void OnAnimationEvent(AnimationEventRecord *pEvent);
	void MarkActivitiesStale();
	void MarkEventsStale();

	// Pose parameters and bone controllers. Indices past the stored 24 pose
	// parameters and 4 controllers are refused: setters answer the value given,
	// getters 0.
	// The pose parameter of that name (letter case aside); -1 when absent; 0 without a model.
	virtual int FindPoseParameter(const char *pszName);
	// The pose parameter's range and whether it wraps; false when the model lacks it.
	virtual bool GetPoseParameterRange(int index, float &minValue, float &maxValue, bool &bLoops);
	// Stores the value's encoding and answers the value it stands for.
	float SetPoseParameterByIndex(int index, float value);
	float SetPoseParameter(const char *pszName, float value);
	float GetPoseParameterByIndex(int index);
	// The same with the model's header already fetched (GetStudioHeader), for
	// callers that set several parameters at once.
	float SetPoseParameterByIndex(StudioHeader_t *pStudioHdr, int index, float value);
	float GetPoseParameterByIndex(StudioHeader_t *pStudioHdr, int index);
	float GetPoseParameter(const char *pszName);
	// The stored 0..1 value of the pose parameter; 0 outside the table.
	float GetPoseParameterEncoded(int index) const
	{
		return index >= 0 && index < MAXSTUDIOPOSEPARAM ? m_flPoseParameter[index] : 0.0f;
	}
	// Stores a 0..1 value the caller encoded from the parameter's range
	// (Studio_EncodePoseValue); ignored outside the table.
	void SetPoseParameterEncoded(int index, float encoded)
	{
		if (index >= 0 && index < MAXSTUDIOPOSEPARAM)
			SetNetworked(m_flPoseParameter[index], encoded);
	}
	// SetPoseParameterEncoded for several parameters, in order (the i-th index
	// takes the i-th encoding), with one change notice for all that changed.
	void SetPoseParametersEncoded(const int *pIndices, const float *pEncoded, int count)
	{
		bool bChanged = false;
		for (int i = 0; i < count; ++i)
		{
			const int index = pIndices[i];
			if (index < 0 || index >= MAXSTUDIOPOSEPARAM || m_flPoseParameter[index] == pEncoded[i])
				continue;
			m_flPoseParameter[index] = pEncoded[i];
			bChanged = true;
		}
		if (bChanged)
			NetworkStateChanged();
	}
	// The model's description of a stored pose parameter; false outside the
	// table or past the model's parameters.
	bool GetPoseParameterDesc(const StudioHeader_t &model, int index, StudioPoseParam_t &desc) const;
	bool SequenceHasPoseParameter(int sequence, const char *pszName);
	bool SequenceUsesPoseParameter(int sequence, int index);
	float SoftClampPoseParameter(int index, float value, float offset);
	float SetBoneController(int index, float value);
	float GetBoneController(int index);
	// Zeroes the model's controllers and pose parameters.
	virtual void ResetBoneControllers();

	// Body groups, skin, hitbox set and client-side playback.
	void SetBodygroup(int group, int value);
	int GetBodygroup(int group);
	const char *GetBodygroupName(int group);
	int FindBodygroupByName(const char *pszName);
	int GetBodygroupValueCount(int group);
	int CountBodygroups();
	void SetSkin(int skin) { SetNetworked(m_nSkin, skin); }
	void SetBody(int body) { SetNetworked(m_nBody, body); }
	int GetHitboxSet() const { return m_nHitboxSet; }
	void SetHitboxSet(int set) { SetNetworked(m_nHitboxSet, set); }
	int SetHitboxSetByName(const char *pszName);
	const char *GetHitboxSetName();
	int GetHitboxSetCount();
	// True when the client animates the entity itself, so its cycle is not sent.
	bool IsUsingClientSideAnimation() const { return m_bClientSideAnimation; }
	void EnableClientSideAnimation() { SetNetworked(m_bClientSideAnimation, true); }
	// Asks the client to restart the cycle it advances itself.
	void ToggleClientSideFrameReset() { SetNetworked(m_bClientSideFrameReset, !m_bClientSideFrameReset); }
	// Advances the muzzle-flash parity, so the client shows a flash.
	virtual void BumpMuzzleFlashParity();
	float GetModelWidthScale() const { return m_flModelWidthScale; }
	// Sets the drawn width at once, or, with a duration above 0, blends to it
	// over that many seconds from the current width (modelwidthscale.cpp).
	void SetModelWidthScale(float scale, float duration = 0.0f);
	// Moves a running width blend to the current time; ends it at its end time.
	void StepModelWidthScale();
	float GetPlaybackRate() const { return m_flPlaybackRate; }
	void SetPlaybackRate(float rate) { SetNetworked(m_flPlaybackRate, rate); }
	// The bone and force a client ragdoll made from the entity is pushed with.
	void SetRagdollForce(int bone, const Vector &force);
	int GetFlexControllerCount();
	const char *GetFlexControllerName(int index);
	const char *GetFlexControllerType(int index);
	const char *GetFlexDescName(int index);

	// Movement from the sequences' root motion.
	void GetSequenceLinearMotion(int sequence, Vector *pVector);
	float GetSequenceMotionDistance(int sequence);
	// The yaw of the sequence's movement; 99999 for a sequence that does not move.
	float GetSequenceMotionYaw(int sequence);
	bool GetSequenceMotion(int sequence, float fromCycle, float toCycle, Vector &position, QAngle &angles);
	bool SequenceHasMotion(int sequence);
	float CycleAtDistance(float distance);
	float GetSequenceStartSpeed(int sequence);
	float GetSequenceEndSpeed(int sequence);
	float GetInstantSpeed(float interval);
	bool GetMotionOverInterval(float interval, bool &bFinished, Vector &position, QAngle &angles);
	// The current sequence's ground speed along its movement yaw turned by the entity's yaw.
	virtual void GetGroundMotionVelocity(Vector &velocity);
	void GetVelocity(Vector *pVelocity, AngularImpulse *pAngular = nullptr) override;
	void SetGroundSpeed(float speed) { m_flGroundSpeed = speed; }
	virtual float GetGroundSpeed() { return m_flGroundSpeed; }
	virtual float GetGroundAcceleration() { return GetGroundSpeed() + 50.0f; }

	// Bones and the bone cache.
	virtual void SetupBones(Matrix3x4 *pBoneToWorld, int boneMask);
	virtual void ComputeLocalPose(Vector *pos, Quaternion *q, int boneMask);
	// The local pose's last steps: the autoplay sequences and the bone controllers.
	void ApplyAutoplayAndControllers(const StudioHeader_t &model, Vector *pos, Quaternion *q, int boneMask);
	void BuildMatricesFromParent(const StudioHeader_t &model, const QAngle &rootAngles, const Vector &rootOrigin,
								 const Vector *pos, const Quaternion *q, Matrix3x4 *pBoneToWorld,
								 CBaseAnimating *pParent, CBoneCache *pParentCache);
	// The entity's bone cache, rebuilt when older than 0.1 s or filled where the
	// entity stood elsewhere; null without a model.
	CBoneCache *GetBoneCache();
	void InvalidateBoneCache();
	void InvalidateStaleBoneCache(float tolerance);
	virtual void GetBoneToWorld(int bone, Matrix3x4 &out);
	void GetBonePosition(int bone, Vector &origin, QAngle &angles);
	int FindBone(const char *pszName);
	int GetPhysicsBone(int bone);
	void GetEyeballPosition(Vector &origin, QAngle &angles);

	// Attachments, numbered from 1; 0 is none.
	int FindAttachment(const char *pszName);
	// The attachment's world matrix; false for 0, a number the model lacks or no model.
	virtual bool GetAttachmentMatrix(int attachment, Matrix3x4 &out);
	// The attachment's world position and angles and true; the entity's absolute
	// origin and angles and false when it cannot be read.
	bool GetAttachment(int attachment, Vector &origin, QAngle &angles);
	bool GetAttachmentByName(const char *pszName, Vector &origin, QAngle &angles);
	bool GetAttachmentVectors(int attachment, Vector &origin, Vector *pForward, Vector *pRight, Vector *pUp);
	bool GetAttachmentVectorsByName(const char *pszName, Vector &origin, Vector *pForward, Vector *pRight,
									Vector *pUp);
	bool GetAttachmentInEntitySpace(int attachment, Matrix3x4 &out);
	bool GetLocalAttachment(int attachment, Vector &origin, QAngle &angles);
	bool GetLocalAttachmentByName(const char *pszName, Vector &origin, QAngle &angles);
	void GetDispatchEffectPosition(const char *pszAttachment, Vector &origin, QAngle &angles) override;

	// Hitboxes.
	bool TestCollision(const raydesc_t &ray, unsigned int mask, traceresult_t &trace) override;
	bool TestHitboxes(const raydesc_t &ray, unsigned int mask, traceresult_t &trace) override;
	int GetHitboxBone(int hitbox);
	bool FindHitbox(const char *pszName, int &set, int &hitbox);
	// The world-aligned bounds of the current set's boxes; false when it has none.
	bool GetHitboxWorldBox(Vector &mins, Vector &maxs);
	bool GetHitboxLocalBox(Vector &mins, Vector &maxs);
	int GetHitboxesInFront(int *pList, int capacity, const Vector &normal, float distance);
	// Draws each box of the current set for the duration, blue or coloured by hit group.
	virtual void DrawHitboxOverlay(float duration, bool bOneColour);
	// Sizes the entity to the current sequence's box turned by its yaw.
	void FitBoxToSequence();

	// Inverse kinematics and the step height.
	void EnsureIK();
	bool HasIK() const { return m_pIk != nullptr; }
	virtual void CalculateIKLocks(float time);
	void Teleport(const Vector *pNewOrigin, const QAngle *pNewAngles, const Vector *pNewVelocity) override;
	// Keeps the heights a player's command found under the entity, with the time.
	void ReportGroundContact(float flMinHeight, float flMaxHeight);
	// Eases the bone-setup origin down onto the floor the contacts report.
	void UpdateStepHeight();
	Vector GetStepOrigin() const override;
	QAngle GetStepAngles() const override;
	float GetEstimatedIKOffset() const { return m_flEstIkOffset; }

	// Burning, dissolving, the ragdoll hand-off and the lighting origin
	// (baseanimatingburning.cpp, ragdollhandoff.cpp, baseanimatinglighting.cpp).
	// Sets the entity on fire for the lifetime (seconds) with a flame of the size
	// (0: the flame's own), then fires "OnIgnite"; nothing for an entity that
	// burns already, a non-NPC when only NPCs may burn, or an NPC that game code
	// (not the level designer) may not set on fire.
	virtual void Ignite(float flLifetime, bool bOnlyIfNPC = false, float flSize = 0.0f, bool bCalledByLevelDesigner = false);
	void InputIgnite(inputparams_t &params);
	// Clears the burning flag; the flame entity lives on to its own end.
	virtual void Extinguish();
	bool IsBurning() const { return (m_fFlags & FL_BURNING) != 0; }
	// Starts dissolving the entity with the material (null: the effect's own)
	// from the start time in the style; returns whether the effect made a ragdoll.
	virtual bool Dissolve(const char *pszMaterialName, float flStartTime, bool bOnlyIfNPC, int dissolveType);
	// The force a client ragdoll made from the entity is pushed with.
	virtual void FilterRagdollForce(const Vector &forceIn, Vector &forceOut);
	// Hands the entity to the client as a ragdoll pushed by the force: it stops,
	// becomes not solid and removes itself 2 s later. False when it cannot.
	virtual bool HandRagdollToClient(const Vector &force);
	virtual bool IsRagdoll() const;
	// True when the model has a sequence for ACT_DIERAGDOLL and the entity has
	// not been handed to the client yet.
	virtual bool CanTurnIntoRagdoll();
	// The model's sequence for ACT_DIERAGDOLL, -1 when it has none. The name
	// has no shared number, so the model's own names are registered first.
	int SelectRagdollDeathSequence();
	// The entity whose position lights this one; null for its own.
	virtual void SetLightingOrigin(CBaseEntity *pLightingOrigin);
	CBaseEntity *GetLightingOrigin() const { return m_hLightingOrigin.Get(); }
	// The "info_lighting_relative" of that name becomes the lighting origin; an
	// empty or null name or an unknown one clears it, another class keeps it.
	void SetLightingOriginByName(const char *pszName);
	void InputSetLightingOriginHack(inputparams_t &params);
	// Sends the lighting origin along with the entity.
	void SetTransmit(CTransmitSelection &info, bool bAlways) override;

	// The networked and saved animation state.
	int m_nSequence = 0;
	float m_flCycle = 0.0f;
	int m_nBody = 0;
	int m_nSkin = 0;
	int m_nNewSequenceParity = 0;
	int m_nResetEventsParity = 0;
	uint8_t m_nMuzzleFlashParity = 0;
	float m_flPoseParameter[MAXSTUDIOPOSEPARAM] = {};
	bool m_bSequenceFinished = false;
	bool m_bSequenceLoops = false;
	float m_flLastEventCheck = 0.0f;
	int m_nForceBone = 0;
	Vector m_vecForce{0.0f, 0.0f, 0.0f};
	int m_nHitboxSet = 0;
	float m_flModelWidthScale = 1.0f;
	float m_flEncodedController[MAXSTUDIOBONECTRLS] = {};
	bool m_bClientSideAnimation = false;
	bool m_bClientSideFrameReset = false;
	float m_flPlaybackRate = 0.0f;
	EHANDLE m_hLightingOrigin;
	string_t m_iszLightingOrigin = STRING_NONE;
	float m_flDissolveStartTime = 0.0f;
	COutputNoValue m_OnIgnite;
	float m_flGroundContactTime = 0.0f;
	float m_flGroundContactMinHeight = 0.0f;
	float m_flGroundContactMaxHeight = 0.0f;
	CIKState *m_pIk = nullptr;
	int m_iIKCounter = 0;

	// Whether "ai_sequence_debug" prints for this entity (its debug bit 0x1000 is set).
	bool PrintsSequenceDebug() const;

private:
	// The model's pose-parameter count, at most the 24 stored.
	int StoredPoseParameterCount(const StudioHeader_t &model) const;
	// The bone cache of the entity's handle, null when none.
	CBoneCache *FindBoneCache() const;
	void FreeBoneCache();
	// The hitbox set in use when it lies inside the model, else null.
	const struct StudioHitboxSet_t *CurrentHitboxSet(const StudioHeader_t &model) const;
	// The entity's world matrix of each of the model's bones that the cache holds (null for others).
	int CachedBonePointers(const StudioHeader_t &model, const Matrix3x4 **ppBones);
	// The box holding every hitbox of the current set, in world space or, given
	// a world-to-space matrix, in that space; false without hitboxes.
	bool UnionOfHitboxBoxes(const Matrix3x4 *pWorldToSpace, Vector &mins, Vector &maxs);
	// Fills the attachment's matrix, without checks beyond the header's.
	bool AttachmentMatrix(const StudioHeader_t &model, int attachment, Matrix3x4 &out);
	// AdvanceCycle for a sequence the model has, whose duration the caller has
	// just asked SequenceDuration for: the model's answers are not asked again.
	void AdvanceCycleOfDuration(float cycleDelta, const StudioHeader_t &model, float duration);
	// LastVisibleCycle's answer for a sequence that does not loop, and
	// SequenceGroundSpeed's, from the fade-out and duration the caller has.
	float LastVisibleCycleOfDuration(float fadeOutTime, float duration) const;
	float GroundSpeedOfDuration(int sequence, float duration);
	// Wraps a looping cycle or holds a finished one that left 0..1, marking the
	// sequence finished; false when the cycle lies inside 0..1.
	bool WrapCycle(float &cycle);
	// What follows every cycle move: the bones and the physics see a new frame.
	void MarkCycleMoved();

	float m_flGroundSpeed = 0.0f;
	float m_flEstIkFloor = 0.0f;
	float m_flEstIkOffset = 0.0f;
	unsigned int m_hBoneCache = 0;
	// Where the entity stood when its bone cache was filled: a cache of another placement is stale.
	Vector m_vecBoneCacheOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_angBoneCacheAngles{0.0f, 0.0f, 0.0f};
};
