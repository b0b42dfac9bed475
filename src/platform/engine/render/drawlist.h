// The draw lists: what a client frame asked the engine to draw, recorded view
// by view in draw order, so tests read them and a picture is drawn from them
// through GL on request (drawlistpainter.h). Geometry is kept in world units
// for 3-D views and in screen pixels for 2-D ones (x from the left, y from the
// top of the screen, not of the view's viewport).
#pragma once

#include "engine/render/renderbatch.h"
#include "engine/render/textureimage.h"

#include <memory>
#include <string>
#include <vector>

enum DrawItemKind_t
{
	DRAW_ITEM_WORLD_FACE = 0,
	DRAW_ITEM_BRUSH_MODEL,
	DRAW_ITEM_STUDIO_MODEL,
	DRAW_ITEM_MESH,
	DRAW_ITEM_DECAL,
	DRAW_ITEM_DYNAMIC_LIGHT,
	DRAW_ITEM_FOG,
	DRAW_ITEM_CLIP,
	DRAW_ITEM_SCREEN_PASS,
	DRAW_ITEM_FRAME_COPY,
	DRAW_ITEM_SHADOW,
	DRAW_ITEM_DEBUG_LINE,
	DRAW_ITEM_QUAD_2D,
	DRAW_ITEM_LINE_2D,
	DRAW_ITEM_TEXT_2D,
	DRAW_ITEM_OCCLUSION_QUERY,
	// A clear of a rectangle of the view's target, inside the view.
	DRAW_ITEM_CLEAR,
	// A collision model drawn for debugging: the edges of its box, placed.
	DRAW_ITEM_COLLISION_MODEL,
	DRAW_ITEM_KIND_COUNT,
};

// The values of a clear item, by position: whether colour and depth are
// cleared (1 or 0), the colour cleared to (red, green, blue, alpha from 0 to
// 1), and the rectangle cleared in the target's pixels (x, y from its top-left
// corner, width, height). Depth is cleared to the farthest.
enum DrawClearValue_t
{
	DRAW_CLEAR_VALUE_COLOUR = 0,
	DRAW_CLEAR_VALUE_DEPTH,
	DRAW_CLEAR_VALUE_RED,
	DRAW_CLEAR_VALUE_X = DRAW_CLEAR_VALUE_RED + 4,
	DRAW_CLEAR_VALUE_COUNT = DRAW_CLEAR_VALUE_X + 4,
};

// The word draw_list prints for a kind ("world_face", "mesh" ...).
const char *DrawItemKindName(DrawItemKind_t eKind);

// A texture a draw samples: pixels of its own, or a render target by name
// ("_rt_Camera", "_rt_FullFrameFB"), whose picture at that point of the frame
// is sampled. Neither: white.
struct DrawTexture_t
{
	std::shared_ptr<const CTextureImage> m_pImage;
	std::string m_strTarget;

	bool IsSet() const { return m_pImage || !m_strTarget.empty(); }
};

// How an item's vertices are shaded: the program pair run on them (none: the
// plain unlit program, texture 0 times the vertex colour), its constant
// registers and textures, and the GL state.
struct DrawShading_t
{
	static constexpr int SAMPLER_COUNT = 3;

	// The vertex and pixel programs by their registered names; both empty for
	// the plain unlit program.
	std::string m_strVertexProgram;
	std::string m_strPixelProgram;
	// Four floats per register from register 0; registers never set are 0.
	std::vector<float> m_VertexConstants;
	std::vector<float> m_PixelConstants;
	DrawTexture_t m_Textures[SAMPLER_COUNT];
	RenderBlend_t m_eBlend = RENDER_BLEND_OPAQUE;
	// The test passes fragments as near as what is drawn, or nearer.
	bool m_bDepthTest = true;
	bool m_bDepthWrite = true;
	// Front faces are wound counter-clockwise as seen in the picture.
	bool m_bCullBackFaces = false;
};

struct DrawVertex_t
{
	float m_flPosition[3] = {0.0f, 0.0f, 0.0f};
	float m_flColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
	float m_flTexCoord[2] = {0.0f, 0.0f};
};

