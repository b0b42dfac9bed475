// The faces a brush model shows: each drawn face of its brushes as a polygon
// round its outward normal, naming its surface; nodraw faces and clip-only
// brushes are left out, and a model's faces are capped.
#include "boxroomlevel.h"

#include "engine/level/modelfaces.h"
#include "interfaces/contents.h"
#include "ostrum1/mathlib/vectormath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace
{
using boxroom::BoxRoomLevel;

std::map<std::string, int> FacesBySurface(const CModelFaces &faces)
{
	std::map<std::string, int> counts;
	for (const DrawnFace_t &face : faces.Faces())
		++counts[face.m_pszSurface];
	return counts;
}

TEST(ModelFacesTest, TheRoomsDrawnFacesNameTheirSurfaces)
{
	std::unique_ptr<CLevel> pLevel = BoxRoomLevel();
	ASSERT_NE(pLevel, nullptr);
	const CModelFaces faces(pLevel->World());
	// Floor, sky, three walls and the pool, six faces each; the nodraw wall
	// and the clip volume show nothing.
	const std::map<std::string, int> expected = {
		{"room/floor", 6}, {"room/sky", 6}, {"room/wall", 18}, {"room/pool", 6}};
	EXPECT_EQ(FacesBySurface(faces), expected);
	EXPECT_FALSE(faces.Truncated());
}

TEST(ModelFacesTest, EachFaceIsAPolygonRoundItsOutwardNormal)
{
	std::unique_ptr<CLevel> pLevel = BoxRoomLevel();
	ASSERT_NE(pLevel, nullptr);
	const CModelFaces faces(pLevel->World());
	bool bFoundFloorTop = false;
	for (const DrawnFace_t &face : faces.Faces())
	{
		std::span<const Vector> corners = faces.Corners(face);
		ASSERT_EQ(corners.size(), 4u) << face.m_pszSurface;
		EXPECT_NEAR(face.m_vecNormal.Length(), 1.0f, 1e-5f);
		for (size_t i = 0; i < corners.size(); ++i)
		{
			// Every corner on the face's plane, and every turn counter-clockwise
			// seen from the normal's side.
			EXPECT_NEAR(DotProduct(corners[i] - corners[0], face.m_vecNormal), 0.0f, 1e-3f);
			const Vector &next = corners[(i + 1) % corners.size()];
			const Vector &after = corners[(i + 2) % corners.size()];
			EXPECT_GT(DotProduct(CrossProduct(next - corners[i], after - next), face.m_vecNormal), 0.0f);
			for (int j = 0; j < 3; ++j)
			{
				EXPECT_GE(corners[i][j], face.m_vecMins[j]);
				EXPECT_LE(corners[i][j], face.m_vecMaxs[j]);
			}
		}
		if (std::string(face.m_pszSurface) == "room/floor" && face.m_vecNormal.z > 0.99f)
		{
			bFoundFloorTop = true;
			EXPECT_EQ(face.m_vecMins, Vector(-256.0f, -256.0f, 0.0f));
			EXPECT_EQ(face.m_vecMaxs, Vector(256.0f, 256.0f, 0.0f));
		}
	}
	EXPECT_TRUE(bFoundFloorTop);
}

TEST(ModelFacesTest, AFacesBrushGivesItsContentsAndSurfaceFlags)
{
	std::unique_ptr<CLevel> pLevel = BoxRoomLevel();
	ASSERT_NE(pLevel, nullptr);
	const CModelFaces faces(pLevel->World());
	for (const DrawnFace_t &face : faces.Faces())
	{
		const std::string surface = face.m_pszSurface;
		EXPECT_EQ(face.m_nContents == CONTENTS_WATER, surface == "room/pool") << surface;
		EXPECT_EQ((face.m_nSurfaceFlags & SURF_SKY) != 0, surface == "room/sky") << surface;
	}
}

TEST(ModelFacesTest, ABrushEntitysModelHasItsOwnFaces)
{
	std::unique_ptr<CLevel> pLevel = BoxRoomLevel();
	ASSERT_NE(pLevel, nullptr);
	ASSERT_EQ(pLevel->InlineModels().size(), 1u);
	const CModelFaces faces(pLevel->InlineModels()[0].m_Brushes);
	EXPECT_EQ(FacesBySurface(faces), (std::map<std::string, int>{{"room/crate", 6}}));
}

TEST(ModelFacesTest, AModelPastTheCapKeepsTheFirstFaces)
{
	// Enough boxes for more faces than the cap: built in time linear in them.
	std::vector<CBrush> brushes;
	const int nBoxes = static_cast<int>(CModelFaces::MAX_FACES / 6) + 2;
	brushes.reserve(static_cast<size_t>(nBoxes));
	std::string error;
	for (int i = 0; i < nBoxes; ++i)
	{
		const float x = static_cast<float>(i % 512) * 32.0f - 8192.0f;
		const float y = static_cast<float>(i / 512) * 32.0f - 8192.0f;
		CBrush brush;
		ASSERT_TRUE(brush.Build(BoxPlanes(Vector(x, y, 0.0f), Vector(x + 16.0f, y + 16.0f, 16.0f), "stone"),
								CONTENTS_SOLID, 0, error))
			<< error;
		brushes.push_back(std::move(brush));
	}
	const CModelFaces faces{CBrushModel(std::move(brushes))};
	EXPECT_EQ(faces.Faces().size(), CModelFaces::MAX_FACES);
	EXPECT_TRUE(faces.Truncated());
}
} // namespace
