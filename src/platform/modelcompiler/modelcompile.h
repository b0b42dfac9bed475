// The compiler's whole path: description text to the bytes of a model file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The files a description compiles to: the model file, and its ".ani" file of
// animation blocks (empty when no animation lies in a block).
struct CompiledModelFiles_t
{
	std::vector<unsigned char> m_Model;
	std::vector<unsigned char> m_AnimBlocks;
};

// False with "FILE:LINE: reason" for the first fault. The model's name is its
// "name" key, else the file's last name with the extension ".mdl".
bool CompileModelDescription(std::string_view text, const std::string &fileName, std::vector<unsigned char> &bytes,
							 std::string &error);

// The same, with the ".ani" file too.
bool CompileModelFiles(std::string_view text, const std::string &fileName, CompiledModelFiles_t &files,
					   std::string &error);

// The same under another model name, in place of the one the description gives,
// so that one description makes several models (its ".ani" file is then named
// after that name too).
bool CompileModelFilesNamed(std::string_view text, const std::string &fileName, const std::string &modelName,
							CompiledModelFiles_t &files, std::string &error);
