/*
 * Prepares a level for drawing. The constructor assigns water volumes to leaves, then sorts the
 * world's faces into lit triangle batches, stored so that a leaf's batches are one run of an
 * array. Brush model faces and surface looks are instead made on first request and kept in maps.
 * RunningLevelScene holds the scene and replaces it when the level's serial changes, so nothing
 * taken from a scene may be kept across a level change.
 */
#include "engine/services/renderview/levelscene.h"

#include "engine/level/hostlevel.h"
#include "interfaces/contents.h"
#include "ostrum1/mathlib/vectormath.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
// A water brush's face whose normal rises at least this much is its top.
constexpr float WATER_TOP_NORMAL_Z = 0.7f;

bool LightBoxesTouch(const Vector &aMins, const Vector &aMaxs, const Vector &bMins, const Vector &bMaxs)
{
	return aMins.x <= bMaxs.x && aMaxs.x >= bMins.x && aMins.y <= bMaxs.y && aMaxs.y >= bMins.y &&
		   aMins.z <= bMaxs.z && aMaxs.z >= bMins.z;
}

// The lights whose reach touches the box.
std::vector<SceneLight_t> LightsNearBox(std::span<const SceneLight_t> lights, const Vector &mins, const Vector &maxs)
{
	std::vector<SceneLight_t> near;
	for (const SceneLight_t &light : lights)
	{
		// The reach is tested as a cube, so a light off a corner of the box may be listed though
		// its radius falls short.
		const Vector reach(light.m_flRadius, light.m_flRadius, light.m_flRadius);
		if (LightBoxesTouch(light.m_vecOrigin - reach, light.m_vecOrigin + reach, mins, maxs))
			near.push_back(light);
	}
	return near;
}

// Faces of one surface, kind and leaf go into one batch.
bool SameBatch(const DrawnFace_t &a, const DrawnFace_t &b)
{
	// Names are compared by address, so equal texts at two addresses make two batches. The leaf is
	// not tested here: BuildBatches only compares faces within one leaf.
	return a.m_pszSurface == b.m_pszSurface && (a.m_nContents & CONTENTS_WATER) == (b.m_nContents & CONTENTS_WATER) &&
		   (a.m_nSurfaceFlags & SURF_SKY) == (b.m_nSurfaceFlags & SURF_SKY);
}

// Orders by the same three keys SameBatch compares, so that faces of one batch end up side by
// side. std::less gives unrelated pointers a total order, which a plain < does not promise.
bool BatchOrder(const DrawnFace_t &a, const DrawnFace_t &b)
{
	if (a.m_pszSurface != b.m_pszSurface)
		return std::less<const char *>()(a.m_pszSurface, b.m_pszSurface);
	if ((a.m_nContents & CONTENTS_WATER) != (b.m_nContents & CONTENTS_WATER))
		return (a.m_nContents & CONTENTS_WATER) < (b.m_nContents & CONTENTS_WATER);
	return (a.m_nSurfaceFlags & SURF_SKY) < (b.m_nSurfaceFlags & SURF_SKY);
}
} // namespace

void FaceTexCoord(const Vector &point, const Vector &normal, float flOut[2])
{
	const float ax = std::fabs(normal.x);
	const float ay = std::fabs(normal.y);
	const float az = std::fabs(normal.z);
	// Ties go to z, then to x. On a floor the point (64, 32, 0) gives (0.5, -0.25); the
	// coordinates are not wrapped into 0..1.
	if (az >= ax && az >= ay)
	{
		flOut[0] = point.x / TEXTURE_REPEAT;
		flOut[1] = -point.y / TEXTURE_REPEAT;
	}
	else if (ax >= ay)
	{
		flOut[0] = point.y / TEXTURE_REPEAT;
		flOut[1] = -point.z / TEXTURE_REPEAT;
	}
	else
	{
		flOut[0] = point.x / TEXTURE_REPEAT;
		flOut[1] = -point.z / TEXTURE_REPEAT;
	}
}

void AppendFaceTriangles(std::span<const Vector> corners, const Vector &normal, std::vector<DrawVertex_t> &vertices)
{
	auto append = [&](const Vector &corner) {
		DrawVertex_t vertex;
		for (int i = 0; i < 3; ++i)
			vertex.m_flPosition[i] = corner[i];
		FaceTexCoord(corner, normal, vertex.m_flTexCoord);
		vertices.push_back(vertex);
	};
	// Each triangle starts at corner 0, so a square gives (0, 1, 2) and (0, 2, 3). Fewer than
	// three corners add nothing, and the fan fits convex polygons only.
	for (size_t i = 2; i < corners.size(); ++i)
	{
		append(corners[0]);
		append(corners[i - 1]);
		append(corners[i]);
	}
}

