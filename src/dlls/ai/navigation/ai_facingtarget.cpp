/*
 * Answers where a facing target is and how strongly it pulls at the current time. The weight rises
 * along an exponential curve, holds near full strength and eases out over the last ramp.
 */
#include "dlls/ai/navigation/ai_facingtarget.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"

#include <cmath>

namespace
{
// How far the ramp-in has got after one ramp time: 1 - 0.2.
constexpr float RAMP_IN_BASE = 0.2f;
} // namespace

bool FacingTarget::IsThis(CBaseEntity *pEntity) const
{
	return hEntity.Get() == pEntity;
}

bool FacingTarget::IsActive() const
{
	if (CurrentTime() > end)
		return false;
	return kind != FACING_ENTITY_EYES || hEntity.Get() != nullptr;
}

const Vector &FacingTarget::GetPosition()
{
	if (kind == FACING_ENTITY_EYES)
	{
		// The stored position is refreshed while the entity lives, so afterwards the last eye
		// position is still answered.
		if (CBaseEntity *pEntity = hEntity.Get())
			position = pEntity->EyePosition();
	}
	return position;
}

float FacingTarget::GetWeight() const
{
	// A target without a span (no duration) never weighs anything.
	if (!IsActive() || end <= start)
		return 0.0f;
	// Over times 10 to 20 with ramp 0.2 and importance 1, time 12 gives 1 - 0.2 = 0.8, and time 19
	// gives s = 0.5 and a weight of 0.5.
	const float t = (CurrentTime() - start) / (end - start);
	if (t < 0.0f || t > 1.0f)
		return 0.0f;
	if (ramp == 0.0f)
		return importance;
	if (t < 1.0f - ramp)
		return importance * (1.0f - std::pow(RAMP_IN_BASE, t / ramp));
	if (t > 1.0f - ramp)
	{
		const float s = (1.0f - t) / ramp;
		return importance * (3.0f * s * s - 2.0f * s * s * s);
	}
	return importance;
}
