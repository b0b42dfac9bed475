// IPlayerPickupQPhysics: what an object a carrier can pick up, hold, drop and
// throw tells the carrying code, and CDefaultPlayerPickupQPhysics, the answers
// of an object with no wishes of its own: it may be taken, does not care when
// it is taken or let go, has no preferred carry angles and spins at random when
// thrown.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CBasePlayer;

// Why a carrier picks an object up or lets it go. Values other than these
// count like a non-zero one.
enum PickupReason_t
{
	// Taken or put down by hand.
	PICKUP_REASON_HAND = 0,
	// Thrown by the player.
	PICKUP_REASON_PLAYER_THROW = 1,
	// Launched by a carrier.
	PICKUP_REASON_LAUNCHED = 3,
};

class IPlayerPickupQPhysics
{
public:
	// Whether the carrier may take the object now.
	virtual bool OnPickupAttempt(CBasePlayer *pPlayer, int reason) = 0;
	virtual void OnPickedUp(CBasePlayer *pPlayer, int reason) = 0;
	virtual void OnDropped(CBasePlayer *pPlayer, int reason) = 0;
	// Whether the object wants to be held at GetPreferredCarryAngles.
	virtual bool HasPreferredCarryAngles(CBasePlayer *pPlayer) = 0;
	virtual QAngle GetPreferredCarryAngles() = 0;
	// Whether the carrier's grip stays open on the object.
	virtual bool ReservedPickupQueryA(CBasePlayer *pPlayer) = 0;
	// The spin the object gets when it is thrown.
	virtual Vector GetLaunchAngularImpulse() = 0;
	// Whether a punt throws the object with the launch forces of a throw.
	virtual bool ReservedPickupQueryB() = 0;

protected:
	~IPlayerPickupQPhysics() = default;
};

class CDefaultPlayerPickupQPhysics : public IPlayerPickupQPhysics
{
public:
	// Each component of the spin lies in [-LAUNCH_SPIN, LAUNCH_SPIN].
	static constexpr float LAUNCH_SPIN = 600.0f;

	bool OnPickupAttempt(CBasePlayer *, int) override { return true; }
	void OnPickedUp(CBasePlayer *, int) override {}
	void OnDropped(CBasePlayer *, int) override {}
	bool HasPreferredCarryAngles(CBasePlayer *) override { return false; }
	QAngle GetPreferredCarryAngles() override { return QAngle(0.0f, 0.0f, 0.0f); }
	bool ReservedPickupQueryA(CBasePlayer *) override { return false; }
	Vector GetLaunchAngularImpulse() override;
	bool ReservedPickupQueryB() override { return false; }

protected:
	~CDefaultPlayerPickupQPhysics() = default;
};
