#include "engine/render/drawlistpainter.h"

#include "engine/render/drawfog.h"
#include "engine/render/drawlistrecorder.h"
#include "engine/render/drawvertexlayout.h"
#include "engine/render/imagetextures.h"
#include "engine/render/paintprograms.h"
#include "engine/render/painttargets.h"
#include "engine/render/programregistry.h"
#include "engine/render/rendercontext.h"
#include "engine/render/renderstate.h"
#include "engine/render/viewmatrices.h"
#include "ostrum0/dbg.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace
{
const float s_flWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float s_flBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// Items drawn with their vertices; frame copies copy, clears clear, records
// draw nothing.
bool HasDrawnVertices(const DrawItem_t &item)
{
	return !item.m_Vertices.empty() && item.m_eKind != DRAW_ITEM_FRAME_COPY && item.m_eKind != DRAW_ITEM_CLEAR;
}

// The scissor box of a clear's rectangle (x, y from the top-left, width,
// height) within a target of the size: x, y from the bottom-left, width,
// height; false when none of it lies in the target.
bool ClearScissorBox(const float flRect[4], int nWidth, int nHeight, int nBox[4])
{
	if (!std::all_of(flRect, flRect + 4, [](float flValue) { return std::isfinite(flValue); }))
		return false;
	const double flLeft = std::max(0.0, std::round(static_cast<double>(flRect[0])));
	const double flTop = std::max(0.0, std::round(static_cast<double>(flRect[1])));
	const double flRight = std::min<double>(nWidth, std::round(static_cast<double>(flRect[0]) + flRect[2]));
	const double flBottom = std::min<double>(nHeight, std::round(static_cast<double>(flRect[1]) + flRect[3]));
	if (flRight <= flLeft || flBottom <= flTop)
		return false;
	nBox[0] = static_cast<int>(flLeft);
	nBox[1] = nHeight - static_cast<int>(flBottom);
	nBox[2] = static_cast<int>(flRight - flLeft);
	nBox[3] = static_cast<int>(flBottom - flTop);
	return true;
}

// Clears the buffers within the scissor box: colour to the colour, depth to
// the farthest.
void ClearBuffers(GLbitfield nBuffers, const float flColour[4])
{
	glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	glDepthMask(GL_TRUE);
	glClearColor(flColour[0], flColour[1], flColour[2], flColour[3]);
	glClearDepth(1.0);
	glClear(nBuffers);
}

GLenum DrawPrimitiveMode(RenderPrimitive_t ePrimitive)
{
	return ePrimitive == RENDER_PRIMITIVE_LINES ? GL_LINES : GL_TRIANGLES;
}

// The colour fog mixes an item towards: the fog's, but black for what is
// added (it fades out) and white for what multiplies (it leaves the picture
// as it was).
void PaintFogColour(const DrawFog_t &fog, RenderBlend_t eBlend, float flColour[3])
{
	const float flFill = eBlend == RENDER_BLEND_MODULATE ? 1.0f : 0.0f;
	for (int i = 0; i < 3; ++i)
		flColour[i] = eBlend == RENDER_BLEND_ADDITIVE || eBlend == RENDER_BLEND_MODULATE ? flFill : fog.m_flColour[i];
}

// The query's number: the item's first value, 0 without one (or past an int).
int OcclusionQueryNumber(const DrawItem_t &item)
{
	const float flNumber = item.m_Values.empty() ? 0.0f : item.m_Values[0];
	return std::fabs(flNumber) < 2.0e9f ? static_cast<int>(flNumber) : 0;
}
} // namespace

// The GL side of the painter: everything a picture is drawn with.
class CPaintedPicture
{
public:
	CPaintedPicture() = default;
	~CPaintedPicture();
	CPaintedPicture(const CPaintedPicture &) = delete;
	CPaintedPicture &operator=(const CPaintedPicture &) = delete;

