// CCollisionProperty: what the engine's traces, touch tests and spatial
// partition see of an entity: its box in collision space, solid type and flags,
// trigger bloat and the surrounding box used for spatial queries, with the
// conversions between world and collision space. One source for both libraries;
// the client's differences sit behind CLIENT_DLL.
#pragma once

#include "game_shared/datadesc/datadesc.h"
#include "game_shared/sharedclassnames.h"
#include "interfaces/icollideable.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/vector.h"

#include <cstdint>

enum SurroundingBoundsType_t
{
	SURROUND_BOX_OR_RESTING_PHYSICS = 0,
	SURROUND_PHYSICS_WHEN_PHYSICS_SOLID,
	SURROUND_HITBOXES,
	SURROUND_SPECIFIED,
	SURROUND_ENTITY_COMPUTED,
	SURROUND_ROTATION_EXPANDED,
	SURROUND_BOX_ONLY,
};

class CCollisionProperty : public ICollideable
{
	CLASS_ALIASES_ROOT(CCollisionProperty);
	DATADESC_DECLARE();

public:
#ifdef CLIENT_DLL
	// Prediction description "CCollisionProperty", embedded in the entity's.
	static datadescmap_t m_PredMap;
	static datadescmap_t *SetUpPredictionDescMap();
#endif
	CCollisionProperty() = default;
	virtual ~CCollisionProperty();
	CCollisionProperty(const CCollisionProperty &) = delete;
	CCollisionProperty &operator=(const CCollisionProperty &) = delete;

	// The queries are final: calls made through the property itself (the
	// partition relink, the touch tests, the box helpers) go straight to them.
	IHandleEntity *GetHandleEntity() final;
	const Vector &GetCollisionMins() const final { return m_vecMins; }
	const Vector &GetCollisionMaxs() const final { return m_vecMaxs; }
	void GetWorldTriggerBounds(Vector *pMins, Vector *pMaxs) final;
	bool TestCollision(const raydesc_t &ray, unsigned int contentsMask, traceresult_t &trace) final;
	bool TestHitboxes(const raydesc_t &ray, unsigned int contentsMask, traceresult_t &trace) final;
	int GetCollisionModelIndex() final;
	const modeldata_t *GetCollisionModel() final;
	const Vector &GetCollisionOrigin() const final;
	const QAngle &GetCollisionAngles() const final;
	const Matrix3x4 &GetCollisionToWorld() const final;
	SolidType_t GetSolid() const final { return static_cast<SolidType_t>(m_Solid); }
	int GetSolidFlags() const final { return m_usSolidFlags; }
	IClientUnknown *GetClientObject() final;
	int GetCollisionGroup() const final;
	void GetWorldSurroundingBounds(Vector *pMins, Vector *pMaxs) final;
	bool CanTouchTriggers() const final;
	const Matrix3x4 *GetRootParentToWorld() final;

	// The change notice of the networked members; the entity's member sends the entity's.
	virtual void NotifyNetworkChange() {}

	void Init(CBaseEntity *pOwner);
	CBaseEntity *GetOuter() const { return m_pOuter; }

	void SetSolid(SolidType_t solid);
	void SetSolidFlags(int flags);
	void AddSolidFlags(int flags) { SetSolidFlags(m_usSolidFlags | flags); }
	void RemoveSolidFlags(int flags) { SetSolidFlags(m_usSolidFlags & ~flags); }
	bool IsSolidFlagSet(int flag) const { return (m_usSolidFlags & flag) != 0; }
	bool IsSolid() const { return m_Solid != SOLIDTYPE_NONE && !IsSolidFlagSet(SOLIDFLAG_NOT_SOLID); }
	void SetCollisionBounds(const Vector &mins, const Vector &maxs);
	void SetSurroundingBoundsType(SurroundingBoundsType_t type, const Vector *pMins = nullptr,
								  const Vector *pMaxs = nullptr);
	SurroundingBoundsType_t GetSurroundingBoundsType() const
	{
		return static_cast<SurroundingBoundsType_t>(m_nSurroundType);
	}
	void UseTriggerBounds(bool enable, float bloat = 0.0f);
	void MarkSurroundingBoundsDirty();
	// Queues the owner for relinking in the spatial partition before its next query.
	void MarkPartitionHandleDirty();
	// Relinks the owner now; only the dirty partition list calls it.
	void UpdatePartition();
#ifndef CLIENT_DLL
	// Moves the partition handle into the lists the owner's solidity asks for
	// (a client entity chooses its lists itself).
	void UpdatePartitionLists();
#endif
	// Gives the owner its element in the spatial partition, when it has none yet.
	void CreatePartitionHandle();
	void DestroyPartitionHandle();
	uint16_t GetPartitionHandle() const { return m_nPartitionHandle; }
	bool RotationDirtiesSurroundingBox() const;
#ifndef CLIENT_DLL
	// Whether a step of the owner's physics may change the surrounding box (the
	// physics frame then marks it dirty for every entity whose body moved).
	bool PhysicsDirtiesSurroundingBox() const;
#endif

