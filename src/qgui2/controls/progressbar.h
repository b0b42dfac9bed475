// qgui::ProgressBar: a panel showing a fraction from 0 to 1 as a row of filled
// segments, set directly, by message or from a dialog variable in percent.
#pragma once

#include "qgui2/controls/panel.h"

#include <cstddef>

class KeyValues;

namespace qgui
{
class ProgressBar : public Panel
{
public:
	ProgressBar(Panel *pParent, const char *pszName);
	~ProgressBar() override;

	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void ApplySettings(KeyValues *pInResourceData) override;
	void GetSettings(KeyValues *pOutResourceData) override;
	const char *GetDescription() override;
	void PaintBackground() override;

	// Added after the Panel's operations, in this order.
	// Clamps to 0..1; the same value again changes nothing.
	virtual void SetProgress(float flProgress);
	virtual void SetSegmentInfo(int gap, int width);
	// Reads the percentage of the named dialog variable, when there is one.
	virtual void OnDialogVariablesChanged(KeyValues *pVariables);

	float GetProgress() const { return m_flProgress; }
	void SetBarInset(int inset);
	int GetBarInset();
	float GetFilledSegmentCount();

	// The localized time left from the progress made by the last update (times
	// in seconds), into a buffer of nBufferSize bytes; false when no whole
	// second is left or there is no progress to estimate from.
	static bool ConstructTimeRemainingString(wchar_t *pwszOutput, std::size_t nBufferSize, float flStartTime,
											 float flCurrentTime, float flCurrentProgress,
											 float flLastProgressUpdateTime, bool bAddRemainingSuffix);

private:
	float m_flProgress = 0.0f;
	int m_nSegmentGap = 4;
	int m_nSegmentWide = 8;
	int m_nBarInset = 4;
	char *m_pszDialogVar = nullptr;
};
} // namespace qgui
