// What one clock step knows of the scene's sections: the finder, built on first
// use within the step, and the speech events the step has already held back.
#pragma once

#include "dlls/animation/choreography/clock/choreosectionfinder.h"

#include <memory>
#include <unordered_set>
#include <vector>

class CChoreoStepSections
{
public:
	// The finder over the sections as they stand when first asked for.
	const CChoreoSectionFinder &Finder(const std::vector<CChoreoEvent *> &sections);
	// The first section, in scene order, whose start lies in [from, to]; null for none.
	CChoreoEvent *HoldingSection(const std::vector<CChoreoEvent *> &sections, float from, float to);
	// Lists the speech among the section's dependent events, once per step.
	void Hold(CChoreoEvent *pSection, CChoreoEvent *pSpeech);

private:
	std::unique_ptr<CChoreoSectionFinder> m_pFinder;
	std::unordered_set<const CChoreoEvent *> m_Held;
};
