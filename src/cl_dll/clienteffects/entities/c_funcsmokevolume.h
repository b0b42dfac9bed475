// C_FuncSmokeVolume: smoke that fills a brush's box. The box is cut into a
// grid of cells at the server's spacing and every cell whose centre is open
// gets one turning smoke sprite, lit once from the world's light at the centre
// and faded near walls. The smoke churns by neighbouring cells trading their
// particles, and its density follows the server's at the server's ramp speed.
// The grid is made on the first update only.
#pragma once

#include "cl_dll/clienteffects/entities/c_baseparticleentity.h"
#include "cl_dll/clienteffects/entities/iprototypeappeffect.h"
#include "cl_dll/clienteffects/entities/smokevolumegrid.h"
#include "cl_dll/clienteffects/particles/particlematerial.h"
#include "ostrum1/mathlib/color.h"

class C_FuncSmokeVolume : public C_BaseParticleEntity, public IPrototypeAppEffect
{
public:
	CLASS_ALIASES(C_FuncSmokeVolume, C_BaseParticleEntity);
	CLIENT_NETCLASS_DECLARE();

	static constexpr int MATERIAL_NAME_SIZE = 256;
	// The cell's light is added to the smoke's colour instead of darkening it.
	static constexpr int SF_SMOKE_ADD_LIGHT = 0x1;
	// Moves and turns of the entity up to this leave the effect's box where it is.
	static constexpr float BOUNDS_SLACK = 0.1f;

	const char *GetClientClassName() override { return "C_FuncSmokeVolume"; }
	void OnDataChanged(DataUpdateType_t updateType) override;
	// Joins the manager and fills the grid.
	void Start(CParticleMgr *pParticleMgr, KeyValues *pArgs) override;
	void Update(float flTimeDelta) override;
	void SimulateParticles(ParticleSimulateIterator &iterator) override;
	void RenderParticles(ParticleRenderIterator &iterator) override;
	// The grid is left alone from now on.
	void NotifyRemove() override;

	const CSmokeVolumeGrid &GetGrid() const { return m_Grid; }
	float GetCurrentDensity() const { return m_flDensityNow; }
	bool IsFilled() const { return m_bFilled; }

	Color m_Color1;
	Color m_Color2;
	char m_MaterialName[MATERIAL_NAME_SIZE] = {};
	float m_ParticleDrawWidth = 0.0f;
	float m_ParticleSpacingDistance = 0.0f;
	float m_DensityRampSpeed = 0.0f;
	float m_RotationSpeed = 0.0f;
	// Units a second a particle travels between two cells.
	float m_MovementSpeed = 0.0f;
	// 0..1.
	float m_Density = 0.0f;
	int m_spawnflags = 0;

private:
	void FillVolume();
	void FillCell(int x, int y, int z);
	// The effect's box: the entity's box grown by a sprite's radius, made anew
	// when the entity has moved or turned.
	void FollowEntityBounds();
	void RampDensity(float flTimeDelta);

	float m_flDensityNow = 0.0f;
	float m_flSpriteRadius = 0.0f;
	bool m_bFilled = false;
	PMaterialHandle m_hSmokeMaterial = nullptr;
	CSmokeVolumeGrid m_Grid;
	float m_flCellHalfSize = 0.0f;
	Vector m_vecLowColour{1.0f, 1.0f, 1.0f};
	Vector m_vecHighColour{1.0f, 1.0f, 1.0f};
	Vector m_vecPlacedOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_angPlacedAngles{0.0f, 0.0f, 0.0f};
	bool m_bBoundsUnset = true;
};
