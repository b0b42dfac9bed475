// The program pairs shaders name, built through GL: the constant registers
// reaching a drawn pair's uniforms, the plain unlit program under the engine's
// shader names, and the one line said for a name without a program and for a
// pair that does not compile.
#include "support/outputlines.h"
#include "support/testsupport.h"

#include "engine/render/drawlistpainter.h"
#include "engine/render/programregistry.h"
#include "engine/render/rendercontext.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <algorithm>
#include <array>
#include <gtest/gtest.h>

namespace shadersidetest
{
namespace
{
// The tests that need a working vertex stage beside an unusual pixel name register this one. It
// compiles by itself, so a build failure in such a pair must come from the pixel side.
constexpr const char *PLAIN_VERTEX = "#version 330 core\n"
									 "layout(location = 0) in vec3 a_vecPosition;\n"
									 "uniform mat4 u_matModelViewProjection;\n"
									 "void main() { gl_Position = u_matModelViewProjection * vec4(a_vecPosition, 1.0); }\n";
constexpr const char *PLAIN_PIXEL = "#version 330 core\nout vec4 o;\nvoid main() { o = vec4(1.0); }\n";

class ProgramRegistryTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// GTEST_SKIP in SetUp also keeps the test body from running, so a machine without a
		// context reports a skip and makes no GL call from the tests.
		if (!CRenderContext::Get().Available())
			GTEST_SKIP() << "no OpenGL context: " << CRenderContext::Get().Failure();
	}

	// A name of its own each time: names are said once in the process.
	static std::string FreshName(const char *pszStem)
	{
		// One counter serves every stem. If the failing-pair test runs first, it gets
		// registry_plain_vs_1 and registry_broken_ps_2. Repeating the tests in one process still
		// gives new names.
		static int s_nName = 0;
		return std::string(pszStem) + "_" + std::to_string(++s_nName);
	}

	// Takes names without the stage extension and gives 0 when the pair has no usable program.
	static unsigned int Handle(const std::string &vertex, const std::string &pixel)
	{
		// The scope has to outlive the registry call, because building the pair is GL work.
		CRenderScope scope;
		return CProgramRegistry::Get().Handle(vertex, pixel);
	}
};

TEST_F(ProgramRegistryTest, APairThatFailsToCompileNamesItselfAndItsFirstErrorOnce)
{
	const std::string vertex = FreshName("registry_plain_vs"), pixel = FreshName("registry_broken_ps");
	// Sources are stored under the name plus its stage extension, while Handle is asked for the
	// bare name.
	CProgramRegistry::Get().SetSource(vertex + ".vert", PLAIN_VERTEX);
	CProgramRegistry::Get().SetSource(pixel + ".frag",
									  "#version 330 core\nout vec4 o;\nvoid main() { o = no_such_value; }\n");
	testsupport::CSpewCapture capture;
	EXPECT_EQ(Handle(vertex, pixel), 0u);
	// The second request meets the same failure: it must give 0 again and add no line.
	EXPECT_EQ(Handle(vertex, pixel), 0u);
	const std::vector<std::string> lines = testsupport::LinesWith(capture.Text(), pixel);
	// An ASSERT, because lines[0] is read next and does not exist in an empty list.
	ASSERT_EQ(lines.size(), 1u) << capture.Text();
	EXPECT_NE(lines[0].find("Program pair " + vertex + " / " + pixel + " cannot be built (" + pixel + ".frag: "),
			  std::string::npos)
		<< lines[0];
	// The wording of a GL log differs between drivers, so only the undeclared identifier is looked
	// for.
	EXPECT_NE(lines[0].find("no_such_value"), std::string::npos) << lines[0];
	// The first error only: one line of GL's log.
	EXPECT_EQ(testsupport::CountOf(capture.Text(), "\n"), 1) << capture.Text();
}

TEST_F(ProgramRegistryTest, ANameWithoutAProgramIsSaidOnceAndDrawsNothing)
{
	const std::string vertex = FreshName("registry_plain_vs"), missing = FreshName("registry_missing_ps");
	CProgramRegistry::Get().SetSource(vertex + ".vert", PLAIN_VERTEX);
	testsupport::CSpewCapture capture;
	// This question and both Handle calls fall inside one capture, so the three together may say
	// only one line.
	EXPECT_FALSE(CProgramRegistry::Get().IsKnownPair(vertex, missing));
	EXPECT_EQ(Handle(vertex, missing), 0u);
	EXPECT_EQ(Handle(vertex, missing), 0u);
	EXPECT_EQ(testsupport::LinesWith(capture.Text(), missing).size(), 1u) << capture.Text();
}

TEST_F(ProgramRegistryTest, TheEngineShadersRunThePlainUnlitProgram)
{
	// A draw that names no programs runs it too.
	EXPECT_TRUE(CProgramRegistry::Get().IsKnownPair("", ""));
	for (const char *pszShader : {"UnlitGeneric", "UnlitGeneric_DX6", "unlit"})
	{
		EXPECT_TRUE(CProgramRegistry::Get().IsKnownPair(pszShader, pszShader)) << pszShader;
		const unsigned int nProgram = Handle(pszShader, pszShader);
		// Stops here on 0, since asking GL for a uniform of program 0 is an error.
		ASSERT_NE(nProgram, 0u) << pszShader;
		// The scope inside Handle ended when it returned, so the direct GL calls below need their
		// own.
		CRenderScope scope;
		// GL answers -1 for a name that is not an active uniform, so 0 or more shows the linked
		// program really uses it.
		EXPECT_GE(glGetUniformLocation(nProgram, "u_texSampler0"), 0) << pszShader;
		EXPECT_GE(glGetUniformLocation(nProgram, "u_matModelViewProjection"), 0) << pszShader;
	}
}

