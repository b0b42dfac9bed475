/*
 * Makes bodies float in the volume of another body. For each substep, Run picks the awake,
 * simulated bodies flagged as floating, SubmergedShare estimates from the bounding boxes how much
 * of each is under the surface, and PushObject turns that share into lift, damping and drag. The
 * surface plane is stored in the volume's own space and worked out anew at each use, so it follows
 * the volume as it moves. Bullet's boxes are in metres, the plane and velocities in inches.
 */
#include "qphysics/controllers/physicsfluidcontroller.h"

#include "interfaces/iqphysicscallbackflags.h"
#include "qphysics/environment/units.h"
#include "qphysics/objects/physicsobject.h"

#include <algorithm>
#include <cmath>

namespace
{
// Brings a collide's volume to cubic metres, so that multiplying by the density gives a mass.
constexpr float FLUID_CUBIC_METRES_PER_CUBIC_INCH = METRES_PER_INCH * METRES_PER_INCH * METRES_PER_INCH;
constexpr float FLUID_RADIANS_PER_DEGREE = 3.14159265f / 180.0f;

bool FluidBoxesOverlap(const btVector3 &mins0, const btVector3 &maxs0, const btVector3 &mins1, const btVector3 &maxs1)
{
	for (int axis = 0; axis < 3; ++axis)
	{
		// One axis with a gap is enough to part the boxes; boxes that just touch still overlap.
		if (mins0[axis] > maxs1[axis] || mins1[axis] > maxs0[axis])
			return false;
	}
	return true;
}
} // namespace

CPhysicsFluidController::CPhysicsFluidController(CPhysicsObject *pFluidObject, const physfluidparams_t &params,
												 float density)
	: m_pFluidObject(pFluidObject), m_Params(params), m_flDensity(density)
{
}

IPhysicsObject *CPhysicsFluidController::GetFluidObject() const
{
	return m_pFluidObject;
}

void CPhysicsFluidController::GetSurfacePlane(Vector *pNormal, float *pDistance) const
{
	const Vector localNormal(m_Params.surfacePlane[0], m_Params.surfacePlane[1], m_Params.surfacePlane[2]);
	Vector normal = localNormal;
	// Normal times distance is a point on the plane. Moving that point with the body and
	// projecting it on the turned normal gives the world distance: normal (0,0,1) and distance 10
	// on an unturned body at height 100 give 110. Without a volume the local plane is returned.
	Vector point = localNormal * m_Params.surfacePlane[3];
	if (m_pFluidObject)
	{
		m_pFluidObject->LocalToWorldVector(&normal, localNormal);
		m_pFluidObject->LocalToWorld(&point, localNormal * m_Params.surfacePlane[3]);
	}
	if (pNormal)
		*pNormal = normal;
	if (pDistance)
		*pDistance = DotProduct(normal, point);
}

// Once the volume is forgotten, SubmergedShare answers 0 and Run pushes nothing.
void CPhysicsFluidController::Forget(const IPhysicsObject *pObject)
{
	if (m_pFluidObject == pObject)
		m_pFluidObject = nullptr;
}

float CPhysicsFluidController::SubmergedShare(const CPhysicsObject &object) const
{
	if (!m_pFluidObject)
		return 0.0f;
	btVector3 fluidMins, fluidMaxs, mins, maxs;
	m_pFluidObject->Body()->getAabb(fluidMins, fluidMaxs);
	object.Body()->getAabb(mins, maxs);
	if (!FluidBoxesOverlap(fluidMins, fluidMaxs, mins, maxs))
		return 0.0f;
	Vector normal;
	float distance = 0.0f;
	GetSurfacePlane(&normal, &distance);
	const Vector centre = MetresToInches((mins + maxs) * 0.5f);
	const Vector half = MetresToInches((maxs - mins) * 0.5f);
	// The box's reach along the normal either side of its centre.
	const float reach = std::fabs(normal.x) * half.x + std::fabs(normal.y) * half.y + std::fabs(normal.z) * half.z;
	const float height = DotProduct(normal, centre) - distance;
	// A box with no extent along the normal would divide by zero below, so the side its centre
	// lies on decides.
	if (reach <= 0.0f)
		return height < 0.0f ? 1.0f : 0.0f;
	// With a reach of 10, a centre 5 above the surface gives (10 - 5) / 20 = 0.25, one on it 0.5,
	// and one 10 or more below it 1.
	return std::clamp((reach - height) / (2.0f * reach), 0.0f, 1.0f);
}

void CPhysicsFluidController::PushObject(CPhysicsObject &object, float share, float deltaTime,
										 const Vector &gravity) const
{
	Vector normal;
	GetSurfacePlane(&normal, nullptr);
	const float displacedMass = m_flDensity * object.GetCollide()->Volume() * FLUID_CUBIC_METRES_PER_CUBIC_INCH * share;
	Vector velocity;
	AngularImpulse angular;
	object.GetVelocity(&velocity, &angular);
	// A damping below 0 (or no number) would speed the body up each substep
	// instead of slowing it: it counts as none.
	const float damping = m_Params.damping > 0.0f ? m_Params.damping : 0.0f;
	// The cap at 1 lets damping bring the body to the current's speed at most, never past it.
	const float slowing = std::min(damping * share * deltaTime, 1.0f);
	// The lift follows the surface normal, with only the strength of gravity. On a level surface,
	// a displaced mass equal to the body's own cancels gravity.
	Vector change = normal * (gravity.Length() * displacedMass / object.GetMass() * deltaTime);
	change -= (velocity - m_Params.currentVelocity) * slowing;
	AngularImpulse turn = angular * -slowing;
	// The fluid drags what moves through it as air does, by its density.
	const Vector through = velocity - m_Params.currentVelocity + change;
	const float speed = through.Length() * METRES_PER_INCH;
	if (speed > 0.0f)
	{
		const float drag = m_flDensity * share * object.CalculateLinearDrag(through * (1.0f / through.Length())) * speed * deltaTime;
		// The fraction stays below 1 however large the drag: 1 takes half the speed, 3 takes three
		// quarters. Heavy drag therefore cannot reverse the motion.
		change -= through * (drag / (1.0f + drag));
	}
	const float rate = angular.Length() * FLUID_RADIANS_PER_DEGREE;
	if (rate > 0.0f)
	{
		Vector axis;
		// The angular drag is asked for about an axis in the body's own space, while the spin is
		// in world space.
		object.WorldToLocalVector(&axis, angular * (1.0f / angular.Length()));
		const float drag = m_flDensity * share * object.CalculateAngularDrag(axis) * rate * deltaTime;
		turn -= angular * (drag / (1.0f + drag));
	}
	object.AddVelocityKeepingSleepCount(change, turn);
}

void CPhysicsFluidController::Run(float deltaTime, const Vector &gravity,
								  const std::vector<std::unique_ptr<CPhysicsObject>> &objects)
{
	for (const std::unique_ptr<CPhysicsObject> &object : objects)
	{
		if (object.get() == m_pFluidObject || !(object->GetCallbackFlags() & PHYSCALLBACKFLAG_FLOATS) ||
			!object->IsSimulated() || object->IsAsleep())
			continue;
		const float share = SubmergedShare(*object);
		if (share > 0.0f)
			PushObject(*object, share, deltaTime, gravity);
	}
}
