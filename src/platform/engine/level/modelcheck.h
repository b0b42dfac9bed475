// "model_check": loads a studio model of the game directory only to print it:
// its bones with their parents, sequences (flags, frames, rate, duration,
// events), attachments, hitboxes, pose parameters, IK chains and includes.
#pragma once

#include <string>

class IQFileSystem;

// False, with "NAME: reason" printed, when the model cannot be read or is refused.
bool CheckStudioModel(IQFileSystem *pFileSystem, const std::string &name);
