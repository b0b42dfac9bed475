// CTesla ("point_tesla"): random electric arcs around a point. At random
// intervals while on, or once on request, it sends its clients one burst as an
// entity message (source, reach, colour, arc count, thickness and lifetime,
// each drawn between its bounds); the client draws the arcs with its sprite.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/io/variant.h"
#include "dlls/entities/network/serverclasslist.h"

struct inputparams_t;

class CTesla : public CBaseEntity
{
public:
	CLASS_ALIASES(CTesla, CBaseEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	static constexpr const char *DEFAULT_SPRITE = "sprites/physbeam.qmt";

	CTesla();

	void Spawn() override;
	void Precache() override;
	void Activate() override;

	// Writes one burst from the source entity (or this tesla) to the clients.
	void SendArcMessage();
	void ShootArcThink();

	void InputTurnOn(inputparams_t &params);
	void InputTurnOff(inputparams_t &params);
	void InputDoSpark(inputparams_t &params);

	string_t m_SourceEntityName = STRING_NONE;
	string_t m_SoundName = STRING_NONE;
	color32 m_Color;
	int m_NumBeams[2] = {6, 6};
	float m_flRadius = 200.0f;
	float m_flThickness[2] = {5.0f, 5.0f};
	float m_flTimeVisible[2] = {0.3f, 0.55f};
	float m_flArcInterval[2] = {0.5f, 0.5f};
	bool m_bOn = false;
	string_t m_iszSpriteName = STRING_NONE;

private:
	// The next burst a random interval from now while on; none while off.
	void ScheduleNextArc();
	CBaseEntity *SourceEntity();
};
