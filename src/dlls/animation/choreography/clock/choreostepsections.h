// What one clock step knows of the scene's sections: the finder over them and
// the speech events the step has already held back.
#pragma once

#include "dlls/animation/choreography/clock/choreosectionfinder.h"

#include <unordered_set>
#include <vector>

class CChoreoStepSections
{
public:
	// The finder over the sections as they stand at the step's start.
	explicit CChoreoStepSections(const CChoreoSectionFinder &finder) : m_Finder(finder) {}

	const CChoreoSectionFinder &Finder() const { return m_Finder; }
	// The first section, in scene order, whose start lies in [from, to]; null for none.
	CChoreoEvent *HoldingSection(const std::vector<CChoreoEvent *> &sections, float from, float to) const;
	// Lists the speech among the section's dependent events, once per step.
	void Hold(CChoreoEvent *pSection, CChoreoEvent *pSpeech);

private:
	const CChoreoSectionFinder &m_Finder;
	std::unordered_set<const CChoreoEvent *> m_Held;
};
