// qgui::AnimatingImagePanel: a panel that shows a row of numbered scheme
// pictures one after another, one every 100 milliseconds of the system clock,
// starting over after the last one while it animates.
#pragma once

#include "ostrum1/containers/utlvector.h"
#include "qgui2/controls/panel.h"

class KeyValues;

namespace qgui
{
class IImage;

class AnimatingImagePanel : public Panel
{
public:
	// Milliseconds each frame stays on the panel.
	static constexpr int FRAME_INTERVAL_MS = 100;

	AnimatingImagePanel(Panel *pParent, const char *pszName);
	~AnimatingImagePanel() override;

	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	void ApplySettings(KeyValues *pInResourceData) override;
	void GetSettings(KeyValues *pOutResourceData) override;
	const char *GetDescription() override;
	void OnTick() override;
	void PaintBackground() override;
	void PerformLayout() override;

	// Added after the Panel's operations, in this order.
	// Appends a frame; the panel takes the size of a non-null one.
	virtual void AddImage(IImage *pImage);
	// Replaces the frames by the scheme pictures "<base>1" to "<base><count>".
	virtual void LoadAnimation(const char *pszBaseName, int nFrameCount);
	virtual void StartAnimation();
	virtual void StopAnimation();
	// Anything but the index of a frame shows the first frame.
	virtual void SetFrame(int nFrame);

	int GetFrame() const { return m_nCurrentFrame; }
	int GetFrameCount() const { return m_Frames.Count(); }
	IImage *GetFrameImage(int nFrame) const { return m_Frames.IsValidIndex(nFrame) ? m_Frames[nFrame] : nullptr; }
	bool IsAnimating() const { return m_bAnimating; }

private:
	int m_nCurrentFrame = 0;
	int m_nNextFrameTime = 0;
	CUtlVector<IImage *> m_Frames;
	char *m_pszImageBaseName = nullptr;
	bool m_bAnimating = false;
	bool m_bFiltered = false;
};
} // namespace qgui
