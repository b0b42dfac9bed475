#include "cl_dll/hud/hudzoom.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/game/c_baseqdplayer.h"
#include "cl_dll/hud/hudtestelements.h"
#include "cl_dll/view/beams/beamdraw.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"
#include "ostrum1/mathlib/color.h"
#include "ostrum1/text/numberconvert.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace hudzoom
{
// Hidden with the whole HUD, while dead and with the player's health display.
constexpr int ZOOM_HIDDEN_BITS = 56;
// The zoom grows in and fades out over 1 / 2.5 = 0.4 s.
constexpr float ZOOM_RATE = 2.5f;
// Out of zoom the reticle starts at a quarter of full alpha, shrinking to half size.
constexpr float ZOOM_OUT_ALPHA = 0.25f;
constexpr float ZOOM_OUT_SHRINK = 0.5f;
constexpr float RETICLE_ALPHA = 64.0f;
constexpr int CIRCLE1_SEGMENTS = 48;
constexpr int CIRCLE2_SEGMENTS = 64;
// However small the reticle, the dashes step out by at least this share of their gap.
constexpr float MIN_DASH_SCALE = 0.1f;
// A gap of nothing (or one the layout made far too small) would never reach an
// edge: no row has more dashes than this.
constexpr int MAX_DASHES = 16384;
// The material's image is inset half a texel from each side.
constexpr float TEXEL_LOW = 1.0f / 255.0f;
constexpr float TEXEL_HIGH = 254.0f / 255.0f;

static CHudTestElementMaker s_HudZoomTestMaker("CHudZoom", []() -> CHudElement * { return new CHudZoom("CHudZoom"); });

// One corner of the vignette: place on the screen and in the material's image.
struct VignetteCorner_t
{
	float x, y, u, v;
};
} // namespace hudzoom

CHudZoom::CHudZoom(const char *pszElementName) : qgui::Panel(nullptr, "HudZoom"), CHudElement(pszElementName)
{
	static const bool s_bRegistered = [] {
		using Self = CHudZoom;
		qgui::RegisterPanelMessageMap("CHudZoom", "qgui::Panel");
		qgui::PanelAnimationMap *pMap = qgui::RegisterPanelAnimationMap("CHudZoom", "qgui::Panel");
		qgui::AddPanelAnimationMember<&Self::m_flCircle1Radius>(pMap, "Circle1Radius", "m_flCircle1Radius",
																"proportional_float", "66");
		qgui::AddPanelAnimationMember<&Self::m_flCircle2Radius>(pMap, "Circle2Radius", "m_flCircle2Radius",
																"proportional_float", "74");
		qgui::AddPanelAnimationMember<&Self::m_flDashGap>(pMap, "DashGap", "m_flDashGap", "proportional_float", "16");
		qgui::AddPanelAnimationMember<&Self::m_flDashHeight>(pMap, "DashHeight", "m_flDashHeight",
															 "proportional_float", "4");
		return true;
	}();
	(void)s_bRegistered;
	SetParent(g_pClientMode ? g_pClientMode->GetViewport() : nullptr);
	SetHiddenBits(hudzoom::ZOOM_HIDDEN_BITS);
}

CHudZoom::~CHudZoom()
{
	m_ZoomMaterial.Shutdown();
}

qgui::PanelMessageMap *CHudZoom::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CHudZoom");
	return s_pMap;
}

qgui::PanelAnimationMap *CHudZoom::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CHudZoom");
	return s_pMap;
}

void CHudZoom::Init()
{
	m_bZoomOn = false;
	m_flZoomStartTime = -999.0f;
	// A second start (each level starts the element again) holds the material once.
	m_ZoomMaterial.Shutdown();
	m_ZoomMaterial.Init("qgui/zoom", "QGUI textures");
}

void CHudZoom::LevelInit()
{
	Init();
}

void CHudZoom::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::Panel::ApplySchemeSettings(pScheme);
	SetPaintBackgroundEnabled(false);
	SetPaintBorderEnabled(false);
	SetFgColor(pScheme->GetColor("ZoomReticleColor", GetFgColor()));
	int nScreenWide = 0;
	int nScreenTall = 0;
	if (IQGuiSurface *pSurface = qgui::surface())
		pSurface->GetScreenSize(nScreenWide, nScreenTall);
	SetBounds(0, 0, nScreenWide, nScreenTall);
}

void CHudZoom::PaintCircle(int x, int y, int nRadius, int nSegments)
{
	IQGuiSurface *pSurface = qgui::surface();
	std::vector<int> px(static_cast<size_t>(nSegments) + 1);
	std::vector<int> py(px.size());
	for (int i = 0; i <= nSegments; ++i)
	{
		const double flAngle = 2.0 * std::numbers::pi * i / nSegments;
		px[static_cast<size_t>(i)] = DoubleToIntTruncated(x + nRadius * std::cos(flAngle));
		py[static_cast<size_t>(i)] = DoubleToIntTruncated(y + nRadius * std::sin(flAngle));
	}
	pSurface->DrawPolyLine(px.data(), py.data(), static_cast<int>(px.size()));
}

