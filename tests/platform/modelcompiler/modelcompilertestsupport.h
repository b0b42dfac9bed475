// Compiling description texts in memory for the compiler's tests: the image the
// writer makes, checked by the studio image check.
#pragma once

#include "modelcompiler/modeldescreader.h"
#include "modelcompiler/studioimagewriter.h"

#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiomodelimage.h"

#include <gtest/gtest.h>
#include <string>

struct CompiledImage_t
{
	StudioImageBytes_t m_Image;

	const StudioHeader_t &Header() const { return *reinterpret_cast<const StudioHeader_t *>(m_Image.m_Bytes.data()); }
};

// The image of a description that must compile and pass the image check.
inline CompiledImage_t CompileForTest(const std::string &text)
{
	ModelDescNode_t root;
	ModelDesc_t desc;
	int nLine = 0;
	std::string error;
	CompiledImage_t compiled;
	if (!ReadModelDescTree(text, root, nLine, error) || !ReadModelDesc(root, desc, nLine, error))
	{
		ADD_FAILURE() << nLine << ": " << error << "\n" << text;
		return compiled;
	}
	compiled.m_Image = WriteStudioImage(desc);
	EXPECT_EQ(ValidateStudioImage(compiled.m_Image.m_Bytes.data(), compiled.m_Image.m_Bytes.size()), "");
	return compiled;
}
