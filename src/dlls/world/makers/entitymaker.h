// CEnvEntityMaker ("env_entity_maker"): makes the entities of a point template
// at its own place and facing, on "ForceSpawn" and, in automatic mode, again
// whenever the last copy is gone, the spot is free and no player looks.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/io/entityoutput.h"

class CPointTemplate;

// Spawn flags.
// Automatic: makes an instance at activation, then keeps trying every half second.
constexpr int kEntityMakerFlagAutomatic = 0x1;
// The automatic mode waits until the last instance's first entity is gone.
constexpr int kEntityMakerFlagWaitForLastCopy = 0x2;
// The automatic mode ignores whether a player faces the maker.
constexpr int kEntityMakerFlagIgnoreFacing = 0x4;
// "ForceSpawn" makes an instance only when there is room.
constexpr int kEntityMakerFlagNeedsRoom = 0x8;
// "ForceSpawn" is refused while a player faces the maker.
constexpr int kEntityMakerFlagUnseenOnly = 0x10;

class CEnvEntityMaker : public CPointEntity
{
public:
	CLASS_ALIASES(CEnvEntityMaker, CPointEntity);
	DATADESC_DECLARE();

	void Spawn() override;
	void Activate() override;

	void SpawnEntity();
	void CheckSpawnThink();
	void InputForceSpawn(inputparams_t &params);

	// Whether the first instance's box fits at the maker, the recorded blocker
	// being gone or moved.
	bool HasRoomToSpawn();
	// Whether some player has the maker in front of its eyes.
	bool IsPlayerLooking();

	Vector m_vecEntityMins;
	Vector m_vecEntityMaxs;
	EHANDLE m_hCurrentInstance;
	EHANDLE m_hCurrentBlocker;
	Vector m_vecBlockerOrigin;
	string_t m_iszTemplate = STRING_NONE;
	COutputNoValue m_pOutputOnSpawned;
	// Set by the first activation: the activation of a loaded game makes no
	// copy of its own, the automatic mode going on from where it was saved.
	bool m_bActivated = false;

private:
	CPointTemplate *FindTemplate();
};
