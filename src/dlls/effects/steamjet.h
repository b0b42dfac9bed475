// CSteamJet ("env_steam", "env_steamjet"): a jet of vapour the client draws
// from the entity's origin along its forward direction ("env_steamjet" faces
// left). Its parameters are networked; inputs and use switch the emission on,
// off or over.
#pragma once

#include "dlls/effects/baseparticleentity.h"

struct inputparams_t;

class CSteamJet : public CBaseParticleEntity
{
public:
	CLASS_ALIASES(CSteamJet, CBaseParticleEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	void Spawn() override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;

	void InputTurnOn(inputparams_t &params);
	void InputTurnOff(inputparams_t &params);
	void InputToggle(inputparams_t &params);

	// Each with a network-change notice when the value differs.
	void SetSpreadSpeed(float value) { SetNetworked(m_SpreadSpeed, value); }
	void SetJetSpeed(float value) { SetNetworked(m_Speed, value); }
	void SetStartSize(float value) { SetNetworked(m_StartSize, value); }
	void SetEndSize(float value) { SetNetworked(m_EndSize, value); }
	void SetRate(float value) { SetNetworked(m_Rate, value); }
	void SetJetLength(float value) { SetNetworked(m_JetLength, value); }
	void SetEmit(bool value) { SetNetworked(m_bEmit, value ? 1 : 0); }

	float m_SpreadSpeed = 0.0f;
	float m_Speed = 0.0f;
	float m_StartSize = 0.0f;
	float m_EndSize = 0.0f;
	float m_Rate = 0.0f;
	float m_JetLength = 0.0f;
	int m_bEmit = 0;
	bool m_bFaceLeft = false;
	bool m_InitialState = false;
	// The kind of jet the client draws.
	int m_nType = 0;
};
