/*
 * Spawns a batch of hairy client-side creatures on a cheat command and drives each one from its
 * own think. A think first turns and moves the body, then carries the strand roots along with it,
 * and last steps the strand physics, so the strands react to where the body is now. Drawing only
 * reads the node positions that thinking has left behind. Spin and wander run on separate timers
 * and do not wait for each other.
 */
#include "cl_dll/clienteffects/entities/c_hairball.h"

#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "cl_dll/view/beams/beamdraw.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/transform3x4.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "qstdlib/random.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr float HAIRBALL_PI = std::numbers::pi_v<float>;
constexpr int HAIRBALLS_PER_COMMAND = 20;
constexpr float HAIRBALL_PLACE_DISTANCE = 300.0f;
constexpr float HAIRBALL_PLACE_SCATTER = 100.0f;
// A spin whose pitch turn is no larger than this has been a pause.
constexpr float HAIRBALL_SPIN_AT_REST = 0.01f;

float HairballFrameTime()
{
	return g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
}

// A point on the sphere of the radius, at a random yaw and pitch.
Vector RandomSpherePoint(float flRadius)
{
	// Yaw and pitch are drawn evenly as angles, not by area, so the points lie denser towards the
	// poles at +z and -z.
	const float flYaw = RandomFloat(-HAIRBALL_PI, HAIRBALL_PI);
	const float flPitch = RandomFloat(-HAIRBALL_PI / 2.0f, HAIRBALL_PI / 2.0f);
	return Vector(std::cos(flPitch) * std::cos(flYaw), std::cos(flPitch) * std::sin(flYaw), std::sin(flPitch)) *
		   flRadius;
}

// The fraction of the line from start to end that runs free of the world.
float HairballTraceFraction(const Vector &start, const Vector &end)
{
	CClientTraceFilterSkip filter(nullptr, nullptr, 0);
	traceresult_t trace;
	ClientTraceLine(start, end, C_Hairball::RUN_TRACE_MASK, &filter, trace);
	return trace.m_flFraction;
}

void CreateHairballCommand()
{
	CreateHairballs();
}

ConCommand CreateHairball("CreateHairball", CreateHairballCommand, nullptr, FCVAR_CHEAT);
} // namespace

// The arrays get their full size here and the roots are fixed in the body's own space for good.
// The nodes have no useful place yet: the creature is moved after construction, so ClientThink
// sets them.
C_Hairball::C_Hairball()
	: m_Nodes(static_cast<size_t>(NUM_HAIRS * NODES_PER_HAIR)), m_LocalRoots(static_cast<size_t>(NUM_HAIRS)),
	  m_WorldRoots(static_cast<size_t>(NUM_HAIRS))
{
	m_Physics.Init(TIME_STEP);
	for (Vector &root : m_LocalRoots)
		root = RandomSpherePoint(m_flSphereRadius);
	for (Vector &root : m_WorldRoots)
		root.Init();
}

bool C_Hairball::StartClientOnly()
{
	// Registration comes first, so that on failure there is no think, leaf entry or timer to undo;
	// the caller releases the creature.
	if (!AddToClientOnlySlots())
		return false;
	SetNextClientThink(CLIENT_THINK_EVERY_FRAME);
	AddToLeafSystem(RENDER_GROUP_OPAQUE_ENTITY);
	IQMaterial *pMaterial = g_pMaterialSystem ? g_pMaterialSystem->FindMaterial(HAIR_MATERIAL, HAIR_TEXTURE_GROUP, true)
											  : nullptr;
	// The error material counts as no material, so DrawModel draws nothing rather than strands in
	// a placeholder texture.
	m_pHairMaterial = pMaterial && !pMaterial->IsErrorMaterial() ? pMaterial : nullptr;
	m_flRestTimer = FIRST_REST_TIME;
	return true;
}

