// IMultiplayerPhysics: how an entity whose body several players share tells
// the clients to simulate it, and its mass.
#pragma once

// Multiplayer physics modes.
enum MultiplayerPhysicsMode_t
{
	// Not decided yet.
	PHYSICS_MULTIPLAYER_AUTODETECT = 0,
	// Solid for players.
	PHYSICS_MULTIPLAYER_SOLID = 1,
	// Light: players push it away.
	PHYSICS_MULTIPLAYER_NON_SOLID = 2,
	// Small enough to exist only on the clients.
	PHYSICS_MULTIPLAYER_CLIENTSIDE = 3,
};

class IMultiplayerPhysics
{
public:
	virtual int GetNetworkPhysicsMode() = 0;
	virtual float GetNetworkMass() = 0;

protected:
	~IMultiplayerPhysics() = default;
};
