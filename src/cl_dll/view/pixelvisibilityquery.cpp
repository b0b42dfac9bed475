#include "cl_dll/view/pixelvisibilityquery.h"

#include "interfaces/iqmatrendercontext.h"
#include "ostrum1/mathlib/anglearithmetic.h"

namespace
{
// A share of passing pixels from this up counts as the whole glow.
constexpr float PIXELVIS_FULL_SHARE = 0.95f;

// The pixels a query counted; negative while its answer is not ready.
int PixelVisQueryResult(IQMatRenderContext *pContext, int nQuery)
{
	if (!pContext || nQuery < 0)
		return -1;
	return pContext->GetOcclusionQueryResult(nQuery);
}

// The fraction of a partial-mode record; false when its answers are not both ready.
bool EvaluatePartialShare(PixelVisQuery &query, float flStep, IQMatRenderContext *pContext)
{
	const int nVisible = PixelVisQueryResult(pContext, query.m_nVisibleQuery);
	const int nCounted = PixelVisQueryResult(pContext, query.m_nCountedQuery);
	if (nVisible < 0 || nCounted < 0)
		return false;
	query.m_nFlags |= PIXELVIS_RECEIVED;
	if (nCounted <= 0)
	{
		query.m_flFraction = 0.0f;
		return true;
	}
	float flShare = static_cast<float>(nVisible) / static_cast<float>(nCounted);
	if (flShare >= PIXELVIS_FULL_SHARE)
		flShare = 1.0f;
	query.m_flFraction = ApproachValue(flShare, query.m_flFraction, flStep);
	return true;
}

// The fraction of an all-or-nothing record; false when its answer is not ready.
bool EvaluateAnyPixel(PixelVisQuery &query, float flStep, const PixelVisFrame_t &frame,
					  IQMatRenderContext *pContext)
{
	const int nVisible = PixelVisQueryResult(pContext, query.m_nVisibleQuery);
	if (nVisible < 0)
		return false;
	query.m_nFlags |= PIXELVIS_RECEIVED;
	if (query.m_nIssuedFrame != frame.m_nFrameCount - 1)
	{
		// An answer older than the last frame says nothing of now.
		query.m_flFraction = 0.0f;
		return true;
	}
	if (nVisible > 0)
		query.m_flFraction = ApproachValue(1.0f, query.m_flFraction, flStep * 0.5f);
	else
		query.m_flFraction = ApproachValue(0.0f, query.m_flFraction, flStep);
	return true;
}
} // namespace

void PixelVisQuery::Reset(int nViewId)
{
	m_nFlags &= static_cast<unsigned char>(~(PIXELVIS_EVALUATED | PIXELVIS_WAITING | PIXELVIS_RECEIVED));
	m_flFraction = 0.0f;
	m_nIssuedFrame = -1;
	m_nViewId = nViewId;
}

float EvaluatePixelVisQuery(PixelVisQuery &query, float flFadeRate, const PixelVisFrame_t &frame,
							IQMatRenderContext *pContext)
{
	if (query.m_nVisibleQuery < 0)
		return 0.0f;
	if (query.m_nFlags & PIXELVIS_EVALUATED)
		return query.m_flFraction;
	query.m_nFlags |= PIXELVIS_EVALUATED;
	const bool bIssued = query.m_nIssuedFrame >= 0;
	const float flStep = flFadeRate * frame.m_flFrameTime;
	bool bAnswered = false;
	if (bIssued)
		bAnswered = frame.m_bPartial ? EvaluatePartialShare(query, flStep, pContext)
									 : EvaluateAnyPixel(query, flStep, frame, pContext);
	if (!bAnswered && bIssued)
		query.m_nFlags |= PIXELVIS_WAITING;
	return query.m_flFraction;
}
