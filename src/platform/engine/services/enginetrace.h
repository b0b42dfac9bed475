// CEngineTrace: the engine's "EngineTraceServer003". The world is clipped brush
// by brush; entities come from the spatial partition's solid list along the ray,
// nearest first, and are clipped through their collideables: a brush model by
// its brushes, a box (turned with the entity for the oriented kinds) by its six
// faces, and an entity that asks for it by its own collision test. Swept boxes
// stop where they touch the turned shapes themselves. Traces stop DIST_EPSILON
// short of what they hit. A trace that starts inside an entity stops there at
// fraction 0; one that starts inside world brushes and leaves them goes on.
#pragma once

#include "engine/level/brushtrace.h"
#include "interfaces/ienginetraceserver.h"

class CEngineTrace : public IEngineTraceServer
{
public:
	int GetPointContents(const Vector &point) override;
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

	int m_nStats[3] = {0, 0, 0};
};