	const Vector &OBBMins() const { return m_vecMins; }
	const Vector &OBBMaxs() const { return m_vecMaxs; }
	Vector OBBSize() const { return m_vecMaxs - m_vecMins; }
	float BoundingRadius() const { return m_flRadius; }

	void WorldSpaceAABB(const Vector &mins, const Vector &maxs, Vector *pWorldMins, Vector *pWorldMaxs) const;
	void WorldToCollisionSpace(const Vector &in, Vector *pOut) const;
	void CollisionToWorldSpace(const Vector &in, Vector *pOut) const;
	void NormalizedToWorldSpace(const Vector &fractions, Vector *pOut) const;
	// A point of the box at fractions drawn from the engine's random stream
	// between the given ones, x, y then z.
	void RandomPointInBounds(const Vector &minFractions, const Vector &maxFractions, Vector *pOut) const;
	void NearestPointInBounds(const Vector &worldPoint, Vector *pOut) const;
	float DistanceToBounds(const Vector &worldPoint) const;
	Vector WorldSpaceCenter() const;

private:
	// The box lies in the entity's rotated frame (otherwise axis-aligned around the origin).
	bool IsBoundsDefinedInEntitySpace() const;
	// The box helpers take the owner's origin, read once by their caller.
	// (WorldSpaceAABBAt, WorldTriggerBoundsAt and ComputeSurroundingBox are
	// inlined into the callers in collisionproperty.cpp, the only file that uses them.)
	inline void WorldSpaceAABBAt(const Vector &origin, const Vector &mins, const Vector &maxs, Vector *pWorldMins,
						  Vector *pWorldMaxs) const;
	inline void WorldTriggerBoundsAt(const Vector &origin, Vector *pMins, Vector *pMaxs) const;
	inline void ComputeSurroundingBox(const Vector &origin, Vector *pMins, Vector *pMaxs);
	void ComputeRotationSafeBounds(Vector *pMins, Vector *pMaxs) const;
	void ComputePhysicsBounds(const Vector &origin, Vector *pMins, Vector *pMaxs) const;
	// A physics solid moved by its physics object, which is asleep.
	bool IsRestingPhysics() const;
#ifndef CLIENT_DLL
	// An entity that can no longer touch anything has its touches ended at the
	// next untouch check.
	void QueueUntouchWhenNotTouching();
#endif

	CBaseEntity *m_pOuter = nullptr;

public:
	Vector m_vecMins{0.0f, 0.0f, 0.0f};
	Vector m_vecMaxs{0.0f, 0.0f, 0.0f};
	int m_Solid = SOLIDTYPE_NONE;
	uint16_t m_usSolidFlags = 0;
	uint16_t m_nPartitionHandle = 0xFFFF;
#ifdef CLIENT_DLL
	int m_nSurroundType = SURROUND_BOX_OR_RESTING_PHYSICS;
#else
	uint8_t m_nSurroundType = SURROUND_BOX_OR_RESTING_PHYSICS;
#endif
	float m_flRadius = 0.0f;
	float m_flTriggerBloat = 0.0f;
	// The relink's box sits next to the fields it is computed from; the fixed
	// box SetSurroundingBoundsType is given follows, read only by that box kind.
	Vector m_vecSurroundingMins{0.0f, 0.0f, 0.0f};
	Vector m_vecSurroundingMaxs{0.0f, 0.0f, 0.0f};
	Vector m_vecSpecifiedSurroundingMins{0.0f, 0.0f, 0.0f};
	Vector m_vecSpecifiedSurroundingMaxs{0.0f, 0.0f, 0.0f};
};

// The network table of the collision property: what the server sends, what the client receives.
#ifdef CLIENT_DLL
struct RecvPropTable;
extern RecvPropTable DT_CollisionProperty;
#else
class SendPropTable;
extern SendPropTable DT_CollisionProperty;
#endif
