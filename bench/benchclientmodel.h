// The studio model of the client benchmarks: compiled in memory from its
// description text, served as the studio model of the client tests' model
// table, and the bone tree such a model's text starts with.
#pragma once

#include "cl_dll/baseentity/baseentityfixture.h"
#include "game_shared/studio/studioheader.h"
#include "modelcompiler/modeldescreader.h"
#include "modelcompiler/modeldesctree.h"
#include "modelcompiler/studioimagewriter.h"

#include <string>
#include <vector>

namespace benchclientmodel
{
// The client tests' model table, whose studio model is the compiled image.
class CCompiledModelInfo final : public baseentitytest::CFakeModelInfo
{
public:
	StudioHeader_t *GetStudioModelHeader(const modeldata_t *pModel) override
	{
		return pModel == GetModel(baseentitytest::kStudioModel) && !m_Image.empty()
				   ? reinterpret_cast<StudioHeader_t *>(m_Image.data())
				   : nullptr;
	}

	// Compiles the description into the image; says why in problem when it does not compile.
	bool Compile(const std::string &text, std::string &problem)
	{
		ModelDescNode_t root;
		ModelDesc_t desc;
		int nLine = 0;
		std::string error;
		if (!ReadModelDescTree(text, root, nLine, error) || !ReadModelDesc(root, desc, nLine, error))
		{
			problem = "the model does not compile: line " + std::to_string(nLine) + ": " + error;
			return false;
		}
		m_Image = WriteStudioImage(desc).m_Bytes;
		return true;
	}

	const StudioHeader_t &Model() const { return *reinterpret_cast<const StudioHeader_t *>(m_Image.data()); }

	std::vector<unsigned char> m_Image;
};

// The opening of a model's text: its name and a tree of bones (bone b's parent
// is (b - 1) / 2), each with a hitbox so that every draw builds it.
inline std::string BoneTreeText(const char *pszName, int bones)
{
	std::string text = "{ \"name\" \"" + std::string(pszName) + "\"\n";
	for (int b = 0; b < bones; ++b)
	{
		text += "\"bone\" { \"name\" \"b" + std::to_string(b) + "\"";
		if (b > 0)
			text += " \"parent\" \"b" + std::to_string((b - 1) / 2) + "\" \"position\" \"2 0 1\"";
		text += " }\n";
	}
	text += "\"hitboxset\" { \"name\" \"default\"\n";
	for (int b = 0; b < bones; ++b)
		text += "\"hitbox\" { \"bone\" \"b" + std::to_string(b) + "\" \"mins\" \"-1 -1 -1\" \"maxs\" \"1 1 1\" }\n";
	return text + "}\n";
}
} // namespace benchclientmodel
