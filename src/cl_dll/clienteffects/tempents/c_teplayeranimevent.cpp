/*
 * Passes a player's animation event on to that player on this client. The receive table stores an
 * entity handle and an event number, and PostDataUpdate resolves the handle when the message
 * arrives.
 */
#include "cl_dll/clienteffects/tempents/c_teplayeranimevent.h"

#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>

namespace
{
// Built at load, so that it is on the receivers' list before the engine asks.
C_TEPlayerAnimEvent s_TEPlayerAnimEventReceiver;
} // namespace

C_TEPlayerAnimEvent &TEPlayerAnimEventReceiver()
{
	return s_TEPlayerAnimEventReceiver;
}

RECEIVE_TABLE_BEGIN(DT_TEPlayerAnimEvent)
	MakeRecvPropEHandle("m_hPlayer", static_cast<int>(offsetof(C_TEPlayerAnimEvent, m_hPlayer))),
	MakeRecvPropInt("m_iEvent", static_cast<int>(offsetof(C_TEPlayerAnimEvent, m_iEvent)), sizeof(int)),
RECEIVE_TABLE_END(DT_TEPlayerAnimEvent);

CLIENT_TEMPENTITY_REGISTER(C_TEPlayerAnimEvent, DT_TEPlayerAnimEvent, CTEPlayerAnimEvent, TEPlayerAnimEventReceiver)

void C_TEPlayerAnimEvent::PostDataUpdate(DataUpdateType_t)
{
	C_BaseEntity *pEntity = m_hPlayer.Get();
	// The null test must come first because the other two call through the pointer, and IsPlayer
	// must pass before the cast to C_BasePlayer below is valid.
	if (!pEntity || pEntity->IsDormant() || !pEntity->IsPlayer())
		return;
	static_cast<C_BasePlayer *>(pEntity)->DoAnimationEvent(m_iEvent);
}
