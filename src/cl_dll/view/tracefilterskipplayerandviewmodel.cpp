/*
 * Decides from the entity's type and collision group whether a light's trace stops at it; the
 * contents mask is ignored.
 */
#include "cl_dll/view/tracefilterskipplayerandviewmodel.h"

#include "cl_dll/animation/c_baseviewmodel.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "interfaces/iclientunknown.h"

namespace
{
// The collision groups a light passes through: debris, and debris that
// triggers.
constexpr int LIGHT_TRACE_SKIPPED_DEBRIS = 1;
constexpr int LIGHT_TRACE_SKIPPED_DEBRIS_TRIGGER = 3;
} // namespace

bool CTraceFilterSkipPlayerAndViewModel::ShouldHitEntity(IHandleEntity *pHandleEntity, int)
{
	// The cast is unchecked, so handles passed here must be IClientUnknown objects. One without a
	// base entity blocks the light.
	C_BaseEntity *pEntity = pHandleEntity ? static_cast<IClientUnknown *>(pHandleEntity)->GetBaseEntity() : nullptr;
	if (!pEntity)
		return true;
	if (pEntity->IsPlayer() || dynamic_cast<C_BaseViewModel *>(pEntity))
		return false;
	const int group = pEntity->GetCollisionGroup();
	return group != LIGHT_TRACE_SKIPPED_DEBRIS && group != LIGHT_TRACE_SKIPPED_DEBRIS_TRIGGER;
}
