// CEnvShooter ("env_shooter"): a gib shooter that throws pieces of any model
// or sprite ("shootmodel"), with the shooter's skin and render settings, the
// debris sounds of a breakable material ("shootsounds") and, with spawn flag
// 2, each piece on fire for the gib life.
#pragma once

#include "dlls/effects/gibshooter.h"

class CEnvShooter : public CGibShooter
{
public:
	CLASS_ALIASES(CEnvShooter, CGibShooter);
	DATADESC_DECLARE();

	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	void Precache() override;
	CGib *CreateGib() override;

	// The breakable material of a "shootsounds" value: 0..3 glass, wood,
	// metal, flesh; 4 concrete (its second kind); anything else none.
	static int GibMaterialOfShootSounds(int shootSounds);

	int m_nSkin = 0;
	float m_flGibScale = 0.0f;
};
