// C_WaterExplosionEffect: a blast in or under water. It finds the surface
// above (or below) the blast and the light there, then runs the ordinary
// sequence with its own steps: a splash and depth-chosen sound, a wake and
// two water columns on the surface, bubbles when deep, and the spray.
#pragma once

#include "cl_dll/clienteffects/fx/explosions/baseexplosioneffect.h"

class C_WaterExplosionEffect final : public C_BaseExplosionEffect
{
public:
	void Create(const Vector &origin, float magnitude, float scale, int flags) override;

	Vector m_vecSurfacePoint{0.0f, 0.0f, 0.0f};
	// Below the surface; 0 when the surface is not above the blast.
	float m_flWaterDepth = 0.0f;
	// Each channel within 0.75..1, and the brightness within 0.25..1.
	Vector m_vecTint{1.0f, 1.0f, 1.0f};
	float m_flBrightness = 1.0f;

protected:
	void PlayExplosionSound() override;
	void CreateFireball() override;
	void CreateDebris() override;
	void CreateExtras() override;

private:
	void FindSurface();
};

// The single water blast every caller shares.
C_WaterExplosionEffect &GetWaterExplosionEffect();
