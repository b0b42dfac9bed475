// The compiler's expression mode: an expression description text (settings
// with weights by controller name, weighted random groups, the phoneme each
// setting is the viseme of) to the bytes of an expression file ".qfe"
// (game_shared/studio/expressionfile.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// False with "FILE:LINE: reason" for the first fault. The file's name is its
// "name" key, else the file's last name without its extension.
bool CompileExpressionDescription(std::string_view text, const std::string &fileName,
								  std::vector<unsigned char> &bytes, std::string &error);
