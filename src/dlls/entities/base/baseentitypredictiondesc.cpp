// The server entity's prediction description: only the client predicts, so the
// map names a placeholder that no copy ever reaches.
#include "dlls/entities/base/baseentity.h"
#include "game_shared/datadesc/predictiondesc.h"

PREDDESC_BEGIN_ROOT(CBaseEntity)
	PredictionField(FIELD_VOID, "should_never_see_this", 0, 0, 0, 0, 0.0f),
PREDDESC_END(CBaseEntity)
