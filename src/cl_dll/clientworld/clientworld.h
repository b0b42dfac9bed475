// C_World: the client's entity of the level's world, entity 0. Traces that hit
// the level's brushes name it, so the predicted player stands on it as the
// server's player stands on the server's world. It keeps the level settings
// the server sends. One object serves every level: the client makes it at
// start-up, the network hands it out for each level's world and releases it
// without freeing it, and the client deletes it at shutdown.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/recvtables/clientclasslist.h"

class C_World : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_World, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	~C_World() override;

	const char *GetClientClassName() override { return "C_World"; }

	// The level's wave height starts at 0 before the world registers as that
	// index and serial.
	bool Init(int entityIndex, int serialNumber) override;
	int GetPartitionSolidKind() override { return 0; }
	// Each level's world spawns as it is created, and precaches.
	void Spawn() override;
	// The level's common sprites, then every registered precache function.
	void Precache() override;
	// The level's settings, on the world's creation each level: the start-dark
	// fade, and the occlusion parameters and prop fade range for the engine.
	void OnDataChanged(DataUpdateType_t updateType) override;
	// Torn down for the next level, never freed here; the activity registry
	// is emptied with it.
	void Release() override;

	float m_flWaveHeight = 0.0f;
	Vector m_WorldMins{0.0f, 0.0f, 0.0f};
	Vector m_WorldMaxs{0.0f, 0.0f, 0.0f};
	bool m_bStartDark = false;
	float m_flMaxOccludeeArea = 0.0f;
	float m_flMinOccluderArea = 0.0f;
	float m_flMinPropScreenSpaceWidth = 0.0f;
	float m_flMaxPropScreenSpaceWidth = 0.0f;
};

// The network's create function of "CWorld": the client's one world object
// (made when none exists), registered as that index and serial.
template <> IClientNetworkable *CreateClientClassEntity<C_World>(int entityIndex, int serialNumber);

// The client's one world object, or null before start-up and after shutdown.
C_World *GetClientWorldEntity();
// Makes the world object at start-up; answers the one already made when there is one.
C_World *CreateClientWorldEntity();
// Deletes the world object at shutdown and forgets it.
void DeleteClientWorldEntity();
