// PixelVisQuery: what one glow's set keeps for one view - the two occlusion
// queries its proxy is drawn in (once through the depth test, once counting
// every pixel), when it was last drawn and the faded fraction the callers get.
// EvaluatePixelVisQuery turns the queries' answers into that fraction, once a
// frame.
#pragma once

#include "ostrum1/mathlib/vector.h"

class IQMatRenderContext;

// Flags of a query record.
enum PixelVisQueryFlags_t
{
	// Its fraction is computed for this frame.
	PIXELVIS_EVALUATED = 0x01,
	// Its answers were not ready: the proxy is not drawn again until they are.
	PIXELVIS_WAITING = 0x02,
	// An answer has arrived at least once.
	PIXELVIS_RECEIVED = 0x04,
};

struct PixelVisQuery
{
	// The glow's centre at the last question.
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	// The frame count its proxy was last drawn in; -1 before the first.
	int m_nIssuedFrame = -1;
	float m_flFraction = 0.0f;
	// The render context's queries; -1 when the context had none to give.
	int m_nVisibleQuery = -1;
	int m_nCountedQuery = -1;
	unsigned char m_nFlags = 0;
	int m_nViewId = 0;

	// As a record taken from the free list for a view.
	void Reset(int nViewId);
};

// What a record's evaluation reads of the frame.
struct PixelVisFrame_t
{
	int m_nFrameCount = 0;
	float m_flFrameTime = 0.0f;
	// Partial mode: the fraction is the share of the proxy's pixels that pass;
	// otherwise any pixel that passes makes the glow visible.
	bool m_bPartial = true;
};

// The record's fraction moved toward what its queries answered, at most
// flFadeRate x frame time (fading in at half that in all-or-nothing mode);
// computed once a frame, later calls return it as it stands. Without a
// context no answer is ready.
float EvaluatePixelVisQuery(PixelVisQuery &query, float flFadeRate, const PixelVisFrame_t &frame,
							IQMatRenderContext *pContext);
