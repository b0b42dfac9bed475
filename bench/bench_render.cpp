// The renderer's cost on a recorded frame: the movement course (move_demo)
// run by the host in this process for a few ticks at 640 x 480, its newest
// frame of draw lists kept, then drawn and read back through the render
// service's painter, beside the same triangles, already in one vertex buffer,
// drawn by bare GL calls with the same program and state and read back. The
// painter's own cost (walking the items, their shading, state changes,
// uploads) is the difference; the aim is at most 1.5 times the bare draw, and
// a frame under 20 ms. Each prints its frames a second; the bare draw also how
// much its picture differs from the painter's (a channel's mean difference,
// which must stay small), the painter its time over the bare draw's when both
// ran.
//
// Both refuse to run when the level's frame could not be recorded (the host
// failed, or printed a warning), holds no world faces, or cannot be drawn.
// The host runs on a copy of the source tree's game directory of the
// program's own, as the game writes into its directory.
#include "benchscratchgame.h"
#include "engine/host/enginehost.h"
#include "engine/render/drawlistpainter.h"
#include "engine/render/drawlistrecorder.h"
#include "engine/render/rendercontext.h"
#include "engine/render/renderprogram.h"
#include "engine/render/renderstate.h"
#include "engine/render/rendertarget.h"
#include "engine/render/rendertexture.h"
#include "engine/render/viewmatrices.h"
#include "ostrum0/dbg.h"
#include "ostrum0/platform.h"
#include "qstdlib/commandline.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
constexpr const char *LEVEL = "move_demo";
constexpr const char *TICKS = "3";
// The console command the host runs after its ticks to hand this program its newest frame.
constexpr const char *KEEP_FRAME_COMMAND = "bench_keep_frame";

// The host's warnings while it runs in this process; its other lines are not printed.
std::string g_HostWarnings;

SpewRetval_t KeepHostWarnings(SpewType_t type, const char *pszMessage)
{
	if (type == SPEW_WARNING || type == SPEW_ERROR || type == SPEW_ASSERT)
		g_HostWarnings += pszMessage;
	return SPEW_CONTINUE;
}

// The level's frame as the host recorded it, or why there is none.
struct RecordedFrame_t
{
	std::optional<DrawFrame_t> m_Frame;
	std::string m_strProblem;
};

size_t WorldFaces(const DrawFrame_t &frame)
{
	size_t faces = 0;
	for (const DrawView_t &view : frame.m_Views)
		for (const DrawItem_t &item : view.m_Items)
			faces += item.m_eKind == DRAW_ITEM_WORLD_FACE && !item.m_Vertices.empty();
	return faces;
}

RecordedFrame_t RecordLevelFrame()
{
	RecordedFrame_t recorded;
	const CScratchGameDir gameDir{"bench_render_game"};
	if (gameDir.Path().empty())
	{
		recorded.m_strProblem = "no copy of the game directory could be made";
		return recorded;
	}
	const std::string exe = Plat_GetExecutableDir() + "/vantira";
	const std::vector<std::string> args = {
		exe, "-game", gameDir.Path(), "-width", std::to_string(WIDTH), "-height", std::to_string(HEIGHT),
		"+mat_bloom", "0", "+map", LEVEL, "-ticks", TICKS, std::string("+") + KEEP_FRAME_COMMAND};
	std::vector<const char *> argv;
	for (const std::string &arg : args)
		argv.push_back(arg.c_str());
	CommandLine()->CreateCmdLine(static_cast<int>(argv.size()), argv.data());

	const SpewOutputFunc_t previous = GetSpewOutputFunc();
	SpewOutputFunc(KeepHostWarnings);
	int exitCode = -1;
	{
		CEngineHost host;
		host.Console().RegisterCommand(KEEP_FRAME_COMMAND, "Keeps the newest recorded frame for the benchmark.",
									   [&recorded](const CCommandArgs &) {
										   if (const DrawFrame_t *pFrame = CDrawListRecorder::Get().Newest())
											   recorded.m_Frame = *pFrame;
									   });
		exitCode = host.Run();
	}
	SpewOutputFunc(previous);

	if (exitCode != 0 || !g_HostWarnings.empty())
		recorded.m_strProblem = "the host did not run " + std::string(LEVEL) + " cleanly (exit code " +
								std::to_string(exitCode) + "): " + g_HostWarnings.substr(0, 2000);
	else if (!recorded.m_Frame)
		recorded.m_strProblem = "the host recorded no frame of " + std::string(LEVEL);
	else if (WorldFaces(*recorded.m_Frame) == 0)
		recorded.m_strProblem = "the recorded frame of " + std::string(LEVEL) + " holds no world faces";
	if (!recorded.m_strProblem.empty())
		recorded.m_Frame.reset();
	return recorded;
}

