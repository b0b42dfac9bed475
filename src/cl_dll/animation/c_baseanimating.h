// C_BaseAnimating: the client's mirror of an entity drawn with an animated
// model (network class "CBaseAnimating"). This first form receives what the
// server sends of its animation: sequence and cycle, playback rate, pose
// parameters and bone controllers, skin, body and hitbox set, the parities
// that mark a restarted sequence, re-armed events and muzzle flashes, and the
// force a ragdoll made from it would take.
#pragma once

#include "cl_dll/animation/bonemergecache.h"
#include "cl_dll/animation/ragdollinfo.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/bones/boneaccess.h"
#include "game_shared/animation/animationlimits.h"
#include "game_shared/studio/studiobonematrices.h"
#include "game_shared/studio/studioik.h"
#include "ostrum1/mathlib/quaternion.h"

#include <cstdint>
#include <memory>
#include <vector>

class CBoneCache;
struct StudioHeader_t;

class C_BaseAnimating : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_BaseAnimating, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();


	const char *GetClientClassName() override { return "C_BaseAnimating"; }
	C_BaseAnimating *GetBaseAnimating() override { return this; }
	static RecvPropTable *GetRecvTable();

	int GetSequence() const { return m_nSequence; }
	float GetCycle() const { return m_flCycle; }
	float GetPlaybackRate() const { return m_flPlaybackRate; }
	bool IsUsingClientSideAnimation() const { return m_bClientSideAnimation; }

	int m_nSequence = -1;
	float m_flCycle = 0.0f;
	float m_flPlaybackRate = 1.0f;
	int m_nForceBone = 0;
	Vector m_vecForce{0.0f, 0.0f, 0.0f};
	int m_nSkin = 0;
	int m_nBody = 0;
	int m_nHitboxSet = 0;
	float m_flModelWidthScale = 1.0f;
	float m_flPoseParameter[MAXSTUDIOPOSEPARAM] = {};
	float m_flEncodedController[MAXSTUDIOBONECTRLS] = {};
	bool m_bClientSideAnimation = false;
	bool m_bClientSideFrameReset = false;
	int m_nNewSequenceParity = 0;
	int m_nResetEventsParity = 0;
	uint8_t m_nMuzzleFlashParity = 0;
	CBaseEntityHandle m_hLightingOrigin;

	// Bone setup and access, IK locks, attachments, drawing, hit tests, bone merge.
public:
	// The studio header of the entity's model; null without one.
	StudioHeader_t *GetStudioHeader() const;
	virtual bool GetBoneControllers(float controllers[MAXSTUDIOBONECTRLS]);
	// Copies the model's pose parameters (at most 24); the count copied.
	virtual int GetPoseParameters(float poseParameters[MAXSTUDIOPOSEPARAM]);
	virtual void BuildTransformations(Vector *pos, Quaternion *q, const Matrix3x4 &parentTransform, int boneMask,
									  StudioBoneSet_t &computed);
	// Jitter of render effects 15-17 and the model width scale, on a root bone's matrix.
	virtual void ApplyBoneMatrixTransform(Matrix3x4 &transform);
	// Places the IK targets on the ground or on other entities' attachments.
	virtual void CalculateIKLocks(float currentTime);
	virtual int InternalDrawModel(int flags);
	virtual void StandardBlendingRules(Vector *pos, Quaternion *q, float currentTime, int boneMask);
	// Adds animation layers to the pose; none here.
	virtual void AccumulateLayers(const StudioHeader_t &, Vector *, Quaternion *, const float *, float, int) {}
	virtual bool GetAttachmentMatrix(int attachment, Matrix3x4 &out);
	// Converts an attachment just before it is stored; nothing here.
	virtual void RestoreViewModelAttachment(int, Vector &, QAngle &) {}
	virtual bool IsViewModel() const { return false; }
	virtual bool CalcAttachments();

	// Bones: built on demand once per model bone counter period for the bone
	// categories asked for (and those asked for in the previous period).
	bool SetupBones(Matrix3x4 *pBoneToWorld, int maxBones, int boneMask, float currentTime) override;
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

	// Attachments, numbered from 1.
	bool GetAttachment(int number, Vector &origin, QAngle &angles) override;
	bool GetAttachmentInEntitySpace(int attachment, Matrix3x4 &out);
	bool GetAttachmentInEntitySpace(int attachment, Vector &origin, QAngle &angles);
	void BuildAttachments();
	bool StoreAttachment(int attachment, const Vector &origin, const QAngle &angles);

	// Drawing and hit tests.
	int DrawModel(int flags) override;
	// The animated entity this one follows with its bones; null when it follows none.
	C_BaseAnimating *ResolveFollowTarget();
	void GetRenderBounds(Vector &mins, Vector &maxs) override;
	ShadowType_t ShadowCastType() override;
	bool TestCollision(const raydesc_t &ray, unsigned int contentsMask, traceresult_t &trace) override;
	bool TestHitboxes(const raydesc_t &ray, unsigned int contentsMask, traceresult_t &trace) override;
	bool HitboxWorldBounds(Vector &mins, Vector &maxs);
	bool HitboxEntityBounds(Vector &mins, Vector &maxs);
	void DebugDrawHitboxes(float duration, bool bSingleColour);

	// Bone merge: the origin a follower would take to sit on the followed bones.
	void GetAttachedEntityOrigin(C_BaseEntity *pEntity, Vector &origin, QAngle &angles) override;
	CBoneMergeCache &BoneMergeCache() { return m_BoneMergeCache; }

	// One world-space attachment of the last bone setup.
	struct AttachmentPose_t
	{
		Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
		QAngle m_angAngles{0.0f, 0.0f, 0.0f};
	};

	int m_nLastBoneSetupFrame = -1;
	int m_nPrevFrameBoneMask = 0;
	int m_nFrameBoneMask = 0;
	CBoneAccess m_BoneAccess;
	std::vector<Matrix3x4> m_CachedBones;
	std::unique_ptr<CIKState> m_pIk;
	std::unique_ptr<RagdollInfo_t> m_pSavedRagdollPose;
	std::vector<AttachmentPose_t> m_AttachmentPoses;
	CBoneMergeCache m_BoneMergeCache{this};

private:
	// The active hitbox set when the model has it; null otherwise.
	const StudioHitboxSet_t *ActiveHitboxSet(const StudioHeader_t &model) const;
	// The box of every hitbox of the active set, in the world or, given a world-to-space matrix, in that space.
	bool HitboxBoundsIn(const Matrix3x4 *pWorldToSpace, Vector &mins, Vector &maxs);
	void BlendOutOfRagdollPose(const StudioHeader_t &model, Vector *pos, Quaternion *q, float currentTime);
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
};
