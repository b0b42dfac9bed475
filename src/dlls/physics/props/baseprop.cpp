#include "dlls/physics/props/baseprop.h"

#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/util/util.h"
#include "game_shared/physics/propdata/propdata.h"

void CBaseProp::Spawn()
{
	const Vector &origin = GetAbsOrigin();
	const char *pszModel = STRING(GetModelName());
	if (!*pszModel)
	{
		Warning("prop at %.0f %.0f %0.f missing modelname\n", origin.x, origin.y, origin.z);
		UTIL_Remove(this);
		return;
	}
	PrecacheModel(pszModel);
	Precache();
	SetModel(pszModel);
	ParsePropData();
}

void CBaseProp::Precache()
{
	if (!HasText(GetModelName()))
		m_ModelName = AllocPooledString("models/error.mdl");
	PrecacheModel(STRING(GetModelName()));
	BaseClass::Precache();
}

bool CBaseProp::KeyValue(const char *pszKeyName, const char *pszValue)
{
	return BaseClass::KeyValue(pszKeyName, pszValue);
}

void CBaseProp::Activate()
{
	BaseClass::Activate();
}

void CBaseProp::DrawDebugGeometryOverlays()
{
	BaseClass::DrawDebugGeometryOverlays();
}

int CBaseProp::ParsePropData()
{
	return ParseModelPropData(this);
}