void CHudZoom::PaintDashes(int nWide, int nTall, float flScale)
{
	IQGuiSurface *pSurface = qgui::surface();
	const int y0 = DoubleToIntTruncated((static_cast<double>(nTall) - m_flDashHeight) * 0.5);
	const int y1 = DoubleToIntTruncated(static_cast<double>(y0) + m_flDashHeight);
	const double flCentre = static_cast<double>(nWide / 2);
	const double flStep = std::max(flScale, hudzoom::MIN_DASH_SCALE) * static_cast<double>(m_flDashGap);
	double x = std::trunc(flCentre + 2.0 * flScale * static_cast<double>(m_flDashGap));
	for (int n = 2; x > 0.0 && x < nWide && n < hudzoom::MAX_DASHES + 2; ++n)
	{
		const int nX = static_cast<int>(x);
		pSurface->DrawFilledRect(nX, y0, nX + 1, y1);
		pSurface->DrawFilledRect(nWide - nX, y0, nWide - nX + 1, y1);
		x = std::trunc(flCentre + (n + 1) * flStep);
	}
}

void CHudZoom::PaintVignette(int nWide, int nTall, float flAlpha)
{
	IQMatRenderContext *pContext = g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
	IQMaterial *pMaterial = m_ZoomMaterial;
	if (!pContext || !pMaterial)
		return;
	pContext->Bind(pMaterial);
	IQMesh *pMesh = pContext->GetDynamicMesh(true, pMaterial);
	if (!pMesh)
		return;

	using hudzoom::TEXEL_HIGH;
	using hudzoom::TEXEL_LOW;
	const float w = static_cast<float>(nWide);
	const float h = static_cast<float>(nTall);
	const float cx = w * 0.5f;
	const float cy = h * 0.5f;
	// The image is the upper-right quarter of the vignette; the other quarters mirror it.
	const hudzoom::VignetteCorner_t corners[4][4] = {
		{{0, 0, TEXEL_HIGH, TEXEL_LOW}, {cx, 0, TEXEL_LOW, TEXEL_LOW}, {cx, cy, TEXEL_LOW, TEXEL_HIGH},
		 {0, cy, TEXEL_HIGH, TEXEL_HIGH}},
		{{cx, 0, TEXEL_LOW, TEXEL_LOW}, {w, 0, TEXEL_HIGH, TEXEL_LOW}, {w, cy, TEXEL_HIGH, TEXEL_HIGH},
		 {cx, cy, TEXEL_LOW, TEXEL_HIGH}},
		{{cx, cy, TEXEL_LOW, TEXEL_HIGH}, {w, cy, TEXEL_HIGH, TEXEL_HIGH}, {w, h, TEXEL_HIGH, TEXEL_LOW},
		 {cx, h, TEXEL_LOW, TEXEL_LOW}},
		{{0, cy, TEXEL_HIGH, TEXEL_HIGH}, {cx, cy, TEXEL_LOW, TEXEL_HIGH}, {cx, h, TEXEL_LOW, TEXEL_LOW},
		 {0, h, TEXEL_HIGH, TEXEL_LOW}},
	};
	CMeshBuilder mesh;
	mesh.Begin(pMesh, MESH_PRIMITIVE_QUADS, 4);
	for (const auto &quad : corners)
	{
		for (const hudzoom::VignetteCorner_t &corner : quad)
		{
			mesh.Color4f(0.0f, 0.0f, 0.0f, flAlpha);
			mesh.TexCoord2f(0, corner.u, corner.v);
			mesh.Position3f(corner.x, corner.y, 0.0f);
			mesh.AdvanceVertex();
		}
	}
	mesh.End();
}

void CHudZoom::Paint()
{
	auto *pPlayer = dynamic_cast<C_BaseQDPlayer *>(C_BasePlayer::GetLocalPlayer());
	IQGuiSurface *pSurface = qgui::surface();
	if (!pPlayer || !pSurface)
		return;

	const float flNow = g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
	const bool bZoomed = pPlayer->m_QD2Local.m_bZooming;
	if (bZoomed != m_bZoomOn)
	{
		m_bZoomOn = bZoomed;
		m_flZoomStartTime = flNow;
	}

	const float t = std::clamp((flNow - m_flZoomStartTime) * hudzoom::ZOOM_RATE, 0.0f, 1.0f);
	float flAlpha = t;
	float flScale = t;
	if (!m_bZoomOn)
	{
		if (t >= 1.0f)
			return;
		// Out of zoom the fade starts from a quarter whatever the alpha reached going in.
		flAlpha = (1.0f - t) * hudzoom::ZOOM_OUT_ALPHA;
		flScale = 1.0f - t * hudzoom::ZOOM_OUT_SHRINK;
	}

	const Color fg = GetFgColor();
	pSurface->DrawSetColor(Color(fg.r(), fg.g(), fg.b(), static_cast<int>(flAlpha * hudzoom::RETICLE_ALPHA)));

	int nWide = 0;
	int nTall = 0;
	GetSize(nWide, nTall);
	const int x = nWide / 2;
	const int y = nTall / 2;
	PaintCircle(x, y, DoubleToIntTruncated(static_cast<double>(flScale) * m_flCircle1Radius),
				hudzoom::CIRCLE1_SEGMENTS);
	PaintCircle(x, y, DoubleToIntTruncated(static_cast<double>(flScale) * m_flCircle2Radius),
				hudzoom::CIRCLE2_SEGMENTS);
	PaintDashes(nWide, nTall, flScale);
	PaintVignette(nWide, nTall, flAlpha);
}
