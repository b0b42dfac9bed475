/*
 * Fills a box with turning smoke sprites on a grid and keeps them moving, fading and drawn. The
 * creation update builds the grid and calls Start, which joins the particle manager and puts a
 * sprite in each open cell. After that Update follows the entity's bounds, ramps the density and
 * steps the swaps between cells, SimulateParticles turns the sprites and RenderParticles draws
 * them. The current density is shared by all three: at 0 the swapping, turning and drawing stop,
 * while bounds and ramp go on so the smoke can return. Cells hold plain pointers to their
 * particles, so grid and effect must stay in step.
 */
#include "cl_dll/clienteffects/entities/c_funcsmokevolume.h"

#include "cl_dll/clienteffects/entities/smokevolumedraw.h"
#include "cl_dll/clienteffects/entities/smokevolumelighting.h"
#include "cl_dll/clienteffects/entities/smokevolumeswaps.h"
#include "cl_dll/clienteffects/particles/particledraw.h"
#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "game_shared/collision/collisionproperty.h"
#include "interfaces/contents.h"
#include "ostrum0/dbg.h"
#include "qstdlib/random.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

RECEIVE_TABLE_BEGIN_DERIVED(DT_FuncSmokeVolume, DT_BaseParticleEntity)
	MakeRecvPropInt("m_Color1", static_cast<int>(offsetof(C_FuncSmokeVolume, m_Color1)), 4, 0, RecvProxy_IntToColor32),
	MakeRecvPropInt("m_Color2", static_cast<int>(offsetof(C_FuncSmokeVolume, m_Color2)), 4, 0, RecvProxy_IntToColor32),
	MakeRecvPropString("m_MaterialName", static_cast<int>(offsetof(C_FuncSmokeVolume, m_MaterialName)),
					   C_FuncSmokeVolume::MATERIAL_NAME_SIZE),
	MakeRecvPropFloat("m_ParticleDrawWidth", static_cast<int>(offsetof(C_FuncSmokeVolume, m_ParticleDrawWidth))),
	MakeRecvPropFloat("m_ParticleSpacingDistance",
					  static_cast<int>(offsetof(C_FuncSmokeVolume, m_ParticleSpacingDistance))),
	MakeRecvPropFloat("m_DensityRampSpeed", static_cast<int>(offsetof(C_FuncSmokeVolume, m_DensityRampSpeed))),
	MakeRecvPropFloat("m_RotationSpeed", static_cast<int>(offsetof(C_FuncSmokeVolume, m_RotationSpeed))),
	MakeRecvPropFloat("m_MovementSpeed", static_cast<int>(offsetof(C_FuncSmokeVolume, m_MovementSpeed))),
	MakeRecvPropFloat("m_Density", static_cast<int>(offsetof(C_FuncSmokeVolume, m_Density))),
	MakeRecvPropInt("m_spawnflags", static_cast<int>(offsetof(C_FuncSmokeVolume, m_spawnflags))),
	MakeRecvPropDataTable("m_Collision", static_cast<int>(offsetof(C_FuncSmokeVolume, m_Collision)), 0,
						  &DT_CollisionProperty),
RECEIVE_TABLE_END(DT_FuncSmokeVolume);

CLIENT_NETCLASS_REGISTER(C_FuncSmokeVolume, DT_FuncSmokeVolume, CFuncSmokeVolume)

namespace
{
constexpr float SMOKE_DEGREES_TO_RADIANS = 3.14159265f / 180.0f;
constexpr float SMOKE_RAND_SCALE = 1.0f / static_cast<float>(RAND_15BIT_MAX);

Vector SmokeColourOf(const Color &colour)
{
	return Vector(static_cast<float>(colour.r()), static_cast<float>(colour.g()), static_cast<float>(colour.b())) /
		   255.0f;
}

// Compares the three axes one by one, so it serves both positions and angles; both are passed as a
// pointer to their first of three floats.
bool SmokeMovedPast(const float *pNow, const float *pThen, float flSlack)
{
	for (int i = 0; i < 3; ++i)
		if (std::fabs(pNow[i] - pThen[i]) > flSlack)
			return true;
	return false;
}
} // namespace

