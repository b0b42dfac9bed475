// CResourceManager: a CResourceLRUBase for one resource type, which creates its
// resources within the budget and hands them out by handle.
#pragma once

#include "ostrum1/resource/resourcelru.h"

// T supplies: static T *CreateResource(const CREATE_PARAMS &) (null when it
// fails); static unsigned
// int EstimatedSize(const CREATE_PARAMS &), the room made before creating;
// void DestroyResource(); unsigned int Size() const; LOCK_TYPE GetData().
template <class T, class CREATE_PARAMS, class LOCK_TYPE = T *> class CResourceManager : public CResourceLRUBase
{
public:
	explicit CResourceManager(unsigned int memoryLimit) : CResourceLRUBase(memoryLimit) {}
	~CResourceManager() override { EvictAll(); }

	// INVALID_RESOURCE_HANDLE when the resource cannot be created; no entry is taken then.
	ResourceHandle_t CreateResource(const CREATE_PARAMS &params)
	{
		MakeRoom(T::EstimatedSize(params));
		T *pResource = T::CreateResource(params);
		if (!pResource)
			return INVALID_RESOURCE_HANDLE;
		return AttachResource(AcquireEntry(), pResource, pResource->Size());
	}

	// A default LOCK_TYPE for a stale handle.
	LOCK_TYPE LockResource(ResourceHandle_t handle) { return DataOf(Lock(handle)); }
	int UnlockResource(ResourceHandle_t handle) { return Unlock(handle); }
	LOCK_TYPE GetResource_NoLock(ResourceHandle_t handle) { return DataOf(Peek(handle)); }
	void DestroyResource(ResourceHandle_t handle) { Discard(handle); }

protected:
	void FreeResourceData(void *pResource) override { static_cast<T *>(pResource)->DestroyResource(); }
	unsigned int GetResourceSize(void *pResource) override { return static_cast<T *>(pResource)->Size(); }

private:
	static LOCK_TYPE DataOf(void *pResource) { return pResource ? static_cast<T *>(pResource)->GetData() : LOCK_TYPE(); }
};
