// Bloom on a 640 x 480 frame: the bright pass into a quarter-size target,
// eight blur iterations between the two quarter-size targets and the tone
// map back on the screen, over a fixed picture of a scene. Once through the
// engine's material system (the game's materials effects/vantira_brightpass,
// _bloom and _tonemap, their shaders from the shader plug-in prismel.so with
// its state recording, the frame copies and targets of the render context)
// recorded into a frame of draw lists and drawn and read back by the render
// service's painter; beside it the same GLSL programs drawn by bare GL calls
// on targets of the same sizes, with the same copies, and read back. The aim
// is at most 1.3 times the bare draw. Each prints its frames a second; the
// material system also its time over the bare draw's and how much its picture
// differs from it (a channel's mean difference, which must stay small).
//
// Both refuse to run without a GL context, and the material system's without
// the plug-in's shaders or the game's materials.
#include "benchscratchgame.h"
#include "engine/host/gamemodule.h"
#include "engine/render/drawlistpainter.h"
#include "engine/render/drawlistrecorder.h"
#include "engine/render/programregistry.h"
#include "engine/render/rendercontext.h"
#include "engine/render/rendertarget.h"
#include "engine/render/rendertexture.h"
#include "engine/render/textureimage.h"
#include "engine/services/materialsystem.h"
#include "engine/services/matrender/matrendercontext.h"
#include "engine/services/shaderside/shaderplugin.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum0/platform.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
constexpr int QUARTER_WIDTH = WIDTH / 4;
constexpr int QUARTER_HEIGHT = HEIGHT / 4;
constexpr int BLOOM_ITERATIONS = 8;
constexpr float TONE_LERP = 0.5f;
constexpr float TONE_EXPOSURE = 1.5f;
constexpr const char *QUARTER_TARGETS[2] = {"_rt_QuarterFrame0", "_rt_QuarterFrame1"};
constexpr const char *FRAME_COPY = "_rt_FullFrameFB";
// The engine's codes for a target of its own size, RGBA and a depth buffer of its own.
constexpr int TARGET_SIZE_MODE = 3;
constexpr int TARGET_IMAGE_FORMAT = 1;
constexpr int TARGET_DEPTH_MODE = 2;

// Mean seconds a frame took, by benchmark, for the ratio.
std::optional<double> g_flBareSeconds;
std::optional<double> g_flMaterialSeconds;
// The bare draw's last picture, to compare with.
CRenderPicture g_BarePicture;

// A dim room with a few bright patches: the same pixels on every run.
std::shared_ptr<const CTextureImage> ScenePicture()
{
	auto pImage = std::make_shared<CTextureImage>();
	pImage->m_strName = "bench scene";
	pImage->m_bClamp = true;
	CTextureImage::Level level;
	level.m_nWidth = WIDTH;
	level.m_nHeight = HEIGHT;
	level.m_Pixels.resize(static_cast<size_t>(WIDTH) * HEIGHT * 4);
	for (int y = 0; y < HEIGHT; ++y)
		for (int x = 0; x < WIDTH; ++x)
		{
			uint8_t *pPixel = &level.m_Pixels[(static_cast<size_t>(y) * WIDTH + x) * 4];
			const bool bBright = ((x / 80) + (y / 60)) % 5 == 0 && (x % 80) < 24 && (y % 60) < 18;
			pPixel[0] = bBright ? 255 : static_cast<uint8_t>(40 + (x * 90) / WIDTH);
			pPixel[1] = bBright ? 250 : static_cast<uint8_t>(30 + (y * 80) / HEIGHT);
			pPixel[2] = bBright ? 235 : static_cast<uint8_t>(50 + ((x + y) % 64));
			pPixel[3] = 255;
		}
	pImage->m_Levels.push_back(std::move(level));
	return pImage;
}