	bool Draw(const DrawFrame_t &frame, const std::string &target, CRenderPicture &picture, std::string &error,
			  std::map<int, int64_t> &answers);

private:
	struct Query_t
	{
		int m_nNumber;
		unsigned int m_nQuery;
	};

	void Prepare();
	// Every drawn vertex of the frame into the one vertex buffer, coloured by
	// its item's modulation and blend; m_First gets each drawn item's first.
	void UploadVertices(const DrawFrame_t &frame);
	void DrawView(const DrawView_t &view, size_t &iDrawn);
	// Binds the view's target and confines drawing to its viewport.
	void BindView(const DrawView_t &view, const CRenderTarget &target) const;
	void DrawItem(const DrawView_t &view, const DrawItem_t &item, const float flViewProjection[16], int nFirst);
	// A clear item: its buffers cleared within its rectangle of the target.
	void ClearRectangle(const DrawView_t &view, const DrawItem_t &item);
	// A fog item: the fog in force from here on.
	void TakeFog(const DrawItem_t &item);
	void RunQuery(const DrawItem_t &item, const float flMatrix[16], int nFirst);
	// The textures of the shading on units 0 to 2.
	void BindTextures(const DrawShading_t &shading);
	const CRenderTexture *TextureOf(const DrawTexture_t &texture);

	bool m_bPrepared = false;
	unsigned int m_nVertexArray = 0;
	unsigned int m_nVertexBuffer = 0;
	CRenderTexture m_White;
	CRenderTexture m_Black;
	CPaintPrograms m_Programs;
	CPaintTargets m_Targets;
	CImageTextures m_Images;
	std::vector<DrawVertex_t> m_Vertices;
	std::vector<int> m_First;
	std::vector<unsigned int> m_QueryObjects;
	std::vector<Query_t> m_Queries;
	// The fog last set, the render context's or a water volume's: one fog
	// state that holds from its item on, across the frame's later views, until
	// the next; 2-D views draw without.
	DrawFog_t m_Fog;
	// The view being drawn: its target is rebound after copies.
	const DrawView_t *m_pView = nullptr;
	const CRenderTarget *m_pTarget = nullptr;
};

CPaintedPicture::~CPaintedPicture()
{
	CRenderScope scope;
	if (!scope.IsCurrent())
		return;
	glDeleteVertexArrays(1, &m_nVertexArray);
	glDeleteBuffers(1, &m_nVertexBuffer);
	glDeleteQueries(static_cast<GLsizei>(m_QueryObjects.size()), m_QueryObjects.data());
}

void CPaintedPicture::Prepare()
{
	if (m_bPrepared)
		return;
	m_bPrepared = true;
	m_White.MakeSolid(s_flWhite);
	m_Black.MakeSolid(s_flBlack);
	glGenVertexArrays(1, &m_nVertexArray);
	glBindVertexArray(m_nVertexArray);
	glGenBuffers(1, &m_nVertexBuffer);
	glBindBuffer(GL_ARRAY_BUFFER, m_nVertexBuffer);
	SetDrawVertexLayout();
}

void CPaintedPicture::UploadVertices(const DrawFrame_t &frame)
{
	m_Vertices.clear();
	m_First.clear();
	for (const DrawView_t *pView : PaintedViews(frame))
		for (const DrawItem_t &item : pView->m_Items)
		{
			if (!HasDrawnVertices(item))
				continue;
			m_First.push_back(static_cast<int>(m_Vertices.size()));
			for (DrawVertex_t vertex : item.m_Vertices)
			{
				for (int i = 0; i < 3; ++i)
					vertex.m_flColour[i] *= item.m_flColourModulation[i];
				vertex.m_flColour[3] *= item.m_flBlend;
				m_Vertices.push_back(vertex);
			}
		}
	glBindVertexArray(m_nVertexArray);
	glBindBuffer(GL_ARRAY_BUFFER, m_nVertexBuffer);
	glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Vertices.size() * sizeof(DrawVertex_t)),
				 m_Vertices.empty() ? nullptr : m_Vertices.data(), GL_STREAM_DRAW);
}

