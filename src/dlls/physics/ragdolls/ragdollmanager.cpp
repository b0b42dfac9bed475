/*
 * Carries a level's limit on the number of ragdolls to the shared retirement list and to the
 * clients. The limit comes from the map key, is handed to the list in Activate, and can be changed
 * later through an input. The member holds the current value, and both paths pass it on from
 * there.
 */
#include "dlls/physics/ragdolls/ragdollmanager.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "game_shared/physics/ragdollretirement.h"
#include "interfaces/edict.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

namespace
{
constexpr int RAGDOLL_MANAGER_COUNT_BITS = 6;
} // namespace

ENTITY_FACTORY(game_ragdoll_manager, CRagdollManager);

DATADESC_BEGIN(CRagdollManager)
	DATADESC_KEY(m_iMaxRagdollCount, FIELD_INTEGER, "MaxRagdollCount"),
	DATADESC_INPUT_HANDLER(FIELD_INTEGER, "SetMaxRagdollCount", InputMaxRagdollCount),
DATADESC_END(CRagdollManager)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_RagdollManager)
	MakeSendPropInt("m_iMaxRagdollCount", offsetof(CRagdollManager, m_iMaxRagdollCount), sizeof(int),
					RAGDOLL_MANAGER_COUNT_BITS, 0),
SEND_TABLE_END(DT_RagdollManager);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CRagdollManager, DT_RagdollManager)

int CRagdollManager::UpdateTransmitState()
{
	// Sent to clients wherever they are, since the limit does not depend on seeing this entity.
	return SetTransmitState(EDICTSTATE_ALWAYS);
}

void CRagdollManager::Activate()
{
	BaseClass::Activate();
	RagdollRetirement().SetMaxRagdollCount(m_iMaxRagdollCount);
}

void CRagdollManager::InputMaxRagdollCount(inputparams_t &params)
{
	// Stored first, since the next line reads the member; SetNetworked is used so that the change
	// is also sent to clients.
	SetNetworked(m_iMaxRagdollCount, params.value.Int());
	RagdollRetirement().SetMaxRagdollCount(m_iMaxRagdollCount);
}