// The screen-space quad the scene is laid over the screen with.
DrawItem_t SceneItem(const std::shared_ptr<const CTextureImage> &pScene)
{
	DrawItem_t item;
	item.m_eKind = DRAW_ITEM_QUAD_2D;
	item.m_strText = "bench scene";
	const float corners[4][4] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 1}, {0, 1, 0, 1}};
	for (int corner : {0, 1, 2, 0, 2, 3})
	{
		DrawVertex_t vertex;
		vertex.m_flPosition[0] = corners[corner][0] * WIDTH;
		vertex.m_flPosition[1] = corners[corner][1] * HEIGHT;
		vertex.m_flTexCoord[0] = corners[corner][2];
		vertex.m_flTexCoord[1] = corners[corner][3];
		item.m_Vertices.push_back(vertex);
	}
	item.m_Shading.m_Textures[0].m_pImage = pScene;
	item.m_Shading.m_bDepthTest = item.m_Shading.m_bDepthWrite = false;
	return item;
}

// Bloom through the material system: its materials, variables, targets and
// frame copies as the client's bloom pass uses them, each frame recorded and
// painted.
class CMaterialBloom
{
public:
	// False with the reason in error.
	bool Prepare(std::string &error)
	{
		IQFileSystem *pFileSystem = m_FileSystemModule.Load(Plat_GetExecutableDir())
										? static_cast<IQFileSystem *>(
											  m_FileSystemModule.GetInterface(QFILESYSTEM_INTERFACE_VERSION))
										: nullptr;
		if (m_GameDir.Path().empty() || !pFileSystem || !pFileSystem->SetGameDirectory(m_GameDir.Path().c_str()) ||
			!pFileSystem->AddSearchPath("", "GAME"))
		{
			error = "no copy of the game directory could be read: " + m_FileSystemModule.LoadError();
			return false;
		}
		m_Materials.SetFileSystem(pFileSystem);
		if (!CShaderPlugin::Get().Load())
		{
			error = "the shader plug-in does not load";
			return false;
		}
		CMatRenderContext &context = CMatRenderContext::Get();
		context.SetScreenSize(WIDTH, HEIGHT);
		for (const char *pszTarget : QUARTER_TARGETS)
			if (!context.CreateRenderTarget(pszTarget, QUARTER_WIDTH, QUARTER_HEIGHT, TARGET_SIZE_MODE,
											TARGET_IMAGE_FORMAT, TARGET_DEPTH_MODE))
			{
				error = std::string("the target ") + pszTarget + " cannot be made";
				return false;
			}
		m_pBright = Find("Effects/vantira_brightpass", error);
		m_pBloom = Find("Effects/vantira_bloom", error);
		m_pTone = Find("Effects/vantira_tonemap", error);
		if (!m_pBright || !m_pBloom || !m_pTone)
			return false;
		m_pIter = m_pBloom->FindVar("$bloomIter", nullptr, false);
		m_pPixelSize = m_pBloom->FindVar("$bloomPixelSize", nullptr, false);
		m_pToneTexture = m_pTone->FindVar("$toneTexture", nullptr, false);
		m_pToneLerp = m_pTone->FindVar("$tonelerp", nullptr, false);
		m_pToneExp = m_pTone->FindVar("$toneexp", nullptr, false);
		m_pFrame = m_Materials.FindTexture(FRAME_COPY, RENDER_TARGET_TEXTURE_GROUP, true);
		return true;
	}

