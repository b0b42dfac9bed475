/*
 * Keeps pairs of a watcher and the entity it watches, and passes events of the watched entity on
 * to its watchers. As an entity listener it also turns each deletion into a destroy event and then
 * drops the pairs of that entity. Both roles belong to one global object, which other code reaches
 * through g_pNotify and which listens only between level start and the shutdown before the
 * entities go.
 */
#include "dlls/entities/listservices/notifylist.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/entitylist.h"

#include <utility>
#include <vector>

namespace
{
class CNotifyList final : public INotify, public IEntityListener
{
public:
	void AddEntity(CBaseEntity *pNotify, CBaseEntity *pWatched) override
	{
		// The flag lets the report methods return without a search for entities nobody watches.
		// Removing pairs does not clear it, so a set flag means only that watchers are possible.
		pWatched->AddEFlags(ENTFLAG_WATCHED);
		m_Pairs.emplace_back(pNotify, pWatched);
	}
	void RemoveEntity(CBaseEntity *pNotify, CBaseEntity *pWatched) override
	{
		// Adding the same pair twice stores it twice and delivers each event twice; one call here
		// removes both.
		RemovePairsIf([&](const Pair_t &pair) { return pair.first == pNotify && pair.second == pWatched; });
	}
	void ReportNamedEvent(CBaseEntity *pEntity, const char *pszEventName) override
	{
		if (!pEntity->IsEFlagSet(ENTFLAG_WATCHED))
			return;
		for (CBaseEntity *pNotify : WatchersOf(pEntity))
			pNotify->AcceptInput(pszEventName, pEntity, pEntity, variant_t(), 0);
	}
	void ReportSystemEvent(CBaseEntity *pEntity, notify_system_event_t eventType,
						   const notify_system_event_params_t &params) override
	{
		if (!pEntity->IsEFlagSet(ENTFLAG_WATCHED))
			return;
		for (CBaseEntity *pNotify : WatchersOf(pEntity))
			pNotify->NotifySystemEvent(pEntity, eventType, params);
	}
	void ClearEntity(CBaseEntity *pEntity) override
	{
		RemovePairsIf([&](const Pair_t &pair) { return pair.first == pEntity || pair.second == pEntity; });
	}

	void OnEntityDeleted(CBaseEntity *pEntity) override
	{
		// The parameters point to local variables, so a watcher may use them only during the call.
		const notify_destroy_params_t destroy{&pEntity};
		notify_system_event_params_t params;
		params.m_pDestroy = &destroy;
		// The report must come before ClearEntity, which removes the very pairs the watchers are
		// found by.
		ReportSystemEvent(pEntity, NOTIFY_EVENT_DESTROY, params);
		ClearEntity(pEntity);
	}

	void Clear() { m_Pairs.clear(); }

private:
	using Pair_t = std::pair<CBaseEntity *, CBaseEntity *>;

	// The watchers of the entity in list order, taken before any is told, so a
	// watcher that changes the list while it hears the event is safe.
	std::vector<CBaseEntity *> WatchersOf(const CBaseEntity *pEntity) const
	{
		std::vector<CBaseEntity *> watchers;
		for (const Pair_t &pair : m_Pairs)
			if (pair.second == pEntity)
				watchers.push_back(pair.first);
		return watchers;
	}

	// From the last pair, each removal moving the last pair into the hole.
	template <typename Predicate> void RemovePairsIf(Predicate remove)
	{
		// Going backward, the pair moved into the hole has already been tested and kept, so it
		// needs no second look. Going forward would skip it.
		for (size_t i = m_Pairs.size(); i-- > 0;)
		{
			if (!remove(m_Pairs[i]))
				continue;
			m_Pairs[i] = m_Pairs.back();
			m_Pairs.pop_back();
		}
	}

	std::vector<Pair_t> m_Pairs;
};

CNotifyList g_NotifyList;
} // namespace

INotify *g_pNotify = &g_NotifyList;

void NotifyList_LevelInitPreEntity()
{
	gEntList.AddListenerEntity(&g_NotifyList);
}

void NotifyList_LevelShutdownPreEntity()
{
	gEntList.RemoveListenerEntity(&g_NotifyList);
	g_NotifyList.Clear();
}