// One frame of a 4 x 4 screen whose one 2-D item covers it with the shading
// and the vertex colour.
DrawFrame_t CoveringFrame(const DrawShading_t &shading, std::array<float, 4> colour = {1, 1, 1, 1})
{
	DrawFrame_t frame;
	frame.m_nScreenWidth = 4;
	frame.m_nScreenHeight = 4;
	DrawView_t view;
	view.m_b2D = true;
	view.m_nWidth = 4;
	view.m_nHeight = 4;
	DrawItem_t item;
	item.m_eKind = DRAW_ITEM_QUAD_2D;
	// A triangle twice the screen's size. Its long edge is x + y = 8, and the farthest pixel
	// centre, (3.5, 3.5), adds up to 7, so every pixel is covered.
	for (const auto &corner : {std::array<float, 2>{0, 0}, {8, 0}, {0, 8}})
	{
		DrawVertex_t vertex;
		vertex.m_flPosition[0] = corner[0];
		vertex.m_flPosition[1] = corner[1];
		std::copy(colour.begin(), colour.end(), vertex.m_flColour);
		item.m_Vertices.push_back(vertex);
	}
	item.m_Shading = shading;
	view.m_Items.push_back(item);
	frame.m_Views.push_back(view);
	return frame;
}

// The centre pixel of the frame painted.
std::array<int, 4> PaintedCentre(const DrawFrame_t &frame)
{
	CDrawListPainter painter;
	CRenderPicture picture;
	std::string error;
	// EXPECT and not ASSERT: gtest's ASSERT returns nothing and cannot be used in a function with
	// a result.
	EXPECT_TRUE(painter.Paint(frame, "", picture, error)) << error;
	// Without pixels the answer is -1 in each channel, which cannot pass for the alpha of 255 the
	// callers expect.
	if (picture.m_Pixels.empty())
		return {-1, -1, -1, -1};
	// One of the four pixels around the centre. The triangle has one colour throughout, so any of
	// them would do.
	const uint8_t *pPixel = picture.Pixel(1, 1);
	return {pPixel[0], pPixel[1], pPixel[2], pPixel[3]};
}

void ExpectNearRgba(const std::array<int, 4> &actual, const std::array<int, 4> &expected)
{
	// One step of tolerance allows for rounding: 0.5 * 255 is 127.5, which may be stored as 127 or
	// 128.
	for (int i = 0; i < 4; ++i)
		EXPECT_NEAR(actual[i], expected[i], 1) << "channel " << i;
}

TEST_F(ProgramRegistryTest, ThePlainUnlitProgramIsTextureTimesVertexColourTimesTint)
{
	DrawShading_t plain;
	ExpectNearRgba(PaintedCentre(CoveringFrame(plain, {1, 0.5f, 0.25f, 1})), {255, 128, 64, 255});
	DrawShading_t tinted;
	// Four floats fill pixel register 0, the tint. Red becomes 1 * 0.5, about 128, and the other
	// channels keep their vertex colour.
	tinted.m_PixelConstants = {0.5f, 1, 1, 1};
	ExpectNearRgba(PaintedCentre(CoveringFrame(tinted, {1, 0.5f, 0.25f, 1})), {128, 128, 64, 255});
}

TEST_F(ProgramRegistryTest, ConstantRegistersReachTheDrawnPairsUniforms)
{
	const std::string vertex = FreshName("registry_constants_vs"), pixel = FreshName("registry_constants_ps");
	CProgramRegistry::Get().SetSource(vertex + ".vert",
									  "#version 330 core\n"
									  "layout(location = 0) in vec3 a_vecPosition;\n"
									  "uniform mat4 u_matModelViewProjection;\n"
									  "uniform vec4 u_vecVertexConstants[64];\n"
									  "out vec4 v_vecValue;\n"
									  "void main() {\n"
									  "  gl_Position = u_matModelViewProjection * vec4(a_vecPosition, 1.0);\n"
									  "  v_vecValue = u_vecVertexConstants[38] + u_vecVertexConstants[2];\n"
									  "}\n");
	CProgramRegistry::Get().SetSource(pixel + ".frag", "#version 330 core\n"
													   "uniform vec4 u_vecPixelConstants[32];\n"
													   "in vec4 v_vecValue;\n"
													   "out vec4 o;\n"
													   "void main() { o = v_vecValue + u_vecPixelConstants[1]; }\n");
	DrawShading_t shading;
	shading.m_strVertexProgram = vertex;
	shading.m_strPixelProgram = pixel;
	// Register 38 of the vertex program and register 1 of the pixel program;
	// registers not given (vertex 2) are 0.
	shading.m_VertexConstants.assign(39 * 4, 0.0f);
	// Register n starts at float n * 4, so these two are x and w of register 38, floats 152 and
	// 155.
	shading.m_VertexConstants[38 * 4] = 0.25f;
	shading.m_VertexConstants[38 * 4 + 3] = 0.5f;
	// Register 0 holds 9s as a decoy: a shift of one register would saturate every channel.
	shading.m_PixelConstants = {9, 9, 9, 9, 0, 0.5f, 0, 0.5f};
	// Red 0.25 comes from the vertex register and green 0.5 from the pixel register. Alpha needs
	// both halves, 0.5 + 0.5, to reach 255.
	ExpectNearRgba(PaintedCentre(CoveringFrame(shading)), {64, 128, 0, 255});
}
} // namespace
} // namespace shadersidetest
