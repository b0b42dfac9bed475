// CPanelAnimationController: runs the HUD's named animation sequences. This
// first form has no sequence scripts; it remembers the sequences started (every
// level start adds one, so past the cap the older half goes) and the time it
// was last advanced to.
#pragma once

#include <string>
#include <vector>

class CPanelAnimationController
{
public:
	// False: no script defines any sequence yet; the name is kept all the same.
	bool StartAnimationSequence(const char *pszSequenceName);
	void UpdateAnimations(float flCurrentTime);

	const std::vector<std::string> &StartedSequences() const { return m_Started; }
	float CurrentTime() const { return m_flCurrentTime; }

private:
	std::vector<std::string> m_Started;
	float m_flCurrentTime = 0.0f;
};
