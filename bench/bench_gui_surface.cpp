// The UI's cost on one frame: 300 panels of 64 x 16 pixels tiling a 640 x 480
// screen below the surface's root panel, each painting its background and two
// lines of ten characters (6,000 characters in all), through the host's UI
// services (the panel tree's PaintTree, the surface) into the draw list, then
// drawn and read back through the render service's painter; beside the same
// rectangles and glyph quads, already in one vertex buffer, drawn by bare GL
// calls with the same program, state and glyph atlas, and read back. The aim
// is at most 1.5 times the bare draw. Each prints its frames a second; the
// bare draw also how much its picture differs from the services' (a channel's
// mean difference, which must stay small), the services' run its time over
// the bare draw's when both ran. A third measures the recording alone.
//
// Both refuse to run when the UI system cannot start, the DejaVu faces are
// missing, the frame holds fewer glyph quads than characters drawn, or it
// cannot be drawn.
#include "engine/gui/guiservices.h"
#include "engine/gui/hostpanel.h"
#include "engine/gui/surfacefonts.h"
#include "engine/gui/uisystem.h"
#include "engine/render/drawlistpainter.h"
#include "engine/render/drawlistrecorder.h"
#include "engine/render/rendercontext.h"
#include "engine/render/renderprogram.h"
#include "engine/render/renderstate.h"
#include "engine/render/rendertarget.h"
#include "engine/render/rendertexture.h"
#include "engine/render/viewmatrices.h"
#include "engine/services/engineclient.h"
#include "interfaces/iqgui.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/interface/interface.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
constexpr int BENCH_PANEL_COLUMNS = 10;
constexpr int BENCH_PANEL_ROWS = 30;
constexpr int BENCH_PANEL_WIDE = WIDTH / BENCH_PANEL_COLUMNS;
constexpr int BENCH_PANEL_TALL = HEIGHT / BENCH_PANEL_ROWS;
constexpr int BENCH_TEXT_TALL = 8;
constexpr int BENCH_LINE_CHARACTERS = 10;
constexpr int BENCH_CHARACTERS = BENCH_PANEL_COLUMNS * BENCH_PANEL_ROWS * BENCH_LINE_CHARACTERS * 2;

// A panel painting its background and two lines of text.
class CBenchPanel final : public CHostPanel
{
public:
	CBenchPanel(HPanel parent, int nIndex, HFont font) : CHostPanel("bench", "BenchPanel"), m_Font(font)
	{
		IQGuiPanel &panels = GuiPanels();
		panels.SetParent(GetPanelHandle(), parent);
		panels.SetPos(GetPanelHandle(), (nIndex % BENCH_PANEL_COLUMNS) * BENCH_PANEL_WIDE,
					  (nIndex / BENCH_PANEL_COLUMNS) * BENCH_PANEL_TALL);
		panels.SetSize(GetPanelHandle(), BENCH_PANEL_WIDE, BENCH_PANEL_TALL);
		for (int i = 0; i < BENCH_LINE_CHARACTERS; ++i)
		{
			m_Lines[0] += static_cast<wchar_t>(L'A' + (nIndex + i) % 26);
			m_Lines[1] += static_cast<wchar_t>(L'a' + (nIndex * 3 + i) % 26);
		}
		m_nShade = 40 + nIndex % 100;
	}
	void DeletePanel() override {}

protected:
	void PaintBackground() override
	{
		IQGuiSurface &surface = GuiSurface();
		surface.DrawSetColor(m_nShade, 60, 120, 255);
		surface.DrawFilledRect(0, 0, BENCH_PANEL_WIDE, BENCH_PANEL_TALL);
	}
	void Paint() override
	{
		IQGuiSurface &surface = GuiSurface();
		surface.DrawSetTextFont(m_Font);
		surface.DrawSetTextColor(255, 255, 255, 255);
		for (int nLine = 0; nLine < 2; ++nLine)
		{
			surface.DrawSetTextPos(2, nLine * BENCH_TEXT_TALL);
			surface.DrawPrintText(m_Lines[nLine].c_str(), BENCH_LINE_CHARACTERS);
		}
	}

private:
	HFont m_Font;
	std::wstring m_Lines[2];
	int m_nShade;
};

