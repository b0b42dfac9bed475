// The client's side of the shared entity handles: they resolve through the
// client entity list.
#include "game_shared/entitylist/ehandle.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"

C_BaseEntity *LookupEntity(const CEntityHandleBase &handle)
{
	return ClientEntityList().GetBaseEntityFromHandle(handle);
}

const CEntityHandleBase &HandleOfEntity(const C_BaseEntity *pEntity)
{
	static const CEntityHandleBase s_Invalid;
	return pEntity ? pEntity->GetRefEHandle() : s_Invalid;
}
