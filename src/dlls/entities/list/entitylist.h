// The server's entity list: on the shared slot list (slots 0-2047 taken at the
// index of an entity's edict), CGlobalEntityList adds the counts, listeners,
// searches and the delete list through which every entity is freed at a frame
// boundary.
#pragma once

#include "dlls/entities/list/entitynameindex.h"
#include "game_shared/entitylist/baseentitylist.h"
#include "game_shared/entitylist/ehandle.h"
#include "interfaces/basehandle.h"

#include <array>
#include <cstdint>
#include <vector>

class CBaseEntity;
class IHandleEntity;
class IServerNetworkable;
class Vector;

// Told when entities are created, spawned and deleted.
class IEntityListener
{
public:
	virtual void OnEntityCreated(CBaseEntity *) {}
	virtual void OnEntitySpawned(CBaseEntity *) {}
	virtual void OnEntityDeleted(CBaseEntity *) {}

protected:
	~IEntityListener() = default;
};

class CGlobalEntityList : public CBaseEntityList
{
public:
	IServerNetworkable *GetServerNetworkable(const CEntityHandleBase &handle) const;
	int NumberOfEntities() const { return m_nEntities; }
	int NumberOfEdicts() const { return m_nEdicts; }
	int HighestIndex() const { return m_nHighestIndex; }
	bool IsClearingEntities() const { return m_bClearing; }

	void AddListenerEntity(IEntityListener *pListener);
	void RemoveListenerEntity(IEntityListener *pListener);
	void NotifySpawnListeners(CBaseEntity *pEntity);
	void NotifyRemoveEntity(const CEntityHandleBase &handle);
	// Files a listed entity again under its current name and class name; every
	// change of either calls it, so the by-name searches need not walk the list.
	void UpdateEntityIndex(CBaseEntity *pEntity);

	CBaseEntity *NextEntity(const CBaseEntity *pCurrent) const;
	CBaseEntity *FirstEnt() const { return NextEntity(nullptr); }
	bool IsEntityPtr(const void *pTest) const;

	void AddToDeleteList(IServerNetworkable *pNetworkable);
	void CleanupDeleteList();
	int ResetDeleteList();
	void Clear();

	void AddPostClientMessageEntity(CBaseEntity *pEntity);
	void PostClientMessagesSent();

	// Searches continue after pStart (from the first entity for null) and return
	// the next match, so passing each result back in enumerates all matches.
	CBaseEntity *FindEntityByName(CBaseEntity *pStart, const char *pszName, CBaseEntity *pActivator = nullptr,
								  CBaseEntity *pCaller = nullptr);
	CBaseEntity *FindEntityByClassname(CBaseEntity *pStart, const char *pszClassName);
	CBaseEntity *FindEntityByTarget(CBaseEntity *pStart, const char *pszName);
	CBaseEntity *FindEntityByModel(CBaseEntity *pStart, const char *pszModelName);
	CBaseEntity *FindEntityInSphere(CBaseEntity *pStart, const Vector &center, float radius);
	CBaseEntity *FindEntityByNameWithin(CBaseEntity *pStart, const char *pszName, const Vector &origin, float radius,
										CBaseEntity *pSearchingEntity = nullptr, CBaseEntity *pActivator = nullptr);
	CBaseEntity *FindEntityByClassnameWithin(CBaseEntity *pStart, const char *pszClassName, const Vector &origin,
											 float radius);
	CBaseEntity *FindEntityByNameNearest(const char *pszName, const Vector &origin, float radius,
										 CBaseEntity *pSearchingEntity = nullptr, CBaseEntity *pActivator = nullptr);
	CBaseEntity *FindEntityByClassnameNearest(const char *pszClassName, const Vector &origin, float radius);
	CBaseEntity *FindEntityGeneric(CBaseEntity *pStart, const char *pszName, CBaseEntity *pSearchingEntity = nullptr,
								   CBaseEntity *pActivator = nullptr);
	CBaseEntity *FindEntityGenericWithin(CBaseEntity *pStart, const char *pszName, const Vector &origin, float radius,
										 CBaseEntity *pSearchingEntity = nullptr, CBaseEntity *pActivator = nullptr);
	CBaseEntity *FindEntityGenericNearest(const char *pszName, const Vector &origin, float radius,
										  CBaseEntity *pSearchingEntity = nullptr, CBaseEntity *pActivator = nullptr);
	CBaseEntity *FindEntityClassNearestFacing(const Vector &origin, const Vector &facing, float threshold,
											  const char *pszClassName);
	CBaseEntity *FindEntityNearestFacing(const Vector &origin, const Vector &facing, float threshold);

protected:
	void OnAddEntity(IHandleEntity *pEntity, const CEntityHandleBase &handle) override;
	void OnRemoveEntity(IHandleEntity *pEntity, const CEntityHandleBase &handle) override;

private:
	// The next live entity after pStart in list order, for the searches.
	CBaseEntity *NextSearchEntity(const CBaseEntity *pStart) const;
	// The next entity after pStart filed in the index under the text; the
	// match rule still decides, so an entry the index holds wrongly is passed over.
	template <typename Match>
	CBaseEntity *NextIndexedEntity(const CEntityNameIndex &index, const CBaseEntity *pStart, const char *pszText,
								   Match match) const;
	template <typename Match>
	CBaseEntity *FindNearest(const Vector &origin, float radius, Match match);
	// The candidate whose direction from the origin lies closest to the facing
	// direction, above the threshold; candidate(entity, out position) chooses.
	template <typename Candidate>
	CBaseEntity *FindFacing(const Vector &origin, const Vector &facing, float threshold, Candidate candidate);

	int m_nHighestIndex = 0;
	int m_nEntities = 0;
	int m_nEdicts = 0;
	bool m_bClearing = false;
	std::vector<IEntityListener *> m_Listeners;
	std::vector<uint16_t> m_PostClientMessageEntities;
	// Each listed entity's arrival number: the active list's order.
	std::array<uint64_t, NUM_ENT_ENTRIES> m_SlotArrival{};
	uint64_t m_nLastArrival = 0;
	CEntityNameIndex m_NameIndex;
	CEntityNameIndex m_ClassIndex;
};

extern CGlobalEntityList gEntList;

// The first client, in index order, whose visible set seen from its eyes holds
// the entity's origin; null when none.
CBaseEntity *FindPVSPlayerFor(CBaseEntity *pSeen);
// Resolves a procedural name ("!player", "!activator", "!caller", "!self",
// "!picker", "!pvsplayer"); null for anything else, with a warning.
CBaseEntity *FindEntityProcedural(const char *pszName, CBaseEntity *pSearchingEntity, CBaseEntity *pActivator,
								  CBaseEntity *pCaller);
