/*
 * Uploads a batch's vertices to one buffer and draws them as lines or triangles into a target.
 * Draw rejects bad input, opens a render scope, then has Prepare build the program, vertex array
 * and buffer, which later draws reuse. The GL calls need a current context, so the scope comes
 * before them in both Draw and the destructor.
 */
#include "engine/render/batchdrawer.h"

#include "engine/render/renderbatch.h"
#include "engine/render/rendercontext.h"
#include "engine/render/renderstate.h"
#include "engine/render/rendertarget.h"
#include "ostrum0/dbg.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <cstddef>

namespace
{
const float s_flIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
} // namespace

CBatchDrawer::~CBatchDrawer()
{
	CRenderScope scope;
	if (scope.IsCurrent())
		Release();
}

void CBatchDrawer::Release()
{
	glDeleteVertexArrays(1, &m_nVertexArray);
	glDeleteBuffers(1, &m_nVertexBuffer);
	m_nVertexArray = m_nVertexBuffer = 0;
}

bool CBatchDrawer::Prepare()
{
	// The build is tried once: after a failure the flag stays set, and later draws return false
	// without another warning.
	if (m_bPrepared)
		return m_Program.IsValid();
	m_bPrepared = true;
	std::string error;
	if (!m_Program.Build("vertexcolour", error))
	{
		Warning("render: program %s; batches are not drawn\n", error.c_str());
		return false;
	}
	m_nMatrixUniform = m_Program.Uniform("u_matModelViewProjection");
	glGenVertexArrays(1, &m_nVertexArray);
	glBindVertexArray(m_nVertexArray);
	glGenBuffers(1, &m_nVertexBuffer);
	glBindBuffer(GL_ARRAY_BUFFER, m_nVertexBuffer);
	glEnableVertexAttribArray(0);
	// The vertex array records the buffer bound at this moment, so the buffer must be bound before
	// the attribute is described.
	glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(RenderVertex_t),
						  reinterpret_cast<const void *>(offsetof(RenderVertex_t, m_flPosition)));
	glEnableVertexAttribArray(1);
	glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(RenderVertex_t),
						  reinterpret_cast<const void *>(offsetof(RenderVertex_t, m_flColour)));
	return true;
}

bool CBatchDrawer::Draw(const CRenderTarget &target, const CRenderBatch &batch)
{
	if (!batch.IsFinite())
	{
		Warning("render: a batch of %zu vertices with a non-finite position, colour or matrix is dropped\n",
				batch.m_Vertices.size());
		return false;
	}
	CRenderScope scope;
	if (!scope.IsCurrent() || !target.IsValid() || !Prepare())
		return false;
	// Tested after Prepare, so an empty batch still returns false when the context or program is
	// absent.
	if (batch.m_Vertices.empty())
		return true;
	target.Bind();
	ApplyRenderState(batch);
	glUseProgram(m_Program.Handle());
	glUniformMatrix4fv(m_nMatrixUniform, 1, GL_FALSE, batch.m_bHasMatrix ? batch.m_flMatrix : s_flIdentity);
	glBindVertexArray(m_nVertexArray);
	// The vertex array does not restore the GL_ARRAY_BUFFER binding, and glBufferData writes to
	// whatever is bound there.
	glBindBuffer(GL_ARRAY_BUFFER, m_nVertexBuffer);
	glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.m_Vertices.size() * sizeof(RenderVertex_t)),
				 batch.m_Vertices.data(), GL_STREAM_DRAW);
	const GLenum eMode = batch.m_ePrimitive == RENDER_PRIMITIVE_LINES ? GL_LINES : GL_TRIANGLES;
	glDrawArrays(eMode, 0, static_cast<GLsizei>(batch.m_Vertices.size()));
	return true;
}
