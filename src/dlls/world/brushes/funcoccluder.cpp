/*
 * Holds an occluder's number and its active state and sends both to the client. The level sets
 * both at the start, and the inputs change only the state. The entity itself takes no damage, is
 * not solid and does not move, and its send table holds just these two values without a base class
 * table.
 */
#include "dlls/world/brushes/funcoccluder.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

namespace
{
// Occluder numbers fit the 10 bits the client receives.
constexpr int OCCLUDER_INDEX_BITS = 10;
} // namespace

ENTITY_FACTORY(func_occluder, CFuncOccluder);

// The occluder number is sent as 10 unsigned bits, so it must lie between 0 and 1023.
DATADESC_BEGIN(CFuncOccluder)
	DATADESC_KEY(m_bActive, FIELD_BOOLEAN, "StartActive"),
	DATADESC_KEY(m_nOccluderIndex, FIELD_INTEGER, "occludernumber"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Deactivate", InputDeactivate),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Activate", InputActivate),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
DATADESC_END(CFuncOccluder)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_FuncOccluder)
	MakeSendPropInt("m_bActive", offsetof(CFuncOccluder, m_bActive), sizeof(bool), 1, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nOccluderIndex", offsetof(CFuncOccluder, m_nOccluderIndex), sizeof(int), OCCLUDER_INDEX_BITS,
					SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_FuncOccluder);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CFuncOccluder, DT_FuncOccluder)

void CFuncOccluder::Spawn()
{
	Precache();
	SetTakeDamage(DAMAGEMODE_IMMUNE);
	SetSolid(SOLIDTYPE_NONE);
	SetMoveType(MOVETYPE_NONE, MOVECOLLIDE_STANDARD);
	SetModel(STRING(GetModelName()));
}

int CFuncOccluder::UpdateTransmitState()
{
	// Sent to every client wherever the player is, so that the state is known before the occluder
	// comes near.
	return SetTransmitState(EDICTSTATE_ALWAYS);
}

void CFuncOccluder::InputDeactivate(inputparams_t &)
{
	SetNetworked(m_bActive, false);
}

void CFuncOccluder::InputActivate(inputparams_t &)
{
	SetNetworked(m_bActive, true);
}

void CFuncOccluder::InputToggle(inputparams_t &)
{
	// Flips the current state, so two toggles in a row cancel out.
	SetNetworked(m_bActive, !m_bActive);
}
