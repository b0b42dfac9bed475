// CResourceLRUBase: keeps cached resources within a memory budget, evicting the
// least recently used unlocked ones; handles stay safe after eviction.
#pragma once

#include "ostrum1/containers/utllistpool.h"

#include <cstdint>

// Serial number in the high 16 bits, entry index + 1 in the low 16 bits; 0 is
// never valid. Destroying an entry's resource bumps its serial, so every earlier
// handle to it goes stale and finds nothing.
using ResourceHandle_t = uint32_t;
constexpr ResourceHandle_t INVALID_RESOURCE_HANDLE = 0;

template <class T> class CUtlVector;

// Every entry is in one list: unlocked (least recently used at the head), locked,
// or free (no resource; reused by the next AcquireEntry).
class CResourceLRUBase
{
public:
	explicit CResourceLRUBase(unsigned int memoryLimit);
	// Frees the entries only: derived managers evict their resources first.
	virtual ~CResourceLRUBase() = default;

	CResourceLRUBase(const CResourceLRUBase &) = delete;
	CResourceLRUBase &operator=(const CResourceLRUBase &) = delete;

	unsigned int MemoryLimit() const { return m_nMemoryLimit; }
	unsigned int MemoryUsed() const { return m_nMemoryUsed; }

	// An entry at the most recently used end of the unlocked list, without a resource.
	unsigned short AcquireEntry();
	// Stores the resource in the entry and counts its size; returns its handle.
	ResourceHandle_t AttachResource(unsigned short index, void *pResource, unsigned int size);
	// Evicts the oldest unlocked resources until size more bytes fit in the limit
	// (or, for 0, until the memory in use is within it), or nothing unlocked is left.
	void MakeRoom(unsigned int size);

	// Null for a stale handle; otherwise the resource, kept from eviction until unlocked.
	void *Lock(ResourceHandle_t handle);
	// The lock count left (0 for a stale handle).
	int Unlock(ResourceHandle_t handle);
	// The resource without locking it, marked most recently used; null for a stale handle.
	void *Peek(ResourceHandle_t handle);
	void MarkRecent(ResourceHandle_t handle);
	// Makes an unlocked resource the next one evicted.
	void MarkAsOldest(ResourceHandle_t handle);
	// Destroys the resource, locked or not.
	void Discard(ResourceHandle_t handle);
	// Unlocks a locked resource at once; returns its former lock count.
	int ClearLock(ResourceHandle_t handle);
	// Unlocks every locked resource; returns how many there were.
	int ClearAllLocks();

	bool EvictOldest();
	void EvictAllUnlocked();
	// Every resource, unlocked first, then locked ones.
	void EvictAll();
	// Appends the handles of the unlocked resources, oldest first.
	void GetUnlockedHandles(CUtlVector<ResourceHandle_t> &handles) const;

protected:
	virtual void FreeResourceData(void *pResource) = 0;
	virtual unsigned int GetResourceSize(void *pResource) = 0;

private:
	struct ResourceEntry_t
	{
		unsigned short m_nLockCount;
		unsigned short m_nSerial;
		void *m_pResource;
	};

	using Pool_t = CUtlListPool<ResourceEntry_t>;

	ResourceHandle_t HandleOf(unsigned short index) const;
	// The entry index of a valid handle (never a free entry), or the pool's invalid index.
	unsigned short IndexOf(ResourceHandle_t handle) const;
	void DestroyEntryResource(unsigned short index);
	void MoveToUnlockedTail(unsigned short index);

	unsigned int m_nMemoryLimit;
	unsigned int m_nMemoryUsed;
	Pool_t m_Entries;
	Pool_t::ListHandle_t m_UnlockedList;
	Pool_t::ListHandle_t m_LockedList;
	Pool_t::ListHandle_t m_FreeList;
};
