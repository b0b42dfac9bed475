// CMessage ("env_message"): shows a text message to the activator, the local
// player or everyone, and plays a sound with it.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/io/entityoutput.h"

struct inputparams_t;

class CMessage : public CPointEntity
{
public:
	CLASS_ALIASES(CMessage, CPointEntity);
	DATADESC_DECLARE();

	// Spawn flags.
	// Shown once: removed after the first showing.
	static constexpr int kMessageFlagOnce = 0x0001;
	// Shown to every player.
	static constexpr int kMessageFlagAll = 0x0002;
	static constexpr int SOUND_CHANNEL_BODY = 4;
	static constexpr float SOUND_FILTER_ATTENUATION = 0.8f;

	void Precache() override;
	void Spawn() override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;

	// The sound level of the message's sound: 0 for no attenuation.
	int SoundLevel() const;
	void InputShowMessage(inputparams_t &params);

	string_t m_iszMessage;
	string_t m_sNoise;
	float m_MessageVolume = 0.0f;
	int m_MessageAttenuation = 0;
	float m_Radius = 0.0f;
	COutputNoValue m_OnShowMessage;
};
