// The vehicle driver's movement: the spline through the route's points, the
// desired velocity along it, the waypoints passed, teleporting path tracks,
// and the button requests that drive the vehicle.
#include "dlls/physics/vehicles/npcvehicledriver.h"

#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/physics/vehicles/iservervehicle.h"
#include "dlls/world/paths/pathtrack.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/vectormath.h"

#include <algorithm>
#include <cmath>

// Turns the navigator's route into motion in two stages. OverrideMove advances a position along
// two joined spline segments and stores a desired velocity; DriveVehicle compares it with the
// body's velocity and requests throttle, brake and steering. The segment called previous is the
// one being driven, and next follows it: m_flDistanceAlongSpline runs from 0 to 1 on the first and
// from 1 to 2 on the second. When the driver's box crosses a segment's end, WaypointReached moves
// the route and both segments one step on, which may finish the route or teleport the vehicle.
extern ConVar g_debug_vehicledriver;

namespace
{
// The desired velocity is kept when the driver is this far above it before braking.
constexpr float VEHICLEDRIVER_BRAKE_MARGIN = 200.0f;
// The vehicle's bottom sits this far above a path track it is teleported onto.
constexpr float VEHICLEDRIVER_TELEPORT_HEIGHT = 8.0f;
// Teleporting corners passed one after another at one time; a loop of them
// would otherwise pass on for ever.
constexpr int VEHICLEDRIVER_MAX_TELEPORT_CHAIN = 16;
constexpr float VEHICLEDRIVER_DEBUG_TIME = 0.1f;
// The debug values are bits of g_debug_vehicledriver, so 3 draws both the state and the spline.
constexpr int VEHICLEDRIVER_DEBUG_STATE = 1;
constexpr int VEHICLEDRIVER_DEBUG_SPLINE = 2;

// The velocity of the vehicle's physics body; false without one.
bool VehicleDriverBodyVelocity(CBaseEntity *pVehicle, Vector *pVelocity)
{
	// Without a vehicle or a body the output is left untouched, so a caller that goes on
	// regardless has to set it beforehand.
	IPhysicsObject *pBody = pVehicle ? pVehicle->GetPhysicsObject() : nullptr;
	if (!pBody)
		return false;
	pBody->GetVelocity(pVelocity, nullptr);
	return true;
}

// A vector of no length gives zero instead of a division by zero, and its dot products with other
// directions are then zero as well.
Vector VehicleDriverNormalised(const Vector &v)
{
	const float length = v.Length();
	return length > 0.0f ? v * (1.0f / length) : Vector(0.0f, 0.0f, 0.0f);
}

// The extent is half the side: 20 draws a box 40 units wide.
void VehicleDriverDebugBox(const Vector &origin, float extent, int r, int g, int b)
{
	const Vector size(extent, extent, extent);
	DebugDrawBox(origin, -size, size, r, g, b, 0, VEHICLEDRIVER_DEBUG_TIME);
}

// The world bounds of an entity's collision box.
void VehicleDriverWorldBounds(CBaseEntity *pEntity, Vector *pMins, Vector *pMaxs)
{
	*pMins = pEntity->GetAbsOrigin() + pEntity->CollisionProp()->OBBMins();
	*pMaxs = pEntity->GetAbsOrigin() + pEntity->CollisionProp()->OBBMaxs();
}
} // namespace

// Slows the vehicle the more the wanted direction points sideways. At 30 degrees off forward the
// dot product with the right vector is 0.5, so the factor is 0.5; straight across it would be 0,
// and a minimum of 0.2 raises it to 0.2. Both vectors must have unit length.
float VehicleDriverCorneringFactor(const Vector &direction, const Vector &vehicleRight, float minSpeed)
{
	return std::max(1.0f - std::fabs(DotProduct(direction, vehicleRight)), minSpeed);
}

// The tangent's length sets what counts as near. With a length of 200, a point more than 150 away
// is steered at directly. At 50 the blend weight is 50 / 100 = 0.5, and at 0 only the tangent
// direction remains. The scale of the result varies between the cases, so the caller normalises
// it.
Vector VehicleDriverSteerTowards(const Vector &origin, const Vector &point, const Vector &tangent)
{
	Vector toPoint = point - origin;
	const float distance = toPoint.Length();
	toPoint = VehicleDriverNormalised(toPoint);
	const float tangentLength = tangent.Length();
	// Also guards the division below; without a tangent the direction to the point is all there
	// is.
	if (tangentLength <= 0.0f)
		return toPoint;
	const Vector direction = tangent * (1.0f / tangentLength);
	if (0.75f * tangentLength < distance)
		return toPoint * tangentLength;
	return direction + (toPoint * tangentLength - direction) * (distance / (0.5f * tangentLength));
}

