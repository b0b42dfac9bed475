// CEnvParticleScript ("env_particlescript"): a model whose animation sequences
// drive particle events on the client. The server picks the sequence and, for
// one inside the 3-D sky, the scale of the sky it stands in.
#pragma once

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/network/serverclasslist.h"

class CEnvParticleScript : public CBaseAnimating
{
public:
	CLASS_ALIASES(CEnvParticleScript, CBaseAnimating);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	CEnvParticleScript();

	void Precache() override;
	void Spawn() override;
	// Takes the scale of a sky camera whose area reaches this one (1 without one).
	void Activate() override;
	// Never without drawing, always from inside the 3-D sky, else by visibility.
	int UpdateTransmitState() override;
	int ShouldTransmit(const CTransmitSelection &info) override;

	void InputSetSequence(inputparams_t &params);

	float m_flSequenceScale = 1.0f;
};
