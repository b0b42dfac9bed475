// CFuncAreaPortalWindow ("func_areaportalwindow"): a window between two
// visibility areas that closes for viewers farther from it than its fade
// distance, so that distant rooms seen through it are not sent. The client
// receives the fade distances, the translucency limit and the background
// brush it draws in place of what the window hides.
#pragma once

#include "dlls/entities/network/serverclasslist.h"
#include "dlls/world/areaportalbase.h"

class CFuncAreaPortalWindow : public CFuncAreaPortalBase
{
public:
	CLASS_ALIASES(CFuncAreaPortalWindow, CFuncAreaPortalBase);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	// Open from the start; each viewer decides after that.
	void Spawn() override;
	// Takes the background brush's model index and the target brush's model
	// and place, and hides both.
	void Activate() override;
	bool UpdatePortalForViewer(const Vector &vecOrigin, float flDistanceFactor) override;

	// The distance from the point to the window's box (0 inside it).
	float DistanceTo(const Vector &point) const;

	float m_flFadeStartDist = 0.0f;
	float m_flFadeDist = 0.0f;
	float m_flTranslucencyLimit = 0.0f;
	string_t m_iBackgroundBModelName = STRING_NONE;
	int m_iBackgroundModelIndex = -1;

private:
	void SetOpen(bool bOpen);
};
