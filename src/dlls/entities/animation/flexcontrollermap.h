// FlexControllerMap: for one expression file and one actor, the model
// controller of each of the file's local controllers.
#pragma once

#include <vector>

struct FlexControllerMap
{
	// The file image the map belongs to (not owned).
	const void *m_pFile = nullptr;
	int m_nLocalControllers = 0;
	std::vector<int> m_GlobalControllers;
};