// The UI started over the host's own services, with the 300 panels below the root.
class CGuiBenchTree
{
public:
	CGuiBenchTree()
	{
		EngineClient().SetScreenSize(WIDTH, HEIGHT);
		const InterfaceFactory factory = GetOwnFactory();
		if (!GuiUiSystem().Init(&factory, 1))
		{
			m_strProblem = "the UI system did not start over the host's services";
			return;
		}
		GuiUiSystem().Start();
		IQGuiSurface &surface = GuiSurface();
		const HFont font = surface.CreateFont();
		if (!surface.SetFontGlyphSet(font, "DejaVu Sans Mono", BENCH_TEXT_TALL, 400, 0, 0, 0) ||
			!std::filesystem::exists(std::string(CSurfaceFonts::FACE_DIRECTORY) + "DejaVuSansMono.ttf"))
		{
			m_strProblem = "no DejaVu Sans Mono in " + std::string(CSurfaceFonts::FACE_DIRECTORY);
			return;
		}
		GuiPanels().SetSize(GuiRootPanel(), WIDTH, HEIGHT);
		for (int i = 0; i < BENCH_PANEL_COLUMNS * BENCH_PANEL_ROWS; ++i)
			m_Panels.push_back(std::make_unique<CBenchPanel>(GuiRootPanel(), i, font));
	}
	~CGuiBenchTree()
	{
		m_Panels.clear();
		GuiUiSystem().Shutdown();
	}

	const std::string &Problem() const { return m_strProblem; }

	// One frame of the UI into the draw list: the root's tree painted through the panel service.
	const DrawFrame_t &Record()
	{
		CDrawListRecorder &recorder = CDrawListRecorder::Get();
		recorder.BeginFrame(0, WIDTH, HEIGHT);
		DrawView_t view;
		view.m_b2D = true;
		view.m_nWidth = WIDTH;
		view.m_nHeight = HEIGHT;
		view.m_nClearFlags = DRAW_CLEAR_COLOUR;
		recorder.BeginView(view);
		GuiPanels().PaintTree(GuiRootPanel(), true, true);
		recorder.EndView();
		recorder.EndFrame();
		return *recorder.Newest();
	}

private:
	std::string m_strProblem;
	std::vector<std::unique_ptr<CBenchPanel>> m_Panels;
};

size_t GlyphQuads(const DrawFrame_t &frame)
{
	size_t quads = 0;
	for (const DrawView_t &view : frame.m_Views)
		for (const DrawItem_t &item : view.m_Items)
			if (item.m_eKind == DRAW_ITEM_TEXT_2D)
				quads += item.m_Vertices.size() / 6;
	return quads;
}

// The frame's triangles in one vertex buffer, as ranges drawn each with one
// state and texture; drawn by plain GL calls into a target of its own.
class CBareGuiFrame
{
public:
	~CBareGuiFrame()
	{
		CRenderScope scope;
		if (!scope.IsCurrent())
			return;
		glDeleteVertexArrays(1, &m_nVertexArray);
		glDeleteBuffers(1, &m_nVertexBuffer);
	}