bool CPaintedPicture::Draw(const DrawFrame_t &frame, const std::string &target, CRenderPicture &picture,
						   std::string &error, std::map<int, int64_t> &answers)
{
	Prepare();
	m_Programs.Begin();
	m_Images.ReleaseUnused();
	m_Targets.Begin(frame);
	const CRenderTarget *pRead = m_Targets.Find(target);
	if (!pRead)
	{
		error = m_Targets.Refusal(target);
		return false;
	}
	UploadVertices(frame);
	m_Queries.clear();
	size_t iDrawn = 0;
	// What the targets kept from earlier frames is drawn first, under its own fog.
	m_Fog = DrawFog_t();
	for (const std::shared_ptr<const DrawView_t> &pKept : frame.m_KeptViews)
		DrawView(*pKept, iDrawn);
	m_Fog = DrawFog_t();
	for (const DrawView_t &view : frame.m_Views)
		DrawView(view, iDrawn);
	glDisable(GL_SCISSOR_TEST);
	glDisable(GL_BLEND);
	glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	glDepthMask(GL_TRUE);
	glUseProgram(0);
	answers.clear();
	for (const Query_t &query : m_Queries)
	{
		GLint64 nSamples = 0;
		glGetQueryObjecti64v(query.m_nQuery, GL_QUERY_RESULT, &nSamples);
		answers[query.m_nNumber] += nSamples;
	}
	picture = pRead->ReadBack();
	glBindFramebuffer(GL_FRAMEBUFFER, 0);
	return true;
}

void CPaintedPicture::BindView(const DrawView_t &view, const CRenderTarget &target) const
{
	// Viewports count rows from the top; GL counts them from the bottom.
	const int nBottom = target.Height() - view.m_nY - view.m_nHeight;
	glBindFramebuffer(GL_FRAMEBUFFER, target.Framebuffer());
	glViewport(view.m_nX, nBottom, view.m_nWidth, view.m_nHeight);
	glEnable(GL_SCISSOR_TEST);
	glScissor(view.m_nX, nBottom, view.m_nWidth, view.m_nHeight);
	glBindVertexArray(m_nVertexArray);
}

void CPaintedPicture::DrawView(const DrawView_t &view, size_t &iDrawn)
{
	const size_t iNextView =
		iDrawn + static_cast<size_t>(std::count_if(view.m_Items.begin(), view.m_Items.end(), HasDrawnVertices));
	const CRenderTarget *pTarget = m_Targets.Find(view.m_strTarget);
	const char *pszProblem = ViewProjectionProblem(view);
	if (!pTarget || pszProblem)
	{
		if (pszProblem)
			Warning("render: view %d is not drawn: %s\n", view.m_nId, pszProblem);
		iDrawn = iNextView;
		return;
	}
	m_pView = &view;
	m_pTarget = pTarget;
	BindView(view, *pTarget);
	const GLbitfield nClear = ((view.m_nClearFlags & DRAW_CLEAR_COLOUR) ? GL_COLOR_BUFFER_BIT : 0) |
							  ((view.m_nClearFlags & DRAW_CLEAR_DEPTH) ? GL_DEPTH_BUFFER_BIT : 0);
	if (nClear)
	{
		ClearBuffers(nClear, view.m_flClearColour);
		m_Targets.Touch(view.m_strTarget);
	}
	float flViewProjection[16];
	ViewProjectionMatrix(view, flViewProjection);
	for (const DrawItem_t &item : view.m_Items)
	{
		if (item.m_eKind == DRAW_ITEM_FRAME_COPY)
		{
			m_Targets.Copy(view.m_strTarget,
						   item.m_strText.empty() ? CDrawListPainter::FRAME_COPY_TARGET : item.m_strText);
			BindView(view, *pTarget);
		}
		else if (item.m_eKind == DRAW_ITEM_CLEAR)
		{
			ClearRectangle(view, item);
		}
		else if (item.m_eKind == DRAW_ITEM_FOG)
		{
			TakeFog(item);
		}
		else if (HasDrawnVertices(item))
		{
			DrawItem(view, item, flViewProjection, m_First[iDrawn++]);
		}
	}
	m_pView = nullptr;
	m_pTarget = nullptr;
}

