// C_DynamicLight: the client's mirror of "light_dynamic" (network class
// "CDynamicLight"). It keeps two of the engine's dynamic lights up to date
// every frame: the main light at the entity, and, for a cone, an end light
// where the cone's axis meets a surface, dimmer the farther away that is.
// It draws nothing itself.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

struct DynamicLight_t;

class C_DynamicLight : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_DynamicLight, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	// Bits of m_Flags the client reads.
	// The main light stays out.
	static constexpr unsigned char DYNLIGHT_NO_MAIN_LIGHT = 0x02;
	// No end light (a cone without an end).
	static constexpr unsigned char DYNLIGHT_NO_END_LIGHT = 0x01;

	const char *GetClientClassName() override { return "C_DynamicLight"; }
	bool ShouldDraw() override { return false; }
	// On creation the lights start thinking 0.05 s later; the base entity's
	// own reaction to new data is not wanted here.
	void OnDataChanged(DataUpdateType_t updateType) override;
	// Places both lights and thinks again at once.
	void ClientThink() override;

	unsigned char m_Flags = 0;
	unsigned char m_LightStyle = 0;
	float m_Radius = 0.0f;
	// Only its low byte counts, as a signed exponent.
	int m_Exponent = 0;
	float m_InnerAngle = 0.0f;
	float m_OuterAngle = 0.0f;
	float m_SpotRadius = 0.0f;
	// The engine's records; the engine owns them.
	DynamicLight_t *m_pMainLight = nullptr;
	DynamicLight_t *m_pEndLight = nullptr;

private:
	void UpdateMainLight(const Vector &forward, float flNow);
	void UpdateEndLight(const Vector &forward, float flNow);
};
