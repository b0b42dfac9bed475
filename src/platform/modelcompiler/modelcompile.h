// The compiler's whole path: description text to the bytes of a model file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// False with "FILE:LINE: reason" for the first fault. The model's name is its
// "name" key, else the file's last name with the extension ".mdl".
bool CompileModelDescription(std::string_view text, const std::string &fileName, std::vector<unsigned char> &bytes,
							 std::string &error);
