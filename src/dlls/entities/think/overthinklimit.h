// The NPC's own report of a think that ran over "think_limit". No NPC class
// exists yet, so no entity has a current schedule: the call answers false and
// the caller prints the generic line.
#pragma once

class CBaseEntity;

// True when the entity is an NPC with a current schedule and printed its report.
bool ReportNPCOverThinkLimit(CBaseEntity *pEntity, float milliseconds);
