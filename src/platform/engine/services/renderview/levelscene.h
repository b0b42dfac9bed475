// CLevelScene: what the render view draws of the running level, built once
// per level: the leaf grid, the world's drawn faces grouped leaf by leaf (each
// face in the leaf of its centre, a leaf's faces by surface) with their
// triangles lit by the sun and the level's lights, the water volumes with the
// water volume of each leaf, and the faces of each brush model as first drawn.
// Building is linear in the faces and the leaves (the level's lights are
// bounded, and each light only reaches the faces near it).
#pragma once

#include "engine/level/leafgrid.h"
#include "engine/level/level.h"
#include "engine/level/modelfaces.h"
#include "engine/render/drawlist.h"
#include "engine/services/renderview/scenelights.h"
#include "engine/services/renderview/surfacelook.h"

#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class IQMaterial;

// A water volume: a `contents water` brush of the world, its box and the
// surface of its top.
struct WaterVolume_t
{
	Vector m_vecMins{0.0f, 0.0f, 0.0f};
	Vector m_vecMaxs{0.0f, 0.0f, 0.0f};
	const char *m_pszSurface = "";
};

// The world's faces of one surface in one leaf, as triangles.
struct WorldFaceBatch_t
{
	int m_nLeaf = 0;
	const char *m_pszSurface = "";
	bool m_bWater = false;
	bool m_bSky = false;
	int m_nFaces = 0;
	// The faces' bounds, for lights that reach only part of the world.
	Vector m_vecMins{0.0f, 0.0f, 0.0f};
	Vector m_vecMaxs{0.0f, 0.0f, 0.0f};
	// Lit by the sun and the level's lights; with each vertex's normal.
	std::vector<DrawVertex_t> m_Vertices;
	std::vector<Vector> m_Normals;
};

// A brush model's faces as lit where an entity last drew it: one item a
// surface, with the surface's look, before shading.
struct BrushModelGeometry_t
{
	int m_nModel = -1;
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_angAngles{0.0f, 0.0f, 0.0f};
	bool m_bFlat = false;
	std::vector<DrawItem_t> m_SurfaceItems;
	std::vector<SurfaceLook_t> m_Looks;
};

class CLevelScene
{
public:
	explicit CLevelScene(const CLevel &level);

	const CLeafGrid &Grid() const { return m_Grid; }
	const CModelFaces &WorldFaces() const { return m_WorldFaces; }
	const std::vector<SceneLight_t> &Lights() const { return m_Lights; }
	const std::vector<WaterVolume_t> &WaterVolumes() const { return m_WaterVolumes; }
	// The water volume of a leaf (the first whose box reaches into it), or -1.
	int LeafWaterVolume(int nLeaf) const;
	// The batches of a leaf, none for a leaf out of range.
	std::span<const WorldFaceBatch_t> LeafBatches(int nLeaf) const;
	bool HasSky() const { return m_bHasSky; }

	// The faces of a brush model, built the first time it is asked for.
	const CModelFaces &FacesOf(const CBrushModel &brushes);
	// How a surface of this level looks, found the first time it is asked
	// for (surfaces are named by the level's own texts, which last as long).
	const SurfaceLook_t &Look(const char *pszSurface);
	// Where the entity's brush model was last lit (empty at first).
	BrushModelGeometry_t &BrushGeometry(int nEntity) { return m_BrushGeometry[nEntity]; }

private:
	void BuildBatches();
	void FindWaterVolumes(const CLevel &level);

	CLeafGrid m_Grid;
	CModelFaces m_WorldFaces;
	std::vector<SceneLight_t> m_Lights;
	std::vector<WaterVolume_t> m_WaterVolumes;
	std::vector<int> m_LeafWater;
	// Batches in leaf order; leaf n's are m_LeafFirstBatch[n] .. m_LeafFirstBatch[n + 1].
	std::vector<WorldFaceBatch_t> m_Batches;
	std::vector<int> m_LeafFirstBatch;
	bool m_bHasSky = false;
	std::map<const CBrushModel *, std::unique_ptr<CModelFaces>> m_ModelFaces;
	// Looks by the address of the surface's name.
	std::unordered_map<const char *, SurfaceLook_t> m_Looks;
	std::unordered_map<int, BrushModelGeometry_t> m_BrushGeometry;
};

// The scene of the host's running level, made again when the level changes;
// null without a level.
CLevelScene *RunningLevelScene();

// Texture coordinates of a world point on a face: the point projected along
// the normal's main axis, one repeat per TEXTURE_REPEAT units.
constexpr float TEXTURE_REPEAT = 128.0f;
void FaceTexCoord(const Vector &point, const Vector &normal, float flOut[2]);

// Appends a face's polygon as a fan of triangles, white and unlit.
void AppendFaceTriangles(std::span<const Vector> corners, const Vector &normal, std::vector<DrawVertex_t> &vertices);
