// CPlasma ("_plasma"): the look of a plasma fire, a child of its "env_fire"
// that sends the scale, flags and the plasma and glow sprites to the client.
#pragma once

#include "dlls/effects/fire/basefire.h"
#include "dlls/entities/network/serverclasslist.h"

class CPlasma : public CBaseFire
{
public:
	CLASS_ALIASES(CPlasma, CBaseFire);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	static constexpr const char *PLASMA_SPRITE = "sprites/plasma1.qmt";
	static constexpr const char *GLOW_SPRITE = "sprites/fire_floor.qmt";
	// Set on every plasma a fire makes.
	static constexpr int FIREFLAG_PLASMA_OF_FIRE = 0x2;

	// Takes the sprites' model indices, also after a restore; sent without a model.
	CPlasma();
	void Precache() override;
	void SetSecondFlag(bool bOn) { SetFlag(FIREFLAG_PLASMA_OF_FIRE, bOn); }

	int m_nPlasmaModelIndex = 0;
	int m_nPlasmaModelIndex2 = 0;
	int m_nGlowModelIndex = 0;
};
