// CPlayerAndObjectEnumerator: a spatial-partition visitor collecting the players
// and characters within a radius of the local player (what the player's
// obstacle avoidance steers around).
#pragma once

#include "game_shared/entitylist/ehandle.h"
#include "interfaces/ispatialpartition.h"

#include <vector>

class C_BaseEntity;

class CPlayerAndObjectEnumerator final : public IPartitionEnumerator
{
public:
	// Takes the local player as it is now.
	explicit CPlayerAndObjectEnumerator(float radius);

	// Stops at once without a local player; otherwise collects the element when
	// it is another player or a character that avoids, within the radius, and
	// goes on.
	IterationRetval_t EnumElement(IHandleEntity *pHandleEntity) override;

	int CollectedCount() const { return static_cast<int>(m_Objects.size()); }
	// The collected entity i; null for an index outside 0 .. count - 1 and once
	// the entity is gone.
	C_BaseEntity *CollectedEntity(int index) const;

private:
	float m_flRadiusSquared;
	std::vector<CEntityHandleBase> m_Objects;
	C_BaseEntity *m_pLocalPlayer;
};