// Recorded once, by the first benchmark that asks.
const RecordedFrame_t &LevelFrame()
{
	static const RecordedFrame_t s_Frame = RecordLevelFrame();
	return s_Frame;
}

// A frame's triangles put into one vertex buffer, as ranges drawn each with
// one state, texture and view; drawn by plain GL calls into a target of its own.
class CBareFrame
{
public:
	~CBareFrame() { Release(); }

	// False with the reason in error.
	bool Prepare(const DrawFrame_t &frame, std::string &error)
	{
		CRenderScope scope;
		if (!scope.IsCurrent())
		{
			error = "no GL context: " + CRenderContext::Get().Failure();
			return false;
		}
		if (!m_Target.Create(WIDTH, HEIGHT, error) || !m_Program.Build("unlit", error))
			return false;
		m_nMatrixUniform = m_Program.Uniform("u_matModelViewProjection");
		m_nSamplerUniform = m_Program.Uniform("u_texSampler0");
		const float flWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
		m_White.MakeSolid(flWhite);
		std::vector<DrawVertex_t> vertices;
		for (const DrawView_t &view : frame.m_Views)
			if (view.m_strTarget.empty() && !ViewProjectionProblem(view) && !AddView(view, vertices, error))
				return false;
		if (vertices.empty())
		{
			error = "the frame has no triangles drawn on the screen";
			return false;
		}
		glGenVertexArrays(1, &m_nVertexArray);
		glBindVertexArray(m_nVertexArray);
		glGenBuffers(1, &m_nVertexBuffer);
		glBindBuffer(GL_ARRAY_BUFFER, m_nVertexBuffer);
		glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(DrawVertex_t)),
					 vertices.data(), GL_STATIC_DRAW);
		glEnableVertexAttribArray(0);
		glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DrawVertex_t),
							  reinterpret_cast<const void *>(offsetof(DrawVertex_t, m_flPosition)));
		glEnableVertexAttribArray(1);
		glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(DrawVertex_t),
							  reinterpret_cast<const void *>(offsetof(DrawVertex_t, m_flColour)));
		glEnableVertexAttribArray(2);
		glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex_t),
							  reinterpret_cast<const void *>(offsetof(DrawVertex_t, m_flTexCoord)));
		glBindVertexArray(0);
		m_Pixels.resize(static_cast<size_t>(WIDTH) * HEIGHT * 4);
		return true;
	}

	// The picture of the last draw, 8-bit RGBA, rows from the bottom.
	const std::vector<uint8_t> &Pixels() const { return m_Pixels; }

	// Draws the frame and reads its picture back into m_Pixels.
	void Draw()
	{
		CRenderScope scope;
		m_Target.Bind();
		glUseProgram(m_Program.Handle());
		glUniform1i(m_nSamplerUniform, 0);
		glBindVertexArray(m_nVertexArray);
		const View_t *pView = nullptr;
		for (const Range_t &range : m_Ranges)
		{
			if (pView != &m_Views[range.m_iView])
			{
				pView = &m_Views[range.m_iView];
				BeginView(*pView);
			}
			ApplyRenderState(range.m_Shading);
			range.m_pTexture->Bind(0);
			glDrawArrays(GL_TRIANGLES, range.m_nFirst, range.m_nCount);
		}
		glBindVertexArray(0);
		glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, m_Pixels.data());
	}

