// IEntitySaveUtils: what entities record while a save is prepared: which other
// entities each one needs across a level transition. CEntitySaveUtils keeps the
// pairs from the entity block's pre-save to its post-save.
#pragma once

#include "game_shared/sharedclassnames.h"

#include <unordered_map>
#include <vector>

class IEntitySaveUtils
{
public:
	// Records that pEntity needs pNeeded; nothing when both are the same entity.
	virtual void AddTransitionDependency(CBaseEntity *pEntity, CBaseEntity *pNeeded) = 0;
	virtual int GetDependencyCount(CBaseEntity *pEntity) = 0;
	// Writes at most nCapacity of the entity's dependencies; answers how many it wrote.
	virtual int GetDependencies(CBaseEntity *pEntity, int nCapacity, CBaseEntity **ppList) = 0;

protected:
	~IEntitySaveUtils() = default;
};

class CEntitySaveUtils final : public IEntitySaveUtils
{
public:
	void AddTransitionDependency(CBaseEntity *pEntity, CBaseEntity *pNeeded) override;
	int GetDependencyCount(CBaseEntity *pEntity) override;
	int GetDependencies(CBaseEntity *pEntity, int nCapacity, CBaseEntity **ppList) override;

	// The table exists between these two.
	void PreSave() { m_Dependencies.clear(); }
	void PostSave() { m_Dependencies.clear(); }

private:
	std::unordered_map<const CBaseEntity *, std::vector<CBaseEntity *>> m_Dependencies;
};
