// The renderer's debug views, drawn through the host's material system and
// render view at the end of the main view and read from its draw lists: each
// switch draws its material in the frame's 2-D view after the scene, as a
// full-screen pass (the colour-space views over a fresh frame copy, the bloom
// buffers, each pointed at its bloom target) or as one white quad placed and
// textured as the view wants (a material at its base texture's size, the
// water textures, the camera texture, the frame-buffer copy), facing the
// screen, each sampling its render target; the colour-space views wait for the shader
// support level they need; and a name of no material, a "mat_bloom" of no
// buffer view and a material without a texture draw nothing, quietly.
#include "cl_dll/view/viewmaterialframefixture.h"
#include "platform/engine/level/boxroomlevel.h"
#include "support/convarnamed.h"
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/shadows/clientshadowconvars.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "cl_dll/view/viewrender.h"
#include "engine/level/hostlevel.h"
#include "engine/render/drawlistrecorder.h"
#include "engine/services/materialsystem.h"
#include "engine/services/matrender/matrendercontext.h"
#include "engine/services/shaderside/materialsystemconfig.h"
#include "interfaces/imaterialsystemhardwareconfig.h"
#include "interfaces/iqenginerenderview.h"
#include "ostrum1/interface/interface.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace viewdebugviewstest
{
namespace
{
using namespace clientsimtest;

using viewframetest::kFrameHeight;
using viewframetest::kFrameWidth;
// A render target of its own size for the material "cl_drawmaterial" shows.
constexpr const char *kPatternTarget = "_rt_DebugViewPattern";
constexpr int kPatternWidth = 48;
constexpr int kPatternHeight = 32;
constexpr float kLow = 1.0f / 512.0f;
constexpr float kHigh = 1.0f + 1.0f / 512.0f;

// The debug materials, each showing a render target.
struct DebugMaterial_t
{
	const char *m_pszName;
	const char *m_pszTexture;
};
const DebugMaterial_t kDebugMaterials[] = {
	{"debug/yuv", "_rt_FullFrameFB"},
	{"debug/hsv", "_rt_FullFrameFB"},
	{"debug/showdestalpha", "_rt_FullFrameFB"},
	// The bloom buffers' views are pointed at their targets as they draw.
	{"debug/showdestalpha_blurred", "_rt_FullFrameFB"},
	{"debug/showblurredcolor", "_rt_FullFrameFB"},
	{"debug/showdestalphatimescolor_blurred", "_rt_FullFrameFB"},
	{"debug/debugreflect", "_rt_WaterReflection"},
	{"debug/debugrefract", "_rt_WaterRefraction"},
	{"debug/debugcamerarendertarget", "_rt_Camera"},
	{"debug/debugfbtexture", "_rt_FullFrameFB"},
	{"debug/pattern", kPatternTarget},
};

// What a debug view draws: a full-screen pass, or a quad from (x0, y0) to
// (x1, y1) with the texture coordinates of its top-left and bottom-right
// corners (the other two corners mix them), and the render target it samples.
struct DrawnView_t
{
	std::string m_strMaterial;
	std::string m_strTexture;
	bool m_bScreenPass = false;
	float m_flRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	float m_flTopLeft[2] = {0.0f, 0.0f};
	float m_flBottomRight[2] = {0.0f, 0.0f};
};

bool IsDebugViewMaterial(const std::string &name)
{
	for (const DebugMaterial_t &material : kDebugMaterials)
	{
		if (name == material.m_pszName)
			return true;
	}
	return false;
}

class ViewDebugViewsTest : public viewframetest::ViewMaterialFrameTest
{
protected:
	void SetUp() override
	{
		m_nSavedSupportLevel = MaterialSystemConfig().m_nSupportLevel;
		MaterialSystemConfig().m_nSupportLevel = 90;
		ViewMaterialFrameTest::SetUp();
		int nWidth = 0;
		int nHeight = 0;
		if (!CMatRenderContext::Get().FindRenderTarget(kPatternTarget, nWidth, nHeight))
		{
			ASSERT_TRUE(
				CMatRenderContext::Get().CreateRenderTarget(kPatternTarget, kPatternWidth, kPatternHeight, 0, 0, 0));
		}
		Player();
	}
	void TearDown() override
	{
		ViewMaterialFrameTest::TearDown();
		MaterialSystemConfig().m_nSupportLevel = m_nSavedSupportLevel;
	}
	void WriteMaterials() override
	{
		for (const DebugMaterial_t &material : kDebugMaterials)
			WriteMaterial(material.m_pszName, std::string("\"$basetexture\" \"") + material.m_pszTexture + "\"");
		WriteMaterial("debug/untextured", "\"$color\" \"[1 0 0]\"");
	}
	// One client frame, recorded and kept.
	const DrawFrame_t &Frame()
	{
		const DrawFrame_t *pFrame = RecordFrame();
		m_Frame = pFrame ? *pFrame : DrawFrame_t{};
		return m_Frame;
	}
	// The debug views of a frame in draw order, each from a 2-D view drawn
	// after the frame's first 3-D view (the scene).
	static std::vector<DrawnView_t> DebugViewsOf(const DrawFrame_t &frame)
	{
		std::vector<DrawnView_t> drawn;
		bool bSceneDrawn = false;
		for (const DrawView_t &view : frame.m_Views)
		{
			bSceneDrawn = bSceneDrawn || !view.m_b2D;
			for (const DrawItem_t &item : view.m_Items)
			{
				if (!IsDebugViewMaterial(item.m_strMaterial))
					continue;
				EXPECT_TRUE(view.m_b2D && bSceneDrawn) << item.m_strMaterial << " in a 2-D view after the scene";
				drawn.push_back(DrawnOf(item));
			}
		}
		return drawn;
	}
	static DrawnView_t DrawnOf(const DrawItem_t &item)
	{
		DrawnView_t drawn;
		drawn.m_strMaterial = item.m_strMaterial;
		drawn.m_strTexture = item.m_Shading.m_Textures[0].m_strTarget;
		drawn.m_bScreenPass = item.m_eKind == DRAW_ITEM_SCREEN_PASS;
		EXPECT_TRUE(item.m_eKind == DRAW_ITEM_SCREEN_PASS || item.m_eKind == DRAW_ITEM_MESH) << item.m_strMaterial;
		if (item.m_Vertices.empty())
			return drawn;
		drawn.m_flRect[0] = drawn.m_flRect[2] = item.m_Vertices[0].m_flPosition[0];
		drawn.m_flRect[1] = drawn.m_flRect[3] = item.m_Vertices[0].m_flPosition[1];
		for (const DrawVertex_t &vertex : item.m_Vertices)
		{
			drawn.m_flRect[0] = std::fmin(drawn.m_flRect[0], vertex.m_flPosition[0]);
			drawn.m_flRect[1] = std::fmin(drawn.m_flRect[1], vertex.m_flPosition[1]);
			drawn.m_flRect[2] = std::fmax(drawn.m_flRect[2], vertex.m_flPosition[0]);
			drawn.m_flRect[3] = std::fmax(drawn.m_flRect[3], vertex.m_flPosition[1]);
			for (float flChannel : vertex.m_flColour)
				EXPECT_EQ(flChannel, 1.0f) << item.m_strMaterial << " is white";
		}
		if (item.m_eKind == DRAW_ITEM_MESH)
			ExpectFacingTheScreen(item);
		for (const DrawVertex_t &vertex : item.m_Vertices)
		{
			if (vertex.m_flPosition[0] == drawn.m_flRect[0] && vertex.m_flPosition[1] == drawn.m_flRect[1])
				std::memcpy(drawn.m_flTopLeft, vertex.m_flTexCoord, sizeof(drawn.m_flTopLeft));
			if (vertex.m_flPosition[0] == drawn.m_flRect[2] && vertex.m_flPosition[1] == drawn.m_flRect[3])
				std::memcpy(drawn.m_flBottomRight, vertex.m_flTexCoord, sizeof(drawn.m_flBottomRight));
		}
		return drawn;
	}
	// Each triangle turns counter-clockwise as the screen shows it (y down),
	// so that a material that culls back faces still draws it.
	static void ExpectFacingTheScreen(const DrawItem_t &item)
	{
		ASSERT_EQ(item.m_Vertices.size() % 3, 0u) << item.m_strMaterial;
		for (size_t i = 0; i < item.m_Vertices.size(); i += 3)
		{
			const float *a = item.m_Vertices[i].m_flPosition;
			const float *b = item.m_Vertices[i + 1].m_flPosition;
			const float *c = item.m_Vertices[i + 2].m_flPosition;
			const float flTurn = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
			EXPECT_LT(flTurn, 0.0f) << item.m_strMaterial << " triangle " << i / 3;
		}
	}
	// Whether a frame copy into "_rt_FullFrameFB" comes right before the item
	// of the material in its view.
	static bool CopiedJustBefore(const DrawFrame_t &frame, const std::string &material)
	{
		for (const DrawView_t &view : frame.m_Views)
		{
			for (size_t i = 1; i < view.m_Items.size(); ++i)
			{
				const DrawItem_t &copy = view.m_Items[i - 1];
				if (view.m_Items[i].m_strMaterial == material && copy.m_eKind == DRAW_ITEM_FRAME_COPY &&
					(copy.m_strText.empty() || copy.m_strText == "_rt_FullFrameFB"))
					return true;
			}
		}
		return false;
	}

	int m_nSavedSupportLevel = 90;
	DrawFrame_t m_Frame;
	// Bloom stays off but where a case asks for its buffer views.
	CScopedConVar m_NoBloom{"mat_bloom", "0"};
};

std::string Described(const DrawnView_t &drawn)
{
	char szText[256];
	std::snprintf(szText, sizeof(szText), "%s of %s %s rect %g %g %g %g uv %g %g .. %g %g",
				  drawn.m_strMaterial.c_str(), drawn.m_strTexture.c_str(), drawn.m_bScreenPass ? "pass" : "quad", drawn.m_flRect[0], drawn.m_flRect[1], drawn.m_flRect[2],
				  drawn.m_flRect[3], drawn.m_flTopLeft[0], drawn.m_flTopLeft[1], drawn.m_flBottomRight[0],
				  drawn.m_flBottomRight[1]);
	return szText;
}

DrawnView_t Pass(const char *pszMaterial, const char *pszTexture)
{
	DrawnView_t drawn;
	drawn.m_strMaterial = pszMaterial;
	drawn.m_strTexture = pszTexture;
	drawn.m_bScreenPass = true;
	const float rect[4] = {0.0f, 0.0f, static_cast<float>(kFrameWidth), static_cast<float>(kFrameHeight)};
	std::memcpy(drawn.m_flRect, rect, sizeof(rect));
	drawn.m_flBottomRight[0] = drawn.m_flBottomRight[1] = 1.0f;
	return drawn;
}

DrawnView_t Quad(const char *pszMaterial, const char *pszTexture, float x0, float y0, float x1, float y1, float u0,
				 float v0, float u1, float v1)
{
	DrawnView_t drawn;
	drawn.m_strMaterial = pszMaterial;
	drawn.m_strTexture = pszTexture;
	const float rect[4] = {x0, y0, x1, y1};
	std::memcpy(drawn.m_flRect, rect, sizeof(rect));
	drawn.m_flTopLeft[0] = u0;
	drawn.m_flTopLeft[1] = v0;
	drawn.m_flBottomRight[0] = u1;
	drawn.m_flBottomRight[1] = v1;
	return drawn;
}
} // namespace

TEST_F(ViewDebugViewsTest, EachSwitchDrawsItsMaterialInTheFrames2DView)
{
	struct Case_t
	{
		const char *m_pszVar;
		const char *m_pszValue;
		// A size variable and its value, or null.
		const char *m_pszSizeVar;
		const char *m_pszSize;
		std::vector<DrawnView_t> m_Expected;
	};
	const float flCameraSize = 64.0f;
	const float flWaterSize = 100.0f;
	const float flCopySize = 128.0f;
	const Case_t cases[] = {
		{"mat_yuv", "1", nullptr, nullptr, {Pass("debug/yuv", "_rt_FullFrameFB")}},
		{"mat_hsv", "1", nullptr, nullptr, {Pass("debug/hsv", "_rt_FullFrameFB")}},
		{"mat_bloom", "2", nullptr, nullptr, {Pass("debug/showdestalpha", "_rt_FullFrameFB")}},
		{"mat_bloom", "3", nullptr, nullptr, {Pass("debug/showdestalpha_blurred", "_rt_QuarterFrame1")}},
		{"mat_bloom", "4", nullptr, nullptr, {Pass("debug/showblurredcolor", "_rt_QuarterFrame0")}},
		{"mat_bloom", "5", nullptr, nullptr, {Pass("debug/showdestalphatimescolor_blurred", "_rt_QuarterFrame0")}},
		{"cl_drawmaterial",
		 "debug/pattern",
		 nullptr,
		 nullptr,
		 {Quad("debug/pattern", kPatternTarget, 100.0f, 100.0f, 100.0f + kPatternWidth, 100.0f + kPatternHeight, 0.0f, 0.0f, 1.0f,
			   1.0f)}},
		{"mat_showwatertextures",
		 "1",
		 "mat_wateroverlaysize",
		 "100",
		 // The reflection upside down, the refraction beside it upright.
		 {Quad("debug/debugreflect", "_rt_WaterReflection", 0.0f, 0.0f, flWaterSize, flWaterSize, kLow, kHigh, kHigh, kLow),
		  Quad("debug/debugrefract", "_rt_WaterRefraction", flWaterSize, 0.0f, 2.0f * flWaterSize, flWaterSize, kLow, kLow, kHigh, kHigh)}},
		{"mat_showcamerarendertarget",
		 "1",
		 "mat_camerarendertargetoverlaysize",
		 "64",
		 {Quad("debug/debugcamerarendertarget", "_rt_Camera", 0.0f, 0.0f, flCameraSize, flCameraSize, kLow, kLow, kHigh, kHigh)}},
		{"mat_showframebuffertexture",
		 "1",
		 nullptr,
		 nullptr,
		 {Quad("debug/debugfbtexture", "_rt_FullFrameFB", 0.0f, 0.0f, flCopySize, flCopySize, kLow, kLow, kHigh, kHigh)}},
	};
	ASSERT_TRUE(DebugViewsOf(Frame()).empty()) << "none while every switch is off";
	for (const Case_t &test : cases)
	{
		const CScopedConVar on(test.m_pszVar, test.m_pszValue);
		std::unique_ptr<CScopedConVar> pSize;
		if (test.m_pszSizeVar)
			pSize = std::make_unique<CScopedConVar>(test.m_pszSizeVar, test.m_pszSize);
		const std::vector<DrawnView_t> drawn = DebugViewsOf(Frame());
		std::vector<std::string> described;
		std::vector<std::string> expected;
		for (const DrawnView_t &view : drawn)
			described.push_back(Described(view));
		for (const DrawnView_t &view : test.m_Expected)
			expected.push_back(Described(view));
		EXPECT_EQ(described, expected) << test.m_pszVar << " " << test.m_pszValue;
	}
}

TEST_F(ViewDebugViewsTest, TheColourSpaceViewsCopyTheFrameAndNeedTheirSupportLevel)
{
	struct Case_t
	{
		int m_nSupportLevel;
		bool m_bYuv;
		bool m_bHsv;
	} const cases[] = {
		{90, true, true},
		{85, true, false},
		{80, true, false},
		{79, false, false},
	};
	const CScopedConVar yuv("mat_yuv", "1");
	const CScopedConVar hsv("mat_hsv", "1");
	for (const Case_t &test : cases)
	{
		MaterialSystemConfig().m_nSupportLevel = test.m_nSupportLevel;
		const DrawFrame_t &frame = Frame();
		std::vector<std::string> drawn;
		for (const DrawnView_t &view : DebugViewsOf(frame))
			drawn.push_back(view.m_strMaterial);
		std::vector<std::string> expected;
		if (test.m_bYuv)
			expected.emplace_back("debug/yuv");
		if (test.m_bHsv)
			expected.emplace_back("debug/hsv");
		EXPECT_EQ(drawn, expected) << "support level " << test.m_nSupportLevel;
		for (const std::string &material : expected)
			EXPECT_TRUE(CopiedJustBefore(frame, material)) << material << " over a fresh copy of the frame";
	}
}

TEST_F(ViewDebugViewsTest, WhatNamesNoViewDrawsNothingQuietly)
{
	struct Case_t
	{
		const char *m_pszVar;
		const char *m_pszValue;
	} const cases[] = {
		{"cl_drawmaterial", "debug/nosuchmaterial"},
		{"cl_drawmaterial", "debug/untextured"},
		{"mat_bloom", "6"},
		{"mat_bloom", "1"},
	};
	for (const Case_t &test : cases)
	{
		const CScopedConVar on(test.m_pszVar, test.m_pszValue);
		const testsupport::CSpewCapture capture;
		EXPECT_TRUE(DebugViewsOf(Frame()).empty()) << test.m_pszVar << " " << test.m_pszValue;
		bool bDrawnWithIt = false;
		for (const DrawView_t &view : m_Frame.m_Views)
		{
			for (const DrawItem_t &item : view.m_Items)
				bDrawnWithIt = bDrawnWithIt || item.m_strMaterial == test.m_pszValue;
		}
		EXPECT_FALSE(bDrawnWithIt) << test.m_pszValue;
		EXPECT_EQ(capture.Text().find("debug/"), std::string::npos) << capture.Text();
	}
}

TEST_F(ViewDebugViewsTest, TheDebugSwitchesAreCheatsButTheSizesAndColourViewsMostlyNot)
{
	struct Case_t
	{
		const char *m_pszName;
		const char *m_pszDefault;
		bool m_bCheat;
	} const cases[] = {
		{"mat_yuv", "0", false},
		{"mat_hsv", "0", false},
		{"cl_drawmaterial", "", true},
		{"cl_drawshadowtexture", "0", true},
		{"mat_showwatertextures", "0", true},
		{"mat_wateroverlaysize", "128", false},
		{"mat_showframebuffertexture", "0", true},
		{"mat_framebuffercopyoverlaysize", "128", false},
		{"mat_showcamerarendertarget", "0", true},
		{"mat_camerarendertargetoverlaysize", "128", true},
	};
	for (const Case_t &test : cases)
	{
		const ConVar &var = ConVarNamed(test.m_pszName);
		EXPECT_STREQ(var.GetDefault(), test.m_pszDefault) << test.m_pszName;
		EXPECT_EQ(var.IsFlagSet(FCVAR_CHEAT), test.m_bCheat) << test.m_pszName;
	}
	EXPECT_STREQ(ConVarNamed("cl_drawmaterial").GetHelpText(), "Draw a particular material over the frame");
}
TEST_F(ViewDebugViewsTest, TheShadowTextureViewStretchesTheAtlasOverTheView)
{
	WriteMaterial("decals/rendershadow",
				  "\"$basetexture\" \"_rt_FullFrameFB\"\n\"Proxies\"\n{\n\"Shadow\"\n{\n}\n}\n");
	// The material's proxy, which points it at the atlas, comes from the client.
	m_Materials.SetClientFactory(CreateInterface);
	r_shadowrendertotexture.SetValue(1);
	ClientShadowMgr().Init();
	const auto AtlasViews = [this]()
	{
		std::vector<std::string> described;
		for (const DrawView_t &view : Frame().m_Views)
		{
			for (const DrawItem_t &item : view.m_Items)
			{
				if (item.m_strMaterial == "decals/rendershadow")
					described.push_back(Described(DrawnOf(item)) + (view.m_b2D ? " 2-D" : " 3-D"));
			}
		}
		return described;
	};
	EXPECT_TRUE(AtlasViews().empty()) << "not while the switch is off";
	{
		const CScopedConVar on("cl_drawshadowtexture", "1");
		EXPECT_EQ(AtlasViews(),
				  (std::vector<std::string>{Described(Quad("decals/rendershadow", SHADOW_ATLAS_TARGET_NAME, 0.0f, 0.0f,
														   kFrameWidth, kFrameHeight, 0.0f, 0.0f, 1.0f, 1.0f)) +
											" 2-D"}));
	}
	ClientShadowMgr().Shutdown();
	m_Materials.SetClientFactory(nullptr);
}
} // namespace viewdebugviewstest
