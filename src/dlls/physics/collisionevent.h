// The server's collision listener: it answers the physics library's questions
// (may two bodies collide, may a penetration be solved) and turns what happens
// inside a step into entity callbacks: collisions, friction, touches, fluid and
// trigger contacts. Anything that would change the world while the library
// steps (damage, impulses, velocity changes, touches) waits in a queue until
// the step is over; the scrape sound slots live here too.
#pragma once

#include "dlls/gameinterface/combat/physicsimpactdamage.h"
#include "game_shared/entitylist/ehandle.h"
#include "game_shared/physics/physicsgameflags.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicscallbackflags.h"

#include <functional>
#include <vector>

class CBaseEntity;
class CSoundPatch;

// An entity that reacts to the collisions of its body; index is the side of the
// event that is this entity.
class IPhysicsCollisionEntity
{
public:
	virtual void PhysicsCollision(int index, const gamephyscontact_t *pEvent) = 0;

protected:
	~IPhysicsCollisionEntity() = default;
};

// A looping scrape sound of one entity; the slot is free while pEntity is null.
struct frictionsound_t
{
	CSoundPatch *pSound = nullptr;
	CBaseEntity *pEntity = nullptr;
	// The last friction report, and the last start or change of the sound.
	float flUpdateTime = 0.0f;
	float flLastSoundTime = 0.0f;
};

// The body that entered or left a trigger body, as the trigger's touch handlers see it.
struct triggerevent_t
{
	CBaseEntity *pTriggerEntity = nullptr;
	IPhysicsObject *pTriggerObject = nullptr;
	IPhysicsObject *pObject = nullptr;
};

// Penetration states of a pair of entities.
enum PenetrationState_t
{
	PENETRATION_WATCHING = 0,
	PENETRATION_STUCK = 1,
	PENETRATION_NPC_IN_VEHICLE = 2,
	PENETRATION_ASLEEP = 3,
};

constexpr int FRICTION_SOUND_SLOTS = 8;
// The most collision checks a step may ask for.
constexpr int COLLISION_CHECK_BUDGET = 1200;

class CCollisionEvent final : public IPhysicsCollisionEvent, public IPhysicsCollisionSolver, public IPhysicsObjectEvent
{
public:
	// Raises the callback depth for its lifetime.
	class CCallbackScope
	{
	public:
		explicit CCallbackScope(CCollisionEvent &events) : m_Events(events) { ++m_Events.m_nCallbackDepth; }
		~CCallbackScope() { --m_Events.m_nCallbackDepth; }
		CCallbackScope(const CCallbackScope &) = delete;
		CCallbackScope &operator=(const CCallbackScope &) = delete;

	private:
		CCollisionEvent &m_Events;
	};

	// The library's listener.
	void PreCollision(physcontact_t *pEvent) override;
	// Both sides are told, in order; an entity that is both sides is told once.
	void PostCollision(physcontact_t *pEvent) override;
	void Friction(IPhysicsObject *pObject, float energy, int surfaceProps, int surfacePropsHit,
				  const phystouch_t *pTouch) override;
	void StartTouch(IPhysicsObject *pObject0, IPhysicsObject *pObject1, const phystouch_t *pTouch) override;
	void EndTouch(IPhysicsObject *pObject0, IPhysicsObject *pObject1, const phystouch_t *pTouch) override;
	void FluidStartTouch(IPhysicsObject *pObject, IPhysicsFluidController *pFluid) override;
	void FluidEndTouch(IPhysicsObject *pObject, IPhysicsFluidController *pFluid) override;
	// Applies the impulses, velocities, damage and post-step calls queued so far.
	void PostSimulationFrame() override;
	void ObjectEnterTrigger(IPhysicsObject *pTrigger, IPhysicsObject *pObject) override;
	void ObjectLeaveTrigger(IPhysicsObject *pTrigger, IPhysicsObject *pObject) override;

	// The library's solver.
	int ShouldCollide(IPhysicsObject *pObject0, IPhysicsObject *pObject1, void *pGameData0, void *pGameData1) override;
	// Always 1; keeps the pair's penetration event.
	int ShouldSolvePenetration(IPhysicsObject *pObject0, IPhysicsObject *pObject1, void *pGameData0, void *pGameData1,
							   float dt) override;
	bool ShouldWakeObject(IPhysicsObject *) override { return true; }
	// The checks still allowed beyond the count (0 at the budget).
	int AdditionalCollisionChecks(int count) override;

	// The library's object events: nothing to do.
	void ObjectAwake(IPhysicsObject *) override {}
	void ObjectAsleep(IPhysicsObject *) override {}

	// Touch events raised while this is set wait for the queue run after the step.
	void SetBufferTouchEvents(bool bBuffer) { m_bBufferTouchEvents = bBuffer; }
	bool IsBufferingTouchEvents() const { return m_bBufferTouchEvents; }
	// While the level's entities are made the physics hook pauses the world:
	// Whether a listener or solver callback is running now.
	bool IsInCallback() const { return m_nCallbackDepth > 0; }
	// Runs the work the step queued, after each physics step: scrape sound
	// expiry, touches, penetrations, fluid timers, entities' post-step work,
	// impulses, velocities, damage.
	void RunQueuesAfterStep();
	// Drops every queued report and pending piece of work: the level they
	// belong to is ending, and its entities and bodies go with it.
	void ForgetLevel();

