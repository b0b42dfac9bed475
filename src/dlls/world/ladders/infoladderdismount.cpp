/*
 * Registers the dismount point with the entity factory and the network, sending nothing beyond the
 * base entity's table, and draws its footprint for debugging.
 */
#include "dlls/world/ladders/infoladderdismount.h"

#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

extern SendPropTable DT_BaseEntity;

// Relative to the origin: 32 units square and 8 high, with the point at the centre of the bottom
// face.
const Vector CInfoLadderDismount::FOOTPRINT_MINS(-16.0f, -16.0f, 0.0f);
const Vector CInfoLadderDismount::FOOTPRINT_MAXS(16.0f, 16.0f, 8.0f);

ENTITY_FACTORY(info_ladder_dismount, CInfoLadderDismount);

SEND_TABLE_BEGIN(DT_InfoLadderDismount)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
SEND_TABLE_END(DT_InfoLadderDismount);

SERVER_NETCLASS_REGISTER(CInfoLadderDismount, DT_InfoLadderDismount)

void CInfoLadderDismount::DrawDebugGeometryOverlays()
{
	if (GetDeveloperLevel() != 0)
		DebugDrawBox(GetAbsOrigin(), FOOTPRINT_MINS, FOOTPRINT_MAXS, 127, 127, 127, 127, 0.0f);
	BaseClass::DrawDebugGeometryOverlays();
}