// Maps a velocity onto the few requests a vehicle takes. For a goal speed of 300 it throttles
// below 300, coasts from 300 to 500 and brakes above 500; the gap keeps it from switching between
// throttle and brake around the goal. Moving against the wanted direction calls for throttle at
// any speed.
void VehicleDriverRequestControls(IServerVehicle *pVehicle, const Vector &desiredVelocity, const Vector &velocity,
								  const Vector &forward, const Vector &right, float steering)
{
	const float goalSpeed = desiredVelocity.Length();
	const Vector direction = VehicleDriverNormalised(desiredVelocity);
	const float speed = velocity.Length();
	const Vector velocityDirection = VehicleDriverNormalised(velocity);
	// Decides between forward and reverse by where the goal lies relative to the vehicle's nose,
	// not by how it is moving now.
	const bool bForwardFacing = DotProduct(forward, direction) >= 0.0f;
	if (DotProduct(direction, velocityDirection) < 0.0f || speed < goalSpeed)
	{
		if (bForwardFacing)
			pVehicle->NPC_ThrottleForward();
		else
			pVehicle->NPC_ThrottleReverse();
	}
	else if (goalSpeed < speed - VEHICLEDRIVER_BRAKE_MARGIN)
		pVehicle->NPC_Brake();
	else
		pVehicle->NPC_ThrottleCenter();
	// With a steering angle of 45 and a goal 30 degrees to the right, this is 45 / 90 * 0.5 =
	// 0.25. The sign picks the side and the turn requests receive the magnitude.
	float steer = steering / 90.0f * DotProduct(right, direction);
	// In reverse the same wheel angle swings the vehicle the other way, so the side is swapped.
	if (!bForwardFacing)
		steer = -steer;
	if (steer < 0.0f)
		pVehicle->NPC_TurnLeft(-steer);
	else if (steer > 0.0f)
		pVehicle->NPC_TurnRight(steer);
	else
		pVehicle->NPC_TurnCenter();
}

// Returns true on every path, so the base class does not move the driver itself; it moves only
// with its vehicle. Without an active goal the desired velocity is left as it was.
bool CNPC_VehicleDriver::OverrideMove(float interval)
{
	CBaseEntity *pVehicle = GetVehicleEntity();
	IServerVehicle *pServerVehicle = VehicleInterface();
	if (!pVehicle || !pServerVehicle)
		return true;
	if (m_flMaxSpeed != 0.0f && !pVehicle->GetMoveParent())
	{
		if (GetNavigator()->IsGoalActive())
			UpdateDesiredVelocity(interval);
	}
	else
		pServerVehicle->NPC_Brake();
	return true;
}

