// CEngineTraceClient: the host's "EngineTraceClient003": the server's trace
// code run against the world and the client library's solid entities (the
// partition's client solid list), which the host's client side describes once
// the client library is running.
#pragma once

#include "engine/services/enginetrace.h"
#include "interfaces/ienginetraceclient.h"

class CEngineTraceClient final : public IEngineTraceClient
{
public:
	CEngineTraceClient();

	int GetPointContents(const Vector &point) override { return m_Trace.GetPointContents(point); }
	void ClipRayToEntity(const raydesc_t &ray, unsigned int contentsMask, IHandleEntity *pEntity,
						 traceresult_t *pTrace) override
	{
		m_Trace.ClipRayToEntity(ray, contentsMask, pEntity, pTrace);
	}
	void TraceRay(const raydesc_t &ray, unsigned int contentsMask, ITraceFilter *pFilter,
				  traceresult_t *pTrace) override
	{
		m_Trace.TraceRay(ray, contentsMask, pFilter, pTrace);
	}
	void SweepCollideable(ICollideable *pCollide, const Vector &start, const Vector &end, const QAngle &angles,
						  unsigned int contentsMask, ITraceFilter *pFilter, traceresult_t *pTrace) override
	{
		m_Trace.SweepCollideable(pCollide, start, end, angles, contentsMask, pFilter, pTrace);
	}
	int GetStatByIndex(int index, bool clear) override { return m_Trace.GetStatByIndex(index, clear); }

	// How the client's partition elements give their collideables and entities;
	// cleared when the client library ends.
	void SetEntitySide(const TraceEntitySide_t &side) { m_Side = side; }
	void ClearEntitySide();

private:
	TraceEntitySide_t m_Side;
	CEngineTrace m_Trace;
};

CEngineTraceClient &EngineTraceClient();
