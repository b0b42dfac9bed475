#include "dlls/animation/choreography/clock/choreostepsections.h"

#include "dlls/animation/choreography/events/choreoevent.h"

CChoreoEvent *CChoreoStepSections::HoldingSection(const std::vector<CChoreoEvent *> &sections, float from,
												  float to) const
{
	if (sections.empty())
		return nullptr;
	const int position = m_Finder.FirstWithin(from, to);
	return position < 0 ? nullptr : sections[static_cast<size_t>(position)];
}

void CChoreoStepSections::Hold(CChoreoEvent *pSection, CChoreoEvent *pSpeech)
{
	// Every section's list was emptied when the step began, so a speech event
	// met for the first time in the step is in none of them.
	if (m_Held.insert(pSpeech).second)
		pSection->AppendDependentEvent(pSpeech);
}
