// The entity an animated entity is lit from, found by name.
#include "dlls/entities/animation/baseanimating.h"

#include "dlls/entities/list/entitylist.h"

void CBaseAnimating::SetLightingOriginByName(string_t name)
{
	SetLightingOrigin(name != STRING_NONE ? gEntList.FindEntityByName(nullptr, STRING(name)) : nullptr);
}
