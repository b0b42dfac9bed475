/*
 * Takes a model description through its stages: text to tree, tree to ModelDesc_t, that to a
 * studio image, and the image to file bytes. The other entry points end in CompileModelFilesNamed.
 */
#include "modelcompile.h"

#include "modeldescreader.h"
#include "modeldesctree.h"
#include "modelfilewriter.h"
#include "studioimagewriter.h"

namespace
{
// The file's last name with the extension ".mdl".
std::string DefaultModelName(const std::string &fileName)
{
	const size_t nSlash = fileName.find_last_of("/\\");
	std::string name = nSlash == std::string::npos ? fileName : fileName.substr(nSlash + 1);
	const size_t nDot = name.rfind('.');
	if (nDot != std::string::npos)
		name.erase(nDot);
	// "props/crate.v2.txt" gives "crate.v2.mdl".
	return name + ".mdl";
}
} // namespace

bool CompileModelFiles(std::string_view text, const std::string &fileName, CompiledModelFiles_t &files,
					   std::string &error)
{
	return CompileModelFilesNamed(text, fileName, "", files, error);
}

bool CompileModelFilesNamed(std::string_view text, const std::string &fileName, const std::string &modelName,
							CompiledModelFiles_t &files, std::string &error)
{
	ModelDescNode_t root;
	ModelDesc_t desc;
	int nLine = 0;
	std::string reason;
	// Either stage reports through the same line and reason; on a fault files is left untouched.
	if (!ReadModelDescTree(text, root, nLine, reason) || !ReadModelDesc(root, desc, nLine, reason))
	{
		error = fileName + ":" + std::to_string(nLine) + ": " + reason;
		return false;
	}
	// The caller's name wins over the description's, and the file's name is the last resort. It
	// must be settled before the image is written from desc.
	if (!modelName.empty())
		desc.m_Name = modelName;
	else if (desc.m_Name.empty())
		desc.m_Name = DefaultModelName(fileName);
	const StudioImageBytes_t image = WriteStudioImage(desc);
	files.m_Model = WriteModelFile(image, desc.m_Collision);
	// Left empty without an animation block, which tells main to write no ".ani" file.
	files.m_AnimBlocks = image.m_AnimBlock.empty() ? std::vector<unsigned char>() : WriteAnimBlockFile(image.m_AnimBlock);
	return true;
}

bool CompileModelDescription(std::string_view text, const std::string &fileName, std::vector<unsigned char> &bytes,
							 std::string &error)
{
	CompiledModelFiles_t files;
	if (!CompileModelFiles(text, fileName, files, error))
		return false;
	// Only the model's bytes are handed on; a caller that needs the animation blocks uses
	// CompileModelFiles.
	bytes = std::move(files.m_Model);
	return true;
}
