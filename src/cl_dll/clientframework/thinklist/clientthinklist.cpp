/*
 * Keeps one list entry per thinking entity, and the entity's thinkable stores the entry's handle
 * so that later calls find it without a search. A frame's pass first builds a run list of due
 * entries, parents ahead of children, and then runs it. While it runs, m_bInThinkLoop sends
 * schedule and removal requests to a change list, so entries are neither added nor freed under the
 * run list. The changes are applied in the order they were asked for, once the flag is down.
 */
#include "cl_dll/clientframework/thinklist/clientthinklist.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/globalvars.h"

#include <utility>

namespace
{
CClientThinkList g_ClientThinkList;
} // namespace

CClientThinkList &ClientThinkList()
{
	return g_ClientThinkList;
}

CClientThinkList::CClientThinkList() = default;

CClientThinkList::~CClientThinkList() = default;

bool CClientThinkList::Init()
{
	m_nThinkPass = 0;
	m_bInThinkLoop = false;
	return true;
}

void CClientThinkList::LevelInitPreEntity()
{
	m_nThinkPass = 0;
}

void CClientThinkList::SetNextClientThink(CEntityHandleBase hEnt, float nextTime)
{
	IClientThinkable *pThink = ClientEntityList().GetClientThinkableFromHandle(hEnt);
	if (nextTime == CLIENT_THINK_REMOVE)
	{
		if (pThink && pThink->GetThinkHandle() != INVALID_THINK_HANDLE)
			RemoveThinkableByThinkHandle(pThink->GetThinkHandle());
		return;
	}
	if (!pThink)
		return;

	ClientThinkHandle_t hThink = pThink->GetThinkHandle();
	if (m_bInThinkLoop)
	{
		// The handle may still be invalid here, when the entity has no entry yet;
		// ApplyDeferredChanges then calls this method again to make one.
		m_ChangeList.push_back({hEnt, hThink, nextTime});
		return;
	}
	if (hThink == INVALID_THINK_HANDLE)
	{
		hThink = m_ThinkEntries.AddToTail();
		pThink->SetThinkHandle(hThink);
		ThinkEntry_t &entry = m_ThinkEntries[hThink];
		entry.m_hEnt = hEnt;
		// Passes count up from 0, so -1 matches no pass and a new entry does not look already
		// placed.
		entry.m_nLastThinkPass = -1;
		entry.m_flLastClientThink = 0.0f;
	}
	m_ThinkEntries[hThink].m_flNextClientThink = nextTime;
}

bool CClientThinkList::ChangeEntryNow(ClientThinkHandle_t hThink, float nextTime)
{
	if (hThink == INVALID_THINK_HANDLE)
		return false;
	if (m_bInThinkLoop)
	{
		// The change carries no entity, so ApplyDeferredChanges skips its ownership check and goes
		// by the handle alone.
		m_ChangeList.push_back({CEntityHandleBase(), hThink, nextTime});
		return false;
	}
	return IsLiveEntry(hThink);
}

void CClientThinkList::SetNextClientThinkByThinkHandle(ClientThinkHandle_t hThink, float nextTime)
{
	if (!ChangeEntryNow(hThink, nextTime))
		return;
	if (nextTime == CLIENT_THINK_REMOVE)
		RemoveThinkableByThinkHandle(hThink);
	else
		m_ThinkEntries[hThink].m_flNextClientThink = nextTime;
}

void CClientThinkList::RemoveThinkable(CEntityHandleBase hEnt)
{
	IClientThinkable *pThink = ClientEntityList().GetClientThinkableFromHandle(hEnt);
	if (pThink && pThink->GetThinkHandle() != INVALID_THINK_HANDLE)
		RemoveThinkableByThinkHandle(pThink->GetThinkHandle());
}

void CClientThinkList::RemoveThinkableByThinkHandle(ClientThinkHandle_t hThink)
{
	if (!ChangeEntryNow(hThink, CLIENT_THINK_REMOVE))
		return;
	// The thinkable forgets its handle before the entry is freed, as the entity is looked up
	// through that entry. If the entity is already gone, the entry is still removed.
	if (IClientThinkable *pThink = ClientEntityList().GetClientThinkableFromHandle(m_ThinkEntries[hThink].m_hEnt))
		pThink->SetThinkHandle(INVALID_THINK_HANDLE);
	m_ThinkEntries.Remove(hThink);
}

bool CClientThinkList::IsLiveEntry(ClientThinkHandle_t hThink) const
{
	// The index is checked against the list's range before IsInList looks at the slot.
	return hThink < m_ThinkEntries.MaxElementIndex() && m_ThinkEntries.IsInList(hThink);
}

bool CClientThinkList::IsDue(const ThinkEntry_t &entry, float time)
{
	// At time 12.5 an entry set for 12.4 is due and one set for 12.6 waits. A stopped entry holds
	// FLT_MAX, which client time does not reach.
	return entry.m_flNextClientThink == CLIENT_THINK_EVERY_FRAME || entry.m_flNextClientThink <= time;
}