// Passes the corners already reached, advances along the spline by the distance travelled and sets
// the desired velocity toward the point found there. It returns early, keeping the old velocity,
// when the route ends or its segments are missing or without length.
void CNPC_VehicleDriver::UpdateDesiredVelocity(float interval)
{
	CBaseEntity *pVehicle = GetVehicleEntity();
	if (!pVehicle)
		return;
	if (!m_pPreviousWaypoint)
	{
		// On a new route the driver's position stands in for both earlier points, as there is no
		// corner behind it yet.
		m_vecPrevPoint = m_vecPrevPrevPoint = GetAbsOrigin();
		m_vecDesiredPosition = GetNavigator()->GetCurWaypointPos();
		CalculatePostPoints();
		m_pPreviousWaypoint = std::make_unique<CVehicleWaypoint>(m_vecPrevPrevPoint, m_vecPrevPoint,
																 m_vecDesiredPosition, m_vecPostPoint);
		m_pNextWaypoint = std::make_unique<CVehicleWaypoint>(m_vecPrevPoint, m_vecDesiredPosition, m_vecPostPoint,
															 m_vecPostPostPoint);
		// Starting a little way in puts the target point ahead of the driver; at 0 it would be the
		// driver's own position.
		m_flDistanceAlongSpline = 0.2f;
	}
	Vector mins;
	Vector maxs;
	// The driver's own box is tested against the segment ends, not the vehicle's.
	VehicleDriverWorldBounds(this, &mins, &maxs);
	// A previous segment of no length (two coincident corners) ends where the
	// driver has just been: its end is passed at once.
	const bool bPassedPrevious = m_pPreviousWaypoint && (m_pPreviousWaypoint->IsDegenerate() ||
														 m_pPreviousWaypoint->BoxStraddlesEnd(mins, maxs));
	// True means that the route is finished and both waypoints are gone, so nothing may follow.
	if (bPassedPrevious && WaypointReached())
		return;
	// The next segment's end is tested too, so a vehicle that missed the first corner can still
	// pass on at the second.
	if (m_pNextWaypoint && m_pNextWaypoint->BoxStraddlesEnd(mins, maxs) && WaypointReached())
		return;
	// WaypointReached can return false and yet leave no waypoints, when a teleport cleared them.
	// The next step then builds new ones.
	if (!m_pPreviousWaypoint || !m_pNextWaypoint)
		return;
	// The driver moves along the next segment when the previous one has no length.
	if (m_pPreviousWaypoint->IsDegenerate())
		m_flDistanceAlongSpline = std::max(m_flDistanceAlongSpline, 1.0f);
	// Zero is kept when there is no physics body, so the position along the spline stands still.
	Vector velocity(0.0f, 0.0f, 0.0f);
	VehicleDriverBodyVelocity(pVehicle, &velocity);
	const CVehicleWaypoint *pSegment =
		m_flDistanceAlongSpline > 1.0f || m_pPreviousWaypoint->IsDegenerate() ? m_pNextWaypoint.get()
																			   : m_pPreviousWaypoint.get();
	// A segment without length would divide by zero in the next statement.
	if (pSegment->IsDegenerate())
		return;
	// Distance travelled as a share of the segment: 0.1 seconds at speed 400 on a segment of 800
	// adds 0.05. The upper limit of 2 is the end of the next segment.
	m_flDistanceAlongSpline =
		std::clamp(m_flDistanceAlongSpline + interval * velocity.Length() / pSegment->Length(), 0.0f, 2.0f);
	float t = m_flDistanceAlongSpline;
	// Chosen again because the advance may have crossed 1: a distance of 1.3 means 0.3 along the
	// next segment.
	pSegment = m_pPreviousWaypoint.get();
	if (t > 1.0f || m_pPreviousWaypoint->IsDegenerate())
	{
		pSegment = m_pNextWaypoint.get();
		t -= 1.0f;
	}
	const Vector point = pSegment->GetPointAt(t);
	const Vector tangent = pSegment->GetTangentAt(t);
	const Vector direction = VehicleDriverNormalised(VehicleDriverSteerTowards(GetAbsOrigin(), point, tangent));
	Vector forward;
	Vector right;
	pVehicle->GetVectors(&forward, &right, nullptr);
	// The speed goes into the vector's length: a maximum of 500 with a cornering factor of 0.5
	// asks for 250.
	m_vecDesiredVelocity =
		direction * (VehicleDriverCorneringFactor(direction, right, m_flDriversMinSpeed) * m_flMaxSpeed);
	DrawDrivingState(point, tangent);
}

// Reads both waypoints without testing them, so it may be called only while both exist, as at the
// end of UpdateDesiredVelocity.
void CNPC_VehicleDriver::DrawDrivingState(const Vector &point, const Vector &tangent) const
{
	const int debug = g_debug_vehicledriver.GetInt();
	if (debug & VEHICLEDRIVER_DEBUG_STATE)
	{
		VehicleDriverDebugBox(m_vecPrevPrevPoint, 15.0f, 192, 0, 0);
		VehicleDriverDebugBox(m_vecPrevPoint, 20.0f, 255, 0, 0);
		VehicleDriverDebugBox(m_vecPostPoint, 20.0f, 0, 192, 0);
		VehicleDriverDebugBox(m_vecPostPostPoint, 20.0f, 0, 128, 0);
		VehicleDriverDebugBox(point, 10.0f, 0, 0, 255);
		DebugDrawLine(point, point + VehicleDriverNormalised(tangent) * 40.0f, 0, 0, 255, true,
					  VEHICLEDRIVER_DEBUG_TIME);
		for (const CVehicleWaypoint *pWaypoint : {m_pPreviousWaypoint.get(), m_pNextWaypoint.get()})
		{
			// The cross product with the up axis gives a level line within the end plane, drawn
			// 100 units to either side where the plane is not tilted.
			const Vector across = CrossProduct(pWaypoint->PlaneNormal(), Vector(0.0f, 0.0f, 1.0f)) * 100.0f;
			const Vector end = pWaypoint->Point(2);
			DebugDrawLine(end - across, end + across, 255, 255, 255, true, VEHICLEDRIVER_DEBUG_TIME);
		}
	}
	if (debug & VEHICLEDRIVER_DEBUG_SPLINE)
	{
		// Ten samples from 0 to 0.9 along the segment being driven, each with its tangent cut to
		// 10 units.
		for (int i = 0; i < 10; ++i)
		{
			const float t = static_cast<float>(i) / 10.0f;
			const Vector splinePoint = m_pPreviousWaypoint->GetPointAt(t);
			VehicleDriverDebugBox(splinePoint, 10.0f, 255, 255, 255);
			const Vector splineTangent = VehicleDriverNormalised(m_pPreviousWaypoint->GetTangentAt(t)) * 10.0f;
			DebugDrawLine(splinePoint, splinePoint + splineTangent, 0, 0, 255, true, VEHICLEDRIVER_DEBUG_TIME);
		}
	}
}

