// The entity list: 4096 slots, each with a serial number that changes whenever
// the slot is emptied, so a handle to a removed entity never reaches its
// successor. Slots 0-2047 are taken at the index of an entity's edict; slots
// 2049-4095 go to entities without one, from a free list. CGlobalEntityList adds
// the counts, listeners, searches and the delete list through which every entity
// is freed at a frame boundary.
#pragma once

#include "dlls/entities/list/ehandle.h"
#include "interfaces/basehandle.h"

#include <cstdint>
#include <vector>

class CBaseEntity;
class IHandleEntity;
class IServerNetworkable;
class Vector;

constexpr int MAX_NETWORKED_SLOT = 2047;
constexpr int FIRST_NON_NETWORKED_SLOT = 2049;

struct entitylistslot_t
{
	IHandleEntity *m_pEntity;
	int m_nSerialNumber;
	entitylistslot_t *m_pPrev;
	entitylistslot_t *m_pNext;
};

class CBaseEntityList
{
public:
	CBaseEntityList();
	virtual ~CBaseEntityList();
	CBaseEntityList(const CBaseEntityList &) = delete;
	CBaseEntityList &operator=(const CBaseEntityList &) = delete;

	// An entity with an edict takes the slot of its edict index; forcedSerial -1
	// keeps the slot's serial, any other value replaces it.
	CBaseHandle AddNetworkableEntity(IHandleEntity *pEntity, int index, int forcedSerial = -1);
	// An entity without an edict takes the head of the free list; the invalid
	// handle when every slot is taken.
	CBaseHandle AddNonNetworkableEntity(IHandleEntity *pEntity);
	void RemoveEntity(const CBaseHandle &handle);

	IHandleEntity *LookupEntity(const CBaseHandle &handle) const;
	IHandleEntity *LookupEntityByIndex(int index) const;
	IServerNetworkable *GetServerNetworkable(const CBaseHandle &handle) const;
	int SerialNumberOfSlot(int index) const { return m_Slots[index].m_nSerialNumber; }

	// Walks the active list in arrival order; the invalid handle ends the walk.
	CBaseHandle FirstHandle() const;
	CBaseHandle NextHandle(const CBaseHandle &handle) const;

protected:
	virtual void OnAddEntity(IHandleEntity *pEntity, const CBaseHandle &handle);
	virtual void OnRemoveEntity(IHandleEntity *pEntity, const CBaseHandle &handle);

	const entitylistslot_t *FirstActiveSlot() const { return m_ActiveHead.m_pNext; }
	const entitylistslot_t *ActiveEnd() const { return &m_ActiveHead; }
	int SlotIndex(const entitylistslot_t *pSlot) const { return static_cast<int>(pSlot - m_Slots); }

private:
	CBaseHandle AddEntityAtSlot(IHandleEntity *pEntity, int index, int forcedSerial);
	void RemoveEntityAtSlot(int index);

	entitylistslot_t m_Slots[NUM_ENT_ENTRIES];
	// Sentinels of the two circular lists.
	entitylistslot_t m_ActiveHead;
	entitylistslot_t m_FreeHead;
};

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
	int NumberOfEntities() const { return m_nEntities; }
	int NumberOfEdicts() const { return m_nEdicts; }
	int HighestIndex() const { return m_nHighestIndex; }
	bool IsClearingEntities() const { return m_bClearing; }

	void AddListenerEntity(IEntityListener *pListener);
	void RemoveListenerEntity(IEntityListener *pListener);
	void NotifySpawnListeners(CBaseEntity *pEntity);
	void NotifyRemoveEntity(const CBaseHandle &handle);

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
	void OnAddEntity(IHandleEntity *pEntity, const CBaseHandle &handle) override;
	void OnRemoveEntity(IHandleEntity *pEntity, const CBaseHandle &handle) override;

private:
	// The next live entity after pStart in list order, for the searches.
	CBaseEntity *NextSearchEntity(const CBaseEntity *pStart) const;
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
};

extern CGlobalEntityList gEntList;

// Resolves a procedural name ("!player", "!activator", "!caller", "!self",
// "!picker", "!pvsplayer"); null for anything else, with a warning.
CBaseEntity *FindEntityProcedural(const char *pszName, CBaseEntity *pSearchingEntity, CBaseEntity *pActivator,
								  CBaseEntity *pCaller);
