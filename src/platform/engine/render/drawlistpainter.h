// CDrawListPainter: draws a recorded frame through GL and reads a picture of
// it back: the screen's or a render target's. Views are drawn in the frame's
// order, each into its target (the screen for "", else a render target of that
// name: at least as large as every viewport drawn into it, or the size the view
// gives), within its viewport, after its clears, through its matrices
// (viewmatrices.h). Every target starts the picture opaque black; then the
// frame's kept views (what render targets still hold from earlier frames:
// targethistory.h) are drawn the same way, before the frame's own views.
//
// Items: each one with vertices is drawn as triangles or lines, its vertex
// colours times its colour modulation and blend (alpha), through its model
// matrix, with its shading: the plain unlit program "unlit" (texture 0 times
// the vertex colour) when it names no programs, else the named pair of the
// program registry (programregistry.h: the uniforms and attributes the
// painter sets); a pair it cannot give draws nothing. Textures: an
// image, uploaded with its mip levels once per image; a render target's name,
// which samples that target as drawn so far in this picture (a target nothing
// has drawn into is black); nothing, white. Fog (drawfog.h): items of 3-D
// views are mixed towards the fog colour by their depth along the view's
// direction, linearly from the fog's start to its end (additive items towards
// black, multiplying ones towards white); the render context's fog holds from
// its item on, across views, until the next, and is off at the frame's start;
// a water fog holds for the rest of its view. A frame-copy item copies its
// view's target as drawn so far into the target its text names
// ("_rt_FullFrameFB", frame-buffer copy 0, when empty). A clear item clears
// its colour, depth or both within its rectangle of the target only (GL's
// clear inside a scissor box), whatever the view's viewport. An
// occlusion-query item draws its vertices with no colour or depth written,
// under its own depth test (with the test off every sample it covers passes),
// and counts the samples that pass: the answer of the query numbered by its
// first value, summed over the picture's items of that number.
//
// One painter serves the process (Get); its calls are safe from any thread.
#pragma once

#include "engine/render/drawlist.h"
#include "engine/render/renderpicture.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class CPaintedPicture;

class CDrawListPainter
{
public:
	// The target a frame copy without a name writes, and draws sample.
	static constexpr const char *FRAME_COPY_TARGET = "_rt_FullFrameFB";

	static CDrawListPainter &Get();
	CDrawListPainter();
	~CDrawListPainter();
	CDrawListPainter(const CDrawListPainter &) = delete;
	CDrawListPainter &operator=(const CDrawListPainter &) = delete;

	// Draws the frame and reads back the target ("" the screen). False with the
	// reason in error: no GL context, no view of the frame draws into the
	// target, or its size is refused (over CRenderTarget::MAX_SIDE a side).
	bool Paint(const DrawFrame_t &frame, const std::string &target, CRenderPicture &picture, std::string &error);
	// The same for the frame the recorder has open, as recorded so far
	// (CDrawListRecorder::FrameSoFar: its closed views, then its open ones
	// with their items so far), or, with none open, for its newest finished
	// frame; false also when there is neither. It leaves the occlusion answers
	// as the newest Paint made them. For reading pixels back in the middle of
	// a frame, and for debugging: each call copies and draws everything the
	// frame holds so far, so its cost is that of a picture of the frame up to
	// that point (its items are bounded by CDrawListRecorder::MAX_FRAME_ITEMS),
	// once per call; nothing is kept from one call to the next.
	bool PaintFrameInProgress(const std::string &target, CRenderPicture &picture, std::string &error);

	// The samples that passed occlusion query nQuery when the newest picture was
	// drawn; none when that picture had no such query.
	std::optional<int64_t> OcclusionAnswer(int nQuery) const;

private:
	// Paint's work, with the mutex held; the query answers go to answers.
	bool DrawLocked(const DrawFrame_t &frame, const std::string &target, CRenderPicture &picture, std::string &error,
					std::map<int, int64_t> &answers);

	mutable std::mutex m_Mutex;
	// The GL objects, kept from picture to picture; made at the first one.
	std::unique_ptr<CPaintedPicture> m_pPicture;
	std::map<int, int64_t> m_OcclusionAnswers;
};
