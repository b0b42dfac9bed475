/*
 * Gives recorded draw lists their kind names, vertex bounds, finiteness checks and painting order.
 * ComputeBounds stores its result in the item and IsFinite reads it, so bounds that overflow to
 * infinity through the model matrix are noticed only if they were computed first. The checks just
 * report; dropping an item is left to the caller.
 */
#include "engine/render/drawlist.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// The kind is the index, so the order must follow DrawItemKind_t: DRAW_ITEM_FOG is 6 and finds
// "fog". A list that is too short still compiles and leaves null names at its end.
constexpr const char *DRAW_ITEM_KIND_NAMES[DRAW_ITEM_KIND_COUNT] = {
	"world_face", "brush_model",     "studio_model", "mesh",   "decal",      "dynamic_light", "fog",
	"clip",       "screen_pass",     "frame_copy",   "shadow", "debug_line", "quad_2d",       "line_2d",
	"text_2d",    "occlusion_query", "clear",        "collision_model",
};

bool AllValuesFinite(const float *pBegin, const float *pEnd)
{
	return std::all_of(pBegin, pEnd, [](float flValue) { return std::isfinite(flValue); });
}

template <typename Array> bool AllValuesFinite(const Array &values)
{
	return AllValuesFinite(std::begin(values), std::end(values));
}

bool VertexFinite(const DrawVertex_t &vertex)
{
	return AllValuesFinite(vertex.m_flPosition) && AllValuesFinite(vertex.m_flColour) &&
		   AllValuesFinite(vertex.m_flTexCoord);
}

// The point through the column-major matrix.
void TransformByModel(const float flMatrix[16], const float flPoint[3], float flOut[3])
{
	// The translation sits in elements 12 to 14: an identity matrix with 5 in element 12 takes (1,
	// 2, 3) to (6, 2, 3).
	for (int i = 0; i < 3; ++i)
		flOut[i] =
			flMatrix[i] * flPoint[0] + flMatrix[4 + i] * flPoint[1] + flMatrix[8 + i] * flPoint[2] + flMatrix[12 + i];
}
} // namespace

const char *DrawItemKindName(DrawItemKind_t eKind)
{
	return eKind >= 0 && eKind < DRAW_ITEM_KIND_COUNT ? DRAW_ITEM_KIND_NAMES[eKind] : "unknown";
}

void DrawItem_t::ComputeBounds()
{
	if (m_Vertices.empty())
		return;
	for (size_t i = 0; i < m_Vertices.size(); ++i)
	{
		float flPoint[3] = {m_Vertices[i].m_flPosition[0], m_Vertices[i].m_flPosition[1],
							m_Vertices[i].m_flPosition[2]};
		if (m_bHasModelMatrix)
			TransformByModel(m_flModelMatrix, m_Vertices[i].m_flPosition, flPoint);
		for (int j = 0; j < 3; ++j)
		{
			// The first vertex overwrites the old bounds, so their zero defaults never widen the
			// box: x values of 4 and 9 give 4 to 9, not 0 to 9.
			m_flMins[j] = i == 0 ? flPoint[j] : std::min(m_flMins[j], flPoint[j]);
			m_flMaxs[j] = i == 0 ? flPoint[j] : std::max(m_flMaxs[j], flPoint[j]);
		}
	}
}

bool DrawItem_t::IsFinite() const
{
	if (m_bHasModelMatrix && !AllValuesFinite(m_flModelMatrix))
		return false;
	if (!AllValuesFinite(m_flColourModulation) || !std::isfinite(m_flBlend) || !AllValuesFinite(m_flMins) ||
		!AllValuesFinite(m_flMaxs))
		return false;
	// Vectors are passed as data pointers because their iterators need not convert to the const
	// float * that the range overload takes.
	if (!AllValuesFinite(m_Values.data(), m_Values.data() + m_Values.size()) ||
		!AllValuesFinite(m_Shading.m_VertexConstants.data(),
						 m_Shading.m_VertexConstants.data() + m_Shading.m_VertexConstants.size()) ||
		!AllValuesFinite(m_Shading.m_PixelConstants.data(),
						 m_Shading.m_PixelConstants.data() + m_Shading.m_PixelConstants.size()))
		return false;
	return std::all_of(m_Vertices.begin(), m_Vertices.end(), VertexFinite);
}

// The view's items are not looked at here; each has its own IsFinite.
bool DrawView_t::IsFinite() const
{
	return AllValuesFinite(m_flOrigin) && AllValuesFinite(m_flAngles) && std::isfinite(m_flFov) &&
		   std::isfinite(m_flNearZ) && std::isfinite(m_flFarZ) && AllValuesFinite(m_flOrtho) &&
		   AllValuesFinite(m_flClearColour);
}

size_t DrawFrame_t::ItemCount() const
{
	size_t nItems = 0;
	for (const DrawView_t &view : m_Views)
		nItems += view.m_Items.size();
	return nItems;
}

// The pointers are borrowed from the frame: they last only while it lives and its view lists are
// left unchanged.
std::vector<const DrawView_t *> PaintedViews(const DrawFrame_t &frame)
{
	std::vector<const DrawView_t *> views;
	views.reserve(frame.m_KeptViews.size() + frame.m_Views.size());
	for (const std::shared_ptr<const DrawView_t> &pView : frame.m_KeptViews)
		views.push_back(pView.get());
	for (const DrawView_t &view : frame.m_Views)
		views.push_back(&view);
	return views;
}
