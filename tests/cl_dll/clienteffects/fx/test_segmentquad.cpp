// The screen-facing segment quad: what lies behind the eye or points at it
// writes nothing, a segment crossing the eye plane is cut there with its front
// end kept, and a quad's four vertices come in their order with their texture
// coordinates and colour.
#include "cl_dll/clienteffects/fx/segmentquad.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
// The coordinates start at -1, a value no test here expects, so a vertex written without them
// fails the comparison.
struct RecordedVertex
{
	Vector m_vecPosition;
	float m_flU = -1.0f;
	float m_flV = -1.0f;
	std::array<uint8_t, 4> m_Colour{};
};

// Keeps every vertex written; colours 0..1 rounded to bytes as the mesh does.
class CRecordingMeshBuilder
{
public:
	void Position3f(float x, float y, float z) { m_Current.m_vecPosition = Vector(x, y, z); }
	void TexCoord2f(int, float s, float t)
	{
		m_Current.m_flU = s;
		m_Current.m_flV = t;
	}
	void Colour4f(float r, float g, float b, float a) { Colour4ub(Byte(r), Byte(g), Byte(b), Byte(a)); }
	void Colour4ub(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { m_Current.m_Colour = {r, g, b, a}; }
	// Stores the vertex and starts the next one from the defaults. Nothing carries over, so the
	// code under test must set the colour and coordinates again for each of the four vertices.
	void AdvanceVertex()
	{
		m_Vertices.push_back(m_Current);
		m_Current = RecordedVertex();
	}

	std::vector<RecordedVertex> m_Vertices;

private:
	// Expects 0..1 and rounds halves up: 0.5 gives 127.5 and so 128, 0.25 gives 63.75 and so 64.
	static uint8_t Byte(float f) { return static_cast<uint8_t>(std::lround(f * 255.0f)); }
	RecordedVertex m_Current;
};

void ExpectNear(const Vector &actual, const Vector &expected)
{
	EXPECT_NEAR(actual.x, expected.x, 1e-4f);
	EXPECT_NEAR(actual.y, expected.y, 1e-4f);
	EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(SegmentQuadTest, ASegmentBehindTheEyeAlongItsPlaneOrAimedAtItWritesNothing)
{
	struct Case
	{
		const char *m_pszName;
		Vector m_vecStart;
		Vector m_vecDelta;
	};
	// The eye is at the origin and looks down -z. In the fourth case the delta is twice the start,
	// so the whole line runs through the eye: seen from there it is a single point, with no side
	// to widen it towards.
	const Case cases[] = {
		{"both ends behind", Vector(0, 0, 10), Vector(5, 0, 5)},
		{"both ends on the eye plane", Vector(3, 0, 0), Vector(5, 0, 0)},
		{"pointing at the eye", Vector(0, 0, -100), Vector(0, 0, 50)},
		{"pointing away from the eye", Vector(2, 4, -10), Vector(4, 8, -20)},
		{"no length", Vector(2, 4, -10), Vector(0, 0, 0)},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		CRecordingMeshBuilder builder;
		EXPECT_FALSE(DrawSegmentQuad(builder, c.m_vecStart, c.m_vecDelta, 4.0f, nullptr, 0.0f, 1.0f));
		EXPECT_TRUE(builder.m_Vertices.empty());
	}
}

TEST(SegmentQuadTest, ASegmentCrossingTheEyePlaneIsCutThereAndKeepsItsFrontEnd)
{
	struct Case
	{
		const char *m_pszName;
		Vector m_vecStart;
		Vector m_vecDelta;
		Vector m_vecClippedStart;
		Vector m_vecClippedEnd;
	};
	// The cut lies where z reaches 0. In the slanting case z goes from 5 to -15, which crosses 0
	// after 5/20 of the way, so the new start has x = 20 x 0.25 = 5 while the end stays at (20, 0,
	// -15).
	const Case cases[] = {
		{"start behind", Vector(10, 0, 10), Vector(0, 0, -20), Vector(10, 0, 0), Vector(10, 0, -10)},
		{"end behind", Vector(10, 0, -10), Vector(0, 0, 40), Vector(10, 0, -10), Vector(10, 0, 0)},
		{"start behind, slanting", Vector(0, 0, 5), Vector(20, 0, -20), Vector(5, 0, 0), Vector(20, 0, -15)},
		{"in front", Vector(0, 0, -100), Vector(10, 0, 0), Vector(0, 0, -100), Vector(10, 0, -100)},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		Vector clippedStart;
		Vector clippedDelta;
		// False means that part of the segment is left to draw.
		ASSERT_FALSE(ClipSegmentToEyePlane(c.m_vecStart, c.m_vecDelta, clippedStart, clippedDelta));
		ExpectNear(clippedStart, c.m_vecClippedStart);
		// The clipped delta is measured from the clipped start, not from the old one, so their sum
		// must give the end.
		ExpectNear(clippedStart + clippedDelta, c.m_vecClippedEnd);

		Vector corners[4];
		ASSERT_TRUE(ComputeSegmentQuad(c.m_vecStart, c.m_vecDelta, 4.0f, corners));
		// Corners 0 and 1 belong to the start and 2 and 3 to the end. The middle of each pair lies
		// on the segment, whichever way the quad is turned about it.
		ExpectNear((corners[0] + corners[1]) * 0.5f, c.m_vecClippedStart);
		ExpectNear((corners[2] + corners[3]) * 0.5f, c.m_vecClippedEnd);
		EXPECT_NEAR((corners[1] - corners[0]).Length(), 4.0f, 1e-4f) << "the quad is as wide as asked";
	}
}

TEST(SegmentQuadTest, TheQuadsVerticesComeInOrderWithTheirCoordinatesAndColour)
{
	const float colour[4] = {1.0f, 0.5f, 0.0f, 0.25f};
	struct Case
	{
		const char *m_pszName;
		const float *m_pColour;
		std::array<uint8_t, 4> m_Expected;
	};
	const Case cases[] = {
		{"given colour", colour, {255, 128, 0, 64}},
		{"no colour: opaque white", nullptr, {255, 255, 255, 255}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		CRecordingMeshBuilder builder;
		// Along +x, 100 units in front: the quad spans y -2 .. 2.
		ASSERT_TRUE(DrawSegmentQuad(builder, Vector(0, 0, -100), Vector(10, 0, 0), 4.0f, c.m_pColour, 0.25f, 0.75f));
		ASSERT_EQ(builder.m_Vertices.size(), 4u);
		// The corners go round the outline: across at the start, along to the end, then back
		// across. Swapping the last two would make the quad cross itself.
		const Vector positions[4] = {Vector(0, -2, -100), Vector(0, 2, -100), Vector(10, 2, -100),
									 Vector(10, -2, -100)};
		const float u[4] = {0, 1, 1, 0};
		const float v[4] = {0.25f, 0.25f, 0.75f, 0.75f};
		for (int i = 0; i < 4; ++i)
		{
			SCOPED_TRACE(i);
			const RecordedVertex &vertex = builder.m_Vertices[static_cast<size_t>(i)];
			ExpectNear(vertex.m_vecPosition, positions[i]);
			EXPECT_EQ(vertex.m_flU, u[i]);
			EXPECT_EQ(vertex.m_flV, v[i]);
			EXPECT_EQ(vertex.m_Colour, c.m_Expected);
		}
	}
}
} // namespace
