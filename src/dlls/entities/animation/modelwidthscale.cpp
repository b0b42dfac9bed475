// The drawn width of an animated entity, set at once or blended over time. A
// running blend is a per-entity data object, kept only while it runs.
#include "dlls/entities/animation/baseanimating.h"

#include "dlls/entities/dataobjects/dataobjectkinds.h"
#include "dlls/entities/dataobjects/modelwidthscale.h"
#include "dlls/entities/util/engineservices.h"

#include <algorithm>

// A positive duration starts or redirects a blend, which advances only through
// StepModelWidthScale. Otherwise the width is set at once and a running blend is freed, since its
// next step would overwrite the new width.
void CBaseAnimating::SetModelWidthScale(float scale, float duration)
{
	if (duration > 0.0f)
	{
		auto *pBlend = static_cast<ModelWidthScale *>(GetDataObject(MODELWIDTHSCALE));
		if (!pBlend)
			pBlend = static_cast<ModelWidthScale *>(MakeDataObject(MODELWIDTHSCALE));
		if (!pBlend)
			return;
		const float now = CurrentTime();
		// Starting from the current width lets a redirected blend continue without a jump.
		pBlend->m_flScaleStart = m_flModelWidthScale;
		pBlend->m_flScaleGoal = scale;
		pBlend->m_flScaleStartTime = now;
		pBlend->m_flScaleFinishTime = now + duration;
		return;
	}
	SetNetworked(m_flModelWidthScale, scale);
	FreeDataObject(MODELWIDTHSCALE);
}

void CBaseAnimating::StepModelWidthScale()
{
	const auto *pBlend = static_cast<const ModelWidthScale *>(GetDataObject(MODELWIDTHSCALE));
	if (!pBlend)
		return;
	const float now = CurrentTime();
	// The goal itself is stored at the end, so no rounding from the interpolation remains.
	if (now >= pBlend->m_flScaleFinishTime)
	{
		SetNetworked(m_flModelWidthScale, pBlend->m_flScaleGoal);
		FreeDataObject(MODELWIDTHSCALE);
		return;
	}
	const float span = pBlend->m_flScaleFinishTime - pBlend->m_flScaleStartTime;
	// For a blend from 1 to 3 over 2 seconds, half a second in gives fraction 0.25 and width 1.5.
	const float fraction = std::clamp((now - pBlend->m_flScaleStartTime) / span, 0.0f, 1.0f);
	SetNetworked(m_flModelWidthScale,
				 pBlend->m_flScaleStart + fraction * (pBlend->m_flScaleGoal - pBlend->m_flScaleStart));
}