	// Records the frame and paints it; false with the reason in error.
	bool Draw(CRenderPicture &picture, std::string &error)
	{
		CDrawListRecorder &recorder = CDrawListRecorder::Get();
		CMatRenderContext &context = CMatRenderContext::Get();
		recorder.BeginFrame(++m_nFrame, WIDTH, HEIGHT);
		DrawView_t screen;
		screen.m_b2D = true;
		screen.m_nWidth = WIDTH;
		screen.m_nHeight = HEIGHT;
		recorder.BeginView(screen);
		recorder.Add(SceneItem(m_pScene));
		context.CopyRenderTargetToTexture(FRAME_COPY);
		context.SetFrameBufferCopyTexture(FRAME_COPY, 0);
		recorder.EndView();

		const float flPixelSize[2] = {1.0f / WIDTH, 1.0f / HEIGHT};
		m_pPixelSize->SetVecValue(flPixelSize, 2);
		m_pToneTexture->SetTextureValue(m_pFrame);
		m_pToneLerp->SetFloatValue(TONE_LERP);
		m_pToneExp->SetFloatValue(TONE_EXPOSURE);
		DrawIntoQuarter(0, m_pBright);
		for (int i = 0; i < BLOOM_ITERATIONS; ++i)
		{
			m_pIter->SetIntValue(i);
			DrawIntoQuarter(i % 2 == 0 ? 1 : 0, m_pBloom);
		}
		context.SetRenderTarget("");
		context.SetViewport(0, 0, WIDTH, HEIGHT);
		context.DrawScreenSpaceQuad(m_pTone);
		recorder.EndFrame();
		const DrawFrame_t *pFrame = recorder.Newest();
		return pFrame && CDrawListPainter::Get().Paint(*pFrame, "", picture, error);
	}

private:
	IQMaterial *Find(const char *pszName, std::string &error)
	{
		IQMaterial *pMaterial = m_Materials.FindMaterial(pszName, "ClientEffect textures", true);
		if (pMaterial && !pMaterial->IsErrorMaterial() && CShaderPlugin::Get().FindShader(pMaterial->GetShaderName()))
			return pMaterial;
		error = std::string("the material ") + pszName + " or its plug-in shader is missing";
		return nullptr;
	}
	void DrawIntoQuarter(int nTarget, IQMaterial *pMaterial) const
	{
		CMatRenderContext &context = CMatRenderContext::Get();
		context.SetRenderTarget(QUARTER_TARGETS[nTarget]);
		context.SetViewport(0, 0, QUARTER_WIDTH, QUARTER_HEIGHT);
		context.DrawScreenSpaceQuad(pMaterial);
		context.CopyRenderTargetToTexture(QUARTER_TARGETS[nTarget]);
		context.SetFrameBufferCopyTexture(QUARTER_TARGETS[nTarget], 0);
	}

	CScratchGameDir m_GameDir{"bench_postprocess_game"};
	CGameModule m_FileSystemModule{"filesystem_stdio.so"};
	CMaterialSystem m_Materials;
	std::shared_ptr<const CTextureImage> m_pScene = ScenePicture();
	IQMaterial *m_pBright = nullptr;
	IQMaterial *m_pBloom = nullptr;
	IQMaterial *m_pTone = nullptr;
	IQMaterialVar *m_pIter = nullptr;
	IQMaterialVar *m_pPixelSize = nullptr;
	IQMaterialVar *m_pToneTexture = nullptr;
	IQMaterialVar *m_pToneLerp = nullptr;
	IQMaterialVar *m_pToneExp = nullptr;
	IQTexture *m_pFrame = nullptr;
	int m_nFrame = 0;
};

// One program pair with the uniforms the passes set.
struct BarePass_t
{
	GLuint m_nProgram = 0;
	GLint m_nMatrix = -1;
	GLint m_nVertexConstants = -1;
	GLint m_nPixelConstants = -1;
	GLint m_nSamplers[2] = {-1, -1};
};

// The same passes by bare GL calls: the scene drawn into a screen target,
// copied into a texture, the bright pass and the blur iterations between two
// quarter-size targets, each copied into a texture of its own after it is
// drawn, and the tone map back into the screen target, then read back.
class CBareBloom
{
public:
	~CBareBloom() { Release(); }

