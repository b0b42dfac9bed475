// C_MegaBombExplosionEffect: a large fireball of fire clouds only, with no
// sound, no smoke and no debris. Each blast builds its own short-lived object.
#pragma once

#include "cl_dll/clienteffects/fx/explosions/baseexplosioneffect.h"

class C_MegaBombExplosionEffect final : public C_BaseExplosionEffect
{
protected:
	void PlayExplosionSound() override {}
	void CreateFireball() override;
	void CreateDebris() override {}
};
