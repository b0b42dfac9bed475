/*
 * Checks a batch for NaN and infinity before its numbers are used, stopping at the first bad
 * value.
 */
#include "engine/render/renderbatch.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
bool AllFinite(const float *pBegin, const float *pEnd)
{
	return std::all_of(pBegin, pEnd, [](float flValue) { return std::isfinite(flValue); });
}
} // namespace

// An identity or stale matrix is ignored while m_bHasMatrix is false, and a batch without vertices
// passes.
bool CRenderBatch::IsFinite() const
{
	if (m_bHasMatrix && !AllFinite(std::begin(m_flMatrix), std::end(m_flMatrix)))
		return false;
	return std::all_of(m_Vertices.begin(), m_Vertices.end(), [](const RenderVertex_t &vertex) {
		return AllFinite(std::begin(vertex.m_flPosition), std::end(vertex.m_flPosition)) &&
			   AllFinite(std::begin(vertex.m_flColour), std::end(vertex.m_flColour));
	});
}
