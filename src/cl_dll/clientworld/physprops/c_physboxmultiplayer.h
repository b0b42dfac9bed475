// CPhysBoxMultiplayer: the client's mirror of a physics box several players
// share (network class "CPhysBoxMultiplayer"): its physics mode and mass.
#pragma once

#include "cl_dll/clientworld/physprops/c_physbox.h"
#include "game_shared/physics/imultiplayerphysics.h"

class CPhysBoxMultiplayer : public C_PhysBox, public IMultiplayerPhysics
{
public:
	CLASS_ALIASES(CPhysBoxMultiplayer, C_PhysBox);
	CLIENT_NETCLASS_DECLARE();

	const char *GetClientClassName() override { return "CPhysBoxMultiplayer"; }
	int GetNetworkPhysicsMode() override { return m_iPhysicsMode; }
	float GetNetworkMass() override { return m_fMass; }

	int m_iPhysicsMode = PHYSICS_MULTIPLAYER_AUTODETECT;
	float m_fMass = 0.0f;
};