	bool Prepare(std::string &error)
	{
		CRenderScope scope;
		if (!scope.IsCurrent())
		{
			error = "no GL context: " + CRenderContext::Get().Failure();
			return false;
		}
		if (!m_Screen.Create(WIDTH, HEIGHT, error) || !m_Quarters[0].Create(QUARTER_WIDTH, QUARTER_HEIGHT, error) ||
			!m_Quarters[1].Create(QUARTER_WIDTH, QUARTER_HEIGHT, error) || !m_Scene.Upload(*ScenePicture(), error))
			return false;
		if (!Pass(m_Unlit, "", "", error) ||
			!Pass(m_Bright, "vantira_brightpass_vs20", "vantira_brightpass_ps20", error) ||
			!Pass(m_Blur, "vantira_bloom_vs20", "vantira_bloom_ps20", error) ||
			!Pass(m_Tone, "vantira_tonemap_vs20", "vantira_tonemap_ps20", error))
			return false;
		// Two triangles over clip space, texture (0, 0) at the top-left.
		const float flQuad[6][5] = {{-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0},	 {1, -1, 0, 1, 1},
									{-1, 1, 0, 0, 0}, {1, -1, 0, 1, 1}, {-1, -1, 0, 0, 1}};
		glGenVertexArrays(1, &m_nVertexArray);
		glBindVertexArray(m_nVertexArray);
		glGenBuffers(1, &m_nVertexBuffer);
		glBindBuffer(GL_ARRAY_BUFFER, m_nVertexBuffer);
		glBufferData(GL_ARRAY_BUFFER, sizeof(flQuad), flQuad, GL_STATIC_DRAW);
		glEnableVertexAttribArray(0);
		glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
		glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void *>(3 * sizeof(float)));
		glEnableVertexAttribArray(2);
		glVertexAttrib4f(1, 1.0f, 1.0f, 1.0f, 1.0f);
		glBindVertexArray(0);
		return true;
	}

	CRenderPicture Draw()
	{
		CRenderScope scope;
		glDisable(GL_DEPTH_TEST);
		glDisable(GL_BLEND);
		glDisable(GL_CULL_FACE);
		glBindVertexArray(m_nVertexArray);
		m_Screen.Bind();
		Use(m_Unlit, {}, {}, &m_Scene, nullptr);
		glDrawArrays(GL_TRIANGLES, 0, 6);
		m_Frame.CopyFrom(m_Screen);

		const std::vector<float> flPixelSize = {1.0f / WIDTH, 1.0f / HEIGHT, 0.0f, 0.0f};
		m_Quarters[0].Bind();
		Use(m_Bright, {}, {}, &m_Frame, nullptr);
		glDrawArrays(GL_TRIANGLES, 0, 6);
		m_QuarterCopies[0].CopyFrom(m_Quarters[0]);
		int nLast = 0;
		for (int i = 0; i < BLOOM_ITERATIONS; ++i)
		{
			const int nInto = i % 2 == 0 ? 1 : 0;
			m_Quarters[nInto].Bind();
			std::vector<float> flVertex(40 * 4, 0.0f);
			flVertex[38 * 4] = static_cast<float>(i);
			flVertex[39 * 4] = flPixelSize[0];
			flVertex[39 * 4 + 1] = flPixelSize[1];
			Use(m_Blur, flVertex, {}, &m_QuarterCopies[nLast], nullptr);
			glDrawArrays(GL_TRIANGLES, 0, 6);
			m_QuarterCopies[nInto].CopyFrom(m_Quarters[nInto]);
			nLast = nInto;
		}
		m_Screen.Bind();
		const std::vector<float> flPixel = {TONE_LERP, 0.0f, 0.0f, 0.0f, TONE_EXPOSURE, 0.0f, 0.0f, 0.0f};
		Use(m_Tone, {}, flPixel, &m_QuarterCopies[nLast], &m_Frame);
		glDrawArrays(GL_TRIANGLES, 0, 6);
		glBindVertexArray(0);
		return m_Screen.ReadBack();
	}