CLevelScene::CLevelScene(const CLevel &level)
	: m_Grid(level.World().Mins(), level.World().Maxs()), m_WorldFaces(level.World()),
	  m_Lights(LevelLights(level.Entities()))
{
	FindWaterVolumes(level);
	BuildBatches();
}

void CLevelScene::FindWaterVolumes(const CLevel &level)
{
	for (const CBrush &brush : level.World().Brushes())
	{
		if (!(brush.Contents() & CONTENTS_WATER))
			continue;
		WaterVolume_t volume;
		volume.m_vecMins = brush.Mins();
		volume.m_vecMaxs = brush.Maxs();
		for (int nFace = 0; nFace < brush.FaceCount(); ++nFace)
		{
			const BrushSide_t &side = brush.Sides()[nFace];
			const float flLength = side.m_vecNormal.Length();
			// Face 0 serves as the fallback for a brush without a top face; of several top faces
			// the last one wins. Dividing by the length lets normals of other than unit length be
			// compared, and a zero normal is passed over.
			if (nFace == 0 || (flLength > 0.0f && side.m_vecNormal.z / flLength >= WATER_TOP_NORMAL_Z))
				volume.m_pszSurface = side.m_pszSurfaceName ? side.m_pszSurfaceName : "";
		}
		m_WaterVolumes.push_back(volume);
	}
	m_LeafWater.assign(static_cast<size_t>(m_Grid.LeafCount()), -1);
	std::vector<int> leaves(static_cast<size_t>(m_Grid.LeafCount()));
	for (size_t i = 0; i < m_WaterVolumes.size(); ++i)
	{
		const int nCount = m_Grid.LeavesInBox(m_WaterVolumes[i].m_vecMins, m_WaterVolumes[i].m_vecMaxs,
											  leaves.data(), static_cast<int>(leaves.size()));
		for (int j = 0; j < nCount; ++j)
		{
			// The first volume to reach a leaf keeps it, so brush order decides where two volumes
			// share one.
			if (m_LeafWater[static_cast<size_t>(leaves[j])] < 0)
				m_LeafWater[static_cast<size_t>(leaves[j])] = static_cast<int>(i);
		}
	}
}

void CLevelScene::BuildBatches()
{
	const std::vector<DrawnFace_t> &faces = m_WorldFaces.Faces();
	const size_t nLeaves = static_cast<size_t>(m_Grid.LeafCount());
	// Faces sorted by their leaf (a counting sort), then by batch in each leaf.
	std::vector<int> faceLeaf(faces.size());
	std::vector<int> leafStart(nLeaves + 1, 0);
	for (size_t i = 0; i < faces.size(); ++i)
	{
		faceLeaf[i] = m_Grid.LeafOfPoint((faces[i].m_vecMins + faces[i].m_vecMaxs) * 0.5f);
		// Counting one place up lets the partial sum turn counts into starts: leaves with 2, 0 and
		// 3 faces give 0, 2, 2, 5.
		++leafStart[static_cast<size_t>(faceLeaf[i]) + 1];
		m_bHasSky = m_bHasSky || (faces[i].m_nSurfaceFlags & SURF_SKY);
	}
	std::partial_sum(leafStart.begin(), leafStart.end(), leafStart.begin());
	std::vector<int> order(faces.size());
	// A copy to advance while placing faces, since leafStart is needed unchanged for the ranges
	// below.
	std::vector<int> next(leafStart.begin(), leafStart.end() - 1);
	for (size_t i = 0; i < faces.size(); ++i)
		order[static_cast<size_t>(next[static_cast<size_t>(faceLeaf[i])]++)] = static_cast<int>(i);

	m_LeafFirstBatch.assign(nLeaves + 1, 0);
	for (size_t nLeaf = 0; nLeaf < nLeaves; ++nLeaf)
	{
		m_LeafFirstBatch[nLeaf] = static_cast<int>(m_Batches.size());
		auto first = order.begin() + leafStart[nLeaf];
		auto last = order.begin() + leafStart[nLeaf + 1];
		// Being stable, the sort keeps faces of one batch in the order the world lists them.
		std::stable_sort(first, last, [&](int a, int b) { return BatchOrder(faces[a], faces[b]); });
		for (auto it = first; it != last; ++it)
		{
			const DrawnFace_t &face = faces[static_cast<size_t>(*it)];
			// The size test must come first: it holds for the leaf's first face, so the face
			// before it, which is outside this leaf's range, is not looked at.
			if (m_Batches.size() == static_cast<size_t>(m_LeafFirstBatch[nLeaf]) ||
				!SameBatch(faces[static_cast<size_t>(*(it - 1))], face))
			{
				WorldFaceBatch_t batch;
				batch.m_nLeaf = static_cast<int>(nLeaf);
				batch.m_pszSurface = face.m_pszSurface;
				batch.m_bWater = (face.m_nContents & CONTENTS_WATER) != 0;
				batch.m_bSky = (face.m_nSurfaceFlags & SURF_SKY) != 0;
				// The bounds start from the first face's box; growing the default box would pull
				// in the world's origin.
				batch.m_vecMins = face.m_vecMins;
				batch.m_vecMaxs = face.m_vecMaxs;
				m_Batches.push_back(std::move(batch));
			}
			// Taken only after the push, which may move the batches in memory.
			WorldFaceBatch_t &batch = m_Batches.back();
			++batch.m_nFaces;
			for (int i = 0; i < 3; ++i)
			{
				batch.m_vecMins[i] = std::min(batch.m_vecMins[i], face.m_vecMins[i]);
				batch.m_vecMaxs[i] = std::max(batch.m_vecMaxs[i], face.m_vecMaxs[i]);
			}
			// The batch may already hold earlier faces, so only the vertices from here on are lit
			// with this face's normal and lights.
			const size_t nFirst = batch.m_Vertices.size();
			AppendFaceTriangles(m_WorldFaces.Corners(face), face.m_vecNormal, batch.m_Vertices);
			const std::vector<SceneLight_t> near = LightsNearBox(m_Lights, face.m_vecMins, face.m_vecMaxs);
			for (size_t i = nFirst; i < batch.m_Vertices.size(); ++i)
			{
				DrawVertex_t &vertex = batch.m_Vertices[i];
				const Vector point(vertex.m_flPosition[0], vertex.m_flPosition[1], vertex.m_flPosition[2]);
				const Vector light = SunLight(face.m_vecNormal) + LightFromLights(point, &face.m_vecNormal, near);
				for (int j = 0; j < 3; ++j)
					vertex.m_flColour[j] = light[j];
				batch.m_Normals.push_back(face.m_vecNormal);
			}
		}
	}
	// The extra end mark gives the last leaf an end too; a leaf without faces has equal start and
	// end.
	m_LeafFirstBatch[nLeaves] = static_cast<int>(m_Batches.size());
}

