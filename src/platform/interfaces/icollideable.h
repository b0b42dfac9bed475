// ICollideable: an entity as the engine's traces, touch tests and spatial
// partition see it: its collision box or model, where it stands and how it turns,
// its solid type and flags.
#pragma once

class Vector;
class QAngle;
class Matrix3x4;
class IHandleEntity;
class IClientUnknown;
struct modeldata_t;
struct raydesc_t;
struct traceresult_t;

// How an entity collides.
// Stored as an int (level keys and saves may hold any): a fixed type keeps
// every such value one the enumeration can hold.
enum SolidType_t : int
{
	SOLIDTYPE_NONE = 0,			// no collision volume
	SOLIDTYPE_BRUSH = 1,		// the brushes of its brush model
	SOLIDTYPE_BOX = 2,			// a box that stays axis-aligned at any angles
	SOLIDTYPE_ORIENTED_BOX = 3, // a box that turns with the entity
	SOLIDTYPE_ORIENTED_BOX_KEY = 4, // the further oriented kind only the "solid" key sets
	SOLIDTYPE_CUSTOM = 5,		// answered by the entity's own collision test
	SOLIDTYPE_PHYSICS = 6		// through its physics object (its brush model, or its box)
};

enum SolidFlags_t
{
	SOLIDFLAG_CUSTOM_RAY_TEST = 0x1,	  // line traces ask the entity's own collision test
	SOLIDFLAG_CUSTOM_BOX_TEST = 0x2,	  // box traces ask the entity's own collision test
	SOLIDFLAG_NOT_SOLID = 0x4,
	SOLIDFLAG_TRIGGER = 0x8,
	SOLIDFLAG_NOT_STANDABLE = 0x10,
	SOLIDFLAG_VOLUME_CONTENTS = 0x20,	  // its volume carries contents, such as water
	SOLIDFLAG_WORLD_ALIGNED = 0x40,
	SOLIDFLAG_USE_TRIGGER_BOUNDS = 0x80,
	SOLIDFLAG_ROOT_PARENT_ALIGNED = 0x100
};

class ICollideable
{
public:
	virtual IHandleEntity *GetHandleEntity() = 0;
	// The collision box in collision space.
	virtual const Vector &GetCollisionMins() const = 0;
	virtual const Vector &GetCollisionMaxs() const = 0;
	virtual void GetWorldTriggerBounds(Vector *pMins, Vector *pMaxs) = 0;
	// The entity's own answers to a trace (for the custom solid type and the
	// custom test flags); true when the ray hit, with the trace filled.
	virtual bool TestCollision(const raydesc_t &ray, unsigned int contentsMask, traceresult_t &trace) = 0;
	virtual bool TestHitboxes(const raydesc_t &ray, unsigned int contentsMask, traceresult_t &trace) = 0;
	virtual int GetCollisionModelIndex() = 0;
	virtual const modeldata_t *GetCollisionModel() = 0;
	virtual const Vector &GetCollisionOrigin() const = 0;
	virtual const QAngle &GetCollisionAngles() const = 0;
	virtual const Matrix3x4 &GetCollisionToWorld() const = 0;
	virtual SolidType_t GetSolid() const = 0;
	virtual int GetSolidFlags() const = 0;
	virtual IClientUnknown *GetClientObject() = 0;
	virtual int GetCollisionGroup() const = 0;
	// The world box around everything the entity may occupy, for spatial queries.
	virtual void GetWorldSurroundingBounds(Vector *pMins, Vector *pMaxs) = 0;
	virtual bool CanTouchTriggers() const = 0;
	// The root move parent's transform when the bounds follow it, else null.
	virtual const Matrix3x4 *GetRootParentToWorld() = 0;

protected:
	~ICollideable() = default;
};
