/*
 * Keeps bounds out of point and logic entities: each KeyValue override asks RefuseBoundsKey first
 * and hands the pair to its base class only when the key is not refused.
 */
#include "dlls/entities/base/pointentities.h"

#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

bool RefuseBoundsKey(const CBaseEntity *pEntity, const char *pszKeyName)
{
	if (Q_stricmp(pszKeyName, "mins") != 0 && Q_stricmp(pszKeyName, "maxs") != 0)
		return false;
	Warning("Warning! Can't specify mins/maxs for point entities! (%s)\n", pEntity->GetClassname());
	// True marks the key as taken, so the || in each caller stops there and the base class never
	// sees it.
	return true;
}

void CPointEntity::Spawn()
{
	SetSolid(SOLIDTYPE_NONE);
}

bool CPointEntity::KeyValue(const char *pszKeyName, const char *pszValue)
{
	return RefuseBoundsKey(this, pszKeyName) || BaseClass::KeyValue(pszKeyName, pszValue);
}

bool CServerOnlyPointEntity::KeyValue(const char *pszKeyName, const char *pszValue)
{
	return RefuseBoundsKey(this, pszKeyName) || BaseClass::KeyValue(pszKeyName, pszValue);
}

bool CLogicalEntity::KeyValue(const char *pszKeyName, const char *pszValue)
{
	return RefuseBoundsKey(this, pszKeyName) || BaseClass::KeyValue(pszKeyName, pszValue);
}
