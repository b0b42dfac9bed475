/*
 * Describes DrawVertex_t to GL as interleaved floats; offsetof and sizeof keep the layout right if
 * the struct's fields move.
 */
#include "engine/render/drawvertexlayout.h"

#include "engine/render/drawlist.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <cstddef>

void SetDrawVertexLayout()
{
	glEnableVertexAttribArray(0);
	// With a buffer bound, the last argument is a byte offset into it, not an address.
	glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DrawVertex_t),
						  reinterpret_cast<const void *>(offsetof(DrawVertex_t, m_flPosition)));
	glEnableVertexAttribArray(1);
	glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(DrawVertex_t),
						  reinterpret_cast<const void *>(offsetof(DrawVertex_t, m_flColour)));
	glEnableVertexAttribArray(2);
	glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex_t),
						  reinterpret_cast<const void *>(offsetof(DrawVertex_t, m_flTexCoord)));
}
