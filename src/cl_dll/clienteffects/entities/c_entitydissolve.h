// C_EntityDissolve: the client's side of a body being dissolved (network class
// "CEntityDissolve"). Parented to the body, it darkens and fades it along the
// timeline the server sends, lifts a ragdoll's bodies against gravity, sprays
// sparks and flashes from every hitbox, crackles with arcs for the electric
// kinds and, once its fade-out is over, stops thinking and drawing. A dissolve
// the client made for one of its own ragdolls then releases itself and marks
// the ragdoll for release.
#pragma once

#include "cl_dll/clienteffects/entities/dissolvetimeline.h"
#include "cl_dll/clienteffects/particles/particleeffect.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "interfaces/iqphysicscontrollers.h"

class C_BaseAnimating;

class C_EntityDissolve : public C_BaseEntity, public IMotionEvent
{
public:
	CLASS_ALIASES(C_EntityDissolve, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	C_EntityDissolve() = default;
	~C_EntityDissolve() override = default;

	const char *GetClientClassName() override { return "C_EntityDissolve"; }
	// The first update starts the every-frame think, with the first arc due at the start.
	void OnDataChanged(DataUpdateType_t updateType) override;
	bool ShouldDraw() override { return true; }
	// The parent's hitbox sparks and flashes, and the arcs while they are due;
	// 0 when nothing could be drawn.
	int DrawModel(int flags) override;
	// The parent's bounds; a point at the entity's origin without a parent.
	void GetRenderBounds(Vector &mins, Vector &maxs) override;
	// Starts the ragdoll lift, tints the parent and withdraws once faded out.
	void ClientThink() override;
	void UpdateOnRemove() override;
	// The entity's own simulation stays beside the motion event's.
	using C_BaseEntity::Simulate;
	// The lift of each ragdoll body, as a world acceleration.
	MotionResult Simulate(IPhysicsMotionController *pController, IPhysicsObject *pObject, float deltaTime,
						  Vector &linear, AngularImpulse &angular) override;

	DissolveTimeline Timeline() const;
	// The dissolves the client makes for its own ragdolls release themselves
	// when they end; the server removes the networked ones.
	void SetKeepAlive(bool bKeepAlive) { m_bKeepAlive = bKeepAlive; }
	bool IsKeptAlive() const { return m_bKeepAlive; }
	IPhysicsMotionController *GetLiftController() const { return m_pLiftController; }
	CParticleEffect *GetSparkEmitter() const { return m_pSparkEmitter.Get(); }

	float m_flStartTime = 0.0f;
	float m_flFadeOutStart = 0.0f;
	float m_flFadeOutLength = 0.0f;
	float m_flFadeOutModelStart = 0.0f;
	float m_flFadeOutModelLength = 0.0f;
	float m_flFadeInStart = 0.0f;
	float m_flFadeInLength = 0.0f;
	int m_nDissolveType = DISSOLVE_KIND_LIFT;
	float m_flNextArcTime = 0.0f;

private:
	// The parent's animated part; null without a parent or when it is not animated.
	C_BaseAnimating *DissolvingParent() const;
	// Attaches a ragdoll parent's bodies to a new motion controller.
	void StartLift(C_BaseAnimating &parent);
	void TintParent(C_BaseEntity &parent, float flTime) const;
	// Off the think list, the partition and the leaf system; a client-made
	// dissolve also goes, and lets its client ragdoll go.
	void Withdraw();

	ParticleEffectPtr m_pSparkEmitter;
	bool m_bKeepAlive = true;
	IPhysicsMotionController *m_pLiftController = nullptr;
};
