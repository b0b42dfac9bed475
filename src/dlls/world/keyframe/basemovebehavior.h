// CBaseMoveBehavior ("move_keyframed"): a key frame that walks the chain it
// starts, one key at a time, back and forth. The walk is bookkeeping only: the
// key left and the key approached, the step's start and end in local time and
// the time already spent in a step that was halted; no velocity is set.
#pragma once

#include "dlls/world/keyframe/pathkeyframe.h"

class CBaseMoveBehavior : public CPathKeyFrame
{
public:
	CLASS_ALIASES(CBaseMoveBehavior, CPathKeyFrame);
	DATADESC_DECLARE();

	void Spawn() override;
	// A "move_keyframed" begins its first forward step at once, at its first
	// activation only.
	void Activate() override;
	// At the end of a step a "move_keyframed" takes the next one, turning
	// around at either end of the chain; then the move-done function runs.
	void MoveDone() override;

	// Starts (or goes on with) a step in the direction (1 forward, -1 back, 0
	// halts); false when there is no key to step to.
	virtual bool BeginFrame(int iDirection);
	// Stops where the walk is, keeping the time spent in an unfinished step.
	virtual void HaltMotion();
	bool IsMoving() override { return m_iDirection != 0; }

	int m_iPositionInterpolator = 0;
	int m_iRotationInterpolator = 0;
	float m_flAnimStartTime = 0.0f;
	float m_flAnimEndTime = 0.0f;
	float m_flAverageSpeedAcrossFrame = 0.0f;
	CHandle<CPathKeyFrame> m_pCurrentKeyFrame;
	CHandle<CPathKeyFrame> m_pTargetKeyFrame;
	CHandle<CPathKeyFrame> m_pPreKeyFrame;
	CHandle<CPathKeyFrame> m_pPostKeyFrame;
	float m_flTimeIntoFrame = 0.0f;
	int m_iDirection = 0;
	// Set by the first activation, which begins the walk: the activation of a
	// loaded game goes on with the step that was saved.
	bool m_bActivated = false;

private:
	bool IsKeyframedMover() const;
	// Sets up the step from the current key towards the target in the direction.
	bool BeginStep(int iDirection);
};
