#include "dlls/physics/environment/spawnpiles.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/entitylist.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace
{
struct PhysPileCell_t
{
	int m_nBodies = 0;
	// The origin of the first body counted in the cell.
	Vector m_vecPlace;
};

// The cell of a place, its three whole coordinates packed in one key (each
// kept to 21 bits: places farther out than the level's range share cells).
std::uint64_t PhysPileCellKey(const Vector &place)
{
	const auto axis = [](float value) {
		// Clamped first: a place far past any level would not fit the cast.
		const float cells = std::clamp(std::floor(value / PHYS_PILE_CELL), -1.0e6f, 1.0e6f);
		const auto cell = static_cast<std::int64_t>(cells);
		return static_cast<std::uint64_t>(cell) & 0x1FFFFF;
	};
	return axis(place.x) | (axis(place.y) << 21) | (axis(place.z) << 42);
}
} // namespace

void PhysWarnSpawnedPiles()
{
	std::unordered_map<std::uint64_t, PhysPileCell_t> cells;
	const PhysPileCell_t *pLargest = nullptr;
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		const IPhysicsObject *pObject = pEntity->GetPhysicsObject();
		if (!pObject || !pObject->IsMoveable())
			continue;
		Vector origin;
		pObject->GetPosition(&origin, nullptr);
		if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z))
			continue;
		PhysPileCell_t &cell = cells[PhysPileCellKey(origin)];
		if (cell.m_nBodies++ == 0)
			cell.m_vecPlace = origin;
		if (!pLargest || cell.m_nBodies > pLargest->m_nBodies)
			pLargest = &cell;
	}
	if (!pLargest || pLargest->m_nBodies < PHYS_PILE_MIN_BODIES)
		return;
	// Adding zero shows a place of -0 as 0.
	Warning("%d physics objects spawned inside one another at (%g %g %g)\n", pLargest->m_nBodies,
			pLargest->m_vecPlace.x + 0.0f, pLargest->m_vecPlace.y + 0.0f, pLargest->m_vecPlace.z + 0.0f);
}
