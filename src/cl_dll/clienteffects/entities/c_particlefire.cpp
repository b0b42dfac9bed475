/*
 * Grows a fire over the world's surfaces as a set of cells and lets each cell give off flame
 * particles. The networked origin and direction define a ray whose hit seeds the first cell; later
 * cells branch from random existing ones to neighbouring places that straddle a surface. Update
 * first grows the set and then emits from every cell, while the simulate and render callbacks move
 * and colour the particles by age alone. Cells are added but never removed, so the fire only
 * spreads.
 */
#include "cl_dll/clienteffects/entities/c_particlefire.h"

#include "cl_dll/clienteffects/particles/particledraw.h"
#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clienteffects/tempents/tracefilterhitall.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "interfaces/contents.h"

#include <cmath>
#include <cstddef>

RECEIVE_TABLE_BEGIN(DT_ParticleFire)
	MakeRecvPropVector("m_vOrigin", static_cast<int>(offsetof(C_ParticleFire, m_vOrigin))),
	MakeRecvPropVector("m_vDirection", static_cast<int>(offsetof(C_ParticleFire, m_vDirection))),
RECEIVE_TABLE_END(DT_ParticleFire);

CLIENT_NETCLASS_REGISTER(C_ParticleFire, DT_ParticleFire, CParticleFire)

namespace
{
constexpr float FIRE_HALF_PI = 1.570795f;
constexpr float FIRE_RENDER_PI = 3.14159f;

struct FireColourRamp_t
{
	Vector m_vecStart;
	Vector m_vecEnd;
};
// One ramp goes from red to yellow, the other from dark yellow to black; a particle keeps the one
// it drew at birth.
const FireColourRamp_t s_FireRamps[2] = {
	{Vector(1.0f, 0.0f, 0.0f), Vector(1.0f, 1.0f, 0.0f)},
	{Vector(0.5f, 0.5f, 0.0f), Vector(0.0f, 0.0f, 0.0f)},
};

// How far along its travel a particle of that age is, 0..1.
float FireTravelFraction(float flAge)
{
	// A half cosine over two seconds, the particle's lifetime: 0 at age 0, 0.5 at age 1 and 1 at
	// age 2.
	return 1.0f - (std::cos(flAge * FIRE_HALF_PI) + 1.0f) * 0.5f;
}

// Tests the corners of a cube reaching CELL_SIZE each way from the centre, so 30 units wide. A
// count of 0 means open space and 8 means buried; anything between means that a surface passes
// through.
int FireSolidCornerCount(const Vector &centre)
{
	int count = 0;
	for (int j = 0; j < C_ParticleFire::NUM_CORNERS; ++j)
		if (ClientPointContents(centre + ParticleFireCorner(j) * C_ParticleFire::CELL_SIZE) & CONTENTS_SOLID)
			++count;
	return count;
}
} // namespace

// Index i and index 7 - i name opposite corners: 5 gives (1, -1, 1) and 2 gives (-1, 1, -1).
// TryLaterCell depends on this.
Vector ParticleFireCorner(int index)
{
	return Vector((index & 1) ? 1.0f : -1.0f, (index & 2) ? 1.0f : -1.0f, (index & 4) ? 1.0f : -1.0f);
}

C_ParticleFire::~C_ParticleFire()
{
	if (m_pParticleMgr)
		m_pParticleMgr->RemoveEffect(&m_ParticleEffect);
}

void C_ParticleFire::OnDataChanged(DataUpdateType_t updateType)
{
	C_BaseEntity::OnDataChanged(updateType);
	if (updateType == DATA_UPDATE_CREATED)
		Start(&g_ParticleMgr, nullptr);
}

void C_ParticleFire::Start(CParticleMgr *pParticleMgr, KeyValues *)
{
	m_pParticleMgr = pParticleMgr;
	pParticleMgr->AddEffect(&m_ParticleEffect, this);
	m_hMaterial = pParticleMgr->FindOrAddParticleMaterial("particle/particle_fire");
	m_nCells = 0;
	m_flSpawnInterval = 1.0f / SPAWN_RATE;
	m_flSpawnCountdown = 0.0f;
}

void C_ParticleFire::Update(float flTimeDelta)
{
	if (!m_pParticleMgr)
		return;
	// Growing before emitting lets a new cell, whose countdown is zero, give its first particle in
	// the same Update.
	if (m_nCells < MAX_CELLS)
		SpawnCells(flTimeDelta);
	for (int i = 0; i < m_nCells; ++i)
		EmitFromCell(m_Cells[i], flTimeDelta);
}

void C_ParticleFire::SpawnCells(float flTimeDelta)
{
	float remaining = flTimeDelta;
	// Each attempt costs one spawn interval whether or not it makes a cell, so a ray that meets
	// nothing is tried again a fifteenth of a second later. The second test keeps m_nCells a valid
	// index for the new cell.
	while (remaining >= m_flSpawnCountdown && m_nCells < MAX_CELLS)
	{
		remaining -= m_flSpawnCountdown;
		m_flSpawnCountdown = m_flSpawnInterval;
		if (!(m_nCells == 0 ? TryFirstCell() : TryLaterCell()))
			continue;
		// The attempt has already written the position and corner bits into this slot. The count
		// rises last, so an unfinished cell is not used as a parent.
		Cell_t &cell = m_Cells[m_nCells];
		cell.m_flEmitInterval = CELL_EMIT_INTERVAL;
		cell.m_flEmitCountdown = 0.0f;
		++m_nCells;
	}
	m_flSpawnCountdown -= remaining;
}

