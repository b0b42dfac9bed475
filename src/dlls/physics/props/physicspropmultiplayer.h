// CPhysicsPropMultiplayer ("prop_physics_multiplayer"): a physics prop that
// tells clients how to treat it when several players share the world: solid,
// pushed away by players, or simulated by the clients alone (then the server
// drops it).
#pragma once

#include "game_shared/physics/imultiplayerphysics.h"
#include "dlls/physics/props/physicsprop.h"

class CPhysicsPropMultiplayer : public CPhysicsProp, public IMultiplayerPhysics
{
public:
	CLASS_ALIASES(CPhysicsPropMultiplayer, CPhysicsProp);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	void Spawn() override;

	// The mode from prop data ("physicsmode") is kept.
	void SetPhysicsMode(int mode) override;
	int GetPhysicsMode() override { return m_iPhysicsMode; }

	int GetNetworkPhysicsMode() override { return m_iPhysicsMode; }
	float GetNetworkMass() override { return m_fMass; }

	int m_iPhysicsMode = PHYSICS_MULTIPLAYER_AUTODETECT;
	float m_fMass = 0.0f;
};

// The mode a prop of the collision box size and body mass gets when neither
// level nor prop data chose one.
int PhysicsPropMultiplayerMode(const Vector &size, float mass);
