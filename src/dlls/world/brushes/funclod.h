// CFunc_LOD ("func_lod"): a brush the client stops drawing beyond its
// disappear distance.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"

class CFunc_LOD : public CBaseEntity
{
public:
	CLASS_ALIASES(CFunc_LOD, CBaseEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	void Spawn() override;
	bool CreatePhysics() override;

	float m_fDisappearDist = 0.0f;
};
