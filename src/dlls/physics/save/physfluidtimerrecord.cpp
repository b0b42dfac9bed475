/*
 * Describes a fluid timer's entity and contact time for saving and loading.
 */
#include "dlls/physics/save/physfluidtimerrecord.h"

#include "dlls/entities/base/baseentity.h"

DATADESC_BEGIN_ROOT(PhysFluidTimerRecord_t)
	DATADESC_MEMBER(hEntity, FIELD_EHANDLE),
	DATADESC_MEMBER(flFirstContact, FIELD_TIME),
DATADESC_END(PhysFluidTimerRecord_t)
