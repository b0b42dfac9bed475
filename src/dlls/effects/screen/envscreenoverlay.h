// CEnvScreenOverlay ("env_screenoverlay"): a sequence of up to ten full-screen
// overlay materials the client shows; only one sequence runs at a time.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/network/serverclasslist.h"

struct inputparams_t;

class CEnvScreenOverlay : public CPointEntity
{
public:
	CLASS_ALIASES(CEnvScreenOverlay, CPointEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	static constexpr int MAX_SCREEN_OVERLAYS = 10;

	// Always sent.
	int UpdateTransmitState() override;

	// False, with a warning, when the slot holds no overlay name.
	bool HasOverlay(int index) const;
	void SetActive(bool bActive);

	void InputStartOverlays(inputparams_t &params);
	void InputStopOverlays(inputparams_t &params);
	// Index |n - 1|; an index past the last slot warns and does nothing.
	void InputSwitchOverlay(inputparams_t &params);

	string_t m_iszOverlayNames[MAX_SCREEN_OVERLAYS] = {};
	float m_flOverlayTimes[MAX_SCREEN_OVERLAYS] = {};
	float m_flStartTime = 0.0f;
	int m_iDesiredOverlay = 0;
	bool m_bIsActive = false;
};
