// CHudZoom: the zoom reticle over the whole screen while the local game
// player looks through a zoom: two circles, a row of short dashes through the
// centre and a darkening vignette from the material "qgui/zoom". The reticle
// grows in over 0.4 s when the zoom starts and shrinks and fades out over as
// long when it ends. No factory makes it.
#pragma once

#include "cl_dll/hud/hudelement.h"
#include "cl_dll/view/materialreference.h"
#include "qgui2/controls/panel.h"

class CHudZoom : public qgui::Panel, public CHudElement
{
public:
	explicit CHudZoom(const char *pszElementName);
	~CHudZoom() override;

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;

	// Off, and the vignette's material taken again.
	void Init() override;
	void LevelInit() override;
	// Over the whole screen in the scheme's "ZoomReticleColor".
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void Paint() override;

private:
	// An outlined circle about the point as a closed line of that many segments.
	void PaintCircle(int x, int y, int nRadius, int nSegments);
	// The short vertical dashes through the centre, out to both edges.
	void PaintDashes(int nWide, int nTall, float flScale);
	// The four quadrants of the vignette, black at the alpha (0..1).
	void PaintVignette(int nWide, int nTall, float flAlpha);

	bool m_bZoomOn = false;
	float m_flZoomStartTime = -999.0f;
	float m_flCircle1Radius = 0.0f;
	float m_flCircle2Radius = 0.0f;
	float m_flDashGap = 0.0f;
	float m_flDashHeight = 0.0f;
	CMaterialReference m_ZoomMaterial;
};
