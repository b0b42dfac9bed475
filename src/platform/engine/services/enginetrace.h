// CEngineTrace: the engine's "EngineTraceServer003" (and, over the client
// library's entities, "EngineTraceClient003"). The world is clipped brush
// by brush, and the level's solid static props by their models' boxes turned
// with them (a hit on one names the world entity, hitbox = prop index + 1);
// entities come from the spatial partition's solid list along the ray,
// nearest first, and are clipped through their collideables: a brush model by
// its brushes, a box (turned with the entity for the oriented kinds) by its six
// faces, and an entity that asks for it by its own collision test. Swept boxes
// stop where they touch the turned shapes themselves. Traces stop DIST_EPSILON
// short of what they hit. A trace that starts inside an entity stops there at
// fraction 0; one that starts inside world brushes and leaves them goes on.
#pragma once

#include "engine/level/brushtrace.h"
#include "interfaces/ienginetraceclient.h"
#include "interfaces/ispatialpartition.h"

class CBaseEntity;
class ICollideable;

// The entities one library's traces meet: the partition lists they lie in,
// and how a partition element gives its collideable and the entity a trace
// reports (for world brushes, the library's world entity).
struct TraceEntitySide_t
{
	SpatialPartitionListMask_t m_nSolidLists;
	ICollideable *(*m_fnCollideableOf)(IHandleEntity *pHandleEntity);
	CBaseEntity *(*m_fnEntityOf)(IHandleEntity *pHandleEntity);
	CBaseEntity *(*m_fnWorldEntity)();
};

// The server's entities: the solid list, server unknowns and the server's world.
extern const TraceEntitySide_t SERVER_TRACE_SIDE;
// The client's entities before the client library describes them: none.
extern const TraceEntitySide_t NO_CLIENT_TRACE_SIDE;

// One trace service; the client's is an instance of its own over the client's entities.
class CEngineTrace : public IEngineTraceClient
{
public:
	explicit CEngineTrace(const TraceEntitySide_t &side = SERVER_TRACE_SIDE) : m_Side(side) {}

	int GetPointContents(const Vector &point) override;
	int GetCollideablePointContents(ICollideable *pCollide, const Vector &point) override;
	void ClipRayToEntity(const raydesc_t &ray, unsigned int contentsMask, IHandleEntity *pEntity,
						 traceresult_t *pTrace) override;
	void TraceRay(const raydesc_t &ray, unsigned int contentsMask, ITraceFilter *pFilter,
				  traceresult_t *pTrace) override;
	void SweepCollideable(ICollideable *pCollide, const Vector &start, const Vector &end, const QAngle &angles,
						  unsigned int contentsMask, ITraceFilter *pFilter, traceresult_t *pTrace) override;
	int GetStatByIndex(int index, bool clear) override;

private:
	// The trace of the ray whose shape, for world brushes and collision models,
	// is brushRay (a turned box when a collideable is swept at angles).
	void TraceShape(const raydesc_t &ray, const BrushRay_t &brushRay, unsigned int contentsMask,
					ITraceFilter *pFilter, traceresult_t *pTrace);

	const TraceEntitySide_t &m_Side;
	int m_nStats[3] = {0, 0, 0};
};

// The host's "EngineTraceClient003": the world and the client library's solid
// entities (the partition's client solid list), which the host's client side
// describes once the client library is running.
class CEngineTraceClient final : public CEngineTrace
{
public:
	CEngineTraceClient();

	// How the client's partition elements give their collideables and entities;
	// cleared when the client library ends.
	void SetEntitySide(const TraceEntitySide_t &side) { m_ClientSide = side; }
	void ClearEntitySide();

private:
	TraceEntitySide_t m_ClientSide;
};

CEngineTraceClient &EngineTraceClient();

// The ray clipped against the running level's static prop alone, by its box as
// traces meet it; the trace (naming no entity, hitbox = the index + 1) is
// written only when the ray hits it or starts inside, and true returned.
bool ClipRayToStaticProp(int nStaticPropIndex, const raydesc_t &ray, unsigned int contentsMask,
						 traceresult_t &trace);
