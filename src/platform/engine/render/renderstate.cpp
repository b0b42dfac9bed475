/*
 * Translates a batch's or a recorded item's drawing options into GL state. GL keeps state from one
 * draw to the next, so both functions set blending, depth and culling explicitly, on or off, and
 * nothing leaks in from the previous draw.
 */
#include "engine/render/renderstate.h"

#include "engine/render/drawlist.h"
#include "engine/render/renderbatch.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

namespace
{
void ApplyBlend(RenderBlend_t eBlend)
{
	if (eBlend == RENDER_BLEND_OPAQUE)
	{
		glDisable(GL_BLEND);
		return;
	}
	glEnable(GL_BLEND);
	glBlendEquation(GL_FUNC_ADD);
	// For a source of 0.8 with alpha 0.25 over 0.4: alpha gives 0.2 + 0.3 = 0.5, additive 0.2 +
	// 0.4 = 0.6, modulate 0.8 * 0.4 = 0.32.
	switch (eBlend)
	{
	case RENDER_BLEND_ALPHA:
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
		break;
	case RENDER_BLEND_ADDITIVE:
		glBlendFunc(GL_SRC_ALPHA, GL_ONE);
		break;
	case RENDER_BLEND_MODULATE:
		glBlendFunc(GL_DST_COLOR, GL_ZERO);
		break;
	case RENDER_BLEND_OPAQUE:
		break;
	}
}
} // namespace

void ApplyRenderState(const CRenderBatch &batch)
{
	ApplyBlend(batch.m_eBlend);
	if (batch.m_bDepthTest)
	{
		glEnable(GL_DEPTH_TEST);
		glDepthFunc(GL_LESS);
	}
	else
	{
		glDisable(GL_DEPTH_TEST);
	}
	// With the depth test disabled GL writes no depth, whatever this mask says.
	glDepthMask(batch.m_bDepthWrite ? GL_TRUE : GL_FALSE);
	glDisable(GL_CULL_FACE);
}

void ApplyRenderState(const DrawShading_t &shading)
{
	ApplyBlend(shading.m_eBlend);
	if (shading.m_bDepthTest)
	{
		glEnable(GL_DEPTH_TEST);
		glDepthFunc(GL_LEQUAL);
	}
	else
	{
		glDisable(GL_DEPTH_TEST);
	}
	glDepthMask(shading.m_bDepthWrite ? GL_TRUE : GL_FALSE);
	if (shading.m_bCullBackFaces)
	{
		glEnable(GL_CULL_FACE);
		glCullFace(GL_BACK);
		glFrontFace(GL_CCW);
	}
	else
	{
		glDisable(GL_CULL_FACE);
	}
}
