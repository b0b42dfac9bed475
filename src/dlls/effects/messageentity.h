// CMessageEntity ("point_message"): a text drawn at the entity through the
// debug overlay while the local player's eye is within its radius.
#pragma once

#include "dlls/entities/base/pointentities.h"

struct inputparams_t;

class CMessageEntity : public CPointEntity
{
public:
	CLASS_ALIASES(CMessageEntity, CPointEntity);
	DATADESC_DECLARE();

	// Spawn flag: the message starts disabled.
	static constexpr int kMessageEntityFlagDisabled = 0x1;
	static constexpr float THINK_INTERVAL = 0.1f;
	// The player flag "notarget" sets: such a player is not seen by messages either.
	static constexpr int PLAYER_FLAG_UNSEEN = 0x8000;

	void Spawn() override;
	void Activate() override;
	void UpdateOnRemove() override;
	void Think() override;

	// Draws the text when the player is near, it is enabled and, for a
	// developer-only message, "developer" is on.
	void DrawOverlayText(bool bDeveloper);

	void InputEnable(inputparams_t &params);
	void InputDisable(inputparams_t &params);

	int m_radius = 0;
	string_t m_messageText;
	bool m_bDeveloperOnly = false;
	bool m_drawText = false;
	bool m_bEnabled = false;
};

// Draws every point message, bDeveloper telling whether "developer" is on;
// the end of the server's debug-overlay pass.
void DrawMessageEntities(bool bDeveloper);