// Looks up the corners that shape the curve beyond the desired position. Points without a waypoint
// keep the desired position, so at the final goal the next segment has no length.
void CNPC_VehicleDriver::CalculatePostPoints()
{
	m_vecPostPoint = m_vecPostPostPoint = m_vecDesiredPosition;
	if (GetNavigator()->CurWaypointIsGoal())
		return;
	if (const AI_Waypoint_t *pNext = GetNavigator()->GetNextWaypoint())
	{
		m_vecPostPoint = pNext->vecLocation;
		if (const AI_Waypoint_t *pAfter = GetNavigator()->GetWaypoint(2))
			m_vecPostPostPoint = pAfter->vecLocation;
	}
}

// With no goal entity SelectSchedule stops choosing the path schedule, and the cleared desired
// position makes DriveVehicle brake.
void CNPC_VehicleDriver::FinishRoute()
{
	GetNavigator()->StopMoving();
	ClearWaypoints();
	CompleteTask();
	SetGoalEnt(nullptr);
}

bool CNPC_VehicleDriver::WaypointReached()
{
	m_vecPrevPrevPoint = m_vecPrevPoint;
	// Takes the place where the driver really is, not the corner, so the curve continues from the
	// vehicle's actual path.
	m_vecPrevPoint = GetAbsOrigin();
	CAI_Navigator *pNavigator = GetNavigator();
	if (pNavigator->CurWaypointIsGoal())
	{
		// Stopping completes the route, which passes its last corner.
		FinishRoute();
		return true;
	}
	const AI_Waypoint_t *pCurrent = pNavigator->GetCurWaypoint();
	if (!pCurrent)
		return false;
	CPathTrack *pTrack = (pCurrent->m_fWaypointFlags & WPFLAG_PATH_CORNER)
							 ? ToPathTrack(pCurrent->hPathCorner.Get())
							 : nullptr;
	// A track speed of zero or less leaves the driver's speed alone. A value such as 0.5 replaces
	// the driver's fraction and stays in force after this corner.
	if (pTrack && pTrack->m_flSpeed > 0.0f)
	{
		if (pTrack->m_flSpeed <= 1.0f)
		{
			m_flDriversMaxSpeed = pTrack->m_flSpeed;
			RecalculateSpeed();
		}
		else
			Warning("path_track %s tried to tell the npc_vehicledriver to set speed to %.3f. npc_vehicledriver only "
					"accepts values between 0 and 1.\n",
					STRING(pTrack->GetEntityName()), pTrack->m_flSpeed);
	}
	// The passed corner's speed is read before this, because advancing changes which waypoint is
	// current.
	pNavigator->AdvancePath();
	if (!pNavigator->GetCurWaypoint())
	{
		FinishRoute();
		return true;
	}
	m_vecDesiredPosition = pNavigator->GetCurWaypointPos();
	CalculatePostPoints();
	// The old next segment becomes the one being driven, which keeps the curve continuous across
	// the corner.
	m_pPreviousWaypoint = std::move(m_pNextWaypoint);
	m_pNextWaypoint =
		std::make_unique<CVehicleWaypoint>(m_vecPrevPoint, m_vecDesiredPosition, m_vecPostPoint, m_vecPostPostPoint);
	// Carries over what was already covered of the new segment: 1.3 becomes 0.3, while a corner
	// passed early at 0.9 starts at 0.
	m_flDistanceAlongSpline = std::max(m_flDistanceAlongSpline - 1.0f, 0.0f);
	// Comes last because it may clear the waypoints just built, or call this method again for the
	// teleporting corner.
	CheckForTeleport();
	return false;
}

