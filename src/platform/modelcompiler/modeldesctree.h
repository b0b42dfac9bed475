// The description text of a studio model read as a tree: a block of keys, each
// with a quoted or bare value or with a block of its own; "//" starts a comment.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ModelDescNode_t
{
	std::string m_Key;
	std::string m_Value;
	bool m_bBlock = false;
	int m_nLine = 0;
	std::vector<ModelDescNode_t> m_Children;
};

// The outer block of the text as a node (its key empty); false with the line
// and reason of the first fault.
bool ReadModelDescTree(std::string_view text, ModelDescNode_t &root, int &nErrorLine, std::string &error);
