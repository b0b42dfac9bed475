/*
 * Entries move between three lists of one pool, and their place there decides what may be evicted.
 * A new resource goes through MakeRoom, AcquireEntry and AttachResource in that order; later calls
 * turn the handle back into an index with IndexOf and do nothing when it is stale. Locking takes
 * an entry out of the unlocked list, and the last unlock returns it at the recent end. Eviction,
 * Discard and EvictAll all end in DestroyEntryResource, which calls the derived class's virtual
 * functions, so a derived destructor must call EvictAll while those still exist.
 */
#include "ostrum1/resource/resourcelru.h"

#include "ostrum1/containers/utlvector.h"

// The lists come from the pool, so m_Entries must stay declared before them in the class.
CResourceLRUBase::CResourceLRUBase(unsigned int memoryLimit)
	: m_nMemoryLimit(memoryLimit), m_nMemoryUsed(0), m_Entries(0, 0, true), m_UnlockedList(m_Entries.CreateList()),
	  m_LockedList(m_Entries.CreateList()), m_FreeList(m_Entries.CreateList())
{
}

ResourceHandle_t CResourceLRUBase::HandleOf(unsigned short index) const
{
	// Index 4 with serial 2 gives 0x00020005. Adding 1 to the index keeps entry 0 with serial 0
	// from yielding the invalid handle.
	return (static_cast<ResourceHandle_t>(m_Entries[index].m_nSerial) << 16) | (static_cast<ResourceHandle_t>(index) + 1);
}

unsigned short CResourceLRUBase::IndexOf(ResourceHandle_t handle) const
{
	ResourceHandle_t low = handle & 0xFFFF;
	if (low == 0)
		return m_Entries.InvalidIndex();
	unsigned short index = static_cast<unsigned short>(low - 1);
	// The range and validity tests must come before the entry is read. A free entry is refused
	// even if its serial matches, because it holds no resource.
	if (index >= m_Entries.MaxElementIndex() || !m_Entries.IsValidIndex(index) ||
		m_Entries.ListOf(index) == m_FreeList || m_Entries[index].m_nSerial != (handle >> 16))
		return m_Entries.InvalidIndex();
	return index;
}

unsigned short CResourceLRUBase::AcquireEntry()
{
	unsigned short index = m_Entries.Head(m_FreeList);
	if (index == m_Entries.InvalidIndex())
	{
		index = m_Entries.Alloc();
		// Only a newly allocated entry starts at serial 0. A reused one keeps its bumped serial,
		// otherwise old handles to it would match again.
		m_Entries[index] = {0, 0, nullptr};
	}
	// The entry can be evicted from here on, so a resource must be attached before anything
	// evicts.
	MoveToUnlockedTail(index);
	return index;
}

ResourceHandle_t CResourceLRUBase::AttachResource(unsigned short index, void *pResource, unsigned int size)
{
	m_Entries[index].m_pResource = pResource;
	// The size must equal what GetResourceSize answers at destruction, or the memory count drifts.
	m_nMemoryUsed += size;
	return HandleOf(index);
}

void CResourceLRUBase::MakeRoom(unsigned int size)
{
	// Comparing by subtraction avoids overflow in used + size, and the first test keeps the
	// subtraction from wrapping. With a limit of 100 and 90 in use, a size of 20 finds only 10
	// free and evicts. The loop also ends when nothing is unlocked, so room is not guaranteed.
	while (!(m_nMemoryLimit >= m_nMemoryUsed && m_nMemoryLimit - m_nMemoryUsed >= size) && EvictOldest())
	{
	}
}

void CResourceLRUBase::MoveToUnlockedTail(unsigned short index)
{
	m_Entries.LinkToTail(m_UnlockedList, index);
}

void *CResourceLRUBase::Lock(ResourceHandle_t handle)
{
	unsigned short index = IndexOf(handle);
	if (index == m_Entries.InvalidIndex())
		return nullptr;
	ResourceEntry_t &entry = m_Entries[index];
	// Only the first lock changes lists; further locks just raise the count.
	if (entry.m_nLockCount == 0)
		m_Entries.LinkToTail(m_LockedList, index);
	++entry.m_nLockCount;
	return entry.m_pResource;
}

