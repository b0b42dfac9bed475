// CPhysicsPropMultiplayer: the client's mirror of a physics prop several
// players share (network class "CPhysicsPropMultiplayer"): its physics mode
// and mass.
#pragma once

#include "cl_dll/clientworld/physprops/c_physicsprop.h"
#include "game_shared/physics/imultiplayerphysics.h"

class CPhysicsPropMultiplayer : public C_PhysicsProp, public IMultiplayerPhysics
{
public:
	CLASS_ALIASES(CPhysicsPropMultiplayer, C_PhysicsProp);
	CLIENT_NETCLASS_DECLARE();

	const char *GetClientClassName() override { return "CPhysicsPropMultiplayer"; }
	int GetNetworkPhysicsMode() override { return m_iPhysicsMode; }
	float GetNetworkMass() override { return m_fMass; }

	int m_iPhysicsMode = PHYSICS_MULTIPLAYER_AUTODETECT;
	float m_fMass = 0.0f;
};
