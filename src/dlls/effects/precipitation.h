// CPrecipitation ("func_precipitation"): a brush volume in which the client
// draws rain, snow or ash; the server only sends the kind.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"

class CPrecipitation : public CBaseEntity
{
public:
	CLASS_ALIASES(CPrecipitation, CBaseEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	static constexpr int PRECIPITATION_TYPES = 3;
	static constexpr int RENDER_MODE = 6;

	void Spawn() override;

	int m_nPrecipType = 0;
};
