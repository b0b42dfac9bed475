// CFuncSmokeVolume ("func_smokevolume"): a brush volume the client fills with
// drifting smoke particles. The server keeps the smoke's colours, material,
// spacing and speeds, lets inputs change the speeds and the density, and
// sends them all in its network table.
#pragma once

#include "dlls/effects/baseparticleentity.h"
#include "ostrum1/mathlib/color.h"

class CFuncSmokeVolume : public CBaseParticleEntity
{
public:
	CLASS_ALIASES(CFuncSmokeVolume, CBaseParticleEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	static constexpr int MATERIAL_NAME_SIZE = 256;

	void Spawn() override;
	// The "Material" key becomes the material the client draws with.
	void Activate() override;
	int Restore(class IRestore &restore) override;

	void InputSetRotationSpeed(inputparams_t &params);
	void InputSetMovementSpeed(inputparams_t &params);
	void InputSetDensity(inputparams_t &params);

	Color m_Color1;
	Color m_Color2;
	char m_MaterialName[MATERIAL_NAME_SIZE] = {};
	string_t m_String_tMaterialName = STRING_NONE;
	float m_ParticleDrawWidth = 0.0f;
	float m_ParticleSpacingDistance = 0.0f;
	float m_DensityRampSpeed = 0.0f;
	float m_RotationSpeed = 0.0f;
	float m_MovementSpeed = 0.0f;
	float m_Density = 1.0f;
};
