// CGameTrace: the trace-result record with the questions the game code asks of
// it: which entity was hit, and whether that was the world. It adds no data, so
// a trace can fill one through its traceresult_t.
#pragma once

#include "ostrum1/mathlib/tracerecords.h"

class CGameTrace : public traceresult_t
{
public:
	// The entity index of the hit entity; -1 when nothing was hit.
	int GetEntityIndex() const;
	// True when the hit entity is the world (entity index 0).
	bool DidHitWorld() const;
	// True when an entity other than the world was hit.
	bool DidHitNonWorldEntity() const;
};
