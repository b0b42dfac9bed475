// CPaintTargets: the render targets one picture draws into, by name ("" the
// screen): sized before the picture from the views of the frame, cleared to
// opaque black as it begins, and sampled through copies of what they hold at
// the moment they are sampled. Its calls need a current CRenderScope.
#pragma once

#include "engine/render/rendertarget.h"
#include "engine/render/rendertexture.h"

#include <map>
#include <memory>
#include <string>

struct DrawFrame_t;

class CPaintTargets
{
public:
	// Sizes every target the frame draws into (or copies into), in its kept
	// views or its own, and clears them;
	// targets of earlier pictures that it does not use are released. A target
	// whose size is refused is said once a picture and not drawn.
	void Begin(const DrawFrame_t &frame);
	// Why Begin made no target of the name: its size was refused, or the frame
	// does not draw into it; empty for a target it made.
	std::string Refusal(const std::string &name) const;
	// The target of the name made by Begin; null for one it did not make.
	CRenderTarget *Find(const std::string &name);
	// Something was drawn into the target: its copies are out of date.
	void Touch(const std::string &name);
	// Copies the source target's picture so far into the destination.
	void Copy(const std::string &source, const std::string &destination);
	// A texture holding the target as drawn so far; null for one Begin did not make.
	const CRenderTexture *Sample(const std::string &name);
	// Counts the copies made (Copy, and Sample of a target drawn since its
	// last copy): each leaves another framebuffer bound.
	int CopiesMade() const { return m_nCopiesMade; }

private:
	struct Target_t
	{
		std::unique_ptr<CRenderTarget> m_pTarget;
		// Counts the draws into it; the copy holds the picture of m_nCopied.
		int m_nVersion = 0;
		std::unique_ptr<CRenderTexture> m_pCopy;
		int m_nCopied = -1;
	};

	// Each name's width and height from the frame.
	static std::map<std::string, std::pair<int, int>> Sizes(const DrawFrame_t &frame);

	std::map<std::string, Target_t> m_Targets;
	std::map<std::string, std::string> m_Refused;
	int m_nCopiesMade = 0;
};
