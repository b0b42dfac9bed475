// CSmokeStack ("env_smokestack"): a column of lit, twisting, wind-blown smoke
// the client emits. The server keeps its parameters, its wind, its material
// and the two lights ("env_particlelight" of its name) that shade it.
#pragma once

#include "dlls/effects/baseparticleentity.h"
#include "dlls/effects/particles/smokestacklightinfo.h"

struct inputparams_t;

class CSmokeStack : public CBaseParticleEntity
{
public:
	CLASS_ALIASES(CSmokeStack, CBaseParticleEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	static constexpr const char *DEFAULT_MATERIAL = "particle/SmokeStack.qmt";

	CSmokeStack();

	void Spawn() override;
	void Precache() override;
	// "Wind", "WindAngle", "WindSpeed" and "SmokeMaterial".
	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	// Reads its lights, then settles its material.
	void Activate() override;

	// The wind from its angle (degrees in the horizontal plane) and speed.
	void UpdateWindVector();

	void InputTurnOn(inputparams_t &params);
	void InputTurnOff(inputparams_t &params);
	void InputToggle(inputparams_t &params);

	float m_SpreadSpeed = 0.0f;
	float m_Speed = 0.0f;
	float m_StartSize = 0.0f;
	float m_EndSize = 0.0f;
	float m_Rate = 0.0f;
	float m_JetLength = 0.0f;
	int m_bEmit = 0;
	float m_flBaseSpread = 0.0f;
	CNetworkMember<CSmokeStackLightInfo, CSmokeStack> m_AmbientLight{this};
	CNetworkMember<CSmokeStackLightInfo, CSmokeStack> m_DirLight{this};
	float m_flTwist = 0.0f;
	string_t m_strMaterialModel = STRING_NONE;
	int m_iMaterialModel = -1;
	int m_WindAngle = 0;
	int m_WindSpeed = 0;
	Vector m_vWind{0.0f, 0.0f, 0.0f};
	bool m_InitialState = false;

private:
	// Fills the ambient and directional records from the lights naming this stack.
	void ReadLights();
	void SetMaterial(const char *pszValue);
};
