// CBaseAnimating: an entity drawn with an animated model. This first form holds
// what the entity framework asks of one: its attachments, the velocity its
// current sequence implies and the world bounds of its hitboxes. The level's
// models carry no skeletons yet, so attachments fall back to the entity's own
// transform and there are no hitboxes.
#pragma once

#include "dlls/entities/animation/activity.h"
#include "dlls/entities/base/baseentity.h"

class CBaseAnimating : public CBaseEntity
{
public:
	DECLARE_CLASS(CBaseAnimating, CBaseEntity);

	CBaseAnimating *GetBaseAnimating() override { return this; }

	// The attachment's world position and angles (1-based index) and true; the
	// entity's absolute origin and angles and false when it cannot be read.
	bool GetAttachment(int attachment, Vector &origin, QAngle &angles);
	// The 1-based index of the model's attachment of that name; 0 when it has none.
	int LookupAttachment(const char *pszName);
	// The velocity of the current sequence's ground speed along the entity's facing.
	Vector GetGroundSpeedVelocity();
	// The union of the current hitbox set in world space; false, with the
	// outputs untouched, when the model has no hitboxes.
	bool GetHitboxWorldBounds(Vector *pMins, Vector *pMaxs);

	void SetGroundSpeed(float speed) { m_flGroundSpeed = speed; }
	float GetGroundSpeed() const { return m_flGroundSpeed; }

	// True when the client animates the entity itself, so its animation time is not sent.
	bool IsUsingClientSideAnimation() const { return m_bClientSideAnimation; }
	void UseClientSideAnimation() { m_bClientSideAnimation = true; }

	// Sequences, ragdolls and dissolving, as far as the level's models allow:
	// a model without animation data has no sequence for any activity, cannot
	// become a ragdoll and does not dissolve.
	// The sequence the model plays for the activity; -1 when it has none.
	virtual int SelectWeightedSequence(Activity activity);
	// Seconds the sequence lasts; 0 for a sequence the model does not have.
	virtual float SequenceDuration(int sequence);
	virtual bool CanBecomeRagdoll();
	// Hands the entity to the client as a ragdoll pushed by the force; false when it cannot.
	virtual bool BecomeRagdollOnClient(const Vector &force);
	// Starts dissolving the entity from the start time in the style; false when it cannot.
	virtual bool Dissolve(float startTime, int dissolveType);
	virtual void DoMuzzleFlash() {}
	float GetPlaybackRate() const { return m_flPlaybackRate; }
	void SetPlaybackRate(float rate) { SetNetworked(m_flPlaybackRate, rate); }
	// The entity whose position lights this one; null for its own.
	virtual void SetLightingOrigin(CBaseEntity *pLightingOrigin) { m_hLightingOrigin = pLightingOrigin; }
	CBaseEntity *GetLightingOrigin() const { return m_hLightingOrigin.Get(); }

private:
	float m_flGroundSpeed = 0.0f;
	bool m_bClientSideAnimation = false;
	float m_flPlaybackRate = 1.0f;
	EHANDLE m_hLightingOrigin;
};
