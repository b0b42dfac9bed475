// What the benchmarks that draw a recorded frame through the render service's
// painter beside bare GL calls share: the bare draw of the frame's triangles,
// the check that its picture is the painter's, and the two timed loops with
// their counters (fps, and differs_by for the bare draw, x_bare for the
// painter's when the bare draw ran first).
#pragma once

#include "engine/render/drawlist.h"
#include "engine/render/drawlistpainter.h"
#include "engine/render/drawvertexlayout.h"
#include "engine/render/rendercontext.h"
#include "engine/render/renderpicture.h"
#include "engine/render/renderprogram.h"
#include "engine/render/renderstate.h"
#include "engine/render/rendertarget.h"
#include "engine/render/rendertexture.h"
#include "engine/render/viewmatrices.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace benchbareframe
{
// A frame's triangles put into one vertex buffer, as ranges drawn each with
// one state, texture and view; drawn by plain GL calls with the plain unlit
// program into a target of its own. Views into render targets, and views that
// cannot be drawn, are left out.
class CBareFrame
{
public:
	CBareFrame(int nWidth, int nHeight) : m_nWidth(nWidth), m_nHeight(nHeight) {}
	~CBareFrame()
	{
		CRenderScope scope;
		if (!scope.IsCurrent())
			return;
		glDeleteVertexArrays(1, &m_nVertexArray);
		glDeleteBuffers(1, &m_nVertexBuffer);
	}
	CBareFrame(const CBareFrame &) = delete;
	CBareFrame &operator=(const CBareFrame &) = delete;

	// False with the reason in error.
	bool Prepare(const DrawFrame_t &frame, std::string &error)
	{
		CRenderScope scope;
		if (!scope.IsCurrent())
		{
			error = "no GL context: " + CRenderContext::Get().Failure();
			return false;
		}
		if (!m_Target.Create(m_nWidth, m_nHeight, error) || !m_Program.Build("unlit", error))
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
		SetDrawVertexLayout();
		glBindVertexArray(0);
		m_Pixels.resize(static_cast<size_t>(m_nWidth) * m_nHeight * 4);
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
		glReadPixels(0, 0, m_nWidth, m_nHeight, GL_RGBA, GL_UNSIGNED_BYTE, m_Pixels.data());
	}

	// The mean difference per channel between the painter's picture (rows from
	// the top) and the last draw's (rows from the bottom); 255 when their sizes
	// differ.
	double MeanDifference(const CRenderPicture &painted) const
	{
		if (painted.m_nWidth != m_nWidth || painted.m_nHeight != m_nHeight || m_Pixels.size() != painted.m_Pixels.size())
			return 255.0;
		double flSum = 0.0;
		for (int y = 0; y < m_nHeight; ++y)
			for (int x = 0; x < m_nWidth; ++x)
			{
				const uint8_t *pBare = &m_Pixels[(static_cast<size_t>(m_nHeight - 1 - y) * m_nWidth + x) * 4];
				for (int i = 0; i < 4; ++i)
					flSum += std::abs(static_cast<int>(painted.Pixel(x, y)[i]) - static_cast<int>(pBare[i]));
			}
		return flSum / (static_cast<double>(m_nWidth) * m_nHeight * 4);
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
		View_t bare{{view.m_nX, m_nHeight - view.m_nY - view.m_nHeight, view.m_nWidth, view.m_nHeight},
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
	// target's picture, which the bare draw does not sample, counts as none).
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

	int m_nWidth;
	int m_nHeight;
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

inline double SecondsPerFrame(const benchmark::State &state, std::chrono::steady_clock::time_point start)
{
	const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
	return state.iterations() > 0 ? elapsed.count() / static_cast<double>(state.iterations()) : 0.0;
}

inline void SetFramesPerSecond(benchmark::State &state)
{
	state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The bare draw of the frame, timed, once its picture is found to be the
// painter's: refuses to run when it cannot be drawn, the painter draws no
// picture, or the two differ by more than flMostMeanDifference a channel on
// average (0 to 255). flBareSecondsPerFrame gets a frame's time.
inline void RunBareFrame(benchmark::State &state, const DrawFrame_t &frame, int nWidth, int nHeight,
						 double flMostMeanDifference, double &flBareSecondsPerFrame)
{
	CBareFrame bare(nWidth, nHeight);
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
	const double flDifference = bare.MeanDifference(painted);
	if (flDifference > flMostMeanDifference)
	{
		state.SkipWithError(("the bare draw's picture is not the painter's: they differ by " +
							 std::to_string(flDifference) + " a channel on average")
								.c_str());
		return;
	}
	const auto start = std::chrono::steady_clock::now();
	for (auto _ : state)
		bare.Draw();
	flBareSecondsPerFrame = SecondsPerFrame(state, start);
	SetFramesPerSecond(state);
	state.counters["differs_by"] = flDifference;
}

// The painter's picture of the frame frameOf() hands (called again for each
// one), timed: refuses to run when the painter draws no picture of the first,
// or it is not nWidth x nHeight. x_bare is its time over flBareSecondsPerFrame
// when that is above 0.
template <class FrameOf>
void RunPainterFrame(benchmark::State &state, FrameOf frameOf, int nWidth, int nHeight, double flBareSecondsPerFrame)
{
	CDrawListPainter &painter = CDrawListPainter::Get();
	CRenderPicture picture;
	std::string error;
	if (!painter.Paint(frameOf(), "", picture, error))
	{
		state.SkipWithError(("the painter drew no picture: " + error).c_str());
		return;
	}
	if (picture.m_nWidth != nWidth || picture.m_nHeight != nHeight)
	{
		state.SkipWithError(("the picture is " + std::to_string(picture.m_nWidth) + " x " +
							 std::to_string(picture.m_nHeight) + ", not the screen's " + std::to_string(nWidth) +
							 " x " + std::to_string(nHeight))
								.c_str());
		return;
	}
	const auto start = std::chrono::steady_clock::now();
	for (auto _ : state)
		painter.Paint(frameOf(), "", picture, error);
	const double flSecondsPerFrame = SecondsPerFrame(state, start);
	SetFramesPerSecond(state);
	if (flBareSecondsPerFrame > 0.0)
		state.counters["x_bare"] = flSecondsPerFrame / flBareSecondsPerFrame;
}
} // namespace benchbareframe
