// CPhysBoxMultiplayer ("func_physbox_multiplayer"): a physics box whose body
// several players share; it tells the clients its mass and is pushed away by
// players.
#pragma once

#include "dlls/physics/physbox.h"
#include "game_shared/physics/imultiplayerphysics.h"

class CPhysBoxMultiplayer : public CPhysBox, public IMultiplayerPhysics
{
public:
	CLASS_ALIASES(CPhysBoxMultiplayer, CPhysBox);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	void Activate() override;

	int GetNetworkPhysicsMode() override { return m_iPhysicsMode; }
	float GetNetworkMass() override { return m_fMass; }

	// Nothing sets it: clients are sent "not decided".
	int m_iPhysicsMode = PHYSICS_MULTIPLAYER_AUTODETECT;
	float m_fMass = 0.0f;
};
