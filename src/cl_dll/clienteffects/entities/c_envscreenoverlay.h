// C_EnvScreenOverlay: the client's mirror of "env_screenoverlay" (network class
// "CEnvScreenOverlay"). It plays the server's list of up to ten overlay
// materials through the view renderer's screen overlay slot, one at a time,
// stepping on when an entry's time runs out, and clears the slot when the
// server switches it off. It draws nothing itself.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

class C_EnvScreenOverlay : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_EnvScreenOverlay, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	static constexpr int MAX_SCREEN_OVERLAYS = 10;
	static constexpr int OVERLAY_NAME_SIZE = 255;
	// An entry time that keeps the entry until the server says otherwise; as
	// the start time: the sequence is stopped.
	static constexpr float OVERLAY_TIME_UNLIMITED = -1.0f;

	const char *GetClientClassName() override { return "C_EnvScreenOverlay"; }
	void PreDataUpdate(DataUpdateType_t updateType) override;
	void PostDataUpdate(DataUpdateType_t updateType) override;
	// Steps to the next entry once the shown one's time has run out.
	void ClientThink() override;

	// Shows the list from its first entry (then the desired one) and thinks every frame.
	void BeginOverlaySequence();
	// Stops thinking; clears the overlay slot on the update in which the entity went inactive.
	void EndOverlaySequence();
	// Puts the entry at m_iShownOverlay into the slot, or ends the sequence past the list's end.
	void ShowOverlayEntry();

	char m_iszOverlayNames[MAX_SCREEN_OVERLAYS][OVERLAY_NAME_SIZE] = {};
	float m_flOverlayTimes[MAX_SCREEN_OVERLAYS] = {};
	float m_flStartTime = 0.0f;
	int m_iDesiredOverlay = 0;
	bool m_bIsActive = false;

	bool m_bActiveBefore = false;
	int m_iLastDesiredOverlay = 0;
	int m_iShownOverlay = 0;
	float m_flShownOverlayEnd = OVERLAY_TIME_UNLIMITED;

private:
	bool WentInactive() const { return m_bActiveBefore && !m_bIsActive; }
	// Under "-makereslists": every named material is looked up once so that the lists record it.
	void LookUpOverlaysForResourceLists() const;
};
