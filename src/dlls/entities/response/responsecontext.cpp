#include "dlls/entities/response/responsecontext.h"

#include "game_shared/saverestore/utlvectordataops.h"

#include <vector>

BEGIN_DATADESC_NO_BASE(ResponseContext_t)
	DEFINE_FIELD(m_iszName, FIELD_STRING),
	DEFINE_FIELD(m_iszValue, FIELD_STRING),
END_DATADESC(ResponseContext_t)

ISaveRestoreOps *ResponseContextsSaveDataOps()
{
	return GetUtlVectorDataOps<std::vector<ResponseContext_t>, FIELD_EMBEDDED>();
}
