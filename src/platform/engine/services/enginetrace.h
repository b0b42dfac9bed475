// CEngineTrace: the engine's "EngineTraceServer003". The world is clipped brush
// by brush; entities come from the spatial partition's solid list along the ray
// and are clipped through their collideables: a brush model by its brushes, a
// box (turned with the entity for the oriented kinds) by its six faces, and an
// entity that asks for it by its own collision test. Traces stop DIST_EPSILON
// short of what they hit. A trace that starts inside an entity stops there at
// fraction 0; one that starts inside world brushes and leaves them goes on.
#pragma once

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
	int m_nStats[3] = {0, 0, 0};
};