void C_Hairball::ClientThink()
{
	const float flFrameTime = HairballFrameTime();
	StepSpin(flFrameTime);
	StepWander(flFrameTime);
	PlaceRoots();
	// The first think is the earliest point at which the spawn position is settled. Without this
	// step the strands would start away from the body and be flung towards it.
	if (m_bFirstThink)
	{
		PlaceNodesOnRoots();
		m_bFirstThink = false;
	}
	m_Physics.Simulate(m_Nodes.data(), NumNodes(), &m_Delegate, flFrameTime, DAMPING);
}

// Alternates pauses and spins, both timed by m_flSpinTime against m_flSpinDuration. A pause is a
// spin whose two amounts are zero, and the starting values give a pause of one second.
void C_Hairball::StepSpin(float flFrameTime)
{
	m_flSpinTime += flFrameTime;
	if (m_flSpinTime < m_flSpinDuration)
	{
		QAngle angles = GetLocalAngles();
		// A half cosine that climbs smoothly from 0 to 1 over the spin: one second into a
		// two-second spin it is (1 - cos(pi/2)) / 2 = 0.5. The duration is at least 1, so the
		// division is sound.
		const float flEase = (1.0f - std::cos(HAIRBALL_PI * (m_flSpinTime / m_flSpinDuration))) / 2.0f;
		angles.x += flEase * m_flPitchSpin;
		angles.y += flEase * m_flYawSpin;
		SetLocalAngles(angles);
		return;
	}
	// The pitch amount tells which phase has just ended. After a real spin both amounts go to zero
	// for a pause of 1 to 2 seconds; after a pause a new spin is drawn. A drawn pitch within 0.01
	// of zero also reads as a pause, so another spin follows it.
	if (std::fabs(m_flPitchSpin) > HAIRBALL_SPIN_AT_REST)
	{
		m_flPitchSpin = 0.0f;
		m_flYawSpin = 0.0f;
		m_flSpinDuration = RandomFloat(1.0f, 2.0f);
	}
	else
	{
		m_flPitchSpin = RandomFloat(-3.0f * HAIRBALL_PI, 3.0f * HAIRBALL_PI);
		m_flYawSpin = RandomFloat(-0.3f * HAIRBALL_PI, 0.3f * HAIRBALL_PI);
		m_flSpinDuration = RandomFloat(1.0f, 4.0f);
	}
	m_flSpinTime = 0.0f;
}

void C_Hairball::StepWander(float flFrameTime)
{
	// The sign of the rest timer is the state: above zero the creature rests, otherwise it runs.
	// ChooseRun leaves the timer negative, and the run's first step is taken on the next think.
	if (m_flRestTimer > 0.0f)
	{
		m_flRestTimer -= flFrameTime;
		if (m_flRestTimer <= 0.0f)
			ChooseRun();
		return;
	}
	const Vector step = m_vecVelocity * flFrameTime;
	// The step is traced before it is taken. If anything is in the way the whole step is dropped
	// and a rest of 1 to 3 seconds begins, so the creature stops short of the wall.
	if (HairballTraceFraction(GetAbsOrigin(), GetAbsOrigin() + step) < 1.0f)
		m_flRestTimer = RandomFloat(1.0f, 3.0f);
	else
		SetLocalOrigin(GetLocalOrigin() + step);
}

// The farthest of the trial directions that meets the world, +x when none does.
void C_Hairball::ChooseRun()
{
	m_vecVelocity.Init(1.0f, 0.0f, 0.0f);
	// Starting at zero means that a direction blocked at once can't be picked.
	float flBestFraction = 0.0f;
	for (int i = 0; i < RUN_TRIAL_TRACES; ++i)
	{
		Vector direction = VectorOfDraws(RandomFloat, -1.0f, 1.0f);
		VectorNormalize(direction);
		const float flFraction = HairballTraceFraction(GetAbsOrigin(), GetAbsOrigin() + direction * RUN_TRIAL_DISTANCE);
		// A fraction of exactly 1 met nothing within the trial distance and is passed over, so the
		// run has a wall to end at. Of fractions 0.2, 1.0 and 0.6 the last wins, a wall 6000 units
		// away.
		if (flFraction != 1.0f && flFraction > flBestFraction)
		{
			m_vecVelocity = direction;
			flBestFraction = flFraction;
		}
	}
	m_vecVelocity *= RUN_SPEED;
	m_flRestTimer = RUNNING;
}