private:
	struct View_t
	{
		int m_nViewport[4];
		int m_nClearFlags;
		float m_flClearColour[4];
		float m_flMatrix[16];
	};
	struct Range_t
	{
		size_t m_iView;
		DrawShading_t m_Shading;
		const CRenderTexture *m_pTexture;
		GLint m_nFirst;
		GLsizei m_nCount;
	};

	bool AddView(const DrawView_t &view, std::vector<DrawVertex_t> &vertices, std::string &error)
	{
		View_t bare{{view.m_nX, HEIGHT - view.m_nY - view.m_nHeight, view.m_nWidth, view.m_nHeight},
					view.m_nClearFlags,
					{view.m_flClearColour[0], view.m_flClearColour[1], view.m_flClearColour[2],
					 view.m_flClearColour[3]},
					{}};
		ViewProjectionMatrix(view, bare.m_flMatrix);
		m_Views.push_back(bare);
		for (const DrawItem_t &item : view.m_Items)
		{
			if (item.m_Vertices.empty() || item.m_ePrimitive != RENDER_PRIMITIVE_TRIANGLES)
				continue;
			const CRenderTexture *pTexture = TextureOf(item.m_Shading.m_Textures[0], error);
			if (!pTexture)
				return false;
			const GLint first = static_cast<GLint>(vertices.size());
			for (const DrawVertex_t &vertex : item.m_Vertices)
				vertices.push_back(InWorld(item, vertex));
			const GLsizei count = static_cast<GLsizei>(item.m_Vertices.size());
			if (!m_Ranges.empty() && m_Ranges.back().m_iView == m_Views.size() - 1 &&
				m_Ranges.back().m_pTexture == pTexture && SameState(m_Ranges.back().m_Shading, item.m_Shading))
				m_Ranges.back().m_nCount += count;
			else
				m_Ranges.push_back({m_Views.size() - 1, item.m_Shading, pTexture, first, count});
		}
		return true;
	}

	// The vertex through the item's model matrix, its colour times the item's
	// colour modulation and blend.
	static DrawVertex_t InWorld(const DrawItem_t &item, const DrawVertex_t &vertex)
	{
		DrawVertex_t out = vertex;
		if (item.m_bHasModelMatrix)
			for (int i = 0; i < 3; ++i)
				out.m_flPosition[i] = item.m_flModelMatrix[i] * vertex.m_flPosition[0] +
									  item.m_flModelMatrix[4 + i] * vertex.m_flPosition[1] +
									  item.m_flModelMatrix[8 + i] * vertex.m_flPosition[2] +
									  item.m_flModelMatrix[12 + i];
		for (int i = 0; i < 3; ++i)
			out.m_flColour[i] *= item.m_flColourModulation[i];
		out.m_flColour[3] *= item.m_flBlend;
		return out;
	}

	static bool SameState(const DrawShading_t &a, const DrawShading_t &b)
	{
		return a.m_eBlend == b.m_eBlend && a.m_bDepthTest == b.m_bDepthTest && a.m_bDepthWrite == b.m_bDepthWrite &&
			   a.m_bCullBackFaces == b.m_bCullBackFaces;
	}

	// The image's texture, uploaded once; white for no image (a render
	// target's picture, which this frame does not sample, counts as none).
	const CRenderTexture *TextureOf(const DrawTexture_t &texture, std::string &error)
	{
		if (!texture.m_pImage)
			return &m_White;
		std::unique_ptr<CRenderTexture> &pTexture = m_Textures[texture.m_pImage.get()];
		if (!pTexture)
		{
			pTexture = std::make_unique<CRenderTexture>();
			if (!pTexture->Upload(*texture.m_pImage, error))
				return nullptr;
		}
		return pTexture.get();
	}

	void BeginView(const View_t &view) const
	{
		glViewport(view.m_nViewport[0], view.m_nViewport[1], view.m_nViewport[2], view.m_nViewport[3]);
		glUniformMatrix4fv(m_nMatrixUniform, 1, GL_FALSE, view.m_flMatrix);
		GLbitfield clear = 0;
		if (view.m_nClearFlags & DRAW_CLEAR_COLOUR)
		{
			glClearColor(view.m_flClearColour[0], view.m_flClearColour[1], view.m_flClearColour[2],
						 view.m_flClearColour[3]);
			clear |= GL_COLOR_BUFFER_BIT;
		}
		if (view.m_nClearFlags & DRAW_CLEAR_DEPTH)
		{
			glDepthMask(GL_TRUE);
			glClearDepth(1.0);
			clear |= GL_DEPTH_BUFFER_BIT;
		}
		if (clear)
		{
			glEnable(GL_SCISSOR_TEST);
			glScissor(view.m_nViewport[0], view.m_nViewport[1], view.m_nViewport[2], view.m_nViewport[3]);
			glClear(clear);
			glDisable(GL_SCISSOR_TEST);
		}
	}

	void Release()
	{
		CRenderScope scope;
		if (!scope.IsCurrent())
			return;
		glDeleteVertexArrays(1, &m_nVertexArray);
		glDeleteBuffers(1, &m_nVertexBuffer);
	}

	CRenderTarget m_Target;
	CRenderProgram m_Program;
	int m_nMatrixUniform = -1;
	int m_nSamplerUniform = -1;
	CRenderTexture m_White;
	std::map<const CTextureImage *, std::unique_ptr<CRenderTexture>> m_Textures;
	std::vector<View_t> m_Views;
	std::vector<Range_t> m_Ranges;
	GLuint m_nVertexArray = 0;
	GLuint m_nVertexBuffer = 0;
	std::vector<uint8_t> m_Pixels;
};