	// Damage, impulse and velocity queues.
	void AddDamageEvent(CBaseEntity *pEntity, const CTakeDamageInfo &info, IPhysicsObject *pInflictorObject,
						bool bRestoreVelocity, const Vector &savedVelocity, const AngularImpulse &savedAngularVelocity);
	void AddImpulseEvent(IPhysicsObject *pObject, const Vector &impulse, const AngularImpulse &angularImpulse);
	void AddSetVelocityEvent(IPhysicsObject *pObject, const Vector &velocity);
	// Work an entity asks for inside a step that moves bodies or makes and
	// removes entities: run after the step, before the queued impulses, and
	// skipped when the entity has gone by then.
	void AddPostStepAction(CBaseEntity *pEntity, std::function<void(CBaseEntity *)> action);
	// The saved velocities of the object's newest inflictor record; false without one.
	bool GetInflictorVelocity(IPhysicsObject *pObject, Vector &velocity, AngularImpulse &angularVelocity) const;

	// Penetrations: every live entity paired with the entity, and the state of
	// a pair (-1 without an event).
	void GetPenetratingEntities(CBaseEntity *pEntity, std::vector<CBaseEntity *> &list) const;
	int PenetrationState(CBaseEntity *pEntity0, CBaseEntity *pEntity1) const;

	// The trigger context while an enter or leave callback runs for the trigger entity.
	bool GetTriggerEvent(triggerevent_t *pEvent, CBaseEntity *pTriggerEntity) const;

	// Seconds since the entity's first fluid contact of its 2-second window; a
	// new window starts at now and answers 2.
	float FluidTimeSince(CBaseEntity *pEntity);
	// The open fluid windows: each entity with the time of its first contact.
	struct fluidtimer_t
	{
		CBaseEntity *pEntity;
		float flFirstContact;
	};
	const std::vector<fluidtimer_t> &FluidTimers() const { return m_FluidTimers; }
	// A window restored from a save; an entity with a window keeps its own.
	void RestoreFluidTimer(CBaseEntity *pEntity, float flFirstContact);

	frictionsound_t *FrictionSlots() { return m_FrictionSounds; }

private:
	struct touchevent_t
	{
		CBaseEntity *pEntity;
		CBaseEntity *pOther;
		int kind;
		Vector contactPoint;
		Vector surfaceNormal;
	};
	struct damageevent_t
	{
		CBaseEntity *pEntity;
		IPhysicsObject *pInflictorObject;
		CTakeDamageInfo info;
		bool bRestoreVelocity;
	};
	struct inflictorrecord_t
	{
		Vector savedVelocity;
		AngularImpulse savedAngularVelocity;
		IPhysicsObject *pObject;
		float flLargestMass;
		short nextIndex;
		short restored;
	};
	struct penetrationevent_t
	{
		EHANDLE hEntity0;
		EHANDLE hEntity1;
		float flStartTime;
		float flTimeStamp;
		int state;
	};
	struct impulseevent_t
	{
		IPhysicsObject *pObject;
		Vector impulse;
		AngularImpulse angularImpulse;
	};
	struct velocityevent_t
	{
		IPhysicsObject *pObject;
		Vector velocity;
	};
	struct poststepaction_t
	{
		EHANDLE hEntity;
		std::function<void(CBaseEntity *)> action;
	};

	void AddTouchEvent(CBaseEntity *pEntity, CBaseEntity *pOther, int kind, const Vector &point, const Vector &normal);
	void DispatchStartTouch(CBaseEntity *pEntity, CBaseEntity *pOther, const Vector &point, const Vector &normal);
	void DispatchEndTouch(CBaseEntity *pEntity, CBaseEntity *pOther);
	void UpdateTouchEvents();
	void UpdatePenetrationEvents();
	void DropPenetrationEvent(size_t index);
	void UpdateFluidEvents();
	void UpdateImpulseEvents();
	void UpdateVelocityEvents();
	void UpdatePostStepActions();
	void UpdateDamageEvents();
	void AddDamageInflictor(IPhysicsObject *pObject, const Vector &velocity, const AngularImpulse &angularVelocity,
							float mass);
	int FindDamageInflictor(const IPhysicsObject *pObject) const;
	void RestoreDamageInflictor(IPhysicsObject *pObject);
	void SetTriggerContext(CBaseEntity *pTriggerEntity, IPhysicsObject *pTrigger, IPhysicsObject *pObject);
	void RunTriggerCallback(IPhysicsObject *pTrigger, IPhysicsObject *pObject, bool bEnter);

	frictionsound_t m_FrictionSounds[FRICTION_SOUND_SLOTS];
	gamephyscontact_t m_CurrentEvent;
	triggerevent_t m_CurrentTrigger;
	std::vector<touchevent_t> m_TouchEvents;
	std::vector<damageevent_t> m_DamageEvents;
	std::vector<inflictorrecord_t> m_DamageInflictors;
	std::vector<penetrationevent_t> m_PenetrationEvents;
	std::vector<fluidtimer_t> m_FluidTimers;
	std::vector<impulseevent_t> m_ImpulseEvents;
	std::vector<velocityevent_t> m_VelocityEvents;
	std::vector<poststepaction_t> m_PostStepActions;
	int m_nCallbackDepth = 0;
	bool m_bBufferTouchEvents = false;
};

CCollisionEvent &PhysCollisionEvents();

// The entity owning a side's body (its game data), or null.
CBaseEntity *PhysCollisionEntity(const gamephyscontact_t &event, int index);
// The speed at which the two bodies met.
float PhysCollisionSpeed(const gamephyscontact_t &event);
