// CClientEntityList: the client library's registry of client entities, on the
// shared slot list. The engine reaches it as "QClientEntityList003" to turn
// indices and handles into an entity's interfaces; client code resolves the
// handles it keeps across frames through it. On top of the slots it keeps a
// cache of each networked slot's networkable, the list of every registered
// C_BaseEntity (walked by the two iterators below) and the entities that want
// to hear when they enter the potentially visible set.
#pragma once

#include "game_shared/entitylist/baseentitylist.h"
#include "interfaces/icliententitylist.h"
#include "ostrum1/containers/utllinkedlist.h"

#include <map>

class C_BaseEntity;
class ICollideable;
class IClientRenderable;
class IClientThinkable;
class IPVSNotify;

// The in-PVS status bits of a PVS notifier: told it is in the PVS, and seen in
// the PVS during the current frame. The view sets them; the render-end pass
// clears them.
constexpr unsigned char INPVS_YES = 0x1;
constexpr unsigned char INPVS_THISFRAME = 0x2;

// One entity that wants to hear when it enters or leaves the PVS.
struct CPVSNotifyInfo
{
	IPVSNotify *m_pNotify;
	IClientRenderable *m_pRenderable;
	unsigned char m_InPVSStatus;
	// The record's own index in the PVS notify list.
	unsigned short m_nVisibilityNotifierLink;
};

class CClientEntityList : public CBaseEntityList, public IClientEntityList
{
public:
	using BaseEntityList_t = CUtlLinkedList<C_BaseEntity *>;
	using PVSNotifyList_t = CUtlLinkedList<CPVSNotifyInfo>;

	CClientEntityList();
	~CClientEntityList() override;

	// Every index lookup answers null outside 0..4095.
	IClientNetworkable *GetClientNetworkable(int entityIndex) override;
	IClientNetworkable *GetClientNetworkableFromHandle(CEntityHandleBase handle) override;
	IClientUnknown *GetClientUnknownFromHandle(CEntityHandleBase handle) override;
	IClientEntity *GetClientEntity(int entityIndex) override;
	IClientEntity *GetClientEntityFromHandle(CEntityHandleBase handle) override;
	int NumberOfEntities(bool bIncludeNonNetworkable) override;
	int GetHighestEntityIndex() override;
	void SetMaxEntities(int maxEntities) override;
	int GetMaxEntities() override;

	C_BaseEntity *GetBaseEntity(int entityIndex);
	C_BaseEntity *GetBaseEntityFromHandle(CEntityHandleBase handle);
	IClientRenderable *GetClientRenderableFromHandle(CEntityHandleBase handle);
	ICollideable *GetCollideable(int entityIndex);
	ICollideable *GetCollideableFromHandle(CEntityHandleBase handle);
	IClientThinkable *GetClientThinkableFromHandle(CEntityHandleBase handle);

	// An entity whose render interface offers a PVS-notify interface joins the
	// PVS notify list; others are passed over.
	void AddPVSNotifier(IClientUnknown *pUnknown);
	void RemovePVSNotifier(IClientUnknown *pUnknown);
	PVSNotifyList_t &GetPVSNotifiers() { return m_PVSNotifyList; }

	// Releases every entity still registered and resets the counts.
	void Release();

	// The list of registered C_BaseEntity objects, for the iterators.
	const BaseEntityList_t &BaseEntities() const { return m_BaseEntities; }

protected:
	void OnAddEntity(IHandleEntity *pEntity, const CEntityHandleBase &handle) override;
	void OnRemoveEntity(IHandleEntity *pEntity, const CEntityHandleBase &handle) override;

private:
	struct EntitySlotCache_t
	{
		// Only ever set for networked slots.
		IClientNetworkable *m_pNetworkable = nullptr;
		// The entity's element of the base-entity list; 0xFFFF when not on it.
		unsigned short m_BaseEntitiesIndex = BaseEntityList_t::InvalidIndex();
		// Whether the entity was counted as a client non-networkable one when
		// added; its removal uncounts it by this, for an entity being destroyed
		// no longer answers with its own capabilities.
		bool m_bCountedNonNetworkable = false;
	};

	IClientUnknown *GetClientUnknown(int entityIndex) const;
	void ResetCounts();
	// The highest networked slot in use apart from the one being emptied; -1 when none.
	int FindHighestIndexExcept(int removedIndex) const;

	int m_iNumServerEnts = 0;
	int m_iMaxServerEnts = 0;
	int m_nClientOnlyCount = 0;
	int m_nHighestServerIndex = -1;
	EntitySlotCache_t m_EntityCacheInfo[NUM_ENT_ENTRIES];
	BaseEntityList_t m_BaseEntities;
	PVSNotifyList_t m_PVSNotifyList;
	std::map<IClientUnknown *, unsigned short> m_PVSNotifierMap;
};

// The client library's one entity list.
CClientEntityList &ClientEntityList();

// Walks every registered entity in list order. The list must not change during
// a walk except by removing the entity just returned.
class C_AllBaseEntityIterator
{
public:
	C_AllBaseEntityIterator();
	void Restart();
	// Null past the end.
	C_BaseEntity *Next();

private:
	unsigned short m_CurBaseEntity;
};

// The same walk, passing over the entities that are dormant when reached.
class C_BaseEntityIterator
{
public:
	void Restart() { m_All.Restart(); }
	C_BaseEntity *Next();

private:
	C_AllBaseEntityIterator m_All;
};
