// The engine's spatial partition, "SpatialPartition001": every entity that can
// collide or be found by area, kept by its box in lists (solid, trigger, ...)
// so that box, sphere and ray queries look only at what lies near them.
#pragma once

#include <cstdint>

class Vector;
class IHandleEntity;
struct raydesc_t;

#define SPATIALPARTITION_INTERFACE_VERSION "SpatialPartition001"

// A 16-bit handle of one element of the partition.
using SpatialPartitionHandle_t = uint16_t;
constexpr SpatialPartitionHandle_t PARTITION_INVALID_HANDLE = 0xFFFF;

// The partition's lists, as bits of a list mask.
using SpatialPartitionListMask_t = int;
enum
{
	PARTLIST_SOLID = 0x1,	// solid server entities
	PARTLIST_TRIGGER = 0x2,	// server triggers
	PARTLIST_ENTITIES = 0x10, // every server entity the area queries may find
	// The client library's lists.
	PARTLIST_CLIENT_SOLID = 0x4,
	PARTLIST_CLIENT_TRIGGER = 0x8,
	PARTLIST_STATIC_PROPS = 0x20,
	PARTLIST_CLIENT_ENTITIES = 0x80,
	// The lists the client suppresses while network data is applied.
	PARTLIST_CLIENT_SUPPRESSED = PARTLIST_CLIENT_ENTITIES | PARTLIST_STATIC_PROPS | PARTLIST_CLIENT_TRIGGER |
								 PARTLIST_CLIENT_SOLID
};

// What an enumerator answers for each element: go on, or end the query.
enum IterationRetval_t
{
	ITERATION_CONTINUE = 0,
	ITERATION_STOP
};

// Receives the elements a query finds, one call each.
class IPartitionEnumerator
{
public:
	virtual IterationRetval_t EnumElement(IHandleEntity *pHandleEntity) = 0;

protected:
	~IPartitionEnumerator() = default;
};

// Called before every query, so that its owner can bring the partition up to date first.
class IPartitionQueryCallback
{
public:
	virtual void BeforePartitionQuery() = 0;

protected:
	~IPartitionQueryCallback() = default;
};

class ISpatialPartition
{
public:
	// A new element for the handle entity, in no list and at no place yet;
	// PARTITION_INVALID_HANDLE when every handle is taken.
	virtual SpatialPartitionHandle_t CreateHandle(IHandleEntity *pHandleEntity) = 0;
	virtual void DestroyHandle(SpatialPartitionHandle_t handle) = 0;

	// Adds the element to every list of the mask.
	virtual void InsertIntoLists(SpatialPartitionHandle_t handle, SpatialPartitionListMask_t listMask) = 0;
	virtual void RemoveFromAllLists(SpatialPartitionHandle_t handle) = 0;
	// The element now occupies the box mins..maxs.
	virtual void ElementMoved(SpatialPartitionHandle_t handle, const Vector &mins, const Vector &maxs) = 0;

	// Hides the element from every query; the answer is whether it was hidden
	// already, to be handed back to UnhideElement.
	virtual bool HideElement(SpatialPartitionHandle_t handle) = 0;
	// Puts the element back into the hidden state HideElement reported.
	virtual void UnhideElement(SpatialPartitionHandle_t handle, bool wasHidden) = 0;

	virtual void InstallQueryCallback(IPartitionQueryCallback *pCallback) = 0;
	virtual void RemoveQueryCallback(IPartitionQueryCallback *pCallback) = 0;

	// Each query calls the enumerator for every visible element of the lists of
	// the mask whose box meets the box, the sphere or the swept ray (boxes that
	// only touch count). A coarse query may also report elements merely near the
	// area; an exact one reports those that meet it.
	virtual void EnumerateElementsInBox(SpatialPartitionListMask_t listMask, const Vector &mins, const Vector &maxs,
										bool coarseTest, IPartitionEnumerator *pEnumerator) = 0;
	virtual void EnumerateElementsInSphere(SpatialPartitionListMask_t listMask, const Vector &origin, float radius,
										   bool coarseTest, IPartitionEnumerator *pEnumerator) = 0;
	virtual void EnumerateElementsAlongRay(SpatialPartitionListMask_t listMask, const raydesc_t &ray, bool coarseTest,
										   IPartitionEnumerator *pEnumerator) = 0;

	// The partition's debug views. This headless engine shows them as console
	// lines, one per element, for the given time in seconds.
	virtual void RenderAllObjectsInTree(float time) = 0;
	virtual void RenderObjectsInPlayerLeafs(const Vector &mins, const Vector &maxs, float time) = 0;
	virtual void RenderObjectsInBox(const Vector &mins, const Vector &maxs, float time) = 0;
	virtual void RenderObjectsInSphere(const Vector &center, float radius, float time) = 0;

	// While a list is suppressed, its elements keep their places for queries:
	// their moves wait and take effect, the last one each, when it is lifted.
	virtual void SuppressLists(SpatialPartitionListMask_t listMask, bool bSuppress) = 0;
	virtual SpatialPartitionListMask_t GetSuppressedLists() const = 0;

protected:
	~ISpatialPartition() = default;
};
