// CTraceListData: the entities a partition query finds along a ray, gathered
// once so that several traces of one ground step are made against them only.
#pragma once

#include "interfaces/ispatialpartition.h"

#include <vector>

class CBaseEntity;
struct raydesc_t;

class CTraceListData : public IPartitionEnumerator
{
public:
	explicit CTraceListData(int entityCapacity = 1024);
	virtual ~CTraceListData() = default;

	// Appends the entity and goes on; a full list says so and doubles its room.
	IterationRetval_t EnumElement(IHandleEntity *pHandleEntity) override;

	// Fills the list with the solid entities along the ray.
	void GatherAlongRay(const raydesc_t &ray);
	bool IsEmpty() const { return m_Entities.empty(); }
	// Empties the list and keeps its storage.
	void Clear() { m_Entities.clear(); }
	bool Contains(const CBaseEntity *pEntity) const;
	const std::vector<CBaseEntity *> &Entities() const { return m_Entities; }

private:
	std::vector<CBaseEntity *> m_Entities;
};
