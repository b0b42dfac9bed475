/*
 * A panel that shows a list of images one after another as a looping animation. The frames come
 * from numbered picture names, given in the resource data or by a direct call, or are added
 * singly. Tick signals, requested at construction, move the current index while the animation
 * runs, and each change asks for a repaint that draws the image at that index. Loading frames does
 * not start the animation.
 */
#include "qgui2/controls/animatingimagepanel.h"

#include "interfaces/iqgui.h"
#include "interfaces/iqguisurface.h"
#include "interfaces/iqguisystem.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/iimage.h"
#include "qgui2/controls/inertservices.h"
#include "qgui2/controls/textureimage.h"

#include <cstdio>
#include <cstring>

namespace qgui
{
namespace animatingimagepanelimpl
{
// Characters of a frame's picture name.
constexpr std::size_t ANIMATION_FRAME_NAME_SIZE = 512;
constexpr std::size_t ANIMATION_DESCRIPTION_SIZE = 1024;
} // namespace animatingimagepanelimpl

AnimatingImagePanel::AnimatingImagePanel(Panel *pParent, const char *pszName) : Panel(pParent, pszName)
{
	// The static initializer runs only for the first panel built, so the class's maps are
	// registered once however many panels follow.
	static const bool s_bRegistered = [] {
		RegisterPanelMessageMap("AnimatingImagePanel", "Panel");
		RegisterPanelAnimationMap("AnimatingImagePanel", "Panel");
		return true;
	}();
	(void)s_bRegistered;
	UiSystem().AddTickSignal(GetPanelHandle(), 0);
}

AnimatingImagePanel::~AnimatingImagePanel()
{
	delete[] m_pszImageBaseName;
	m_pszImageBaseName = nullptr;
	m_Frames.Purge();
}

PanelMessageMap *AnimatingImagePanel::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("AnimatingImagePanel");
	return s_pMap;
}

PanelAnimationMap *AnimatingImagePanel::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("AnimatingImagePanel");
	return s_pMap;
}

// A null image still takes a place in the list, which keeps later frames at their expected index;
// painting skips it. The panel ends up with the size of the last non-null image added.
void AnimatingImagePanel::AddImage(IImage *pImage)
{
	m_Frames.AddToTail(pImage);
	if (pImage)
	{
		int wide, tall;
		pImage->GetSize(wide, tall);
		SetSize(wide, tall);
	}
}

void AnimatingImagePanel::LoadAnimation(const char *pszBaseName, int nFrameCount)
{
	// The old frames go before the name is checked, so a null name leaves the list empty.
	m_Frames.RemoveAll();
	if (!pszBaseName)
		return;
	// Names count from 1 but indexes from 0: "fire" with 3 frames loads "fire1" to "fire3" into
	// indexes 0 to 2.
	for (int i = 1; i <= nFrameCount; ++i)
	{
		char szName[animatingimagepanelimpl::ANIMATION_FRAME_NAME_SIZE];
		std::snprintf(szName, sizeof(szName), "%s%d", pszBaseName, i);
		AddImage(TextureImage::FindOrLoad(szName, m_bFiltered));
	}
}

void AnimatingImagePanel::StartAnimation()
{
	m_bAnimating = true;
}

void AnimatingImagePanel::StopAnimation()
{
	m_bAnimating = false;
}

void AnimatingImagePanel::SetFrame(int nFrame)
{
	// An index outside the list falls back to 0, which is itself not valid while the list is
	// empty; PaintBackground checks for that.
	m_nCurrentFrame = m_Frames.IsValidIndex(nFrame) ? nFrame : 0;
	Repaint();
}

void AnimatingImagePanel::OnTick()
{
	if (!m_bAnimating || !system())
		return;
	const long nNow = system()->GetTimeMillis();
	if (nNow < m_nNextFrameTime)
		return;
	// The next change is timed from now, not from when this one was due, so after a long pause the
	// animation moves on by one frame instead of racing to catch up.
	m_nNextFrameTime = static_cast<int>(nNow + FRAME_INTERVAL_MS);
	++m_nCurrentFrame;
	if (m_nCurrentFrame >= m_Frames.Count())
		m_nCurrentFrame = 0;
	Repaint();
}

void AnimatingImagePanel::PaintBackground()
{
	// The index can lie outside the list, for instance when no frames are loaded, and an entry can
	// be null; nothing is drawn then.
	if (!m_Frames.IsValidIndex(m_nCurrentFrame) || !m_Frames[m_nCurrentFrame])
		return;
	surface()->DrawSetColor(255, 255, 255, 255);
	m_Frames[m_nCurrentFrame]->Paint();
}

void AnimatingImagePanel::PerformLayout()
{
	Panel::PerformLayout();
	Repaint();
}

void AnimatingImagePanel::ApplySettings(KeyValues *pInResourceData)
{
	if (!pInResourceData)
		return;
	Panel::ApplySettings(pInResourceData);

	const char *pszImage = pInResourceData->GetString("image", nullptr);
	// Without an "image" key the present name and frames are kept.
	if (!pszImage)
		return;
	delete[] m_pszImageBaseName;
	const std::size_t nLength = std::strlen(pszImage);
	// The panel keeps its own copy of the name, terminator included, for GetSettings to write out;
	// the destructor frees it.
	m_pszImageBaseName = new char[nLength + 1];
	std::memcpy(m_pszImageBaseName, pszImage, nLength + 1);
	LoadAnimation(m_pszImageBaseName, pInResourceData->GetInt("frames", 0));
}

void AnimatingImagePanel::GetSettings(KeyValues *pOutResourceData)
{
	Panel::GetSettings(pOutResourceData);
	if (m_pszImageBaseName)
		pOutResourceData->SetString("image", m_pszImageBaseName);
}

const char *AnimatingImagePanel::GetDescription()
{
	// All panels share this buffer, so the next call on any of them overwrites the text.
	static char s_szDescription[animatingimagepanelimpl::ANIMATION_DESCRIPTION_SIZE];
	std::snprintf(s_szDescription, sizeof(s_szDescription), "%s, string image", Panel::GetDescription());
	return s_szDescription;
}
} // namespace qgui