// Serves both a route's first goal and corners passed on the way. The vehicle is turned toward the
// next track, stopped and centred over this one, and the corner is then counted as passed.
void CNPC_VehicleDriver::CheckForTeleport()
{
	// The goal follows the route: the navigator makes each corner reached the goal.
	CPathTrack *pTrack = ToPathTrack(GetGoalEnt());
	CBaseEntity *pVehicle = GetVehicleEntity();
	if (!pTrack || !pTrack->HasSpawnFlags(CPathTrack::kPathTrackFlagTeleport) || !pVehicle)
		return;
	if (m_nTeleportChain >= VEHICLEDRIVER_MAX_TELEPORT_CHAIN)
	{
		Warning("npc_vehicledriver %s: more than %d teleporting path_tracks in a row; it stays at %s.\n",
				STRING(GetEntityName()), VEHICLEDRIVER_MAX_TELEPORT_CHAIN, STRING(pTrack->GetEntityName()));
		return;
	}
	AddEffects(EF_NO_INTERPOLATION);
	// The track's own angles apply when no track follows it.
	QAngle angles = pTrack->GetAbsAngles();
	if (CPathTrack *pNext = pTrack->GetNext())
	{
		VectorToAngles(pNext->GetAbsOrigin() - pTrack->GetAbsOrigin(), angles);
		// A next track along +x gives yaw 0 and so a vehicle yaw of -90, which lays the vehicle's
		// local y axis along the line to that track.
		angles.y -= 90.0f;
	}
	const Vector zero(0.0f, 0.0f, 0.0f);
	// Turned in place first, so that the bounds measured next belong to the new orientation.
	pVehicle->Teleport(nullptr, &angles, &zero);
	Vector mins;
	Vector maxs;
	pVehicle->CollisionProp()->WorldSpaceAABB(pVehicle->CollisionProp()->OBBMins(),
											  pVehicle->CollisionProp()->OBBMaxs(), &mins, &maxs);
	const Vector trackOrigin = pTrack->GetAbsOrigin();
	const Vector vehicleOrigin = pVehicle->GetAbsOrigin();
	// Shifts the origin so that the box, not the origin, is centred on the track. With the origin
	// at x 28, a box from 10 to 50 and the track at 100, the result is 28 + 100 - 30 = 98. In
	// height, the box's bottom is placed above the track.
	const Vector placed(vehicleOrigin.x + trackOrigin.x - 0.5f * (mins.x + maxs.x),
						vehicleOrigin.y + trackOrigin.y - 0.5f * (mins.y + maxs.y),
						vehicleOrigin.z + trackOrigin.z + VEHICLEDRIVER_TELEPORT_HEIGHT - mins.z);
	pVehicle->Teleport(&placed, &angles, &zero);
	// The driver moves at once instead of at the next think, because WaypointReached takes its
	// position as the new previous point.
	SetAbsOrigin(pVehicle->WorldSpaceCenter());
	SetAbsAngles(pVehicle->GetAbsAngles());
	m_vecPrevPoint = trackOrigin;
	// When the path task calls this there may be no route yet, and then no corner to pass. The
	// counter surrounds the call because the next corner may teleport as well.
	if (GetNavigator()->GetCurWaypoint())
	{
		++m_nTeleportChain;
		WaypointReached();
		--m_nTeleportChain;
	}
	// The segments span the jump, so they are dropped and built again from the new position.
	ClearWaypoints();
}

// Uses the velocity that UpdateDesiredVelocity stored. Without a server interface or a physics
// body it requests nothing.
void CNPC_VehicleDriver::DriveVehicle(CBaseEntity *pVehicle)
{
	Vector velocity;
	IServerVehicle *pServerVehicle = VehicleInterface();
	if (!pServerVehicle || !VehicleDriverBodyVelocity(pVehicle, &velocity))
		return;
	const Vector zero(0.0f, 0.0f, 0.0f);
	// No speed or no route: the brake is requested until the vehicle has all but stopped.
	if (m_flMaxSpeed == 0.0f || m_vecDesiredPosition == zero)
	{
		if (velocity.Length() > 1.0f)
			pServerVehicle->NPC_Brake();
		return;
	}
	if (g_debug_vehicledriver.GetInt() & VEHICLEDRIVER_DEBUG_STATE)
	{
		VehicleDriverDebugBox(m_vecDesiredPosition, 20.0f, 0, 255, 0);
		DebugDrawLine(GetAbsOrigin(), GetAbsOrigin() + m_vecDesiredVelocity, 0, 255, 0, true,
					  VEHICLEDRIVER_DEBUG_TIME);
	}
	m_flGoalSpeed = m_vecDesiredVelocity.Length();
	Vector forward;
	Vector right;
	pVehicle->GetVectors(&forward, &right, nullptr);
	VehicleDriverRequestControls(pServerVehicle, m_vecDesiredVelocity, velocity, forward, right, m_flSteering);
	// Reduces the stored velocity to its direction once used, so a later step without a fresh one
	// asks for a speed of only 1.
	m_vecDesiredVelocity = VehicleDriverNormalised(m_vecDesiredVelocity);
}