private:
	static bool Pass(BarePass_t &pass, const std::string &vertex, const std::string &pixel, std::string &error)
	{
		pass.m_nProgram = CProgramRegistry::Get().Handle(vertex.empty() ? "unlit" : vertex,
														 pixel.empty() ? "unlit" : pixel);
		if (pass.m_nProgram == 0)
		{
			error = "the programs " + vertex + " and " + pixel + " cannot be built";
			return false;
		}
		pass.m_nMatrix = glGetUniformLocation(pass.m_nProgram, "u_matModelViewProjection");
		pass.m_nVertexConstants = glGetUniformLocation(pass.m_nProgram, "u_vecVertexConstants");
		pass.m_nPixelConstants = glGetUniformLocation(pass.m_nProgram, "u_vecPixelConstants");
		pass.m_nSamplers[0] = glGetUniformLocation(pass.m_nProgram, "u_texSampler0");
		pass.m_nSamplers[1] = glGetUniformLocation(pass.m_nProgram, "u_texSampler1");
		return true;
	}
	static void Use(const BarePass_t &pass, const std::vector<float> &vertex, const std::vector<float> &pixel,
					const CRenderTexture *pTexture0, const CRenderTexture *pTexture1)
	{
		static const float s_flIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
		glUseProgram(pass.m_nProgram);
		glUniformMatrix4fv(pass.m_nMatrix, 1, GL_FALSE, s_flIdentity);
		if (!vertex.empty() && pass.m_nVertexConstants >= 0)
			glUniform4fv(pass.m_nVertexConstants, static_cast<GLsizei>(vertex.size() / 4), vertex.data());
		if (!pixel.empty() && pass.m_nPixelConstants >= 0)
			glUniform4fv(pass.m_nPixelConstants, static_cast<GLsizei>(pixel.size() / 4), pixel.data());
		glUniform1i(pass.m_nSamplers[0], 0);
		glUniform1i(pass.m_nSamplers[1], 1);
		if (pTexture0)
			pTexture0->Bind(0);
		if (pTexture1)
			pTexture1->Bind(1);
	}
	void Release()
	{
		CRenderScope scope;
		if (!scope.IsCurrent())
			return;
		glDeleteVertexArrays(1, &m_nVertexArray);
		glDeleteBuffers(1, &m_nVertexBuffer);
	}

	CRenderTarget m_Screen;
	CRenderTarget m_Quarters[2];
	CRenderTexture m_Scene;
	CRenderTexture m_Frame;
	CRenderTexture m_QuarterCopies[2];
	BarePass_t m_Unlit;
	BarePass_t m_Bright;
	BarePass_t m_Blur;
	BarePass_t m_Tone;
	GLuint m_nVertexArray = 0;
	GLuint m_nVertexBuffer = 0;
};

// The mean difference of a channel between two pictures of the same size.
double MeanDifference(const CRenderPicture &a, const CRenderPicture &b)
{
	if (a.m_Pixels.size() != b.m_Pixels.size() || a.m_Pixels.empty())
		return 255.0;
	double flSum = 0.0;
	for (size_t i = 0; i < a.m_Pixels.size(); ++i)
		flSum += std::abs(static_cast<int>(a.m_Pixels[i]) - static_cast<int>(b.m_Pixels[i]));
	return flSum / static_cast<double>(a.m_Pixels.size());
}

void BM_BloomThroughTheMaterialSystem(benchmark::State &state)
{
	if (!CRenderContext::Get().Available())
	{
		state.SkipWithError(("no GL context: " + CRenderContext::Get().Failure()).c_str());
		return;
	}
	CMaterialBloom bloom;
	std::string error;
	CRenderPicture picture;
	if (!bloom.Prepare(error) || !bloom.Draw(picture, error))
	{
		state.SkipWithError(error.c_str());
		return;
	}
	const auto start = std::chrono::steady_clock::now();
	for (auto _ : state)
	{
		bloom.Draw(picture, error);
		benchmark::DoNotOptimize(picture.m_Pixels.data());
	}
	const double flSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	g_flMaterialSeconds = flSeconds / static_cast<double>(state.iterations());
	state.counters["frames_per_s"] =
		benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
	if (g_flBareSeconds)
		state.counters["over_bare"] = *g_flMaterialSeconds / *g_flBareSeconds;
	if (!g_BarePicture.m_Pixels.empty())
		state.counters["mean_difference"] = MeanDifference(picture, g_BarePicture);
}

void BM_BloomByBareGl(benchmark::State &state)
{
	if (!CRenderContext::Get().Available())
	{
		state.SkipWithError(("no GL context: " + CRenderContext::Get().Failure()).c_str());
		return;
	}
	CBareBloom bloom;
	std::string error;
	if (!bloom.Prepare(error))
	{
		state.SkipWithError(error.c_str());
		return;
	}
	CRenderPicture picture = bloom.Draw();
	const auto start = std::chrono::steady_clock::now();
	for (auto _ : state)
	{
		picture = bloom.Draw();
		benchmark::DoNotOptimize(picture.m_Pixels.data());
	}
	const double flSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	g_flBareSeconds = flSeconds / static_cast<double>(state.iterations());
	state.counters["frames_per_s"] =
		benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
	g_BarePicture = picture;
}
} // namespace

BENCHMARK(BM_BloomByBareGl)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BloomThroughTheMaterialSystem)->Unit(benchmark::kMillisecond)->UseRealTime();
