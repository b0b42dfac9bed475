// CDrawListPainter: draws a recorded frame through GL and reads a picture of
// it back: the screen's or a render target's. Views are drawn in the frame's
// order, each into its target (the screen for "", else a render target of that
// name: at least as large as every viewport drawn into it, or the size the view
// gives), within its viewport, after its clears, through its matrices
// (viewmatrices.h). Every target starts the picture opaque black.
//
// Items: each one with vertices is drawn as triangles or lines, its vertex
// colours times its colour modulation and blend (alpha), through its model
// matrix, with its shading: the plain unlit program "unlit" (texture 0 times
// the vertex colour) when it names no programs, else the named pair of the
// program registry (programregistry.h: the uniforms and attributes the
// painter sets); a pair it cannot give draws nothing. Textures: an
// image, uploaded with its mip levels once per image; a render target's name,
// which samples that target as drawn so far in this picture (a target nothing
// has drawn into is black); nothing, white. A frame-copy item copies its
// view's target as drawn so far into the target its text names
// ("_rt_FullFrameFB", frame-buffer copy 0, when empty). An occlusion-query
// item draws its vertices with no colour or depth written and counts the
// samples that pass: the answer of the query numbered by its first value.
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

	// The samples that passed occlusion query nQuery when the newest picture was
	// drawn; none when that picture had no such query.
	std::optional<int64_t> OcclusionAnswer(int nQuery) const;

private:
	mutable std::mutex m_Mutex;
	// The GL objects, kept from picture to picture; made at the first one.
	std::unique_ptr<CPaintedPicture> m_pPicture;
	std::map<int, int64_t> m_OcclusionAnswers;
};
