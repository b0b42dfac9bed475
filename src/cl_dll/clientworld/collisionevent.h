// CCollisionEvent: the listener the client's physics environment reports to,
// and the filter it asks whether two objects may collide. Impacts queue impact
// sounds on the physics system; scrapes play friction sounds (eight slots,
// each refreshed while its scrape lasts and stopped 0.1 s after its last
// refresh) and show dust and sparks; contacts between two client entities
// link them as touching (buffered while the environment steps); a ragdoll part
// entering a fluid splashes or ripples, an entity at most once per 0.5 s.
#pragma once

#include "interfaces/iqphysics.h"

#include <vector>

class C_BaseEntity;
class CSoundPatch;

constexpr int CLIENT_FRICTION_SLOTS = 8;

// The friction sound of one entity; a slot is free while pEntity is null.
struct clientfrictionslot_t
{
	CSoundPatch *pSound = nullptr;
	C_BaseEntity *pEntity = nullptr;
	float flLastUpdateTime = 0.0f;
	float flLastEffectTime = 0.0f;
};

class CCollisionEvent final : public IPhysicsCollisionEvent, public IPhysicsCollisionSolver
{
public:
	// A collision: each side's entity queues an impact sound on its surface
	// when the pair met faster than 70 units/s and more than 0.1 s after it
	// last did; volume (speed / 320) squared up to 1, the speed squared as
	// the impact speed.
	void PostCollision(physcontact_t *pEvent) override;
	void Friction(IPhysicsObject *pObject, float energy, int surfaceProps, int surfacePropsHit,
				  const phystouch_t *pTouch) override;
	void StartTouch(IPhysicsObject *pObject0, IPhysicsObject *pObject1, const phystouch_t *pTouch) override;
	void EndTouch(IPhysicsObject *pObject0, IPhysicsObject *pObject1, const phystouch_t *pTouch) override;
	void FluidStartTouch(IPhysicsObject *pObject, IPhysicsFluidController *pFluid) override;

	// Objects of two owners collide unless the game rules part their groups,
	// both are ragdoll parts while "cl_ragdoll_collide" is 0, either's
	// contents miss the other owner's solid mask, or the pair hash holds the
	// owners or the objects. Objects of one owner follow its model's solid
	// pair rules, and never collide when either asks for no self collisions.
	int ShouldCollide(IPhysicsObject *pObject0, IPhysicsObject *pObject1, void *pGameData0, void *pGameData1) override;

	// While set (the environment steps) touch starts and ends wait in order.
	void SetBufferTouchEvents(bool bBuffer) { m_bBufferTouchEvents = bBuffer; }
	void DispatchBufferedTouchEvents();

	// The entity's friction sound, started in a free slot when script volume
	// x volume is above 0.1 or moved to the volume when playing; volumes not
	// above 1/128 play nothing.
	void UpdateFrictionSoundPatch(C_BaseEntity *pEntity, const char *pszSoundName, float volume);
	void StopFrictionSoundsForEntity(C_BaseEntity *pEntity);
	// Stops the slots not refreshed for more than 0.1 s.
	void ExpireFrictionSounds();
	const clientfrictionslot_t *FrictionSlots() const { return m_FrictionSlots; }

	// Seconds since the entity's fluid-splash record was made; without one a
	// record is made now and 2 answered.
	float TimeSinceFluidSplash(C_BaseEntity *pEntity);
	// Drops the records older than 2 s.
	void ExpireFluidSplashRecords();

private:
	struct clienttouchevent_t
	{
		C_BaseEntity *pEntity;
		C_BaseEntity *pOther;
		bool bStart;
	};
	struct fluidsplashrecord_t
	{
		C_BaseEntity *pEntity;
		float flTime;
	};

	void Scrape(IPhysicsObject *pObject, float energy, int surfaceProps, int surfacePropsHit,
				const phystouch_t *pTouch);
	bool FrictionThrottled(C_BaseEntity *pEntity);
	clientfrictionslot_t *FindFrictionSlot(const C_BaseEntity *pEntity);
	static void StopFrictionSlot(clientfrictionslot_t &slot);
	void ContactEvent(IPhysicsObject *pObject0, IPhysicsObject *pObject1, bool bStart);
	static void ApplyTouchEvent(const clienttouchevent_t &event);

	clientfrictionslot_t m_FrictionSlots[CLIENT_FRICTION_SLOTS];
	std::vector<fluidsplashrecord_t> m_FluidSplashRecords;
	std::vector<clienttouchevent_t> m_TouchEvents;
	bool m_bBufferTouchEvents = false;
};

CCollisionEvent &ClientCollisionEvents();
// The client's friction-sound player for the shared scrape sounds.
void UpdateFrictionSoundPatch(C_BaseEntity *pEntity, IPhysicsObject *pObject, const char *pszSoundName, float volume);
// Stops the entity's friction sound (the entity goes).
void StopFrictionSoundsForEntity(C_BaseEntity *pEntity);