void C_FuncSmokeVolume::OnDataChanged(DataUpdateType_t updateType)
{
	// These derived values are refreshed on every update and must be set before Start, because
	// filling the cells uses the half size to place centres and the radius for the wall fade.
	m_vecLowColour = SmokeColourOf(m_Color1);
	m_vecHighColour = SmokeColourOf(m_Color2);
	m_flSpriteRadius = m_ParticleDrawWidth * 0.5f;
	m_flCellHalfSize = m_ParticleSpacingDistance * 0.5f;
	m_ParticleEffect.SetCullRadius(m_flSpriteRadius);
	if (updateType == DATA_UPDATE_CREATED)
	{
		// New smoke appears at the server's density at once; only later changes are ramped.
		m_flDensityNow = m_Density;
		m_ParticleEffect.RemoveAllParticles();
		if (!m_Grid.Build(WorldAlignMaxs() - WorldAlignMins(), m_ParticleSpacingDistance))
			DevWarning("func_smokevolume %d: a spacing of %g makes no grid of at most %ld cells; no smoke\n",
					   entindex(), static_cast<double>(m_ParticleSpacingDistance), CSmokeVolumeGrid::MAX_CELLS);
		Start(&g_ParticleMgr, nullptr);
	}
	BaseClass::OnDataChanged(updateType);
}

// If the manager does not take the effect, nothing is filled and IsFilled stays false. The
// material has to be found before the fill, as each particle is added with it.
void C_FuncSmokeVolume::Start(CParticleMgr *pParticleMgr, KeyValues *)
{
	if (!pParticleMgr->AddEffect(&m_ParticleEffect, this))
		return;
	m_hSmokeMaterial = pParticleMgr->FindOrAddParticleMaterial(m_MaterialName);
	FillVolume();
	m_bFilled = true;
}

void C_FuncSmokeVolume::FillVolume()
{
	for (int x = 0; x < m_Grid.CountX(); ++x)
		for (int y = 0; y < m_Grid.CountY(); ++y)
			for (int z = 0; z < m_Grid.CountZ(); ++z)
				FillCell(x, y, z);
}

void C_FuncSmokeVolume::FillCell(int x, int y, int z)
{
	const Vector centre = CSmokeVolumeGrid::CellCentre(WorldAlignMins(), m_flCellHalfSize, x, y, z);
	// A cell whose centre is in solid gets no particle and no light, and stays as the grid's build
	// left it.
	if (ClientPointContents(centre) & CONTENTS_SOLID)
		return;
	auto *pParticle = static_cast<SmokeVolumeParticle *>(
		m_ParticleEffect.AddParticle(sizeof(SmokeVolumeParticle), m_hSmokeMaterial));
	if (pParticle)
	{
		pParticle->m_vecPos = centre;
		// Scales the random number to a byte that places the sprite between the low and high
		// colour. Only the mix is stored, so a later change of either colour shows on existing
		// sprites without a new fill.
		pParticle->m_ucColourMix = static_cast<unsigned char>(Rand15() * 255 / RAND_15BIT_MAX);
		// Maps the random number to -1..1, so sprites turn both ways and at different rates.
		pParticle->m_flRotationFactor = static_cast<float>(Rand15()) * SMOKE_RAND_SCALE * 2.0f - 1.0f;
		pParticle->m_flRotation = RandomFloat(-m_RotationSpeed, m_RotationSpeed);
	}
	// Light and fade belong to the cell, not the particle, and are filled in even if no particle
	// could be added. Particles move between cells, so each place has to keep its own values.
	SmokeVolumeCell &cell = m_Grid.Cell(m_Grid.CellIndex(x, y, z));
	LightSmokeVolumeCell(centre, cell.m_LightColour);
	cell.m_flFade = SmokeVolumeWallFade(centre, m_flSpriteRadius);
	cell.m_pParticle = pParticle;
	// No swap is under way for this cell yet.
	cell.m_iPartner = -1;
	// Until its first update a particle shows its cell as an idle one does.
	if (pParticle)
	{
		pParticle->m_flAlpha = cell.m_flFade;
		std::copy(cell.m_LightColour, cell.m_LightColour + 3, pParticle->m_LightColour);
	}
}

void C_FuncSmokeVolume::Update(float flTimeDelta)
{
	FollowEntityBounds();
	RampDensity(flTimeDelta);
	if (m_flDensityNow == 0.0f)
		return;
	const SmokeVolumePlacement placement{WorldAlignMins(), m_flCellHalfSize};
	// The last argument is how long one swap takes: a spacing of 80 units at a speed of 20 units a
	// second gives 4 seconds.
	StepSmokeVolumeSwaps(m_Grid, placement, flTimeDelta, m_ParticleSpacingDistance / m_MovementSpeed);
}