void C_Hairball::PlaceRoots()
{
	Matrix3x4 transform;
	// Built from the local angles and origin, so the results are world positions only while the
	// creature has no move parent.
	AnglesOriginToMatrix3x4(GetLocalAngles(), GetLocalOrigin(), transform);
	for (int i = 0; i < m_nHairs; ++i)
		TransformPoint(m_LocalRoots[static_cast<size_t>(i)], transform, m_WorldRoots[static_cast<size_t>(i)]);
}

void C_Hairball::PlaceNodesOnRoots()
{
	for (int i = 0; i < NumNodes(); ++i)
	{
		SimplePhysicsNode &node = m_Nodes[static_cast<size_t>(i)];
		// The nodes of one strand lie side by side, so with three a strand nodes 3, 4 and 5 share
		// root 1. DrawModel indexes by the same layout.
		const Vector &root = m_WorldRoots[static_cast<size_t>(i / m_nNodesPerHair)];
		// Equal current and previous positions start each node without any motion of its own.
		node.m_vecPosition = root;
		node.m_vecPrevPosition = root;
		node.m_vecSmoothPosition = root;
	}
}

void C_Hairball::GetRenderBounds(Vector &mins, Vector &maxs)
{
	constexpr float STRIP_WIDTH = 1.0f;
	// With the default sizes this is 20 + 2 * 10 + 1 = 41 units each way.
	const float flReach = m_flSphereRadius + static_cast<float>(m_nNodesPerHair - 1) * m_flSegmentLength + STRIP_WIDTH;
	mins.Init(-flReach, -flReach, -flReach);
	maxs.Init(flReach, flReach, flReach);
}

int C_Hairball::DrawModel(int)
{
	if (!m_pHairMaterial)
		return 0;
	for (int iHair = 0; iHair < m_nHairs; ++iHair)
	{
		CBeamSegDraw strip;
		// The strip counts the points it joins, one a node.
		strip.Start(m_nNodesPerHair, m_pHairMaterial);
		for (int k = 0; k < m_nNodesPerHair; ++k)
		{
			BeamSegment segment{};
			segment.m_vPos = GetNode(iHair * m_nNodesPerHair + k).m_vecSmoothPosition;
			segment.m_vColor.Init(0.0f, 0.0f, 0.0f);
			segment.m_flTexCoord = 0.0f;
			segment.m_flWidth = 1.0f;
			segment.m_flAlpha = 0.0f;
			strip.NextSeg(segment);
		}
		strip.End();
	}
	return 1;
}

std::vector<C_Hairball *> CreateHairballs()
{
	std::vector<C_Hairball *> created;
	for (int i = 0; i < HAIRBALLS_PER_COMMAND; ++i)
	{
		auto *pHairball = new C_Hairball;
		// A failed start ends the batch, so the returned list may be shorter than
		// HAIRBALLS_PER_COMMAND and holds only creatures that were registered.
		if (!pHairball->StartClientOnly())
		{
			pHairball->Release();
			break;
		}
		created.push_back(pHairball);
		C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
		if (!pPlayer)
			break;
		Vector forward;
		AnglesToForward(pPlayer->GetAbsAngles(), forward);
		// The scatter runs from 0 to 100 on each world axis, so it pushes towards the positive
		// side only, whichever way the player faces.
		pHairball->SetLocalOrigin(pPlayer->GetAbsOrigin() + forward * HAIRBALL_PLACE_DISTANCE +
								  VectorOfDraws(RandomFloat, 0.0f, HAIRBALL_PLACE_SCATTER));
	}
	return created;
}
