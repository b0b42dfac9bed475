// CBaseAnimating: an entity drawn with an animated model. This first form holds
// what the entity framework asks of one: its attachments, the velocity its
// current sequence implies and the world bounds of its hitboxes. The level's
// models carry no skeletons yet, so attachments hang from the entity's own
// coordinate frame and there are no hitboxes.
#pragma once

#include "game_shared/animation/activity.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/io/entityoutput.h"
#include "dlls/entities/network/serverclasslist.h"
#include "game_shared/animation/animationlimits.h"

class CBaseAnimating : public CBaseEntity
{
public:
	CLASS_ALIASES(CBaseAnimating, CBaseEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	CBaseAnimating *GetBaseAnimating() override { return this; }

	// The 1-based index of the model's attachment of that name (letter case
	// aside; the first of the model's order); 0 when it has none.
	int FindAttachment(const char *pszName);
	int LookupAttachment(const char *pszName) { return FindAttachment(pszName); }
	// The attachment's world matrix (1-based index): the entity's coordinate
	// frame times the attachment's placement on the model; false, with the
	// matrix untouched, for 0, a number above the model's count or no model.
	virtual bool GetAttachmentMatrix(int attachment, Matrix3x4 &out);
	// The attachment's world position and angles (1-based index) and true; the
	// entity's absolute origin and angles and false when it cannot be read.
	bool GetAttachment(int attachment, Vector &origin, QAngle &angles);
	// The velocity of the current sequence's ground speed along the entity's facing.
	Vector GetGroundSpeedVelocity();
	// The union of the current hitbox set in world space; false, with the
	// outputs untouched, when the model has no hitboxes.
	bool GetHitboxWorldBounds(Vector *pMins, Vector *pMaxs);

	void SetGroundSpeed(float speed) { m_flGroundSpeed = speed; }
	float GetGroundSpeed() const { return m_flGroundSpeed; }

	// True when the client animates the entity itself, so its cycle is not sent.
	bool IsUsingClientSideAnimation() const { return m_bClientSideAnimation; }
	void UseClientSideAnimation() { SetNetworked(m_bClientSideAnimation, true); }

	// Sequences, as far as the level's models allow: a model without animation
	// data has no sequence for any activity.
	// The sequence the model plays for the activity; -1 when it has none.
	virtual int SelectWeightedSequence(Activity activity);
	// Seconds the sequence lasts; 0 for a sequence the model does not have.
	virtual float SequenceDuration(int sequence);
	// Advances the muzzle-flash parity, so the client shows a flash.
	virtual void DoMuzzleFlash();
	float GetPlaybackRate() const { return m_flPlaybackRate; }
	void SetPlaybackRate(float rate) { SetNetworked(m_flPlaybackRate, rate); }

	// Burning, dissolving, the ragdoll hand-off and the lighting origin
	// (baseanimatingburning.cpp, ragdollhandoff.cpp, baseanimatinglighting.cpp).
	// Sets the entity on fire for the lifetime (seconds) with a flame of the size
	// (0: the flame's own), then fires "OnIgnite"; nothing for an entity that
	// burns already, a non-NPC when only NPCs may burn, or an NPC that game code
	// (not the level designer) may not set on fire.
	virtual void Ignite(float flLifetime, bool bOnlyIfNPC = false, float flSize = 0.0f, bool bCalledByLevelDesigner = false);
	void InputIgnite(inputparams_t &params);
	// Clears the burning flag; the flame entity lives on to its own end.
	virtual void StopBurning();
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
	// The entity whose position lights this one; null for its own.
	virtual void SetLightingOrigin(CBaseEntity *pLightingOrigin);
	CBaseEntity *GetLightingOrigin() const { return m_hLightingOrigin.Get(); }
	// The "info_lighting_relative" of that name becomes the lighting origin; an
	// empty or null name or an unknown one clears it, another class keeps it.
	void SetLightingOriginByName(const char *pszName);
	void InputSetLightingOriginHack(inputparams_t &params);
	// Sends the lighting origin along with the entity.
	void SetTransmit(CTransmitSelection &info, bool bAlways) override;
	// Resolves the lighting origin named by "LightingOriginHack".
	void Activate() override;
	string_t m_iszLightingOrigin = STRING_NONE;
	float m_flDissolveStartTime = 0.0f;
	COutputNoValue m_OnIgnite;

	// Keeps the heights a player's command found under the entity, with the time.
	void ReportGroundContact(float flMinHeight, float flMaxHeight);
	float m_flGroundContactTime = 0.0f;
	float m_flGroundContactMinHeight = 0.0f;
	float m_flGroundContactMaxHeight = 0.0f;

	// Sequence, cycle, parities and pose parameters: what the client is sent to
	// play the model.
	int GetSequence() const { return m_nSequence; }
	// Stores the sequence, flagging the change when it differs.
	void SetSequence(int sequence) { SetNetworked(m_nSequence, sequence); }
	// Makes the sequence current; the cycle restarts when it changes or does not loop.
	void ResetSequence(int sequence);
	// After a sequence change: ground speed, looping, playback rate 1, finished flags cleared.
	void ResetSequenceInfo();
	float GetCycle() const { return m_flCycle; }
	void SetCycle(float cycle) { SetNetworked(m_flCycle, cycle); }
	bool IsSequenceFinished() const { return m_bSequenceFinished; }
	bool SequenceLoops() const { return m_bSequenceLoops; }
	// The sequence that leads from one sequence to another; the target itself
	// when the model has none between them.
	virtual int FindTransitionSequence(int fromSequence, int toSequence);
	// Whether the sequence loops; the level's models have no sequence data, so none does.
	virtual bool IsSequenceLooping(int sequence);
	// Advances the cycle by the time since the last advance at the playback rate.
	virtual void StudioFrameAdvance();
	// The time since the last frame advance, at most 0.2 s: what the next advance will step.
	float GetAnimationInterval() const;
	// Cycles per second of the sequence: 1 / its duration, 10 for a sequence without one.
	float GetSequenceCycleRate(int sequence);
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
	float m_flLastFrameAdvance = 0.0f;

	// Model queries and pose parameters of the player animation state. The
	// queries answer from the model's animation data; models carry none yet, so
	// a model has no sequence and no pose parameter of any name.
	// The number of sequences the model has.
	virtual int GetNumSequences();
	// The sequence labelled so (letter case aside); -1 when there is none.
	virtual int FindSequence(const char *pszLabel);
	// The pose parameter of that name (letter case aside); -1 when there is none.
	virtual int FindPoseParameter(const char *pszName);
	// The activity the sequence plays; ACT_INVALID for -1 or a sequence the model lacks.
	virtual int SequenceActivity(int sequence);
	// The pose parameter's range and whether it wraps; false when the model lacks it.
	virtual bool GetPoseParameterRange(int index, float &minValue, float &maxValue, bool &bLoops);
	// Stores the value encoded 0..1 by the parameter's range (wrapping for a
	// looping one) and answers the value clamped to the range; 0 and nothing
	// stored for an index the model lacks.
	float SetPoseParameterByIndex(int index, float value);
	// The stored 0..1 value of the pose parameter; 0 outside the table.
	float GetPoseParameterEncoded(int index) const;

	// The rest of the animation state the client is sent: the ragdoll's force,
	// hitbox set, drawn width, bone controllers and client-side playback.
	// The bone and force a client ragdoll made from the entity is pushed with.
	void SetRagdollForce(int bone, const Vector &force);
	int GetHitboxSet() const { return m_nHitboxSet; }
	void SetHitboxSet(int set) { SetNetworked(m_nHitboxSet, set); }
	void SetSkin(int skin) { SetNetworked(m_nSkin, skin); }
	void SetBody(int body) { SetNetworked(m_nBody, body); }
	float GetModelWidthScale() const { return m_flModelWidthScale; }
	// Sets the drawn width at once, or, with a duration above 0, blends to it
	// over that many seconds from the current width (modelwidthscale.cpp).
	void SetModelWidthScale(float scale, float duration = 0.0f);
	// Moves a running width blend to the current time; ends it at its end time.
	void StepModelWidthScale();
	// Stores a bone controller's 0..1 encoding; nothing outside the table.
	void SetBoneControllerEncoded(int index, float encoded);
	float GetBoneControllerEncoded(int index) const;
	// Asks the client to restart the cycle it advances itself.
	void ToggleClientSideFrameReset() { SetNetworked(m_bClientSideFrameReset, !m_bClientSideFrameReset); }
	int m_nForceBone = 0;
	Vector m_vecForce{0.0f, 0.0f, 0.0f};
	int m_nHitboxSet = 0;
	float m_flModelWidthScale = 1.0f;
	float m_flEncodedController[MAXSTUDIOBONECTRLS] = {};
	bool m_bClientSideAnimation = false;
	bool m_bClientSideFrameReset = false;
	float m_flPlaybackRate = 1.0f;
	EHANDLE m_hLightingOrigin;

private:
	float m_flGroundSpeed = 0.0f;
};
