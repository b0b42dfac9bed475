// Trace filters that stop only on players and NPCs, and the form that also
// stops on physics props: the touch detection of lightning beams.
#pragma once

#include "dlls/entities/util/tracefilters.h"
#include "interfaces/string_t.h"

class CTraceFilterPlayersNPCs : public CTraceFilter
{
public:
	bool ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask) override;
	TraceType_t GetTraceType() const override { return TRACETYPE_ENTITIES_ONLY; }
};

class CTraceFilterPlayersNPCsPhysicsProps : public CTraceFilterPlayersNPCs
{
public:
	// The class name compared by identity: the pooled "prop_physics".
	explicit CTraceFilterPlayersNPCsPhysicsProps(string_t iszPropClass) : m_iszPropClass(iszPropClass) {}
	bool ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask) override;

private:
	string_t m_iszPropClass;
};