bool C_ParticleFire::TryFirstCell()
{
	CTraceFilterHitAll filter;
	traceresult_t trace;
	ClientTraceLine(m_vOrigin, m_vOrigin + m_vDirection * RAY_LENGTH, RAY_MASK, &filter, trace);
	if (trace.m_flFraction >= 1.0f)
		return false;
	Cell_t &cell = m_Cells[0];
	cell.m_vecPosition = trace.m_vecEndPos + trace.m_Plane.m_vecNormal * FIRST_CELL_OFFSET;
	cell.m_nTriedCorners = 0;
	return true;
}

// Needs at least one cell, as it takes a remainder by m_nCells; SpawnCells sends the empty case to
// TryFirstCell. Each try that fits writes the same slot, so a call adds one cell at most, the last
// that fitted.
bool C_ParticleFire::TryLaterCell()
{
	bool bMade = false;
	for (int iTry = 0; iTry < TRIES_PER_CELL; ++iTry)
	{
		Cell_t &from = m_Cells[Rand15() % m_nCells];
		const int corner = Rand15() % NUM_CORNERS;
		if (from.m_nTriedCorners & (1 << corner))
			continue;
		const Vector candidate = from.m_vecPosition + ParticleFireCorner(corner) * CELL_SIZE;
		const int solid = FireSolidCornerCount(candidate);
		// The corner is marked even when the candidate is rejected, so its eight contents tests
		// are not repeated from this cell.
		from.m_nTriedCorners |= static_cast<unsigned char>(1 << corner);
		if (solid == 0 || solid == NUM_CORNERS)
			continue;
		Cell_t &cell = m_Cells[m_nCells];
		cell.m_vecPosition = candidate;
		// Marks the way back to the parent as tried. A cell reached through corner 3 starts with
		// corner 4 marked, so it can't grow back onto the cell it came from.
		cell.m_nTriedCorners = static_cast<unsigned char>(1 << (NUM_CORNERS - 1 - corner));
		bMade = true;
	}
	return bMade;
}

void C_ParticleFire::EmitFromCell(Cell_t &cell, float flTimeDelta)
{
	float remaining = flTimeDelta;
	while (remaining >= cell.m_flEmitCountdown)
	{
		remaining -= cell.m_flEmitCountdown;
		cell.m_flEmitCountdown = cell.m_flEmitInterval;
		auto *pParticle = static_cast<Particle_t *>(m_ParticleEffect.AddParticle(sizeof(Particle_t), m_hMaterial));
		if (!pParticle)
			continue;
		pParticle->m_vecPos = cell.m_vecPosition;
		pParticle->m_vecStart = cell.m_vecPosition;
		const float x = Rand15Fraction() * TRAVEL_SPREAD;
		const float y = Rand15Fraction() * TRAVEL_SPREAD;
		const float z = Rand15Fraction() * TRAVEL_SPREAD;
		// This is the whole displacement over the particle's life, not a speed: SimulateParticles
		// scales it by a fraction that reaches 1 at two seconds.
		pParticle->m_vecTravel = Vector(x, y, z + RISE_SPEED);
		pParticle->m_iRamp = static_cast<unsigned char>(Rand15() & 1);
		pParticle->m_flAge = 0.0f;
	}
	cell.m_flEmitCountdown -= remaining;
}

void C_ParticleFire::SimulateParticles(ParticleSimulateIterator &iterator)
{
	const float dt = iterator.GetTimeDelta();
	for (Particle *pNext = iterator.GetFirst(); pNext;)
	{
		auto *pParticle = static_cast<Particle_t *>(pNext);
		pNext = iterator.GetNext();
		pParticle->m_flAge += dt;
		if (pParticle->m_flAge > PARTICLE_SECONDS)
			iterator.RemoveParticle(pParticle);
		else
			pParticle->m_vecPos = pParticle->m_vecStart + pParticle->m_vecTravel * FireTravelFraction(pParticle->m_flAge);
	}
}

void C_ParticleFire::RenderParticles(ParticleRenderIterator &iterator)
{
	const Matrix4x4 &effectMatrix = g_ParticleMgr.GetEffectMatrix();
	for (const Particle *pNext = iterator.GetFirst(); pNext;)
	{
		const auto *pParticle = static_cast<const Particle_t *>(pNext);
		Vector position;
		TransformParticle(effectMatrix, pParticle->m_vecPos, position);
		const FireColourRamp_t &ramp = s_FireRamps[pParticle->m_iRamp & 1];
		const Vector colour = ramp.m_vecStart + (ramp.m_vecEnd - ramp.m_vecStart) * FireTravelFraction(pParticle->m_flAge);
		// Opacity rises from 0 to 1 at one second and falls back to about 0 at two, so a flame is
		// strongest halfway along its colour ramp.
		const float alpha = 1.0f - (std::cos(pParticle->m_flAge * FIRE_RENDER_PI) + 1.0f) * 0.5f;
		RenderParticle_ColorSize(iterator.GetDrawContext(), position, colour, alpha, PARTICLE_SIZE);
		pNext = iterator.GetNext(position.z);
	}
}
