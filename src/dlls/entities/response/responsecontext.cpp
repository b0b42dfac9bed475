/*
 * Describes the two strings of a response context for saving, so that a list of them is saved as
 * embedded records.
 */
#include "dlls/entities/response/responsecontext.h"

#include "game_shared/saverestore/utlvectordataops.h"

#include <vector>

DATADESC_BEGIN_ROOT(ResponseContext_t)
	DATADESC_MEMBER(m_iszName, FIELD_STRING),
	DATADESC_MEMBER(m_iszValue, FIELD_STRING),
DATADESC_END(ResponseContext_t)

ISaveRestoreOps *ResponseContextsSaveDataOps()
{
	return GetUtlVectorDataOps<std::vector<ResponseContext_t>, FIELD_EMBEDDED>();
}
