// The bases of point and logic entities: CPointEntity (networked, no bounds, not
// solid), CServerOnlyEntity (no edict), CServerOnlyPointEntity and
// CLogicalEntity (no edict, no bounds). None travels across level transitions.
#pragma once

#include "dlls/entities/base/baseentity.h"

class CPointEntity : public CBaseEntity
{
public:
	CLASS_ALIASES(CPointEntity, CBaseEntity);
	CPointEntity() : CBaseEntity(false) {}
	void Spawn() override;
	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	int ObjectCaps() override { return BaseClass::ObjectCaps() & ~FCAP_CROSSES_LEVELS; }
};

class CServerOnlyEntity : public CBaseEntity
{
public:
	CLASS_ALIASES(CServerOnlyEntity, CBaseEntity);
	CServerOnlyEntity() : CBaseEntity(true) {}
	int ObjectCaps() override { return BaseClass::ObjectCaps() & ~FCAP_CROSSES_LEVELS; }
};

class CServerOnlyPointEntity : public CServerOnlyEntity
{
public:
	CLASS_ALIASES(CServerOnlyPointEntity, CServerOnlyEntity);
	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
};

class CLogicalEntity : public CServerOnlyEntity
{
public:
	CLASS_ALIASES(CLogicalEntity, CServerOnlyEntity);
	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
};

// The refusal of bounds keys shared by point and logical entities: true (taken,
// with a warning) for "mins" and "maxs", false for every other key.
bool RefuseBoundsKey(const CBaseEntity *pEntity, const char *pszKeyName);
