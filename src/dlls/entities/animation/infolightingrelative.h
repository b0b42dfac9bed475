// CInfoLightingRelative ("info_lighting_relative"): a point a level designer
// places to light a model from; animated entities name it with
// "LightingOriginHack". Its landmark ("LightingLandmark") is the entity the
// client measures the lighting position against.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"

class CInfoLightingRelative : public CBaseEntity
{
public:
	CLASS_ALIASES(CInfoLightingRelative, CBaseEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	// Finds the landmark by name; clears it when no name is set.
	void Activate() override;
	// Sends the landmark along with this entity.
	void SetTransmit(CTransmitSelection &info, bool bAlways) override;

	CBaseEntity *GetLightingLandmark() const { return m_hLightingLandmark.Get(); }

	EHANDLE m_hLightingLandmark;
	string_t m_strLightingLandmark = STRING_NONE;
};
