// CInfoLadderDismount ("info_ladder_dismount"): a point where a player may step
// off a usable ladder; its "target" may tie it to one ladder.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"

class CInfoLadderDismount : public CBaseEntity
{
public:
	CLASS_ALIASES(CInfoLadderDismount, CBaseEntity);
	SERVER_NETCLASS_DECLARE();

	// The footprint drawn at each dismount point.
	static const Vector FOOTPRINT_MINS;
	static const Vector FOOTPRINT_MAXS;

	void DrawDebugGeometryOverlays() override;
};
