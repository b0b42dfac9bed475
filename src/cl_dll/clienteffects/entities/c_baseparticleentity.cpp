/*
 * Registers the networked class with a receive table that adds no fields to the base entity's, and
 * releases the entity when it thinks.
 */
#include "cl_dll/clienteffects/entities/c_baseparticleentity.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

RECEIVE_TABLE_BEGIN_DERIVED(DT_BaseParticleEntity, DT_BaseEntity)
RECEIVE_TABLE_END(DT_BaseParticleEntity);

CLIENT_NETCLASS_REGISTER(C_BaseParticleEntity, DT_BaseParticleEntity, CBaseParticleEntity)

PREDDESC_BEGIN(C_BaseParticleEntity)
PREDDESC_END(C_BaseParticleEntity)

void C_BaseParticleEntity::Think()
{
	Release();
}