void C_FuncSmokeVolume::FollowEntityBounds()
{
	const Vector &origin = GetAbsOrigin();
	const QAngle &angles = GetAbsAngles();
	// Compares with the placement last used, not with the previous frame, so a slow drift adds up
	// and still triggers a rebuild once it passes the slack on one axis. The flag forces the first
	// call through, whatever the placement.
	if (!m_bBoundsUnset && !SmokeMovedPast(&origin.x, &m_vecPlacedOrigin.x, BOUNDS_SLACK) &&
		!SmokeMovedPast(&angles.x, &m_angPlacedAngles.x, BOUNDS_SLACK))
		return;
	m_bBoundsUnset = false;
	m_vecPlacedOrigin = origin;
	m_angPlacedAngles = angles;
	Vector mins;
	Vector maxs;
	CollisionProp()->WorldSpaceAABB(CollisionProp()->OBBMins(), CollisionProp()->OBBMaxs(), &mins, &maxs);
	const Vector grow(m_flSpriteRadius, m_flSpriteRadius, m_flSpriteRadius);
	m_ParticleEffect.SetBounds(mins - grow, maxs + grow, true);
}

void C_FuncSmokeVolume::RampDensity(float flTimeDelta)
{
	// A ramp speed of 0 or less holds the density where it is.
	const float flStep = std::max(flTimeDelta * m_DensityRampSpeed, 0.0f);
	if (m_flDensityNow < m_Density)
		m_flDensityNow = std::min(m_flDensityNow + flStep, m_Density);
	else if (m_flDensityNow > m_Density)
		m_flDensityNow = std::max(m_flDensityNow - flStep, m_Density);
}

void C_FuncSmokeVolume::SimulateParticles(ParticleSimulateIterator &iterator)
{
	if (m_flDensityNow == 0.0f)
		return;
	// The speed is in degrees a second and the angles are in radians. At speed 90 a quarter second
	// gives 22.5 degrees, about 0.393 radians; a factor of -0.5 turns that sprite back by about
	// 0.196.
	const float flTurn = m_RotationSpeed * iterator.GetTimeDelta() * SMOKE_DEGREES_TO_RADIANS;
	for (Particle *p = iterator.GetFirst(); p; p = iterator.GetNext())
	{
		auto *pParticle = static_cast<SmokeVolumeParticle *>(p);
		pParticle->m_flRotation += pParticle->m_flRotationFactor * flTurn;
	}
}

void C_FuncSmokeVolume::RenderParticles(ParticleRenderIterator &iterator)
{
	if (m_flDensityNow == 0.0f)
		return;
	const Matrix4x4 &effectMatrix = g_ParticleMgr.GetEffectMatrix();
	const bool bAddLight = (m_spawnflags & SF_SMOKE_ADD_LIGHT) != 0;
	for (const Particle *p = iterator.GetFirst(); p;)
	{
		const auto *pParticle = static_cast<const SmokeVolumeParticle *>(p);
		const Vector colour = SmokeVolumeParticleColour(m_vecLowColour, m_vecHighColour, pParticle->m_ucColourMix,
														pParticle->m_LightColour, bAddLight);
		Vector position;
		TransformParticle(effectMatrix, pParticle->m_vecPos, position);
		// Depth in front of the viewer is the negated view-space z, so the near fade works on a
		// positive distance. The particle's own alpha, the volume's density and this fade
		// multiply, so any one of them at 0 hides the sprite.
		const float flAlpha = pParticle->m_flAlpha * m_flDensityNow * SmokeVolumeNearFade(-position.z);
		RenderParticle_ColorSizeAngle(iterator.GetDrawContext(), position, colour, flAlpha, m_flSpriteRadius,
									  pParticle->m_flRotation);
		// The iterator needs the depth of the sprite just drawn, so the step can't move into the
		// loop's header, where the position is out of scope.
		p = iterator.GetNext(position.z);
	}
}

// The cells' particle pointers must not outlive the effect's particles, so they are dropped here.
void C_FuncSmokeVolume::NotifyRemove()
{
	m_Grid.Clear();
}
