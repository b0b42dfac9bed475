// CTestEntity: a server entity as the engine sees it (its handle, its collideable),
// standing in for the game's entities where the engine's traces are tested.
#pragma once

#include "interfaces/icollideable.h"
#include "interfaces/ispatialpartition.h"
#include "interfaces/iserverunknown.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <functional>

// One object implements both bases, so GetCollideable and GetHandleEntity return this, and the
// engine's calls read the fields below. A test can reshape the entity through the public fields at
// any time. The partition, in contrast, holds a box computed in Link, so a new origin or new
// extents reach it only after another Link.
class CTestEntity : public IServerUnknown, public ICollideable
{
public:
	CTestEntity(SolidType_t solid, const Vector &mins, const Vector &maxs) : m_nSolid(solid), m_vecMins(mins), m_vecMaxs(maxs)
	{
		SetIdentityMatrix3x4(m_Transform);
	}
	~CTestEntity() override { Unlink(); }

	// Puts the entity into the partition's solid list, at its box grown by one unit.
	void Link(ISpatialPartition *pPartition)
	{
		// Drops any earlier handle first, so linking again moves the entity rather than leaving
		// two entries.
		Unlink();
		m_pPartition = pPartition;
		m_nPartitionHandle = pPartition->CreateHandle(this);
		pPartition->InsertIntoLists(m_nPartitionHandle, PARTLIST_SOLID);
		Vector mins, maxs;
		GetWorldSurroundingBounds(&mins, &maxs);
		// With extents (-3, -4, 0) to (3, 4, 0) and the origin at zero, the reach is 5 and the
		// partition gets -6 to 6 on each axis.
		pPartition->ElementMoved(m_nPartitionHandle, mins - Vector(1, 1, 1), maxs + Vector(1, 1, 1));
	}
	void Unlink()
	{
		// The partition is held as a raw pointer and called here, from the destructor too, so it
		// must outlive a linked entity.
		if (m_pPartition)
			m_pPartition->DestroyHandle(m_nPartitionHandle);
		// Null marks the entity as unlinked, which makes a second Unlink do nothing.
		m_pPartition = nullptr;
	}
	// Meaningful only while linked: Unlink leaves the old value in place.
	SpatialPartitionHandle_t PartitionHandle() const { return m_nPartitionHandle; }

	// The game's entity object; this stand-in is its own.
	CBaseEntity *AsBaseEntity() { return reinterpret_cast<CBaseEntity *>(this); }

	void SetRefEHandle(const CEntityHandleBase &handle) override { m_Handle = handle; }
	const CEntityHandleBase &GetRefEHandle() const override { return m_Handle; }
	ICollideable *GetCollideable() override { return this; }
	IServerNetworkable *GetNetworkable() override { return nullptr; }
	CBaseEntity *GetBaseEntity() override { return AsBaseEntity(); }

	IHandleEntity *GetHandleEntity() override { return this; }
	const Vector &GetCollisionMins() const override { return m_vecMins; }
	const Vector &GetCollisionMaxs() const override { return m_vecMaxs; }
	void GetWorldTriggerBounds(Vector *pMins, Vector *pMaxs) override { GetWorldSurroundingBounds(pMins, pMaxs); }
	bool TestCollision(const raydesc_t &ray, unsigned int mask, traceresult_t &trace) override
	{
		// Without a custom test set, no hit is reported and the trace is left untouched.
		return m_CustomTest ? m_CustomTest(ray, mask, trace) : false;
	}
	bool TestHitboxes(const raydesc_t &, unsigned int, traceresult_t &) override { return false; }
	int GetCollisionModelIndex() override { return m_nModelIndex; }
	const modeldata_t *GetCollisionModel() override { return m_pModel; }
	const Vector &GetCollisionOrigin() const override { return m_vecOrigin; }
	const QAngle &GetCollisionAngles() const override { return m_angAngles; }
	const Matrix3x4 &GetCollisionToWorld() const override { return m_Transform; }
	SolidType_t GetSolid() const override { return m_nSolid; }
	int GetSolidFlags() const override { return m_nSolidFlags; }
	IClientUnknown *GetClientObject() override { return nullptr; }
	int GetCollisionGroup() const override { return 0; }
	// Generous: the box around the shape at any angles.
	void GetWorldSurroundingBounds(Vector *pMins, Vector *pMaxs) override
	{
		// The longer of the two corner vectors serves as the reach on every axis, so the box
		// ignores m_angAngles and stays the same when the entity turns.
		float reach = m_vecMins.Length() > m_vecMaxs.Length() ? m_vecMins.Length() : m_vecMaxs.Length();
		*pMins = m_vecOrigin - Vector(reach, reach, reach);
		*pMaxs = m_vecOrigin + Vector(reach, reach, reach);
	}
	bool CanTouchTriggers() const override { return true; }
	const Matrix3x4 *GetRootParentToWorld() override { return nullptr; }

	SolidType_t m_nSolid;
	Vector m_vecMins;
	Vector m_vecMaxs;
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_angAngles{0.0f, 0.0f, 0.0f};
	int m_nSolidFlags = 0;
	int m_nModelIndex = 0;
	const modeldata_t *m_pModel = nullptr;
	std::function<bool(const raydesc_t &, unsigned int, traceresult_t &)> m_CustomTest;

private:
	CEntityHandleBase m_Handle;
	Matrix3x4 m_Transform;
	ISpatialPartition *m_pPartition = nullptr;
	SpatialPartitionHandle_t m_nPartitionHandle = PARTITION_INVALID_HANDLE;
};
