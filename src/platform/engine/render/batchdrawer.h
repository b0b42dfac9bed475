// CBatchDrawer: draws scripted batches into a render target through the
// vertex-colour program and one vertex buffer of its own.
#pragma once

#include "engine/render/renderprogram.h"

class CRenderBatch;
class CRenderTarget;

class CBatchDrawer
{
public:
	CBatchDrawer() = default;
	~CBatchDrawer();
	CBatchDrawer(const CBatchDrawer &) = delete;
	CBatchDrawer &operator=(const CBatchDrawer &) = delete;

	// Draws the batch into the target; false when nothing is drawn: no
	// context, no program, or a non-finite batch (dropped with a warning).
	bool Draw(const CRenderTarget &target, const CRenderBatch &batch);

private:
	// Makes the program and buffers at the first draw.
	bool Prepare();
	void Release();

	CRenderProgram m_Program;
	int m_nMatrixUniform = -1;
	unsigned int m_nVertexArray = 0;
	unsigned int m_nVertexBuffer = 0;
	// Prepare() ran: its program's failure is said once.
	bool m_bPrepared = false;
};
