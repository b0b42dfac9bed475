// One physics step of the level's environment and the work after it: bodies
// hand their placement back to their entities, shadows follow, and the
// collision listener runs what it queued during the step.
#pragma once

// The seconds one step simulates for a frame's delta and the time scale: a
// delta above 1 or below 0 counts 0 (bReset then true), otherwise at most 0.1;
// scaled, the step stays within 0..0.1.
float PhysStepSeconds(float delta, float timescale, bool &bReset);
// Steps the environment; nothing without one or while the level's entities are created.
void PhysFrame(float delta);
// Forgets the smoothed step time of the "phys_speeds" report.
void PhysResetStepReport();
