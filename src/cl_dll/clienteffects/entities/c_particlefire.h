// C_ParticleFire: a fire that starts where a ray from the entity meets a
// surface and creeps along surfaces cell by cell, up to 128 burning cells,
// each sending up rising flame particles once a second.
#pragma once

#include "cl_dll/clienteffects/entities/c_baseparticleentity.h"
#include "cl_dll/clienteffects/entities/iprototypeappeffect.h"
#include "cl_dll/clienteffects/particles/particlematerial.h"

class C_ParticleFire : public C_BaseParticleEntity, public IPrototypeAppEffect
{
public:
	CLASS_ALIASES(C_ParticleFire, C_BaseParticleEntity);
	CLIENT_NETCLASS_DECLARE();

	static constexpr int MAX_CELLS = 128;
	static constexpr int NUM_CORNERS = 8;
	static constexpr float CELL_SIZE = 15.0f;
	static constexpr float PARTICLE_SIZE = 20.0f;
	// The first cell sits this far off the surface its ray meets.
	static constexpr float FIRST_CELL_OFFSET = PARTICLE_SIZE - 1.0f;
	static constexpr float RAY_LENGTH = 1000.0f;
	static constexpr unsigned int RAY_MASK = 0x400B;
	static constexpr float SPAWN_RATE = 15.0f;
	static constexpr float CELL_EMIT_INTERVAL = 1.0f;
	static constexpr int TRIES_PER_CELL = 50;
	static constexpr float RISE_SPEED = 15.0f;
	static constexpr float TRAVEL_SPREAD = 7.5f;
	static constexpr float PARTICLE_SECONDS = 2.0f;

	struct Cell_t
	{
		Vector m_vecPosition{0.0f, 0.0f, 0.0f};
		float m_flEmitInterval = -1.0f;
		float m_flEmitCountdown = 0.0f;
		float m_flUnused = 0.0f;
		// A bit per cube corner already tried from this cell.
		unsigned char m_nTriedCorners = 0;
	};

	struct Particle_t : public Particle
	{
		Vector m_vecStart;
		Vector m_vecTravel;
		float m_flAge;
		unsigned char m_iRamp;
	};

	~C_ParticleFire() override;

	const char *GetClientClassName() override { return "C_ParticleFire"; }
	void OnDataChanged(DataUpdateType_t updateType) override;
	void Start(CParticleMgr *pParticleMgr, KeyValues *pArgs) override;
	void Update(float flTimeDelta) override;
	void SimulateParticles(ParticleSimulateIterator &iterator) override;
	void RenderParticles(ParticleRenderIterator &iterator) override;

	Vector m_vOrigin{0.0f, 0.0f, 0.0f};
	Vector m_vDirection{0.0f, 0.0f, 0.0f};
	CParticleMgr *m_pParticleMgr = nullptr;
	PMaterialHandle m_hMaterial = nullptr;
	float m_flSpawnInterval = -1.0f;
	float m_flSpawnCountdown = 0.0f;
	Cell_t m_Cells[MAX_CELLS];
	int m_nCells = 0;

private:
	void SpawnCells(float flTimeDelta);
	// Whether a cell was made at index m_nCells.
	bool TryFirstCell();
	bool TryLaterCell();
	void EmitFromCell(Cell_t &cell, float flTimeDelta);
};

// The corner of the unit cube the index names (bit 0 x, bit 1 y, bit 2 z).
Vector ParticleFireCorner(int index);