const CRenderTexture *CPaintedPicture::TextureOf(const DrawTexture_t &texture)
{
	if (texture.m_pImage)
	{
		const CRenderTexture *pTexture = m_Images.Find(texture.m_pImage);
		return pTexture ? pTexture : &m_White;
	}
	if (texture.m_strTarget.empty())
		return &m_White;
	const CRenderTexture *pCopy = m_Targets.Sample(texture.m_strTarget);
	return pCopy ? pCopy : &m_Black;
}

void CPaintedPicture::BindTextures(const DrawShading_t &shading)
{
	const int nCopies = m_Targets.CopiesMade();
	const CRenderTexture *pTextures[DrawShading_t::SAMPLER_COUNT];
	for (int i = 0; i < DrawShading_t::SAMPLER_COUNT; ++i)
		pTextures[i] = TextureOf(shading.m_Textures[i]);
	for (int i = 0; i < DrawShading_t::SAMPLER_COUNT; ++i)
		pTextures[i]->Bind(i);
	if (m_Targets.CopiesMade() != nCopies)
		BindView(*m_pView, *m_pTarget);
}

void CPaintedPicture::DrawItem(const DrawView_t &view, const DrawItem_t &item, const float flViewProjection[16],
							   int nFirst)
{
	float flMatrix[16];
	if (item.m_bHasModelMatrix)
		MultiplyMatrices(flViewProjection, item.m_flModelMatrix, flMatrix);
	else
		std::copy(flViewProjection, flViewProjection + 16, flMatrix);
	if (item.m_eKind == DRAW_ITEM_OCCLUSION_QUERY)
	{
		RunQuery(item, flMatrix, nFirst);
		return;
	}
	const CPaintPrograms::Program_t *pProgram = m_Programs.Use(item.m_Shading);
	if (!pProgram)
		return;
	BindTextures(item.m_Shading);
	m_Programs.SetUniforms(*pProgram, flMatrix, item.m_Shading);
	const DrawFog_t fog = view.m_b2D ? DrawFog_t() : m_Fog;
	float flFogColour[3];
	PaintFogColour(fog, item.m_Shading.m_eBlend, flFogColour);
	m_Programs.SetFog(*pProgram, fog, flFogColour);
	ApplyRenderState(item.m_Shading);
	glDrawArrays(DrawPrimitiveMode(item.m_ePrimitive), nFirst, static_cast<GLsizei>(item.m_Vertices.size()));
	m_Targets.Touch(view.m_strTarget);
}

void CPaintedPicture::TakeFog(const DrawItem_t &item)
{
	DrawFog_t fog;
	if (!ReadDrawFog(item, fog))
		return;
	m_Fog = fog;
}

void CPaintedPicture::ClearRectangle(const DrawView_t &view, const DrawItem_t &item)
{
	if (item.m_Values.size() < DRAW_CLEAR_VALUE_COUNT)
		return;
	const float *pValues = item.m_Values.data();
	const GLbitfield nClear = (pValues[DRAW_CLEAR_VALUE_COLOUR] != 0.0f ? GL_COLOR_BUFFER_BIT : 0) |
							  (pValues[DRAW_CLEAR_VALUE_DEPTH] != 0.0f ? GL_DEPTH_BUFFER_BIT : 0);
	int nBox[4];
	if (!nClear || !ClearScissorBox(pValues + DRAW_CLEAR_VALUE_X, m_pTarget->Width(), m_pTarget->Height(), nBox))
		return;
	glScissor(nBox[0], nBox[1], nBox[2], nBox[3]);
	ClearBuffers(nClear, pValues + DRAW_CLEAR_VALUE_RED);
	BindView(view, *m_pTarget);
	m_Targets.Touch(view.m_strTarget);
}

