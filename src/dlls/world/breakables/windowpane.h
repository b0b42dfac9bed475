// CWindowPane ("window_pane"): a whole glass panel that fell out of a
// breakable surface; it shatters on the first thing it meets.
#pragma once

#include "dlls/entities/animation/baseanimating.h"

class CWindowPane : public CBaseAnimating
{
public:
	CLASS_ALIASES(CWindowPane, CBaseAnimating);
	DATADESC_DECLARE();

	static constexpr const char *PANE_MODEL = "models/brokenglass_piece.mdl";

	void Spawn() override;
	void Precache() override;
	void PaneTouch(CBaseEntity *pOther);
	void Die();
};

// Makes a falling pane at the position, spinning at random; null (with a
// message) when it cannot be made.
CWindowPane *CreateWindowPane(const Vector &origin, const QAngle &angles);
