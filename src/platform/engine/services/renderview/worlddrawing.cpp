/*
 * Builds draw items for world face batches and brush models, one item for each shading pass of a
 * surface. World vertices arrive with their light in the vertex colour, and dynamic lights are
 * added on top before the surface colour is applied. Brush models are triangulated and lit in
 * BuildBrushModelGeometry, whose result can be kept in the scene per entity and reused while the
 * placement stays the same. Passes, blend and texture transform are worked out again at each draw,
 * on copies, so the kept geometry stays unchanged.
 */
#include "engine/services/renderview/worlddrawing.h"

#include "engine/services/materialshading.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum1/mathlib/matrix3x4.h"

#include <algorithm>
#include <cstdio>

namespace
{
// A brush model's silhouette in a shadow texture.
constexpr float SILHOUETTE_COLOUR[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr const char *BRUSH_TEXTURE_TRANSFORM_VAR = "$basetexturetransform";

// The material's texture transform applied to the item's texture coordinates
// (the matrix keeps its values column by column), named in the item's text.
void ApplyBrushTextureTransform(IQMaterial *pMaterial, DrawItem_t &item)
{
	// Without a matrix variable of that name the item keeps its coordinates and text.
	bool bFound = false;
	IQMaterialVar *pVar = pMaterial ? pMaterial->FindVar(BRUSH_TEXTURE_TRANSFORM_VAR, &bFound, false) : nullptr;
	if (!pVar || !bFound || pVar->GetType() != MATERIAL_VAR_TYPE_MATRIX || !pVar->GetMatrixValue())
		return;
	const float *m = pVar->GetMatrixValue();
	for (DrawVertex_t &vertex : item.m_Vertices)
	{
		const float s = vertex.m_flTexCoord[0];
		const float t = vertex.m_flTexCoord[1];
		// With an otherwise identity matrix, m[12] = 0.5 moves s from 0.25 to 0.75.
		vertex.m_flTexCoord[0] = m[0] * s + m[4] * t + m[12];
		vertex.m_flTexCoord[1] = m[1] * s + m[5] * t + m[13];
	}
	char text[64];
	std::snprintf(text, sizeof(text), "texture offset %g %g", static_cast<double>(m[12]), static_cast<double>(m[13]));
	item.m_strText = text;
}

// Tests the cube around the light's sphere, so a light near a corner may be kept although it does
// not reach; LightFromLights then drops it by distance. A light at x 0 with radius 100 misses a
// box starting at x 150.
bool BoxInReach(const SceneLight_t &light, const Vector &mins, const Vector &maxs)
{
	for (int i = 0; i < 3; ++i)
	{
		if (light.m_vecOrigin[i] + light.m_flRadius < mins[i] || light.m_vecOrigin[i] - light.m_flRadius > maxs[i])
			return false;
	}
	return true;
}

std::vector<SceneLight_t> LightsReaching(std::span<const SceneLight_t> lights, const Vector &mins,
										 const Vector &maxs)
{
	std::vector<SceneLight_t> reaching;
	for (const SceneLight_t &light : lights)
	{
		if (BoxInReach(light, mins, maxs))
			reaching.push_back(light);
	}
	return reaching;
}

// The vertex's colour: its light, at most 1 a channel, times the surface's colour.
void ColourVertex(DrawVertex_t &vertex, const Vector &light, const float flSurface[3])
{
	// The clamp comes before the multiplication, so light of 1.5 on a surface colour of 0.6 gives
	// 0.6, not 0.9.
	for (int i = 0; i < 3; ++i)
		vertex.m_flColour[i] = std::clamp(light[i], 0.0f, 1.0f) * flSurface[i];
	vertex.m_flColour[3] = 1.0f;
}

Vector VertexPoint(const DrawVertex_t &vertex)
{
	return Vector(vertex.m_flPosition[0], vertex.m_flPosition[1], vertex.m_flPosition[2]);
}

// flW is 1 for positions, which adds the placement's translation, and 0 for directions, which are
// only rotated.
Vector PlacedPoint(const Matrix3x4 &placement, const Vector &point, float flW)
{
	Vector out;
	for (int i = 0; i < 3; ++i)
		out[i] = placement[i][0] * point.x + placement[i][1] * point.y + placement[i][2] * point.z +
				 placement[i][3] * flW;
	return out;
}

// One item a pass, the last one taking the item itself.
void AppendPasses(DrawItem_t &&item, const std::vector<DrawShading_t> &passes, std::vector<DrawItem_t> &items)
{
	// Written as i + 1 < size because size - 1 would wrap around for an empty list. The copies
	// must be made before the item is moved from below.
	for (size_t i = 0; i + 1 < passes.size(); ++i)
	{
		items.push_back(item);
		items.back().m_Shading = passes[i];
	}
	if (passes.empty())
		return;
	item.m_Shading = passes.back();
	items.push_back(std::move(item));
}

// The box around the corners once placed.
void PlacedBounds(const Matrix3x4 &placement, std::span<const Vector> corners, Vector &mins, Vector &maxs)
{
	for (size_t i = 0; i < corners.size(); ++i)
	{
		const Vector point = PlacedPoint(placement, corners[i], 1.0f);
		for (int j = 0; j < 3; ++j)
		{
			// The first corner seeds both bounds, so the caller need not initialise them; with no
			// corners they are left untouched.
			mins[j] = i == 0 ? point[j] : std::min(mins[j], point[j]);
			maxs[j] = i == 0 ? point[j] : std::max(maxs[j], point[j]);
		}
	}
}

// Expands the 3x4 row-indexed placement into 16 values column by column: the translation lands in
// 12, 13 and 14, and the bottom row becomes 0 0 0 1.
void ModelMatrixOf(const Matrix3x4 &placement, float flOut[16])
{
	for (int nColumn = 0; nColumn < 4; ++nColumn)
	{
		for (int nRow = 0; nRow < 3; ++nRow)
			flOut[4 * nColumn + nRow] = placement[nRow][nColumn];
		flOut[4 * nColumn + 3] = nColumn == 3 ? 1.0f : 0.0f;
	}
}

} // namespace

// A surface without a material still gets one default pass and so is drawn in its vertex colours.
// Callers treat an empty list as nothing to draw.
std::vector<DrawShading_t> SurfacePasses(const SurfaceLook_t &look, void *pProxyData)
{
	if (!look.m_pMaterial)
		return {DrawShading_t()};
	return ShadeMaterial(look.m_pMaterial, pProxyData);
}

void AppendWorldBatchItems(const WorldFaceBatch_t &batch, const SurfaceLook_t &look,
						   std::span<const SceneLight_t> dynamicLights, float flWaterZAdjust,
						   std::vector<DrawItem_t> &items)
{
	// Shaded first, so that a batch with no passes costs no vertex copy or lighting.
	const std::vector<DrawShading_t> passes = SurfacePasses(look);
	if (passes.empty())
		return;
	DrawItem_t item;
	item.m_eKind = DRAW_ITEM_WORLD_FACE;
	item.m_strMaterial = batch.m_pszSurface;
	item.m_nLeaf = batch.m_nLeaf;
	// A copy: the loop below overwrites colours and heights, while the batch must keep its
	// original light for later calls.
	item.m_Vertices = batch.m_Vertices;
	const std::vector<SceneLight_t> reaching = LightsReaching(dynamicLights, batch.m_vecMins, batch.m_vecMaxs);
	for (size_t i = 0; i < item.m_Vertices.size(); ++i)
	{
		DrawVertex_t &vertex = item.m_Vertices[i];
		Vector light(vertex.m_flColour[0], vertex.m_flColour[1], vertex.m_flColour[2]);
		// m_Normals is indexed alongside the vertices, so the batch must hold a normal for each of
		// them.
		if (!reaching.empty())
			light += LightFromLights(VertexPoint(vertex), &batch.m_Normals[i], reaching);
		ColourVertex(vertex, light, look.m_flColour);
		// Moved after lighting, so the water is lit at its original height.
		if (batch.m_bWater)
			vertex.m_flPosition[2] += flWaterZAdjust;
	}
	AppendPasses(std::move(item), passes, items);
}

namespace
{
// A brush model's faces as one item a surface, in the order the surfaces are
// first met (a brush model has few: they are found by the address of their
// name), triangulated and lit where the draw places them.
void BuildBrushModelGeometry(CLevelScene &scene, const CModelFaces &faces, const BrushModelDraw_t &draw,
							 std::span<const SceneLight_t> lights, BrushModelGeometry_t &geometry)
{
	// Resets what an earlier build left, then records the values SamePlacement compares.
	geometry = BrushModelGeometry_t();
	geometry.m_nModel = draw.m_nModel;
	geometry.m_vecOrigin = draw.m_vecOrigin;
	geometry.m_angAngles = draw.m_angAngles;
	geometry.m_bFlat = draw.m_bFlat;
	Matrix3x4 placement;
	AnglesOriginToMatrix3x4(draw.m_angAngles, draw.m_vecOrigin, placement);
	// The surfaces, items and looks grow together, so one index serves all three.
	std::vector<const char *> surfaces;
	std::vector<DrawItem_t> &surfaceItems = geometry.m_SurfaceItems;
	std::vector<SurfaceLook_t> &looks = geometry.m_Looks;
	for (const DrawnFace_t &face : faces.Faces())
	{
		// Compares pointers, not text: equal names at different addresses would become separate
		// items.
		const size_t nSurface =
			static_cast<size_t>(std::find(surfaces.begin(), surfaces.end(), face.m_pszSurface) - surfaces.begin());
		if (nSurface == surfaces.size())
		{
			surfaces.push_back(face.m_pszSurface);
			DrawItem_t &item = surfaceItems.emplace_back();
			item.m_eKind = DRAW_ITEM_BRUSH_MODEL;
			item.m_strMaterial = face.m_pszSurface;
			item.m_nEntity = draw.m_nEntity;
			item.m_nModel = draw.m_nModel;
			item.m_bHasModelMatrix = true;
			// The vertices stay in model space and the matrix places them; only the lighting below
			// works on placed points.
			ModelMatrixOf(placement, item.m_flModelMatrix);
			// A flat draw takes the default look, whose null material makes SurfacePasses return
			// one plain pass.
			looks.push_back(draw.m_bFlat ? SurfaceLook_t() : scene.Look(face.m_pszSurface));
		}
		DrawItem_t &item = surfaceItems[nSurface];
		// The item may already hold earlier faces of this surface; colouring starts at the
		// vertices this face adds.
		const size_t nFirst = item.m_Vertices.size();
		AppendFaceTriangles(faces.Corners(face), face.m_vecNormal, item.m_Vertices);
		if (draw.m_bFlat)
		{
			for (size_t i = nFirst; i < item.m_Vertices.size(); ++i)
				std::copy_n(SILHOUETTE_COLOUR, 4, item.m_Vertices[i].m_flColour);
			continue;
		}
		// The light positions are compared with placed points, so the normal must be turned the
		// same way.
		const Vector normal = PlacedPoint(placement, face.m_vecNormal, 0.0f);
		Vector mins;
		Vector maxs;
		PlacedBounds(placement, faces.Corners(face), mins, maxs);
		// Lights are narrowed down by the face's placed box before the per-vertex sums.
		const std::vector<SceneLight_t> reaching = LightsReaching(lights, mins, maxs);
		for (size_t i = nFirst; i < item.m_Vertices.size(); ++i)
		{
			DrawVertex_t &vertex = item.m_Vertices[i];
			const Vector point = PlacedPoint(placement, VertexPoint(vertex), 1.0f);
			ColourVertex(vertex, SunLight(normal) + LightFromLights(point, &normal, reaching),
						 looks[nSurface].m_flColour);
		}
	}
}

// The lights are not part of this comparison, which is why AppendBrushModelItems reuses geometry
// only when its caller says they are fixed.
bool SamePlacement(const BrushModelGeometry_t &geometry, const BrushModelDraw_t &draw)
{
	return geometry.m_nModel == draw.m_nModel && geometry.m_bFlat == draw.m_bFlat &&
		   geometry.m_vecOrigin == draw.m_vecOrigin && geometry.m_angAngles == draw.m_angAngles;
}
} // namespace

void AppendBrushModelItems(CLevelScene &scene, const CModelFaces &faces, const BrushModelDraw_t &draw,
						   std::span<const SceneLight_t> lights, bool bLightsFixed, std::vector<DrawItem_t> &items)
{
	BrushModelGeometry_t built;
	// Kept geometry is stored by entity number, so a draw with a negative number, or with changing
	// lights, builds into the local instead.
	BrushModelGeometry_t *pGeometry = bLightsFixed && draw.m_nEntity >= 0 ? &scene.BrushGeometry(draw.m_nEntity) : &built;
	// The emptiness test also makes a model without faces go through the build each time, which
	// costs little.
	if (pGeometry == &built || !SamePlacement(*pGeometry, draw) || pGeometry->m_SurfaceItems.empty())
		BuildBrushModelGeometry(scene, faces, draw, lights, *pGeometry);
	for (size_t i = 0; i < pGeometry->m_SurfaceItems.size(); ++i)
	{
		// Recomputed at each draw because the result depends on the draw's proxy data, which the
		// kept geometry does not record.
		std::vector<DrawShading_t> passes = SurfacePasses(pGeometry->m_Looks[i], draw.m_pProxyData);
		for (DrawShading_t &pass : passes)
		{
			// At a blend of 0.5 an opaque pass would hide what lies behind it, so it becomes an
			// alpha pass and stops writing depth. Passes that already blend keep their own mode.
			if (draw.m_flBlend < 1.0f && pass.m_eBlend == RENDER_BLEND_OPAQUE)
			{
				pass.m_eBlend = RENDER_BLEND_ALPHA;
				pass.m_bDepthWrite = false;
			}
			// A silhouette ignores depth altogether, so the order of its faces does not matter.
			if (draw.m_bFlat)
				pass.m_bDepthTest = pass.m_bDepthWrite = false;
		}
		// Works on a copy; transforming the kept item's texture coordinates would add the offset
		// again at every draw.
		DrawItem_t item = pGeometry->m_SurfaceItems[i];
		if (!draw.m_bFlat)
			ApplyBrushTextureTransform(pGeometry->m_Looks[i].m_pMaterial, item);
		item.m_flBlend = draw.m_flBlend;
		std::copy_n(draw.m_flColourModulation, 3, item.m_flColourModulation);
		AppendPasses(std::move(item), passes, items);
	}
}