void CPaintedPicture::RunQuery(const DrawItem_t &item, const float flMatrix[16], int nFirst)
{
	// A query counts what its shape would cover; the plain program serves any.
	const DrawShading_t unlit;
	const CPaintPrograms::Program_t *pProgram = m_Programs.Use(unlit);
	if (!pProgram)
		return;
	if (m_Queries.size() == m_QueryObjects.size())
	{
		unsigned int nQuery = 0;
		glGenQueries(1, &nQuery);
		m_QueryObjects.push_back(nQuery);
	}
	const unsigned int nQuery = m_QueryObjects[m_Queries.size()];
	m_Queries.push_back({OcclusionQueryNumber(item), nQuery});
	BindTextures(unlit);
	m_Programs.SetUniforms(*pProgram, flMatrix, unlit);
	ApplyRenderState(item.m_Shading);
	glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
	glDepthMask(GL_FALSE);
	glBeginQuery(GL_SAMPLES_PASSED, nQuery);
	glDrawArrays(DrawPrimitiveMode(item.m_ePrimitive), nFirst, static_cast<GLsizei>(item.m_Vertices.size()));
	glEndQuery(GL_SAMPLES_PASSED);
	glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

CDrawListPainter &CDrawListPainter::Get()
{
	static CDrawListPainter s_Painter;
	return s_Painter;
}

// The context and the program registry are made first, so that they outlive
// the painter.
CDrawListPainter::CDrawListPainter()
{
	CProgramRegistry::Get();
}

CDrawListPainter::~CDrawListPainter() = default;

bool CDrawListPainter::Paint(const DrawFrame_t &frame, const std::string &target, CRenderPicture &picture,
							 std::string &error)
{
	std::lock_guard<std::mutex> lock(m_Mutex);
	return DrawLocked(frame, target, picture, error, m_OcclusionAnswers);
}

bool CDrawListPainter::PaintFrameInProgress(const std::string &target, CRenderPicture &picture, std::string &error)
{
	const CDrawListRecorder &recorder = CDrawListRecorder::Get();
	std::optional<DrawFrame_t> soFar;
	if (recorder.InFrame())
		soFar = recorder.FrameSoFar();
	const DrawFrame_t *pFrame = soFar ? &*soFar : recorder.Newest();
	if (!pFrame)
	{
		error = "no frame has been recorded";
		return false;
	}
	// The answers of these queries are not kept: a part of a frame may lack
	// what hides them.
	std::map<int, int64_t> answers;
	std::lock_guard<std::mutex> lock(m_Mutex);
	return DrawLocked(*pFrame, target, picture, error, answers);
}

bool CDrawListPainter::DrawLocked(const DrawFrame_t &frame, const std::string &target, CRenderPicture &picture,
								  std::string &error, std::map<int, int64_t> &answers)
{
	CRenderScope scope;
	if (!scope.IsCurrent())
	{
		error = "no OpenGL context (" + CRenderContext::Get().Failure() + ")";
		return false;
	}
	if (!m_pPicture)
		m_pPicture = std::make_unique<CPaintedPicture>();
	return m_pPicture->Draw(frame, target, picture, error, answers);
}

std::optional<int64_t> CDrawListPainter::OcclusionAnswer(int nQuery) const
{
	std::lock_guard<std::mutex> lock(m_Mutex);
	const auto found = m_OcclusionAnswers.find(nQuery);
	return found == m_OcclusionAnswers.end() ? std::nullopt : std::optional<int64_t>(found->second);
}
