/*
 * Passes centre-print requests on to a single label. A print sets the label's colour, then its
 * text, then a remove time on the client clock; the label's own tick compares that time with the
 * clock and shows or hides itself. Before Create and after Destroy the label pointer is null, and
 * prints, colour changes and clears fall through.
 */
#include "cl_dll/hud/panels/centerprint.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/hud/panels/centerstringlabel.h"
#include "interfaces/globalvars.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/mathlib/color.h"

namespace
{
CCenterPrint g_CenterPrint;
} // namespace

ICenterPrint *g_pCenterPrint = &g_CenterPrint;

// The engine asks the library's factory for the same one object every time.
PUBLISH_INTERFACE_OBJECT(CCenterPrint, ICenterPrint, QCENTERPRINT_INTERFACE_VERSION, g_CenterPrint);

void CCenterPrint::Create(HPanel parent)
{
	Destroy();
	m_pLabel = new CCenterStringLabel(parent);
}

void CCenterPrint::Destroy()
{
	if (!m_pLabel)
		return;
	m_pLabel->SetParent(nullptr);
	delete m_pLabel;
	m_pLabel = nullptr;
}

void CCenterPrint::SetTextColor(int r, int g, int b, int a)
{
	if (m_pLabel)
		m_pLabel->SetFgColor(Color(r, g, b, a));
}

void CCenterPrint::Print(const char *pszText)
{
	ColorPrint(255, 255, 255, 255, pszText);
}

void CCenterPrint::Print(const wchar_t *pwszText)
{
	ColorPrint(255, 255, 255, 255, pwszText);
}

void CCenterPrint::ColorPrint(int r, int g, int b, int a, const char *pszText)
{
	if (!m_pLabel)
		return;
	SetTextColor(r, g, b, a);
	m_pLabel->SetText(pszText ? pszText : "");
	RestartShowTime();
}

void CCenterPrint::ColorPrint(int r, int g, int b, int a, const wchar_t *pwszText)
{
	if (!m_pLabel)
		return;
	SetTextColor(r, g, b, a);
	m_pLabel->SetText(pwszText ? pwszText : L"");
	RestartShowTime();
}

void CCenterPrint::Clear()
{
	if (m_pLabel)
		m_pLabel->SetRemoveTime(0.0f);
}

// Uses m_pLabel unchecked, so callers test it first, as both ColorPrint overloads do.
void CCenterPrint::RestartShowTime()
{
	// The label's ShouldDraw also takes 0 when there is no frame state, so both sides read the
	// same clock. At time 10 with the default 2 seconds, the text goes at 12.
	const float flNow = g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
	m_pLabel->SetRemoveTime(flNow + scr_centertime.GetFloat());
}
