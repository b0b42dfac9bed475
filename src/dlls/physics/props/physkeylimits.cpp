/*
 * Clamps physics values from level keys and warns whenever one is changed. Plain ranges go through
 * PhysKeyWithin, while inertia and pushes, which depend on the body or on a direction, are scaled
 * by a factor that is applied to the key's value as well.
 */
#include "dlls/physics/props/physkeylimits.h"

#include "dlls/entities/base/baseentity.h"
#include "interfaces/iqphysicskeys.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

namespace
{
void WarnKeyBeyondSave(const CBaseEntity &entity, const char *pszKey, float value, float taken)
{
	// An entity without a name goes by its class alone.
	const std::string name = entity.GetDebugName();
	const std::string label =
		name == entity.GetClassname() ? name : std::string(entity.GetClassname()) + " \"" + name + "\"";
	Warning("%s: \"%s\" %g lies beyond what a save holds; %g is taken\n", label.c_str(), pszKey, value, taken);
}

// Computed in doubles, since the square of a large float can overflow: 1e25 squared is beyond the
// float range.
double Magnitude(const Vector &vector)
{
	const double x = vector.x, y = vector.y, z = vector.z;
	return std::sqrt(x * x + y * y + z * z);
}
} // namespace

float PhysKeyWithin(const CBaseEntity &entity, const char *pszKey, float value, float lowest, float highest)
{
	// No number at all counts as 0.
	const float taken = std::isnan(value) ? std::clamp(0.0f, lowest, highest) : std::clamp(value, lowest, highest);
	// Written as a negated equality so that a NaN, which equals nothing, also gives the warning.
	if (!(taken == value))
		WarnKeyBeyondSave(entity, pszKey, value, taken);
	return taken;
}

float PhysMassScaleWithin(const CBaseEntity &entity, const char *pszKey, float mass, float scale)
{
	if (!(mass > 0.0f) || !(scale > 0.0f))
		return scale;
	// For a mass of 1000 the largest scale is 1e9 / 1000 = 1e6, so 2e6 becomes 1e6.
	return PhysKeyWithin(entity, pszKey, scale, 0.0f, PHYSKEY_HEAVIEST / mass);
}

void PhysSolidKeysWithin(const CBaseEntity &entity, physsoliddesc_t &solid)
{
	// The low end lets negative masses through; only the top is a real limit.
	solid.params.mass = PhysKeyWithin(entity, "mass", solid.params.mass, -FLT_MAX, PHYSKEY_HEAVIEST);
	solid.params.rotInertiaLimit = PhysKeyWithin(entity, "rotinertialimit", solid.params.rotInertiaLimit, 0.0f, 1.0f);
	solid.params.dragCoefficient = PhysKeyWithin(entity, "drag", solid.params.dragCoefficient, 0.0f, FLT_MAX);
}

float PhysInertiaMultiplierWithin(float multiplier)
{
	return std::min(multiplier, PHYSKEY_MOST_INERTIA_PER_KG);
}

float PhysInertiaWithin(const CBaseEntity &entity, const char *pszKey, float value, float requested,
						IPhysicsObject *pObject)
{
	if (!pObject || !(requested > 0.0f))
		return value;
	// The share already lost when the body was made: a requested 3e12 was held at 1.5e12, a factor
	// of 0.5.
	double factor = PhysInertiaMultiplierWithin(requested) / static_cast<double>(requested);
	const Vector inertia = pObject->GetInertia();
	const float largest = std::max({inertia.x, inertia.y, inertia.z});
	const float most = PHYSKEY_MOST_INERTIA_PER_KG * pObject->GetMass();
	if (largest > most)
	{
		// All three axes shrink by the same ratio, which keeps their proportions; the key's factor
		// shrinks with them.
		pObject->SetInertia(inertia * (most / largest));
		factor *= most / largest;
	}
	// Nothing was cut, so the value returns exactly as given and without a warning.
	if (factor >= 1.0)
		return value;
	const auto taken = static_cast<float>(value * factor);
	WarnKeyBeyondSave(entity, pszKey, value, taken);
	return taken;
}

float PhysPushWithin(const CBaseEntity &entity, const char *pszKey, float value, const Vector &linearPerUnit,
					 const Vector &angularPerUnit)
{
	// In doubles: a float push of such a value may pass the float range.
	const double size = std::fabs(static_cast<double>(value));
	const double push = Magnitude(linearPerUnit) * size;
	const double turn = Magnitude(angularPerUnit) * size;
	// The tighter limit wins. If a value of 1 pushes 100 inches/s^2, then 1e6 would push 1e8; the
	// factor is 3.9e7 / 1e8 = 0.39, and 390000 is taken. The sign of the value is kept.
	double factor = 1.0;
	if (push > PHYSKEY_HARDEST_PUSH)
		factor = PHYSKEY_HARDEST_PUSH / push;
	if (turn > PHYSKEY_HARDEST_TURN)
		factor = std::min(factor, PHYSKEY_HARDEST_TURN / turn);
	// No number at all pushes not at all.
	const float taken = std::isnan(value) ? 0.0f : static_cast<float>(value * factor);
	if (!(taken == value))
		WarnKeyBeyondSave(entity, pszKey, value, taken);
	return taken;
}
