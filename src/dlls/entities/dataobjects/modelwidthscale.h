// ModelWidthScale: a timed change of an animated entity's model width, ramped
// linearly from the start scale to the goal.
#pragma once

struct ModelWidthScale
{
	float m_flScaleStart;
	float m_flScaleGoal;
	float m_flScaleFinishTime;
	float m_flScaleStartTime;
};