// One thing drawn. Fields a kind has no use for keep their defaults.
struct DrawItem_t
{
	DrawItemKind_t m_eKind = DRAW_ITEM_MESH;
	// The innermost profiling scope open when it was recorded ("" for none).
	std::string m_strScope;
	// Material, shader and program as named by the caller ("" for none).
	std::string m_strMaterial;
	std::string m_strShader;
	std::string m_strProgram;
	int m_nEntity = -1;
	int m_nModel = -1;
	int m_nLeaf = -1;
	int m_nBones = 0;
	// Drawn vertices have their colour multiplied by the modulation and their
	// alpha by the blend: callers leave them out of the vertex colours.
	float m_flColourModulation[3] = {1.0f, 1.0f, 1.0f};
	float m_flBlend = 1.0f;
	// Bounds of the vertices (or of the thing, for items drawn as a box).
	float m_flMins[3] = {0.0f, 0.0f, 0.0f};
	float m_flMaxs[3] = {0.0f, 0.0f, 0.0f};
	// Text of a 2-D text item; the key of a light; the target a frame copy
	// writes ("" for "_rt_FullFrameFB"); a note for other kinds.
	std::string m_strText;
	// Numbers of kinds that carry some: a light's radius, colour, exponent,
	// die time and flags; fog start, end, colour; the clip height; an
	// occlusion query's number (its answer: CDrawListPainter::OcclusionAnswer);
	// what a clear clears (DrawClearValue_t).
	std::vector<float> m_Values;

	// What is drawn: the vertices as triangles or lines, shaded so. Items with
	// no vertices (lights, fog, clip state) are records only.
	RenderPrimitive_t m_ePrimitive = RENDER_PRIMITIVE_TRIANGLES;
	std::vector<DrawVertex_t> m_Vertices;
	DrawShading_t m_Shading;
	// Column-major model matrix applied to the vertices before the view's;
	// the bounds are computed through it.
	bool m_bHasModelMatrix = false;
	float m_flModelMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

	// Fills the bounds from the vertices (through the model matrix); an item
	// without vertices keeps the bounds it was given.
	void ComputeBounds();
	// False when a vertex, the model matrix or a value is not finite.
	bool IsFinite() const;
};

// Clear flags of a view.
enum DrawClearFlags_t
{
	DRAW_CLEAR_COLOUR = 0x1,
	DRAW_CLEAR_DEPTH = 0x2,
};

// One view of a frame and the items drawn in it, in order.
struct DrawView_t
{
	int m_nId = 0;
	// "" for the screen's frame, else a render target's name.
	std::string m_strTarget;
	// The target's size; 0: large enough for the viewports drawn into it (the
	// screen is the frame's screen size).
	int m_nTargetWidth = 0;
	int m_nTargetHeight = 0;
	bool m_b2D = false;
	// The viewport in the target's pixels, from its top-left corner.
	int m_nX = 0;
	int m_nY = 0;
	int m_nWidth = 0;
	int m_nHeight = 0;
	float m_flOrigin[3] = {0.0f, 0.0f, 0.0f};
	// Pitch, yaw, roll in degrees.
	float m_flAngles[3] = {0.0f, 0.0f, 0.0f};
	// Horizontal, in degrees, over the viewport's width.
	float m_flFov = 90.0f;
	float m_flNearZ = 7.0f;
	float m_flFarZ = 28400.0f;
	// Orthographic box (left, top, right, bottom) when m_bOrtho.
	bool m_bOrtho = false;
	float m_flOrtho[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	int m_nClearFlags = 0;
	float m_flClearColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
	std::vector<DrawItem_t> m_Items;

	bool IsFinite() const;
};

// One client frame: its views in the order they were drawn.
struct DrawFrame_t
{
	int m_nFrame = 0;
	int m_nTick = 0;
	// The screen's size when the frame was drawn.
	int m_nScreenWidth = 0;
	int m_nScreenHeight = 0;
	std::vector<DrawView_t> m_Views;
	// Views of earlier frames into render targets whose drawing still stands
	// when this frame begins, oldest first (targethistory.h): a picture of the
	// frame draws them before its own views, as the targets kept them.
	std::vector<std::shared_ptr<const DrawView_t>> m_KeptViews;
	// Items dropped (not finite, or past the frame's limit).
	int m_nDropped = 0;

	size_t ItemCount() const;
};

// The views a picture of the frame draws, in order: its kept views, then its own.
std::vector<const DrawView_t *> PaintedViews(const DrawFrame_t &frame);
