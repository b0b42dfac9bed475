// IPlayerPickupQPhysics: what an object a player can pick up and carry tells
// the carrying code, and CDefaultPlayerPickupQPhysics, the answers of an object
// with no wishes of its own: it may be taken, does not care when it is taken
// or let go, has no preferred carry angles and spins at random when thrown.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CBasePlayer;

class IPlayerPickupQPhysics
{
public:
	// Whether the player may take the object now.
	virtual bool AllowPickup(CBasePlayer *pPlayer) = 0;
	virtual void OnPickedUp(CBasePlayer *pPlayer) = 0;
	virtual void OnDropped(CBasePlayer *pPlayer) = 0;
	// Whether the object wants to be held at PreferredCarryAngles.
	virtual bool HasPreferredCarryAngles(CBasePlayer *pPlayer) = 0;
	virtual QAngle PreferredCarryAngles() = 0;
	// Whether the player's grip stays open on the object.
	virtual bool KeepsGripOpen(CBasePlayer *pPlayer) = 0;
	// Whether a punt throws the object with the launch forces of a throw.
	virtual bool UsesLaunchForcesOnPunt() = 0;
	// The spin the object gets when it is thrown.
	virtual Vector LaunchAngularImpulse() = 0;

protected:
	~IPlayerPickupQPhysics() = default;
};

class CDefaultPlayerPickupQPhysics : public IPlayerPickupQPhysics
{
public:
	// Each component of the spin lies in [-LAUNCH_SPIN, LAUNCH_SPIN].
	static constexpr float LAUNCH_SPIN = 600.0f;

	bool AllowPickup(CBasePlayer *) override { return true; }
	void OnPickedUp(CBasePlayer *) override {}
	void OnDropped(CBasePlayer *) override {}
	bool HasPreferredCarryAngles(CBasePlayer *) override { return false; }
	QAngle PreferredCarryAngles() override { return QAngle(0.0f, 0.0f, 0.0f); }
	bool KeepsGripOpen(CBasePlayer *) override { return false; }
	bool UsesLaunchForcesOnPunt() override { return false; }
	Vector LaunchAngularImpulse() override;

protected:
	~CDefaultPlayerPickupQPhysics() = default;
};
