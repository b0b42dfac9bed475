#include "engine/host/forcedviewangles.h"

#include "dlls/player/playerstate.h"
#include "engine/host/localclient.h"
#include "engine/services/engineclient.h"
#include "engine/services/engineserver.h"
#include "interfaces/iservergameclients.h"

namespace
{
// The fix-up modes of the player state.
constexpr int FORCEDVIEW_NONE = 0;
constexpr int FORCEDVIEW_RELATIVE = 2;

// The player-state record is the server library's type, whose run-time type
// information the host does not have: the sanitizer's check of the record's
// dynamic type cannot be made here, only the fields are read and written.
__attribute__((no_sanitize("vptr"))) void DeliverForcedViewOfSlot(IServerGameClients *pClients, int slot)
{
	entityslot_t *pEdict = EngineServer().EdictOfIndex(slot);
	CPlayerState *pState = pEdict ? pClients->GetPlayerState(pEdict) : nullptr;
	if (!pState || pState->fixmode == FORCEDVIEW_NONE)
		return;
	if (slot == LOCAL_CLIENT_INDEX)
	{
		QAngle view = pState->v_angle;
		if (pState->fixmode == FORCEDVIEW_RELATIVE)
		{
			EngineClient().GetViewAngles(view);
			view += pState->angledelta;
		}
		EngineClient().SetViewAngles(view);
	}
	pState->angledelta = QAngle(0.0f, 0.0f, 0.0f);
	pState->fixmode = FORCEDVIEW_NONE;
}
} // namespace

void DeliverForcedViewAngles(IServerGameClients *pClients)
{
	if (!pClients)
		return;
	const CServerClients &clients = EngineServer().Clients();
	for (int slot = 1; slot <= clients.MaxClients(); ++slot)
	{
		if (clients.IsConnected(slot))
			DeliverForcedViewOfSlot(pClients, slot);
	}
}