ClientThinkHandle_t CClientThinkList::MoveParentEntry(const ThinkEntry_t &entry) const
{
	C_BaseEntity *pEntity = ClientEntityList().GetBaseEntityFromHandle(entry.m_hEnt);
	C_BaseEntity *pParent = pEntity ? pEntity->GetMoveParent() : nullptr;
	IClientThinkable *pThink = pParent ? static_cast<IClientUnknown *>(pParent)->GetClientThinkable() : nullptr;
	if (!pThink)
		return INVALID_THINK_HANDLE;
	const ClientThinkHandle_t hParent = pThink->GetThinkHandle();
	// A parent without a live entry ends the ancestor walk, even if its own parent has one.
	return hParent != INVALID_THINK_HANDLE && IsLiveEntry(hParent) ? hParent : INVALID_THINK_HANDLE;
}

void CClientThinkList::AddAncestorsToFrameThinkList(const ThinkEntry_t &entry, float time)
{
	// The chain of ancestors with entries, nearest first, up to the first one
	// already placed this frame. It cannot be longer than the list, which also
	// ends the walk should the hierarchy ever loop.
	m_AncestorChain.clear();
	for (ClientThinkHandle_t hParent = MoveParentEntry(entry);
		 hParent != INVALID_THINK_HANDLE && m_AncestorChain.size() < static_cast<size_t>(m_ThinkEntries.Count());
		 hParent = MoveParentEntry(m_ThinkEntries[hParent]))
	{
		// The ancestors of an entry already placed were dealt with when it was placed, so the walk
		// can stop.
		if (m_ThinkEntries[hParent].m_nLastThinkPass == m_nThinkPass)
			break;
		m_AncestorChain.push_back(hParent);
	}
	// The farthest ancestor runs first.
	for (auto it = m_AncestorChain.rbegin(); it != m_AncestorChain.rend(); ++it)
	{
		ThinkEntry_t &ancestor = m_ThinkEntries[*it];
		// For a due child whose parent is not due but whose grandparent is, the chain is parent,
		// grandparent; read backwards, it places the grandparent and passes over the parent. The
		// pass test keeps an entry that occurs twice in a looping chain from being placed twice.
		if (ancestor.m_nLastThinkPass != m_nThinkPass && IsDue(ancestor, time))
			AddToFrameThinkList(*it);
	}
}

void CClientThinkList::AddToFrameThinkList(ClientThinkHandle_t hThink)
{
	m_ThinkEntries[hThink].m_nLastThinkPass = m_nThinkPass;
	m_FrameThinkList.push_back(hThink);
}

void CClientThinkList::PerformThinkFunctions()
{
	if (m_ThinkEntries.Count() == 0 || !g_pFrameState)
		return;

	// A new pass number makes the marks of the previous pass stale without touching the entries.
	++m_nThinkPass;
	const float time = g_pFrameState->m_flCurTime;
	m_FrameThinkList.clear();
	m_FrameThinkList.reserve(static_cast<size_t>(m_ThinkEntries.Count()));
	for (ClientThinkHandle_t i = m_ThinkEntries.Head(); i != m_ThinkEntries.InvalidIndex(); i = m_ThinkEntries.Next(i))
	{
		const ThinkEntry_t &entry = m_ThinkEntries[i];
		if (entry.m_nLastThinkPass == m_nThinkPass || !IsDue(entry, time))
			continue;
		AddAncestorsToFrameThinkList(entry, time);
		// Tested again because a looping hierarchy can place the entry itself as its own ancestor.
		if (entry.m_nLastThinkPass != m_nThinkPass)
			AddToFrameThinkList(i);
	}

	m_bInThinkLoop = true;
	for (ClientThinkHandle_t hThink : m_FrameThinkList)
		RunThink(hThink, time);
	// The flag must drop before the changes are applied, or they would only be queued again.
	m_bInThinkLoop = false;

	ApplyDeferredChanges();
}

void CClientThinkList::RunThink(ClientThinkHandle_t hThink, float time)
{
	// An entity deleted by an earlier think in this pass no longer resolves, and its entry is
	// skipped.
	IClientThinkable *pThink = ClientEntityList().GetClientThinkableFromHandle(m_ThinkEntries[hThink].m_hEnt);
	if (!pThink)
		return;
	// A one-shot think is stopped before it runs; a new time asked for during the think is applied
	// after the pass and replaces this.
	if (m_ThinkEntries[hThink].m_flNextClientThink != CLIENT_THINK_EVERY_FRAME)
		m_ThinkEntries[hThink].m_flNextClientThink = CLIENT_THINK_STOPPED;
	pThink->ClientThink();
	m_ThinkEntries[hThink].m_flLastClientThink = time;
}

void CClientThinkList::ApplyDeferredChanges()
{
	std::vector<PendingThinkChanges_t> changes;
	changes.swap(m_ChangeList);
	for (const PendingThinkChanges_t &change : changes)
	{
		// If an entity without an entry asked twice, the first request makes the entry and the
		// second finds it and overwrites the time.
		if (change.m_hThink == INVALID_THINK_HANDLE)
		{
			SetNextClientThink(change.m_hEnt, change.m_flNextTime);
			continue;
		}
		// An earlier change in this batch may have freed the entry, as when its removal was queued
		// twice.
		if (!IsLiveEntry(change.m_hThink))
			continue;
		// An entry freed and taken by another entity meanwhile is not this change's.
		if (change.m_hEnt.IsValid() && m_ThinkEntries[change.m_hThink].m_hEnt != change.m_hEnt)
			continue;
		SetNextClientThinkByThinkHandle(change.m_hThink, change.m_flNextTime);
	}
	// Keep the storage for the next frame.
	changes.clear();
	m_ChangeList.swap(changes);
}
