/*
 * Prepares and tracks the render targets of one picture. Begin takes each size from Sizes, creates
 * or reuses the target, clears it, and notes a reason for each one refused. Begin, Touch and Copy
 * raise a target's version, and Sample refreshes its copy only when the version has moved on.
 * Whoever draws into a target must therefore call Touch, or Sample goes on returning the older
 * picture.
 */
#include "engine/render/painttargets.h"

#include "engine/render/drawlist.h"
#include "engine/render/drawlistpainter.h"
#include "engine/render/viewmatrices.h"
#include "ostrum0/dbg.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <algorithm>

namespace
{
const float s_flOpaqueBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// Sides past the largest target stay just past it, to be refused.
int GrownSide(int nSide, long long nWanted)
{
	// The cut comes before narrowing to int, so a huge wanted side cannot wrap round to a small
	// one. A side never shrinks: 800 stays 800 when 640 is wanted.
	return static_cast<int>(std::max<long long>(nSide, std::min<long long>(nWanted, CRenderTarget::MAX_SIDE + 1)));
}

void GrowSizeTo(std::pair<int, int> &size, long long nWidth, long long nHeight)
{
	size.first = GrownSide(size.first, nWidth);
	size.second = GrownSide(size.second, nHeight);
}

const std::string &CopyDestination(const DrawItem_t &item)
{
	// Static, so that a reference to it can be returned.
	static const std::string s_FrameCopy = CDrawListPainter::FRAME_COPY_TARGET;
	return item.m_strText.empty() ? s_FrameCopy : item.m_strText;
}
} // namespace

std::map<std::string, std::pair<int, int>> CPaintTargets::Sizes(const DrawFrame_t &frame)
{
	std::map<std::string, std::pair<int, int>> sizes;
	if (frame.m_nScreenWidth > 0 && frame.m_nScreenHeight > 0)
		sizes[""] = {frame.m_nScreenWidth, frame.m_nScreenHeight};
	const std::vector<const DrawView_t *> views = PaintedViews(frame);
	for (const DrawView_t *pView : views)
	{
		const DrawView_t &view = *pView;
		// A view that is not drawn makes no target of its own.
		if (ViewProjectionProblem(view))
			continue;
		std::pair<int, int> &size = sizes[view.m_strTarget];
		// Several views may share a target, which grows to the largest wanted. Where the viewport
		// decides, its far edge counts: an m_nX of 100 and a width of 300 want 400, added as long
		// long so that the sum cannot overflow.
		GrowSizeTo(size, view.m_nTargetWidth, view.m_nTargetHeight);
		// A target the view gives no size of holds its viewport.
		if (view.m_nTargetWidth < 1 || view.m_nTargetHeight < 1)
			GrowSizeTo(size, static_cast<long long>(view.m_nX) + view.m_nWidth,
					   static_cast<long long>(view.m_nY) + view.m_nHeight);
	}
	// A frame copy's destination holds its source.
	for (const DrawView_t *pView : views)
		for (const DrawItem_t &item : pView->m_Items)
			if (item.m_eKind == DRAW_ITEM_FRAME_COPY)
			{
				// Items are taken in order, so sizes carry along a chain: when a 640 x 480 A is
				// copied into B and then B into C, C is at least 640 x 480 too.
				const std::pair<int, int> source = sizes[pView->m_strTarget];
				GrowSizeTo(sizes[CopyDestination(item)], source.first, source.second);
			}
	return sizes;
}

void CPaintTargets::Begin(const DrawFrame_t &frame)
{
	const std::map<std::string, std::pair<int, int>> sizes = Sizes(frame);
	std::erase_if(m_Targets, [&sizes](const auto &entry) { return !sizes.count(entry.first); });
	m_Refused.clear();
	for (const auto &[name, size] : sizes)
	{
		Target_t &target = m_Targets[name];
		if (!target.m_pTarget)
			target.m_pTarget = std::make_unique<CRenderTarget>();
		std::string reason;
		const bool bSized = target.m_pTarget->Width() == size.first && target.m_pTarget->Height() == size.second;
		// A target that already has the right size keeps its storage and is only cleared.
		if (!bSized && !target.m_pTarget->Create(size.first, size.second, reason))
		{
			m_Refused[name] = (name.empty() ? std::string("the screen") : "target \"" + name + "\"") + ": " + reason;
			Warning("render: %s; it is not drawn\n", m_Refused[name].c_str());
			// Erased so that Find answers null and Refusal goes on to the stored reason. The
			// reference target dangles from here, hence the continue.
			m_Targets.erase(name);
			continue;
		}
		target.m_pTarget->Clear(s_flOpaqueBlack, 1.0f);
		// Clearing changed the picture, so a copy made for an earlier one is out of date.
		++target.m_nVersion;
	}
}

std::string CPaintTargets::Refusal(const std::string &name) const
{
	if (m_Targets.count(name))
		return "";
	const auto found = m_Refused.find(name);
	if (found != m_Refused.end())
		return found->second;
	return name.empty() ? "the frame has no screen size and no view of the screen"
						: "no view of the frame draws into \"" + name + "\"";
}

CRenderTarget *CPaintTargets::Find(const std::string &name)
{
	const auto found = m_Targets.find(name);
	return found == m_Targets.end() ? nullptr : found->second.m_pTarget.get();
}

void CPaintTargets::Touch(const std::string &name)
{
	const auto found = m_Targets.find(name);
	if (found != m_Targets.end())
		++found->second.m_nVersion;
}

void CPaintTargets::Copy(const std::string &source, const std::string &destination)
{
	const CRenderTarget *pSource = Find(source);
	const CRenderTarget *pDestination = Find(destination);
	if (!pSource || !pDestination || pSource == pDestination)
		return;
	glBindFramebuffer(GL_READ_FRAMEBUFFER, pSource->Framebuffer());
	glBindFramebuffer(GL_DRAW_FRAMEBUFFER, pDestination->Framebuffer());
	// The scissor box would clip the blit; the test stays off afterwards.
	glDisable(GL_SCISSOR_TEST);
	// GL counts rows from the bottom, so the destination is raised to line up the top edges: a
	// source 480 high goes to rows 120 to 600 of a target 600 high, unscaled.
	glBlitFramebuffer(0, 0, pSource->Width(), pSource->Height(), 0, pDestination->Height() - pSource->Height(),
					  pSource->Width(), pDestination->Height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
	++m_nCopiesMade;
	Touch(destination);
}

const CRenderTexture *CPaintTargets::Sample(const std::string &name)
{
	const auto found = m_Targets.find(name);
	if (found == m_Targets.end())
		return nullptr;
	Target_t &target = found->second;
	if (!target.m_pCopy)
		target.m_pCopy = std::make_unique<CRenderTexture>();
	// m_nCopied starts at -1 and Begin has raised the version to at least 1, so the first call
	// copies.
	if (target.m_nCopied != target.m_nVersion)
	{
		target.m_pCopy->CopyFrom(*target.m_pTarget);
		target.m_nCopied = target.m_nVersion;
		++m_nCopiesMade;
	}
	return target.m_pCopy.get();
}