int CLevelScene::LeafWaterVolume(int nLeaf) const
{
	return m_Grid.IsLeaf(nLeaf) ? m_LeafWater[static_cast<size_t>(nLeaf)] : -1;
}

std::span<const WorldFaceBatch_t> CLevelScene::LeafBatches(int nLeaf) const
{
	if (!m_Grid.IsLeaf(nLeaf))
		return {};
	return std::span<const WorldFaceBatch_t>(m_Batches)
		.subspan(static_cast<size_t>(m_LeafFirstBatch[static_cast<size_t>(nLeaf)]),
				 static_cast<size_t>(m_LeafFirstBatch[static_cast<size_t>(nLeaf) + 1] -
									 m_LeafFirstBatch[static_cast<size_t>(nLeaf)]));
}

const CModelFaces &CLevelScene::FacesOf(const CBrushModel &brushes)
{
	// A model not seen before gets a null pointer here, filled just below. Models are told apart
	// by address, and the faces stay put while the scene lives.
	std::unique_ptr<CModelFaces> &pFaces = m_ModelFaces[&brushes];
	if (!pFaces)
		pFaces = std::make_unique<CModelFaces>(brushes);
	return *pFaces;
}

const SurfaceLook_t &CLevelScene::Look(const char *pszSurface)
{
	// The look is worked out only on a miss. Later insertions do not move the map's elements, so a
	// returned reference stays valid as long as the scene.
	auto found = m_Looks.find(pszSurface);
	if (found == m_Looks.end())
		found = m_Looks.emplace(pszSurface, LookOfSurface(pszSurface)).first;
	return found->second;
}

CLevelScene *RunningLevelScene()
{
	static std::unique_ptr<CLevelScene> s_pScene;
	static int s_nSerial = -1;
	const CLevel *pLevel = HostLevel().Level();
	if (!pLevel)
	{
		// The batches point at names held by the level, so the scene is dropped with it.
		s_pScene.reset();
		return nullptr;
	}
	// The serial is compared because a new level could be placed at the old one's address.
	if (!s_pScene || s_nSerial != HostLevel().LevelSerial())
	{
		s_pScene = std::make_unique<CLevelScene>(*pLevel);
		s_nSerial = HostLevel().LevelSerial();
	}
	return s_pScene.get();
}