// The most the two pictures may differ, on average per channel of 0 to 255,
// for the bare draw to count as the same frame.
constexpr double MOST_MEAN_DIFFERENCE = 4.0;

// The mean difference per channel between the painter's picture (rows from the
// top) and the bare draw's (rows from the bottom); 255 when their sizes differ.
double MeanDifference(const CRenderPicture &painted, const std::vector<uint8_t> &bottomUp)
{
	if (painted.m_nWidth != WIDTH || painted.m_nHeight != HEIGHT || bottomUp.size() != painted.m_Pixels.size())
		return 255.0;
	double flSum = 0.0;
	for (int y = 0; y < HEIGHT; ++y)
		for (int x = 0; x < WIDTH; ++x)
		{
			const uint8_t *pBare = &bottomUp[(static_cast<size_t>(HEIGHT - 1 - y) * WIDTH + x) * 4];
			for (int i = 0; i < 4; ++i)
				flSum += std::abs(static_cast<int>(painted.Pixel(x, y)[i]) - static_cast<int>(pBare[i]));
		}
	return flSum / (static_cast<double>(WIDTH) * HEIGHT * 4);
}

// Seconds a frame of the bare draw took in this run; 0 until it ran.
double g_flBareSecondsPerFrame = 0.0;

double SecondsPerFrame(const benchmark::State &state, std::chrono::steady_clock::time_point start)
{
	const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
	return state.iterations() > 0 ? elapsed.count() / static_cast<double>(state.iterations()) : 0.0;
}

void SetFramesPerSecond(benchmark::State &state)
{
	state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RenderFrameBareGL(benchmark::State &state)
{
	const RecordedFrame_t &recorded = LevelFrame();
	if (!recorded.m_Frame)
	{
		state.SkipWithError(recorded.m_strProblem.c_str());
		return;
	}
	CBareFrame bare;
	std::string error;
	if (!bare.Prepare(*recorded.m_Frame, error))
	{
		state.SkipWithError(error.c_str());
		return;
	}
	bare.Draw();
	CRenderPicture painted;
	if (!CDrawListPainter::Get().Paint(*recorded.m_Frame, "", painted, error))
	{
		state.SkipWithError(("the painter drew no picture to compare with: " + error).c_str());
		return;
	}
	const double flDifference = MeanDifference(painted, bare.Pixels());
	if (flDifference > MOST_MEAN_DIFFERENCE)
	{
		state.SkipWithError(("the bare draw's picture is not the painter's: they differ by " +
							 std::to_string(flDifference) + " a channel on average")
								.c_str());
		return;
	}
	const auto start = std::chrono::steady_clock::now();
	for (auto _ : state)
		bare.Draw();
	g_flBareSecondsPerFrame = SecondsPerFrame(state, start);
	SetFramesPerSecond(state);
	state.counters["differs_by"] = flDifference;
}

void BM_RenderFramePainter(benchmark::State &state)
{
	const RecordedFrame_t &recorded = LevelFrame();
	if (!recorded.m_Frame)
	{
		state.SkipWithError(recorded.m_strProblem.c_str());
		return;
	}
	CDrawListPainter &painter = CDrawListPainter::Get();
	CRenderPicture picture;
	std::string error;
	if (!painter.Paint(*recorded.m_Frame, "", picture, error))
	{
		state.SkipWithError(("the painter drew no picture: " + error).c_str());
		return;
	}
	if (picture.m_nWidth != WIDTH || picture.m_nHeight != HEIGHT)
	{
		state.SkipWithError(("the picture is " + std::to_string(picture.m_nWidth) + " x " +
							 std::to_string(picture.m_nHeight) + ", not the screen's 640 x 480")
								.c_str());
		return;
	}
	const auto start = std::chrono::steady_clock::now();
	for (auto _ : state)
		painter.Paint(*recorded.m_Frame, "", picture, error);
	const double flSecondsPerFrame = SecondsPerFrame(state, start);
	SetFramesPerSecond(state);
	if (g_flBareSecondsPerFrame > 0.0)
		state.counters["x_bare"] = flSecondsPerFrame / g_flBareSecondsPerFrame;
}
} // namespace

BENCHMARK(BM_RenderFrameBareGL)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderFramePainter)->Unit(benchmark::kMillisecond)->UseRealTime();
