// CBaseParticleEntity: the base of entities that only carry the parameters of a
// particle effect the client simulates and draws (trails, smoke, fires). It
// sends nothing of its own, is sent only while drawn, and may remove itself
// after a life span.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"
#include "game_shared/datadesc/predictiondesc.h"

// How a client-drawn particle effect is sent: never while hidden, always from
// the sky area, else to those who may see it.
int ParticleTransmitState(const CBaseEntity &entity);

class CBaseParticleEntity : public CBaseEntity
{
public:
	CLASS_ALIASES(CBaseParticleEntity, CBaseEntity);
	SERVER_NETCLASS_DECLARE();
	// An empty description over the base entity's.
	PREDDESC_DECLARE();

	// Never while not drawn, always from a sky area, else where the client sees
	// it: the effect has no model, yet is sent.
	int UpdateTransmitState() override;
	int ShouldTransmit(const CTransmitSelection &info) override;
	// Removes the entity that many seconds from now; -1 keeps it.
	void SetLifetime(float flSeconds);
	// Follows the entity's bones, at its origin.
	void FollowEntity(CBaseEntity *pEntity);
};
