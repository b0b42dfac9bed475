// Turns the tree of a description text into a model description: names
// resolved to numbers and every limit the model code relies on checked (at most
// 128 bones, each parent before its child, at most 64 flex controllers, IK goal
// slots below 12, ...). Keys it does not know are left for later kinds of data.
#pragma once

#include "modeldesc.h"
#include "modeldesctree.h"

#include <string>

// False with the line and reason of the first fault. A model that declares no
// bones gets one, "root", at its origin, from which its attachments hang.
bool ReadModelDesc(const ModelDescNode_t &root, ModelDesc_t &desc, int &nErrorLine, std::string &error);
