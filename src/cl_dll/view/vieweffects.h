// CViewEffects: screen fades and shakes over the view. This first form keeps
// the last fade it was given and counts its other calls, and runs the screen
// shakes: each started shake jolts the view at its frequency, weaker as it
// nears its end, and the view adds their sum.
#pragma once

#include "interfaces/screenfade.h"
#include "ostrum1/mathlib/vector.h"

#include <vector>

// The commands of AddShake.
enum ShakeCommand_t
{
	SHAKE_START = 0,
	SHAKE_STOP,
	SHAKE_AMPLITUDE,
	SHAKE_FREQUENCY,
};

class CViewEffects
{
public:
	void Init() { ++m_nInits; }
	void LevelInit() { ++m_nLevelInits; }
	void Fade(const ScreenFade_t &data);

	// Starts a shake (at most 32 at once), stops all, or changes the amplitude
	// or frequency of the longest one.
	void AddShake(ShakeCommand_t command, float amplitude, float frequency, float duration);
	// Sums the running shakes for the current time; ended ones are dropped.
	void UpdateShake();
	// Adds the summed shake, times the scale, to the origin and the roll.
	void ShakeView(Vector &origin, QAngle &angles, float scale) const;
	int ShakeCount() const { return static_cast<int>(m_Shakes.size()); }

	int InitCount() const { return m_nInits; }
	int LevelInitCount() const { return m_nLevelInits; }
	int FadeCount() const { return m_nFades; }
	const ScreenFade_t &LastFade() const { return m_LastFade; }

private:
	struct Shake_t
	{
		float m_flAmplitude;
		float m_flFrequency;
		float m_flDuration;
		float m_flNextShake;
		float m_flEndTime;
		Vector m_vecOffset;
		float m_flAngle;
	};

	ScreenFade_t m_LastFade{};
	std::vector<Shake_t> m_Shakes;
	Vector m_vecShakeOffset{0.0f, 0.0f, 0.0f};
	float m_flShakeRoll = 0.0f;
	int m_nInits = 0;
	int m_nLevelInits = 0;
	int m_nFades = 0;
};

CViewEffects &ViewEffects();
