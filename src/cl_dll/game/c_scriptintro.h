// C_ScriptIntro: the "script_intro" entity's side the view reads. While an
// intro runs it publishes its record: which of the camera and player views to
// draw, the camera's placement and field of view, and the blend passes that
// compose the two. First form: the entity is not received yet, so nothing
// publishes a record in play and the view draws no intro.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <vector>

struct IntroBlendPass_t
{
	int m_nMode = 0;
	float m_flAlpha = 0.0f;
};

struct IntroRecord_t
{
	bool m_bDrawCameraView = false;
	bool m_bDrawPlayerView = false;
	Vector m_vecCameraOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_angCameraAngles{0.0f, 0.0f, 0.0f};
	// 0 keeps the player's.
	float m_flCameraFov = 0.0f;
	std::vector<IntroBlendPass_t> m_BlendPasses;
};

class C_ScriptIntro
{
public:
	// The running intro's record; null when no intro runs.
	static const IntroRecord_t *GetActiveIntro();
	// Makes the record (kept by the caller) the running intro's; null ends it.
	static void PublishIntro(const IntroRecord_t *pRecord);
};