	// False with the reason in error.
	bool Prepare(const DrawFrame_t &frame, std::string &error)
	{
		CRenderScope scope;
		if (!scope.IsCurrent())
		{
			error = "no GL context: " + CRenderContext::Get().Failure();
			return false;
		}
		if (frame.m_Views.size() != 1 || !m_Target.Create(WIDTH, HEIGHT, error) || !m_Program.Build("unlit", error))
		{
			if (error.empty())
				error = "the frame is not one view";
			return false;
		}
		ViewProjectionMatrix(frame.m_Views[0], m_flMatrix);
		m_nMatrixUniform = m_Program.Uniform("u_matModelViewProjection");
		m_nSamplerUniform = m_Program.Uniform("u_texSampler0");
		const float flWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
		m_White.MakeSolid(flWhite);
		std::vector<DrawVertex_t> vertices;
		for (const DrawItem_t &item : frame.m_Views[0].m_Items)
		{
			if (item.m_Vertices.empty() || item.m_ePrimitive != RENDER_PRIMITIVE_TRIANGLES)
				continue;
			const CRenderTexture *pTexture = TextureOf(item.m_Shading.m_Textures[0], error);
			if (!pTexture)
				return false;
			const GLint first = static_cast<GLint>(vertices.size());
			vertices.insert(vertices.end(), item.m_Vertices.begin(), item.m_Vertices.end());
			const GLsizei count = static_cast<GLsizei>(item.m_Vertices.size());
			if (!m_Ranges.empty() && m_Ranges.back().m_pTexture == pTexture &&
				m_Ranges.back().m_Shading.m_eBlend == item.m_Shading.m_eBlend)
				m_Ranges.back().m_nCount += count;
			else
				m_Ranges.push_back({item.m_Shading, pTexture, first, count});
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

	void Draw()
	{
		CRenderScope scope;
		m_Target.Bind();
		glViewport(0, 0, WIDTH, HEIGHT);
		glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
		glClear(GL_COLOR_BUFFER_BIT);
		glUseProgram(m_Program.Handle());
		glUniformMatrix4fv(m_nMatrixUniform, 1, GL_FALSE, m_flMatrix);
		glUniform1i(m_nSamplerUniform, 0);
		glBindVertexArray(m_nVertexArray);
		for (const Range_t &range : m_Ranges)
		{
			ApplyRenderState(range.m_Shading);
			range.m_pTexture->Bind(0);
			glDrawArrays(GL_TRIANGLES, range.m_nFirst, range.m_nCount);
		}
		glBindVertexArray(0);
		glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, m_Pixels.data());
	}

private:
	struct Range_t
	{
		DrawShading_t m_Shading;
		const CRenderTexture *m_pTexture;
		GLint m_nFirst;
		GLsizei m_nCount;
	};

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

	CRenderTarget m_Target;
	CRenderProgram m_Program;
	float m_flMatrix[16] = {};
	int m_nMatrixUniform = -1;
	int m_nSamplerUniform = -1;
	CRenderTexture m_White;
	std::map<const CTextureImage *, std::unique_ptr<CRenderTexture>> m_Textures;
	std::vector<Range_t> m_Ranges;
	GLuint m_nVertexArray = 0;
	GLuint m_nVertexBuffer = 0;
	std::vector<uint8_t> m_Pixels;
};

// The most the two pictures may differ, on average per channel of 0 to 255.
constexpr double MOST_MEAN_DIFFERENCE = 2.0;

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

// The tree made once, by the first benchmark that asks.
CGuiBenchTree &BenchTree()
{
	static CGuiBenchTree s_Tree;
	return s_Tree;
}

// The first problem of the tree or of its recorded frame; "" for none.
std::string FrameProblem(CGuiBenchTree &tree)
{
	if (!tree.Problem().empty())
		return tree.Problem();
	const size_t nQuads = GlyphQuads(tree.Record());
	if (nQuads < static_cast<size_t>(BENCH_CHARACTERS))
		return "the frame holds " + std::to_string(nQuads) + " glyph quads for " + std::to_string(BENCH_CHARACTERS) +
			   " characters";
	return "";
}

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

void BM_GuiSurfaceFrameBareGL(benchmark::State &state)
{
	CGuiBenchTree &tree = BenchTree();
	const std::string problem = FrameProblem(tree);
	if (!problem.empty())
	{
		state.SkipWithError(problem.c_str());
		return;
	}
	const DrawFrame_t frame = tree.Record();
	CBareGuiFrame bare;
	std::string error;
	if (!bare.Prepare(frame, error))
	{
		state.SkipWithError(error.c_str());
		return;
	}
	bare.Draw();
	CRenderPicture painted;
	if (!CDrawListPainter::Get().Paint(frame, "", painted, error))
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

void BM_GuiSurfaceFrameServices(benchmark::State &state)
{
	CGuiBenchTree &tree = BenchTree();
	const std::string problem = FrameProblem(tree);
	if (!problem.empty())
	{
		state.SkipWithError(problem.c_str());
		return;
	}
	CDrawListPainter &painter = CDrawListPainter::Get();
	CRenderPicture picture;
	std::string error;
	if (!painter.Paint(tree.Record(), "", picture, error))
	{
		state.SkipWithError(("the painter drew no picture: " + error).c_str());
		return;
	}
	const auto start = std::chrono::steady_clock::now();
	for (auto _ : state)
		painter.Paint(tree.Record(), "", picture, error);
	const double flSecondsPerFrame = SecondsPerFrame(state, start);
	SetFramesPerSecond(state);
	if (g_flBareSecondsPerFrame > 0.0)
		state.counters["x_bare"] = flSecondsPerFrame / g_flBareSecondsPerFrame;
}

// The services' share alone: the frame recorded, not drawn.
void BM_GuiSurfaceFrameRecordOnly(benchmark::State &state)
{
	CGuiBenchTree &tree = BenchTree();
	const std::string problem = FrameProblem(tree);
	if (!problem.empty())
	{
		state.SkipWithError(problem.c_str());
		return;
	}
	for (auto _ : state)
		benchmark::DoNotOptimize(tree.Record().m_Views.size());
	SetFramesPerSecond(state);
}
} // namespace

BENCHMARK(BM_GuiSurfaceFrameBareGL)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GuiSurfaceFrameServices)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GuiSurfaceFrameRecordOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
