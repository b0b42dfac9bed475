// CFuncMoveLinear: a brush that slides along one direction between two end
// positions and can be sent to any fraction between them ("func_movelinear",
// "momentary_door", "func_water_analog"). It fires "OnFullyOpen" and
// "OnFullyClosed" when it arrives at an end.
#pragma once

#include "dlls/entities/toggle/basetoggle.h"

class IPhysicsFluidController;

class CFuncMoveLinear : public CBaseToggle
{
public:
	CLASS_ALIASES(CFuncMoveLinear, CBaseToggle);
	DATADESC_DECLARE();

	void Spawn() override;
	void Precache() override;
	void MoveDone() override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	int DrawDebugTextOverlays() override;
	void UpdateOnRemove() override;
	void Blocked(CBaseEntity *pOther) override;
	// The brush's physics shadow; the moving water's fluid controller on it.
	bool CreatePhysics() override;
	// Moving water is made again rather than saved with its controller.
	bool ShouldSavePhysics() override;

	// Starts a slide to the position; a speed of 0 starts nothing.
	void SlideTo(const Vector &position, float speed);
	// Slides to that fraction of the way from the first end to the second (not
	// clamped), unless the mover already stands there.
	void SlideToFraction(float fraction);
	// The point at that fraction of the way from the first end to the second.
	Vector PositionAtFraction(float fraction) const;
	// Think after arriving: the stop sound takes over from the start sound.
	void StopMoveSound();
	// The start or stop sound on the body channel.
	void PlayBodySound(string_t sound);

	void InputOpen(inputparams_t &params);
	void InputClose(inputparams_t &params);
	void InputSetPosition(inputparams_t &params);

	Vector m_vecMoveDir{0.0f, 0.0f, 0.0f};
	string_t m_soundStart;
	string_t m_soundStop;
	string_t m_currentSound;
	float m_flBlockDamage = 0.0f;
	float m_flStartPosition = 0.0f;
	// The travel length; the mover's own, not the toggle's "distance".
	float m_flMoveDistance = 0.0f;
	IPhysicsFluidController *m_pWaterController = nullptr;
	COutputNoValue m_OnFullyOpen;
	COutputNoValue m_OnFullyClosed;
};
