// CTraceFilterNav: the trace filter of an NPC's movement tests: it passes
// through the NPC itself, brushes that exclude the NPC's class, players and
// NPCs while the probe ignores them (and players during a scripted activity),
// entities navigation ignores for now and the NPC's disabled collision pairs.
#pragma once

#include "dlls/entities/util/tracefilters.h"
#include "interfaces/string_t.h"

class CAI_BaseNPC;

class CTraceFilterNav : public CTraceFilterSimple
{
public:
	CTraceFilterNav(CAI_BaseNPC *pProber, bool bIgnoreTransients, string_t iszBrushClassName, int collisionGroup);
	bool ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask) override;

private:
	CAI_BaseNPC *m_pProber;
	string_t m_iszBrushClassName;
	bool m_bIgnoreTransients;
	bool m_bCheckCollisionPairs;
};