int CResourceLRUBase::Unlock(ResourceHandle_t handle)
{
	unsigned short index = IndexOf(handle);
	if (index == m_Entries.InvalidIndex())
		return 0;
	ResourceEntry_t &entry = m_Entries[index];
	// An unlock too many leaves the count at 0 and does not refresh the entry's place.
	if (entry.m_nLockCount > 0)
	{
		--entry.m_nLockCount;
		if (entry.m_nLockCount == 0)
			MoveToUnlockedTail(index);
	}
	return entry.m_nLockCount;
}

void *CResourceLRUBase::Peek(ResourceHandle_t handle)
{
	unsigned short index = IndexOf(handle);
	if (index == m_Entries.InvalidIndex())
		return nullptr;
	// A locked entry must stay in the locked list, where eviction does not look.
	if (m_Entries[index].m_nLockCount == 0)
		MoveToUnlockedTail(index);
	return m_Entries[index].m_pResource;
}

void CResourceLRUBase::MarkRecent(ResourceHandle_t handle)
{
	unsigned short index = IndexOf(handle);
	if (index != m_Entries.InvalidIndex() && m_Entries[index].m_nLockCount == 0)
		MoveToUnlockedTail(index);
}

void CResourceLRUBase::MarkAsOldest(ResourceHandle_t handle)
{
	unsigned short index = IndexOf(handle);
	if (index != m_Entries.InvalidIndex() && m_Entries[index].m_nLockCount == 0)
		m_Entries.LinkToHead(m_UnlockedList, index);
}

void CResourceLRUBase::Discard(ResourceHandle_t handle)
{
	unsigned short index = IndexOf(handle);
	if (index == m_Entries.InvalidIndex())
		return;
	// AcquireEntry does not reset the count of a reused entry, so it has to be 0 before the entry
	// is freed.
	m_Entries[index].m_nLockCount = 0;
	DestroyEntryResource(index);
}

int CResourceLRUBase::ClearLock(ResourceHandle_t handle)
{
	unsigned short index = IndexOf(handle);
	if (index == m_Entries.InvalidIndex() || m_Entries[index].m_nLockCount == 0)
		return 0;
	int lockCount = m_Entries[index].m_nLockCount;
	m_Entries[index].m_nLockCount = 0;
	MoveToUnlockedTail(index);
	return lockCount;
}

int CResourceLRUBase::ClearAllLocks()
{
	int count = 0;
	// Moving an entry empties the head of the locked list, so the head is fetched again instead of
	// following Next.
	for (unsigned short index = m_Entries.Head(m_LockedList); index != m_Entries.InvalidIndex();
		 index = m_Entries.Head(m_LockedList))
	{
		m_Entries[index].m_nLockCount = 0;
		MoveToUnlockedTail(index);
		++count;
	}
	return count;
}

void CResourceLRUBase::DestroyEntryResource(unsigned short index)
{
	ResourceEntry_t &entry = m_Entries[index];
	// The size has to be asked for before the resource is freed.
	m_nMemoryUsed -= GetResourceSize(entry.m_pResource);
	FreeResourceData(entry.m_pResource);
	++entry.m_nSerial;
	entry.m_pResource = nullptr;
	m_Entries.LinkToTail(m_FreeList, index);
}

bool CResourceLRUBase::EvictOldest()
{
	unsigned short index = m_Entries.Head(m_UnlockedList);
	if (index == m_Entries.InvalidIndex())
		return false;
	DestroyEntryResource(index);
	return true;
}

void CResourceLRUBase::EvictAllUnlocked()
{
	while (EvictOldest())
	{
	}
}

void CResourceLRUBase::EvictAll()
{
	EvictAllUnlocked();
	for (unsigned short index = m_Entries.Head(m_LockedList); index != m_Entries.InvalidIndex();
		 index = m_Entries.Head(m_LockedList))
	{
		m_Entries[index].m_nLockCount = 0;
		DestroyEntryResource(index);
	}
}

void CResourceLRUBase::GetUnlockedHandles(CUtlVector<ResourceHandle_t> &handles) const
{
	for (unsigned short index = m_Entries.Head(m_UnlockedList); index != m_Entries.InvalidIndex();
		 index = m_Entries.Next(index))
		handles.AddToTail(HandleOf(index));
}
